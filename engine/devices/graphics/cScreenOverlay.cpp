/*
 * Draws the two bars around a fitted picture and a few lines of text, and works out the frame rate
 * and a texture memory line. Bars and text share one vertex and one index buffer: the bars come
 * first, then a fixed slot of four vertices for each text line. Both kinds of drawing call
 * ensureBuffers first, which makes missing buffers and writes the indices once, and then submit
 * through drawTriangles. The bar vertices are also kept in memory, so that new buffers can be
 * filled without building the bars again.
 */
#include "engine/devices/graphics/cScreenOverlay.h"

#include <exception>
#include <sstream>

#include "engine/devices/graphics/cFontRenderTarget.h"
#include "engine/devices/graphics/cTexture.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iConstants.h"
#include "engine/kernel/iLogManager.h"
#include "engine/kernel/iResourceManager.h"

namespace Engine
{

using platform::gpu::SpriteVertex;

namespace
{

const std::wstring kOverlaySettingsSection = L"graphics";
constexpr int kTextFirstVertex = cScreenOverlay::kBorderVertices;
constexpr int kVertexCount = kTextFirstVertex + 4 * cScreenOverlay::kMaxTextLines;
// The bars use each of their vertices once, so they need as many indices as vertices; a text quad
// needs six indices for its four vertices.
constexpr int kIndexCount = cScreenOverlay::kBorderVertices + 6 * cScreenOverlay::kMaxTextLines;

} // namespace

cScreenOverlay::cScreenOverlay(platform::gpu::Device& device) : m_device(device) {}

cScreenOverlay::~cScreenOverlay()
{
    releaseBuffers();
    m_lines.clear();
    if (m_left_texture)
        m_left_texture->decRef();
    if (m_up_texture)
        m_up_texture->decRef();
}

void cScreenOverlay::countFrame(float time_seconds)
{
    const float elapsed = time_seconds - m_last_time;
    // The rate is renewed only after more than 0.2 seconds, which keeps the figure steady: 15
    // frames counted over 0.25 seconds give 60. Up to then the call only counts.
    if (elapsed > 0.2f)
    {
        m_fps = static_cast<float>(m_frames) / elapsed;
        m_last_time = time_seconds;
        m_frames = 0;
    }
    else
        ++m_frames;
}

std::wstring cScreenOverlay::textureMemoryLine(std::int64_t bytes)
{
    std::wostringstream out;
    out << L"Tex mem: ";
    // Each limit is one byte below the next unit, and the shifts round down: 1023 stays in bytes,
    // while 2047 reads as 1 KBytes.
    if (bytes <= 1023)
        out << bytes << L" Bytes\n";
    else if (bytes <= 1048575)
        out << (bytes >> 10) << L" KBytes\n";
    else if (bytes <= 1073741823)
        out << (bytes >> 20) << L" MBytes\n";
    else
        out << (bytes >> 30) << L" GBytes\n";
    return out.str();
}

// ---- buffers -------------------------------------------------------------------------------------

bool cScreenOverlay::ensureBuffers()
{
    if (m_vertices && m_indices)
        return true;
    // One of the two buffers may exist without the other; it is freed before both are made anew.
    releaseBuffers();
    m_vertices = m_device.createBuffer(platform::gpu::BufferKind::Vertex, sizeof(SpriteVertex) * kVertexCount,
                                       platform::gpu::BufferUsage::Dynamic);
    m_indices = m_device.createBuffer(platform::gpu::BufferKind::Index, 2 * kIndexCount,
                                      platform::gpu::BufferUsage::Dynamic);
    if (!m_vertices || !m_indices)
    {
        releaseBuffers();
        return false;
    }
    // Bars: the twelve vertices in order. Text: a quad of four vertices per line (top left, top right,
    // bottom left, bottom right) as two triangles.
    std::vector<std::uint16_t> indices;
    indices.reserve(kIndexCount);
    for (int i = 0; i < kBorderVertices; ++i)
        indices.push_back(static_cast<std::uint16_t>(i));
    for (int line = 0; line < kMaxTextLines; ++line)
    {
        const auto a = static_cast<std::uint16_t>(kTextFirstVertex + 4 * line);
        for (std::uint16_t offset : {0, 2, 1, 1, 2, 3})
            indices.push_back(static_cast<std::uint16_t>(a + offset));
    }
    m_device.updateBuffer(m_indices, 0, indices.data(), indices.size() * 2, true);
    // drawBorders does not upload the bars on each frame, so fresh buffers must get the kept
    // vertices here. Text needs no such step, because drawText writes its vertices each time.
    if (!m_border_vertices.empty())
        m_device.updateBuffer(m_vertices, 0, m_border_vertices.data(), sizeof(SpriteVertex) * kBorderVertices,
                              false);
    return true;
}

void cScreenOverlay::releaseBuffers()
{
    if (m_vertices)
        m_device.destroyBuffer(m_vertices);
    if (m_indices)
        m_device.destroyBuffer(m_indices);
    m_vertices = m_indices = 0;
}

void cScreenOverlay::drawTriangles(platform::gpu::TextureId texture, std::uint32_t first_vertex,
                                   std::uint32_t vertices, std::uint32_t first_index, std::uint32_t triangles,
                                   platform::gpu::Address address)
{
    platform::gpu::DrawCall call;
    call.state.blend = true;
    call.state.srcBlend = platform::gpu::BlendFactor::SrcAlpha;
    call.state.dstBlend = platform::gpu::BlendFactor::InvSrcAlpha;
    call.state.addressU = call.state.addressV = address;
    call.texture = texture;
    call.vertices = m_vertices;
    call.indices = m_indices;
    call.firstVertex = first_vertex;
    call.vertexCount = vertices;
    call.firstIndex = first_index;
    call.triangleCount = triangles;
    m_device.draw(call);
}

// ---- borders -------------------------------------------------------------------------------------

void cScreenOverlay::loadBorderTextures()
{
    // Set before anything can fail, so that a missing texture or manager is not tried again, and
    // the bars not rebuilt, on every drawBorders call.
    m_textures_loaded = true;
    iConstants* constants = iConstants::getInstance();
    iResourceManager* resources = iResourceManager::getInstance();
    if (!constants || !resources)
        return;
    auto load = [&](const wchar_t* key) -> cTexture*
    {
        std::string name;
        constants->getString(kOverlaySettingsSection, key, name);
        if (name.empty())
            return nullptr;
        // A failure of one of these three types is logged and counts as no texture, so the bars
        // are still drawn, in plain black. An exception of another type goes on to the caller.
        try
        {
            return cTexture::get(*resources, name);
        }
        catch (const cString& failure)
        {
            logErrorLine("The border texture \"" + name + "\" cannot be loaded: " + failure.narrow());
        }
        catch (const char* failure)
        {
            logErrorLine("The border texture \"" + name + "\" cannot be loaded: " + failure);
        }
        catch (const std::exception& failure)
        {
            logErrorLine("The border texture \"" + name + "\" cannot be loaded: " + failure.what());
        }
        return nullptr;
    };
    m_left_texture = load(L"left_border_texture");
    m_up_texture = load(L"up_border_texture");
    constants->getVector3(kOverlaySettingsSection, L"left_border_texture_size", m_left_size);
    constants->getVector3(kOverlaySettingsSection, L"up_border_texture_size", m_up_size);
    if (m_left_texture && m_up_texture &&
        !(m_left_size.x > 0 && m_left_size.y > 0 && m_up_size.x > 0 && m_up_size.y > 0))
        logErrorLine(
            "The border textures have no tile size (left_border_texture_size, up_border_texture_size): "
            "the bars are drawn plain.");
}

void cScreenOverlay::buildBorders(const sScreenLayout& layout, bool load_textures)
{
    // With load_textures false and nothing loaded yet, the bars come out plain. m_textures_loaded
    // then stays false, so the next drawBorders loads the textures and builds them again.
    if (load_textures && !m_textures_loaded)
        loadBorderTextures();
    // A tile size of 0 gives no texture coordinates: such bars stay plain.
    m_textured = m_left_texture && m_up_texture && m_left_size.x > 0 && m_left_size.y > 0 &&
                 m_up_size.x > 0 && m_up_size.y > 0;

    const float W = static_cast<float>(layout.modeWidth), H = static_cast<float>(layout.modeHeight);
    const float ox = layout.offsetX, oy = layout.offsetY;
    const float fw = static_cast<float>(layout.fittedWidth), fh = static_cast<float>(layout.fittedHeight);
    // A positive offsetX puts the bars left and right, otherwise they go above and below. For a
    // 1920 x 1080 mode with a 1440 x 1080 picture, ox is 240: the left bar covers x 0 to 240, and
    // the second is shifted by 1440 + 240 to cover 1680 to 1920.
    const bool sides = ox > 0.0f;
    // Two bars of two triangles each: (0,0) (r,0) (r,b) and (0,0) (r,b) (0,b), the second bar shifted.
    const float r = sides ? ox : W;
    // When both offsets are 0, the bars get height 0 and cover nothing.
    const float b = sides ? H : oy;
    const float shift_x = sides ? fw + ox : 0.0f;
    const float shift_y = sides ? 0.0f : fh + oy;
    const float corners[6][2] = {{0, 0}, {r, 0}, {r, b}, {0, 0}, {r, b}, {0, b}};
    // Starts from default vertices, so that plain bars keep no texture coordinates from an earlier
    // build.
    m_border_vertices.assign(kBorderVertices, SpriteVertex{});
    for (int bar = 0; bar < 2; ++bar)
        for (int i = 0; i < 6; ++i)
        {
            SpriteVertex& v = m_border_vertices[bar * 6 + i];
            v.x = corners[i][0] + bar * shift_x;
            v.y = corners[i][1] + bar * shift_y;
            if (!m_textured)
            {
                v.color = 0xFF000000;
                continue;
            }
            v.color = 0xFFFFFFFF;
            // The texture meets the picture at u = 1 (v = 1) on both sides, mirrored.
            if (sides)
            {
                const float sx = m_left_size.x, sy = m_left_size.y;
                // With ox 240 and a tile 64 wide, u runs from -2.75 at the screen edge to 1 at the
                // picture. The right bar runs from 1 at x 1680 back to -2.75 at 1920, which
                // mirrors it.
                v.u = bar == 0 ? (v.x - ox) / sx + 1.0f : 1.0f - (v.x - (fw + ox)) / sx;
                v.v = v.y / sy;
            }
            else
            {
                const float sx = m_up_size.x, sy = m_up_size.y;
                v.u = v.x / sx;
                // The same rule turned upright: with oy 152 and a tile 64 high, v is -1.375 at the
                // top edge of the screen and 1 where the picture begins.
                v.v = bar == 0 ? (v.y - oy) / sy + 1.0f : 1.0f - (v.y - (fh + oy)) / sy;
            }
        }
    // ensureBuffers uploads the bars only when it makes the buffers, so buffers that already
    // existed need this update to get the new corners.
    if (ensureBuffers())
        m_device.updateBuffer(m_vertices, 0, m_border_vertices.data(), sizeof(SpriteVertex) * kBorderVertices,
                              false);
}

bool cScreenOverlay::drawBorders(const sScreenLayout& layout)
{
    // A changed layout is not noticed here: once bars exist, the caller must call buildBorders for
    // the new layout. The answer is true only when this call built them.
    const bool rebuilt = !m_textures_loaded || m_border_vertices.empty();
    if (rebuilt)
        buildBorders(layout, true);
    if (!ensureBuffers())
        return rebuilt;
    platform::gpu::TextureId texture = 0;
    // m_textured implies that both textures exist. The offsetX test must stay the same as in
    // buildBorders, or the bars would get the texture whose tile size was not used for their
    // coordinates.
    if (m_textured)
        texture = (layout.offsetX > 0.0f ? m_left_texture : m_up_texture)->getDeviceTexture();
    // Wrap is needed because the coordinates go below 0 and, along the bar, above 1, so the tile
    // repeats.
    drawTriangles(texture, 0, kBorderVertices, 0, 4, platform::gpu::Address::Wrap);
    return rebuilt;
}

// ---- text ----------------------------------------------------------------------------------------

void cScreenOverlay::drawText(const std::wstring& text, std::uint32_t argb)
{
    if (text.empty() || !ensureBuffers())
        return;
    std::vector<std::wstring> lines;
    // Splits at line breaks and drops what exceeds kMaxTextLines, since the buffers have no slots
    // for it. An empty line in the middle is kept, but a final line break adds none: "a\n\nb\n"
    // gives "a", "" and "b".
    for (std::size_t start = 0; start < text.size() && lines.size() < std::size_t(kMaxTextLines);)
    {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // The list grows but is not shortened here, so a line that disappears and returns with the
    // same text can reuse its object.
    while (m_lines.size() < lines.size())
        m_lines.push_back(std::make_unique<cFontRenderTarget>(L""));

    float top = 0.0f;
    std::vector<SpriteVertex> quad(4);
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        cFontRenderTarget& line = *m_lines[i];
        // Each line keeps its texture while its text stays the same.
        if (line.getText() != lines[i])
            line.setText(lines[i]);
        const float width = static_cast<float>(line.getImageWidth());
        // An empty line takes the fixed pixel height, so the lines below it keep their distance.
        const float height = lines[i].empty() ? static_cast<float>(cFontRenderTarget::kPixelHeight)
                                              : static_cast<float>(line.getImageHeight());
        if (line.getDeviceTexture())
        {
            const float u = line.getUExtent(), v = line.getVExtent();
            // The corner order must match the index pattern 0, 2, 1 and 1, 2, 3 written by
            // ensureBuffers.
            quad[0] = {0.0f, top, 0.0f, argb, 0.0f, 0.0f};
            quad[1] = {width, top, 0.0f, argb, u, 0.0f};
            quad[2] = {0.0f, top + height, 0.0f, argb, 0.0f, v};
            quad[3] = {width, top + height, 0.0f, argb, u, v};
            const std::uint32_t first = kTextFirstVertex + 4 * static_cast<std::uint32_t>(i);
            m_device.updateBuffer(m_vertices, first * sizeof(SpriteVertex), quad.data(),
                                  4 * sizeof(SpriteVertex), false);
            drawTriangles(line.getDeviceTexture(), first, 4,
                          kBorderVertices + 6 * static_cast<std::uint32_t>(i), 2,
                          platform::gpu::Address::Clamp);
        }
        // Advances even when the line had no texture to draw, so the lines below do not move up.
        top += height;
    }
}

} // namespace Engine
