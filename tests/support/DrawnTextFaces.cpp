/*
 * Checks on the recorded frame that texts lie on the picture meant to carry them and that pictures
 * are not covered. latestQuads turns the frame's sprite batches into one list in drawing order,
 * where a higher index lies on top, and each quad can map points between screen and texture. A
 * line's letters are picked out of that list by font and place; each inked texel is then carried
 * to the screen and compared with the quads drawn before and after it. The checks answer with a
 * text naming the first fault of a line or picture, and an empty text means none was found.
 */
#include "tests/support/DrawnTextFaces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>
#include <vector>

#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/graphics/cTexture.h"
#include "engine/devices/iGraphics.h"
#include "engine/kernel/TextUtils.h"
#include "engine/ui/cControl.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cViewRegistry.h"
#include "platform/gpu/RecordingDevice.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/SceneLayering.h"
#include "tests/support/TextExtent.h"

namespace test
{

namespace
{

using platform::gpu::RecordingDevice;
using platform::gpu::SpriteVertex;
using platform::gpu::TextureId;

// A texel at least this opaque is part of what the player sees of a picture or a glyph.
constexpr std::uint8_t kInk = 128;
// Room kept between a letter and the edge or outline of its face, in screen units.
constexpr float kMargin = 2.0f;

// One quad of the frame: its texture and the affine maps between the screen and the texture.
struct sQuad
{
    TextureId texture = 0;
    // Borrowed from the recording device. When it is null or has no pixels, the quad is sampled as
    // plain white.
    const RecordingDevice::Texture* pixels = nullptr;
    // Taken from the first corner and used for the whole quad, whereas `seen` looks at the alpha
    // of all four corners.
    std::uint32_t color = 0;
    float left = 0, top = 0, right = 0, bottom = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    // screen = a * (u, v) + b, and its inverse.
    float a[4] = {};
    float b[2] = {};
    float inv[4] = {};
    bool seen = false;

    // Tests the upright bounds only. For a turned quad these include points beside it, which
    // sample() then refuses by their texture coordinates.
    bool covers(float x, float y) const { return x >= left && x <= right && y >= top && y <= bottom; }

    void toTexture(float x, float y, float& u, float& v) const
    {
        x -= b[0];
        y -= b[1];
        u = inv[0] * x + inv[1] * y;
        v = inv[2] * x + inv[3] * y;
    }

    void toScreen(float u, float v, float& x, float& y) const
    {
        x = a[0] * u + a[1] * v + b[0];
        y = a[2] * u + a[3] * v + b[1];
    }

