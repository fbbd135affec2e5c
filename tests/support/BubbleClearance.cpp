/*
 * Measures the tutorial bubble, its arrow and the pictures around them from the draws a recording
 * device kept, not from the layout of the views. A control's picture gives a texture id, and the
 * last recorded frame's draws with that id give the quads. Tip checks go on to single texels: they
 * map a screen point back through the quad's texture coordinates and read the alpha there. The two
 * assertion functions forget the old recordings and run the program on before measuring, while the
 * other functions answer for whatever frame was recorded last.
 */
#include "tests/support/BubbleClearance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/graphics/cTexture.h"
#include "engine/devices/iGraphics.h"
#include "engine/ui/cControl.h"
#include "engine/ui/cPicture.h"
#include "game/farm/cFieldTip.h"
#include "game/tutorial/BubblePlacement.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cTutorialManager.h"
#include "platform/gpu/RecordingDevice.h"
#include "tests/support/ProgramRoad.h"

namespace test
{

namespace
{

// Null when the graphics object or its device is of another kind; the readers below turn that into
// "nothing drawn" instead of failing.
const platform::gpu::RecordingDevice* recordingDevice()
{
    auto* graphics = dynamic_cast<Engine::cGraphics*>(Engine::iGraphics::getInstance());
    return graphics ? dynamic_cast<const platform::gpu::RecordingDevice*>(&graphics->getDevice()) : nullptr;
}

// 0 stands for "no picture". drawnQuadsWith answers it with an empty list, so a control without a
// picture matches no draw.
platform::gpu::TextureId textureOf(const Engine::cControl& control)
{
    const Engine::cTexture* picture = control.getPicture();
    return picture ? picture->getDeviceTexture() : 0;
}

// One quad of the latest drawn frame: its four corners as drawn, and the texture drawn on it.
struct sDrawnQuad
{
    std::array<platform::gpu::SpriteVertex, 4> corners;
    platform::gpu::TextureId texture = 0;
    RectF bounds;
};

// The frame number comes from the last recorded draw, so draws still kept from earlier frames are
// passed over. Quads come back in drawing order.
std::vector<sDrawnQuad> drawnQuadsWith(platform::gpu::TextureId texture)
{
    std::vector<sDrawnQuad> quads;
    const platform::gpu::RecordingDevice* device = recordingDevice();
    if (!device || texture == 0 || device->draws().empty())
        return quads;
    const int frame = device->draws().back().frame;
    for (const auto& draw : device->draws())
    {
        if (draw.frame != frame || draw.call.texture != texture)
            continue;
        // Each four vertices are one quad, and a shorter rest is left out: 10 vertices give the
        // quads at 0 and 4, and the loop ends at 8.
        for (std::size_t first = 0; first + 4 <= draw.vertices.size(); first += 4)
        {
            sDrawnQuad quad;
            // A quad whose four corners are all wholly transparent is dropped here, so a picture
            // that has faded out counts as not drawn.
            if (!visibleQuadBounds(draw.vertices, first, quad.bounds))
                continue;
            // The corners are kept in recorded order beside the bounds, because the bounds alone
            // no longer tell whether the quad was mirrored or turned.
            std::copy_n(draw.vertices.begin() + static_cast<std::ptrdiff_t>(first), 4, quad.corners.begin());
            quad.texture = texture;
            quads.push_back(quad);
        }
    }
    return quads;
}

// The bounds of the quads of the latest frame drawn with the texture.
std::vector<RectF> quadsWith(platform::gpu::TextureId texture)
{
    std::vector<RectF> quads;
    for (const sDrawnQuad& quad : drawnQuadsWith(texture))
        quads.push_back(quad.bounds);
    return quads;
}

std::string text(const RectF& r)
{
    std::ostringstream out;
    out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    return out.str();
}

} // namespace

// Asks the placement code itself, so that the checks and the placement of the bubble measure a
// control by the same rectangle.
RectF screenRectOf(const Engine::cControl& control)
{
    return BubblePlacement::drawnRect(control);
}

std::vector<RectF> drawnQuadsOf(const Engine::cControl& control)
{
    return quadsWith(textureOf(control));
}

std::vector<RectF> drawnQuadsOfPicture(const Engine::cTexture* picture)
{
    return quadsWith(picture ? picture->getDeviceTexture() : 0);
}

namespace
{

// The corner of the arrow's quad its picture points to.
Vector2 pointedCorner(const RectF& quad, const Engine::cPicture& arrow)
{
    // The picture points to its top right; mirrored, to the left or down.
    return Vector2(arrow.getInverceX() ? quad.left : quad.right, arrow.getInverceY() ? quad.bottom : quad.top);
}

// Whether the arrow's quad lies on its target with its head alone: on a control's picture (where a click
// reaches it) with no more than its head, on a point of the screen with its head round the spot.
bool headMarks(const RectF& quad, const Engine::cControl* target, const RectF& spot, const Engine::cPicture& arrow)
{
    if (target)
    {
        // Used without a null check: the one caller, tutorialBubbleLeavesClear, has already
        // returned when there is no manager.
        const cTutorialManager* tutorial = cTutorialManager::getInstance();
        return BubblePlacement::onlyArrowHeadOn(*target, quad, arrow.getInverceX(), arrow.getInverceY(),
                                                tutorial->getCommonTooltip().getArrowCells(),
                                                cCommonTooltip::kArrowHeadReach);
    }
    // Half the side of a square centred on the quad's pointed corner: the tip's inset, the depth
    // of the tip and one unit to spare. Only the centre of the spot has to fall inside it.
    constexpr float kHead = cCommonTooltip::kArrowTipInset + cCommonTooltip::kTipDepth + 1.0f;
    const Vector2 corner = pointedCorner(quad, arrow);
    const RectF head(corner.x - kHead, corner.y - kHead, corner.x + kHead, corner.y + kHead);
    return head.contains(spot.center());
}

} // namespace

// Needs exactly one quad with the arrow's texture. With none, or with several, it cannot tell
// which is the arrow, so it answers false and leaves the tip unwritten.
bool drawnArrowTip(Vector2& tip)
{
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (!tutorial)
        return false;
    const Engine::cPicture& arrow = *tutorial->getCommonTooltip().getArrow();
    const std::vector<RectF> quads = quadsWith(textureOf(arrow));
    if (quads.size() != 1)
        return false;
    const Vector2 corner = pointedCorner(quads.front(), arrow);
    const float inset = cCommonTooltip::kArrowTipInset;
    // Steps from the corner back into the quad on both axes. With an inset of 5, a corner at
    // (100,20) gives (95,25) unmirrored; mirrored across, a left corner at (60,20) gives (65,25).
    tip = Vector2(arrow.getInverceX() ? corner.x + inset : corner.x - inset,
                  arrow.getInverceY() ? corner.y - inset : corner.y + inset);
    return true;
}

namespace
{


// The texture coordinates the quad gives the point (the quad may be mirrored or turned); false when the
// point lies off the quad.
bool textureCoordinatesAt(const sDrawnQuad& quad, const Vector2& point, float& u, float& v)
{
    const auto& c = quad.corners;
    // Distances are taken from corner 0. In a rectangle the diagonal is longer than either side,
    // so the opposite corner is found whatever order the corners were recorded in. Corners (0,0),
    // (10,0), (0,5), (10,5) give 10, 5 and about 11.2, so corner 3 lies across and corners 1 and 2
    // are the sides.
    const auto distance = [&](std::size_t n)
    { return std::hypot(c[n].x - c[0].x, c[n].y - c[0].y); };
    // The corner farthest from the first lies across from it; the other two span the quad with it.
    std::size_t across = 1;
    for (std::size_t n = 2; n < 4; ++n)
        if (distance(n) > distance(across))
            across = n;
    std::array<std::size_t, 2> sides{};
    std::size_t found = 0;
    for (std::size_t n = 1; n < 4; ++n)
        if (n != across)
            sides[found++] = n;
    const float ax = c[sides[0]].x - c[0].x;
    const float ay = c[sides[0]].y - c[0].y;
    const float bx = c[sides[1]].x - c[0].x;
    const float by = c[sides[1]].y - c[0].y;
    // The signed area spanned by the two sides. It is near zero for a quad squashed to a line,
    // where the divisions below would have no meaning.
    const float determinant = ax * by - ay * bx;
    if (std::fabs(determinant) < 1e-6f)
        return false;
    const float px = point.x - c[0].x;
    const float py = point.y - c[0].y;
    // Solves point = corner 0 + a * first side + b * second side. In the 10 by 5 rectangle above
    // the determinant is 50, and the point (5,1) gives a = 25/50 = 0.5 and b = 10/50 = 0.2. Both
    // must lie within 0 to 1 for the point to be on the quad.
    const float a = (px * by - py * bx) / determinant;
    const float b = (ax * py - ay * px) / determinant;
    if (a < 0.0f || a > 1.0f || b < 0.0f || b > 1.0f)
        return false;
    // The same two shares applied to the texture coordinates. On a mirrored quad u or v falls
    // along a side, and the differences carry that sign, so no case for mirroring is needed.
    u = c[0].u + a * (c[sides[0]].u - c[0].u) + b * (c[sides[1]].u - c[0].u);
    v = c[0].v + a * (c[sides[0]].v - c[0].v) + b * (c[sides[1]].v - c[0].v);
    return true;
}

// The alpha of the texel at the texture coordinates (0 off the texture).
int alphaAt(platform::gpu::TextureId id, float u, float v)
{
    const platform::gpu::RecordingDevice* device = recordingDevice();
    const platform::gpu::RecordingDevice::Texture* texture = device ? device->texture(id) : nullptr;
    if (!texture || texture->width <= 0 || texture->height <= 0)
        return 0;
    // Rounded down rather than cut off: a slightly negative coordinate becomes -1 and is refused
    // below, where a plain cast would make it texel 0. A coordinate of exactly 1 gives the width
    // and is refused too.
    const int x = static_cast<int>(std::floor(u * static_cast<float>(texture->width)));
    const int y = static_cast<int>(std::floor(v * static_cast<float>(texture->height)));
    if (x < 0 || y < 0 || x >= texture->width || y >= texture->height)
        return 0;
    // Four bytes a texel, row after row, with alpha last. In a texture 10 wide, texel (2,1) starts
    // at byte (10 + 2) * 4 = 48 and its alpha is byte 51.
    return texture->rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(texture->width) +
                          static_cast<std::size_t>(x)) * 4 + 3];
}