    // The picture's colour at a texture point, tinted by the quad's colour; alpha 0 outside the quad.
    bool sample(float u, float v, std::uint8_t rgba[4]) const
    {
        // Slack for the rounding of the inverse map, so that a point on the very edge of the quad
        // still counts as inside.
        constexpr float kEdge = 1e-4f;
        // The colour is left unwritten here, so callers test the answer before they read it.
        if (u < u0 - kEdge || u > u1 + kEdge || v < v0 - kEdge || v > v1 + kEdge)
            return false;
        std::uint8_t texel[4] = {255, 255, 255, 255};
        if (pixels && !pixels->rgba.empty() && pixels->width > 0 && pixels->height > 0)
        {
            // A coordinate of exactly 1 would land one texel past the end; it is held to the last
            // column or row.
            const int x = std::clamp(static_cast<int>(u * static_cast<float>(pixels->width)), 0, pixels->width - 1);
            const int y = std::clamp(static_cast<int>(v * static_cast<float>(pixels->height)), 0, pixels->height - 1);
            const std::size_t at =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels->width) + static_cast<std::size_t>(x)) * 4;
            std::copy_n(&pixels->rgba[at], 4, texel);
        }
        // The packed colour has alpha on top, then red, green and blue; it is put into the texels'
        // order here. On an opaque texel a tint alpha of 128 gives 255 * 128 / 255 = 128, which is
        // still ink, and 127 is not.
        const std::uint32_t tint[4] = {(color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF, color >> 24};
        for (int c = 0; c < 4; ++c)
            rgba[c] = static_cast<std::uint8_t>(texel[c] * tint[c] / 255);
        return true;
    }
};

// The affine map of a quad from three of its corners; false when they are in one line.
bool mapQuad(const SpriteVertex* corner, sQuad& quad)
{
    const float du1 = corner[1].u - corner[0].u, dv1 = corner[1].v - corner[0].v;
    const float du2 = corner[2].u - corner[0].u, dv2 = corner[2].v - corner[0].v;
    // Zero when the three corners take their texture coordinates from one line or one point, where
    // no map exists. The limit is tiny because the coordinates are fractions: a 10 by 10 glyph on
    // a 1024 sheet gives only about 0.0001.
    const float det = du1 * dv2 - du2 * dv1;
    if (std::fabs(det) < 1e-12f)
        return false;
    const float dx1 = corner[1].x - corner[0].x, dy1 = corner[1].y - corner[0].y;
    const float dx2 = corner[2].x - corner[0].x, dy2 = corner[2].y - corner[0].y;
    // (dx, dy) = A (du, dv): A = [d1 d2] [duv1 duv2]^-1.
    const float i00 = dv2 / det, i01 = -du2 / det, i10 = -dv1 / det, i11 = du1 / det;
    // Corners at texture (0,0), (0.5,0), (0,0.5) and screen (100,50), (120,50), (100,60) give det
    // 0.25, i00 = i11 = 2, a = {40, 0, 0, 20} and b = (100,50). Then u = 0.25 lands at x = 110.
    quad.a[0] = dx1 * i00 + dx2 * i10;
    quad.a[1] = dx1 * i01 + dx2 * i11;
    quad.a[2] = dy1 * i00 + dy2 * i10;
    quad.a[3] = dy1 * i01 + dy2 * i11;
    quad.b[0] = corner[0].x - quad.a[0] * corner[0].u - quad.a[1] * corner[0].v;
    quad.b[1] = corner[0].y - quad.a[2] * corner[0].u - quad.a[3] * corner[0].v;
    const float det_a = quad.a[0] * quad.a[3] - quad.a[1] * quad.a[2];
    // The quad is flat on the screen, so there is no way back from a screen point to a texture
    // point.
    if (std::fabs(det_a) < 1e-12f)
        return false;
    quad.inv[0] = quad.a[3] / det_a;
    quad.inv[1] = -quad.a[1] / det_a;
    quad.inv[2] = -quad.a[2] / det_a;
    quad.inv[3] = quad.a[0] / det_a;
    return true;
}

// The order of the list carries meaning: the other functions use an index as depth, comparing a
// quad with those before it (beneath) and after it (above).
std::vector<sQuad> latestQuads(const RecordingDevice& device)
{
    std::vector<sQuad> quads;
    if (device.draws().empty())
        return quads;
    const int frame = device.draws().back().frame;
    // A frame that changed in several rectangles draws each batch once under each of them: the picture
    // is the batches drawn once, in their order.
    std::vector<const RecordingDevice::Draw*> drawn;
    for (const auto& draw : device.draws())
    {
        if (draw.frame != frame || draw.call.layout != platform::gpu::VertexLayout::Sprite)
            continue;
        // All three must match for a batch to be a repeat. Comparing the first vertex keeps apart
        // two batches of equal content that stand at different places in the buffer.
        if (std::any_of(drawn.begin(), drawn.end(),
                        [&](const RecordingDevice::Draw* before)
                        {
                            return before->call.texture == draw.call.texture &&
                                   before->call.firstVertex == draw.call.firstVertex &&
                                   before->vertices == draw.vertices;
                        }))
            continue;
        drawn.push_back(&draw);
        for (std::size_t first = 0; first + 4 <= draw.vertices.size(); first += 4)
        {
            const SpriteVertex* corner = &draw.vertices[first];
            sQuad quad;
            quad.texture = draw.call.texture;
            quad.pixels = device.texture(draw.call.texture);
            quad.color = corner[0].color;
            quad.left = quad.right = corner[0].x;
            quad.top = quad.bottom = corner[0].y;
            quad.u0 = quad.u1 = corner[0].u;
            quad.v0 = quad.v1 = corner[0].v;
            for (int c = 0; c < 4; ++c)
            {
                quad.left = std::min(quad.left, corner[c].x);
                quad.right = std::max(quad.right, corner[c].x);
                quad.top = std::min(quad.top, corner[c].y);
                quad.bottom = std::max(quad.bottom, corner[c].y);
                quad.u0 = std::min(quad.u0, corner[c].u);
                quad.u1 = std::max(quad.u1, corner[c].u);
                quad.v0 = std::min(quad.v0, corner[c].v);
                quad.v1 = std::max(quad.v1, corner[c].v);
                quad.seen = quad.seen || (corner[c].color >> 24) != 0;
            }
            // Unseen and flat quads never enter the list, so they can neither carry a text nor
            // hide one.
            if (quad.seen && mapQuad(corner, quad))
                quads.push_back(quad);
        }
    }
    return quads;
}

// The dark outline every framed picture draws around its face (anti-aliased texels blend it away).
bool isOutline(const std::uint8_t rgba[4])
{
    constexpr int kOutline[3] = {0x3B, 0x2A, 0x1A};
    int distance = 0;
    // The differences of the three channels are added up: a colour 16 off in each gives 48 and
    // still counts as outline. Alpha must be at least 200 as well.
    for (int c = 0; c < 3; ++c)
        distance += std::abs(static_cast<int>(rgba[c]) - kOutline[c]);
    return rgba[3] >= 200 && distance <= 48;
}

std::string rectText(const sQuad& quad)
{
    std::ostringstream out;
    out << "(" << quad.left << "," << quad.top << ")-(" << quad.right << "," << quad.bottom << ")";
    return out.str();
}

// The topmost quad drawn before `below` that shows ink at the point, skipping text.
const sQuad* surfaceAt(const std::vector<sQuad>& quads, std::size_t below, const std::set<TextureId>& fonts, float x,
                       float y, std::uint8_t rgba[4])
{
    // Counts down from below - 1 to 0. The test comes before the decrement, so the unsigned index
    // does not wrap inside the loop.
    for (std::size_t i = below; i-- > 0;)
    {
        const sQuad& quad = quads[i];
        if (fonts.count(quad.texture) || !quad.covers(x, y))
            continue;
        float u = 0, v = 0;
        quad.toTexture(x, y, u, v);
        // A see-through texel does not end the search, which goes on to the quad beneath. The
        // colour means something to the caller only when a quad is returned, since a refused
        // sample may have written it.
        if (quad.sample(u, v, rgba) && rgba[3] >= kInk)
            return &quad;
    }
    return nullptr;
}

// The first fault of the glyph's inked texels, "" when it has none.
std::string glyphFault(const std::vector<sQuad>& quads, std::size_t glyph, const sQuad* face,
                       const std::set<TextureId>& fonts)
{
    const sQuad& letter = quads[glyph];
    const RecordingDevice::Texture* font = letter.pixels;
    // Without the font's pixels there is no ink to follow, so no fault is reported.
    if (!font || font->rgba.empty())
        return "";
    // Widened to whole texels and held inside the font's texture: on a sheet 100 wide, u from
    // 0.101 to 0.149 gives texels 10 up to, but not including, 15.
    const int x0 = std::clamp(static_cast<int>(std::floor(letter.u0 * static_cast<float>(font->width))), 0, font->width);
    const int x1 = std::clamp(static_cast<int>(std::ceil(letter.u1 * static_cast<float>(font->width))), 0, font->width);
    const int y0 = std::clamp(static_cast<int>(std::floor(letter.v0 * static_cast<float>(font->height))), 0, font->height);
    const int y1 = std::clamp(static_cast<int>(std::ceil(letter.v1 * static_cast<float>(font->height))), 0, font->height);
    for (int ty = y0; ty < y1; ++ty)
        for (int tx = x0; tx < x1; ++tx)
        {
            const std::size_t at =
                (static_cast<std::size_t>(ty) * static_cast<std::size_t>(font->width) + static_cast<std::size_t>(tx)) * 4;
            if (font->rgba[at + 3] < kInk)
                continue;
            float x = 0, y = 0;
            // The half moves to the middle of the texel: texel 10 of 100 is followed at u = 0.105,
            // not at its left edge.
            letter.toScreen((static_cast<float>(tx) + 0.5f) / static_cast<float>(font->width),
                            (static_cast<float>(ty) + 0.5f) / static_cast<float>(font->height), x, y);
            std::ostringstream where;
            where << " at (" << x << "," << y << ")";
            // Positions are in the 800 by 600 units of the screen.
            if (x < 0.0f || y < 0.0f || x > 800.0f || y > 600.0f)
                return "off the screen" + where.str();
            std::uint8_t rgba[4] = {};
            // The letter and a margin around it lie on the face.
            const float around[5][2] = {{0, 0}, {-kMargin, 0}, {kMargin, 0}, {0, -kMargin}, {0, kMargin}};
            for (const auto& step : around)
            {
                // Looks only beneath this letter. Five points are tried, the texel itself and one
                // kMargin away on each side, so a letter too near the rim of its face fails before
                // it crosses it.
                const sQuad* under = surfaceAt(quads, glyph, fonts, x + step[0], y + step[1], rgba);
                const std::string near = step[0] == 0 && step[1] == 0 ? "on " : "within " + std::to_string(int(kMargin)) + " of ";
                // Comparing pointers is enough, since both point into the same list. A line whose
                // face is null passes here only where nothing lies beneath its letters either.
                if (under != face)
                    return near + (under ? "the picture at " + rectText(*under) : std::string("nothing")) +
                           where.str() + ", beside its face " + (face ? rectText(*face) : std::string("(none)"));
                if (under && isOutline(rgba))
                    return near + "the outline of " + rectText(*under) + where.str();
            }
            // Whatever was drawn after the letter lies over it. Text is skipped again, so
            // neighbouring letters do not count as covering each other.
            for (std::size_t later = glyph + 1; later < quads.size(); ++later)
            {
                const sQuad& over = quads[later];
                float u = 0, v = 0;
                if (fonts.count(over.texture) || !over.covers(x, y))
                    continue;
                over.toTexture(x, y, u, v);
                if (over.sample(u, v, rgba) && rgba[3] >= kInk)
                    return "under the picture at " + rectText(over) + where.str();
            }
        }
    return "";
}

// The first fault of the line's letters on the latest frame's quads, "" when they keep to their face.
std::string lineFault(const std::vector<sQuad>& quads, const std::set<TextureId>& fonts, Engine::cTextLine& line)
{
    const sScreenBox box = test::textBox(line);
    const TextureId font = line.getPicture()->getDeviceTexture();
    // Glyphs carry no link to their line, so they are recognised by the font's texture and by a
    // centre within the line's text box.
    std::vector<std::size_t> glyphs;
    for (std::size_t i = 0; i < quads.size(); ++i)
        if (const float x = (quads[i].left + quads[i].right) / 2.0f, y = (quads[i].top + quads[i].bottom) / 2.0f;
            quads[i].texture == font && x >= box.left && x <= box.right && y >= box.top && y <= box.bottom)
            glyphs.push_back(i);
    // The line's own glyphs are the last drawn there: a text drawn before it under the same spot lies
    // beneath the line's face.
    const auto letters = static_cast<std::size_t>(
        std::count_if(line.getText().begin(), line.getText().end(), [](wchar_t c) { return c != L' '; }));
    // Spaces are not expected to draw a quad: "ab cd" needs 4 glyphs. Fewer than that means some
    // letters were left out of the frame.
    if (glyphs.size() < letters)
        return "drew " + std::to_string(glyphs.size()) + " of its " + std::to_string(letters) + " letters";
    // Keeps the last ones, as many as the line has letters. The subtraction relies on the check
    // above, which made sure there are enough.
    glyphs.erase(glyphs.begin(), glyphs.end() - static_cast<std::ptrdiff_t>(letters));
    // A text of spaces alone has no letter to judge.
    if (glyphs.empty())
        return "";
    std::uint8_t rgba[4] = {};
    // The face is whatever picture shows beneath the first letter at the middle of the text box.
    // All letters are then held to that one quad, so a text running over onto a neighbouring
    // picture is a fault.
    const sQuad* face =
        surfaceAt(quads, glyphs.front(), fonts, (box.left + box.right) / 2.0f, (box.top + box.bottom) / 2.0f, rgba);
    for (const std::size_t glyph : glyphs)
        if (std::string fault = glyphFault(quads, glyph, face, fonts); !fault.empty())
            return fault;
    return "";
}

const RecordingDevice* drawingDevice()
{
    auto* graphics = dynamic_cast<Engine::cGraphics*>(Engine::iGraphics::getInstance());
    return graphics ? dynamic_cast<const RecordingDevice*>(&graphics->getDevice()) : nullptr;
}

} // namespace

// Draws a fresh frame of its own before judging, unlike the functions further down, which read the
// frame already recorded.
std::string textsOffTheirFaces(const Engine::cView& screen)
{
    ProgramRoad::forgetDrawnFrames();
    ProgramRoad::frame();
    const RecordingDevice* device = drawingDevice();
    if (!device)
        return "no recording device\n";
    const std::vector<sQuad> quads = latestQuads(*device);

    std::vector<Engine::cTextLine*> lines;
    // All lines are gathered before any is judged, because the set of fonts decides which quads
    // count as text rather than as pictures in every later check.
    std::set<TextureId> fonts;
    for (Engine::cView* view : Engine::cViewRegistry::get().drawOrder())
        if (auto* line = dynamic_cast<Engine::cTextLine*>(view);
            line && line->isVisible() && test::isWithin(view, &screen) && !line->getText().empty() &&
            line->getAlpha() > 0.0f && line->getPicture())
        {
            lines.push_back(line);
            fonts.insert(line->getPicture()->getDeviceTexture());
        }

    // Reported like a fault, so that a screen showing no text at all does not pass for one whose
    // texts are in order.
    if (lines.empty())
        return "no text shows\n";
    std::string faults;
    for (Engine::cTextLine* line : lines)
        if (const std::string fault = lineFault(quads, fonts, *line); !fault.empty())
            faults += "  \"" + wideToNarrow(line->getText()) + "\" " + fault + "\n";
    return faults;
}