// At least half opaque: what the eye takes as the picture rather than its soft edge.
constexpr int kSeenAlpha = 128;

} // namespace

// Unlike drawnArrowTip, which trusts the fixed inset, this finds the tip in the picture's own
// texels. It also answers false when no point of the quad is opaque enough.
bool drawnArrowTipPixel(Vector2& tip)
{
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (!tutorial)
        return false;
    const Engine::cPicture& arrow = *tutorial->getCommonTooltip().getArrow();
    const std::vector<sDrawnQuad> quads = drawnQuadsWith(textureOf(arrow));
    if (quads.size() != 1)
        return false;
    const RectF& box = quads.front().bounds;
    const Vector2 corner = pointedCorner(box, arrow);
    // Every half unit over the quad: the texel nearest the corner it points to, across and down together.
    bool seen = false;
    float nearest = 0.0f;
    // Starting a quarter unit in keeps the samples off the quad's edges; a quad 10 wide is sampled
    // at 20 points across.
    for (float y = box.top + 0.25f; y < box.bottom; y += 0.5f)
        for (float x = box.left + 0.25f; x < box.right; x += 0.5f)
        {
            float u = 0.0f;
            float v = 0.0f;
            if (!textureCoordinatesAt(quads.front(), Vector2(x, y), u, v) ||
                alphaAt(quads.front().texture, u, v) < kSeenAlpha)
                continue;
            // Across and down are added, so a point 3 across and 4 down from the corner counts 7.
            // On equal distances the first one met stays: the upper, then the left one.
            const float distance = std::fabs(x - corner.x) + std::fabs(y - corner.y);
            if (!seen || distance < nearest)
            {
                seen = true;
                nearest = distance;
                tip = Vector2(x, y);
            }
        }
    return seen;
}