// Reads the latest recorded frame and runs none, so the caller must have drawn the line in its
// present state first.
std::string textOffItsFace(Engine::cTextLine& line)
{
    if (!line.isVisible() || line.getText().empty() || line.getAlpha() <= 0.0f || !line.getPicture())
        return "it does not show";
    const RecordingDevice* device = drawingDevice();
    if (!device)
        return "no recording device";
    if (device->draws().empty())
        return "no frame was drawn";
    // Only this line's font is known as text here; a glyph of another font is treated like any
    // picture and can be named as the cover or the wrong surface.
    return lineFault(latestQuads(*device), {line.getPicture()->getDeviceTexture()}, line);
}

// The answers are positions in latestQuads, lowest first, so places of two controls can be
// compared to see which was drawn on top. They hold for one frame only; another frame counts anew.
std::vector<std::size_t> drawnPlaces(const Engine::cControl& control)
{
    std::vector<std::size_t> places;
    const RecordingDevice* device = drawingDevice();
    const Engine::cTexture* picture = control.getPicture();
    if (!device || !picture)
        return places;
    const std::vector<sQuad> quads = latestQuads(*device);
    for (std::size_t i = 0; i < quads.size(); ++i)
        if (quads[i].texture == picture->getDeviceTexture())
            places.push_back(i);
    return places;
}

// Judges a single point, the control's position, in the frame already recorded. A picture that is
// see-through at that point is reported as not drawn there.
std::string pictureHidden(const Engine::cControl& control)
{
    const RecordingDevice* device = drawingDevice();
    if (!device || device->draws().empty())
        return "no frame was drawn";
    const Engine::cTexture* picture = control.getPicture();
    if (!control.isVisible() || !picture)
        return "it does not show";
    const std::vector<sQuad> quads = latestQuads(*device);
    const Vector2 middle = control.getPosition();
    std::uint8_t rgba[4] = {};
    // The bounds are tested before the sample, and the ink limit is read only after sample() has
    // written a colour.
    const auto inkAt = [&](const sQuad& quad)
    {
        float u = 0, v = 0;
        quad.toTexture(middle.x, middle.y, u, v);
        return quad.covers(middle.x, middle.y) && quad.sample(u, v, rgba) && rgba[3] >= kInk;
    };
    // The size of the list stands for "not found", since no quad has that index.
    std::size_t drawn = quads.size();
    // Runs on to the end, so the topmost matching quad wins when the same picture was drawn there
    // several times.
    for (std::size_t i = 0; i < quads.size(); ++i)
        if (quads[i].texture == picture->getDeviceTexture() && inkAt(quads[i]))
            drawn = i;
    if (drawn == quads.size())
        return "its picture was not drawn at its middle";
    // Text is not skipped here, unlike in the checks of the letters: an inked letter over the
    // middle hides the picture too.
    for (std::size_t later = drawn + 1; later < quads.size(); ++later)
        if (inkAt(quads[later]))
            return "under the picture at " + rectText(quads[later]);
    return "";
}

} // namespace test