bool drawnPictureCovers(const Engine::cControl& control, const Vector2& point)
{
    const RectF place = screenRectOf(control);
    for (const sDrawnQuad& quad : drawnQuadsWith(textureOf(control)))
    {
        float u = 0.0f;
        float v = 0.0f;
        // Other controls may draw with the same texture, so a quad counts only when its centre
        // lies within this control's rectangle.
        if (place.contains(quad.bounds.center()) && textureCoordinatesAt(quad, point, u, v) &&
            alphaAt(quad.texture, u, v) >= kSeenAlpha)
            return true;
    }
    return false;
}

::testing::AssertionResult arrowTipOnItsTargetAllAlongTheBob()
{
    cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (!tutorial || !tutorial->isStepShowing())
        return ::testing::AssertionFailure() << "no step shows";
    const int step = tutorial->getCurrentStep();
    const cCommonTooltip& bubble = tutorial->getCommonTooltip();
    const Engine::cView* pointed = bubble.getTarget();
    // The bubble may still hold a pointer to a view that is gone, so its existence is asked before
    // the cast touches it.
    const auto* target = Engine::cView::exists(pointed) ? dynamic_cast<const Engine::cControl*>(pointed) : nullptr;
    if (!target)
        return ::testing::AssertionFailure() << "step " << step << " points at no control";
    // A whole bob and a frame more, so that both of its ends are drawn.
    const float end = ProgramRoad::now() + 1.0f / cCommonTooltip::kArrowPhaseSpeed + 0.05f;
    // Counts the frames measured, so that a step closing at once is reported as a failure instead
    // of passing with nothing checked.
    int frames = 0;
    while (ProgramRoad::now() < end && tutorial->getCurrentStep() == step && Engine::cView::exists(target))
    {
        // Clearing before each frame keeps the measured tip from coming out of an earlier frame.
        ProgramRoad::forgetDrawnFrames();
        ProgramRoad::frame();
        // The frame just run may have moved the tutorial on, and what it drew may then belong to
        // the next step, so it is not measured.
        if (tutorial->getCurrentStep() != step)
            break;
        ++frames;
        Vector2 tip;
        if (!drawnArrowTipPixel(tip))
            return ::testing::AssertionFailure() << "step " << step << ": no arrow was drawn";
        if (!drawnPictureCovers(*target, tip))
            return ::testing::AssertionFailure()
                   << "step " << step << ": the arrow's tip (" << tip.x << "," << tip.y
                   << ") lies off the drawn picture of its target at " << text(screenRectOf(*target));
    }
    if (frames == 0)
        return ::testing::AssertionFailure() << "step " << step << " closed before a frame was drawn";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult tutorialBubbleLeavesClear(std::vector<sSeenArea> areas)
{
    cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (!tutorial || !tutorial->isStepShowing())
        return ::testing::AssertionFailure() << "no step shows";
    const cCommonTooltip& bubble = tutorial->getCommonTooltip();
    RectF target;
    const bool has_target = bubble.getTargetArea(target);
    // The list was taken by value, so the target joins this copy and the caller's areas stay as
    // they were.
    if (has_target)
        areas.push_back({"the step's target", target});
    const Engine::cView* pointed = bubble.getTarget();
    const auto* target_control =
        has_target && Engine::cView::exists(pointed) ? dynamic_cast<const Engine::cControl*>(pointed) : nullptr;
    // A bubble that points at a point of the screen has no control as its target area.
    if (target_control && !(screenRectOf(*target_control) == target))
        target_control = nullptr;
    // A frame drawn with the bubble on screen.
    ProgramRoad::forgetDrawnFrames();
    const platform::gpu::RecordingDevice* device = recordingDevice();
    if (!device)
        return ::testing::AssertionFailure() << "no recording device";
    // Running out of time is not reported here: with nothing drawn, every quad list below is empty
    // and the bubble_seen check fails.
    ProgramRoad::runUntil([&] { return !device->draws().empty(); }, 1.0f);

    struct sDrawn
    {
        const char* name;
        platform::gpu::TextureId texture;
    };
    // The bubble has to stay first, because bubble_seen is worked out against the texture of
    // drawn.front().
    std::vector<sDrawn> drawn{{"the bubble", textureOf(*bubble.getTooltipImage())},
                              {"the face", textureOf(*bubble.getPersonage())},
                              {"the arrow", textureOf(*bubble.getArrow())}};
    if (const cFieldTip* tip = cFieldTip::getInstance(); tip && tip->isVisible())
        drawn.push_back({"the plot tip", textureOf(*tip->getBody())});
    const int step = tutorial->getCurrentStep();
    std::ostringstream failures;
    bool bubble_seen = false;
    for (const sDrawn& piece : drawn)
    {
        const std::vector<RectF> quads = quadsWith(piece.texture);
        bubble_seen = bubble_seen || (piece.texture == drawn.front().texture && !quads.empty());
        const bool arrow = piece.texture == textureOf(*bubble.getArrow());
        // Every quad is held against every area, and all overlaps are gathered into one message.
        // Only the arrow may be excused, and only over an area equal to the step's target, when
        // headMarks finds its head alone there. The bubble, the face and the plot tip get no such
        // exception.
        for (const RectF& quad : quads)
            for (const sSeenArea& area : areas)
                if (BubblePlacement::overlaps(quad, area.area) &&
                    !(arrow && has_target && area.area == target && headMarks(quad, target_control, target, *bubble.getArrow())))
                    failures << "\n  " << piece.name << " " << text(quad) << " covers " << area.name << " "
                             << text(area.area);
    }
    // Asked before the overlaps: a bubble that was never drawn covers nothing and would otherwise
    // pass.
    if (!bubble_seen)
        return ::testing::AssertionFailure() << "step " << step << ": the bubble was not drawn";
    if (!failures.str().empty())
        return ::testing::AssertionFailure() << "step " << step << ":" << failures.str();
    return ::testing::AssertionSuccess();
}

} // namespace test
