/*
 * Stands in for a graphics device by keeping everything in memory: resources are byte vectors and
 * strings found by id, state setters store the latest values, and nothing is rasterized or
 * compiled. A draw copies the state in force into its own record, so later changes do not alter
 * it. Events give the order of calls, and a Draw event's index points into the list of draws, so
 * the two lists must be emptied together. A loss can be injected; it then lasts until the lost
 * polls are used up by asking for the state and a reset succeeds.
 */
#include "platform/gpu/RecordingDevice.h"

#include <algorithm>
#include <cstring>

#include "platform/gpu/PixelOpacity.h"

namespace platform::gpu
{

bool RecordingDevice::reset(const BackBufferDesc& desc, std::string& error)
{
    // Noted before any check, so a refused reset also counts as a content change and marks the
    // whole picture as drawn.
    noteContentChange();
    m_drawn.addWhole();
    // Refusals are used up first, whether the device is lost or not, and each one leaves the
    // description and all resources as they were.
    if (m_failing_resets > 0)
    {
        --m_failing_resets;
        error = "the device refused the reset";
        m_events.push_back({EventKind::ResetFailed, 0});
        return false;
    }
    // A reset does not lower m_lost_polls, only state() does: a caller that retries the reset
    // without asking for the state is refused each time.
    if (m_lost && m_lost_polls > 0)
    {
        error = "the device is lost and cannot be reset yet";
        m_events.push_back({EventKind::ResetFailed, 0});
        return false;
    }
    const bool was_lost = m_lost;
    if (was_lost)
    {
        // Everything on the device is gone; the owners forget their handles first, so that nothing
        // destroys a handle of the new device.
        releaseVolatiles();
        // m_next_id is not set back, so a handle from before the loss does not match an object
        // made after it.
        m_textures.clear();
        m_buffers.clear();
        m_programs.clear();
        m_lost = false;
    }
    m_desc = desc;
    m_created = true;
    m_in_frame = false;
    ++m_resets;
    m_events.push_back({EventKind::Reset, was_lost ? 1u : 0u});
    // Comes last, when m_lost is off and m_desc is the new one, so that owners making their
    // resources again find a working device.
    if (was_lost)
        restoreVolatiles();
    return true;
}

// Asking changes the answer: after injectLoss(2, 0) it gives Lost, Lost, then NeedsReset until a
// reset succeeds.
DeviceState RecordingDevice::state()
{
    if (!m_lost)
        return DeviceState::Ready;
    if (m_lost_polls > 0)
    {
        --m_lost_polls;
        return DeviceState::Lost;
    }
    return DeviceState::NeedsReset;
}

void RecordingDevice::beginFrame()
{
    // Emptied before the BeginFrame event is added, so that the log kept starts with it. m_frames
    // still counts on.
    if (m_latest_frame_only)
        clearLog();
    m_in_frame = true;
    ++m_frames;
    m_events.push_back({EventKind::BeginFrame, 0});
}

void RecordingDevice::endFrame()
{
    m_in_frame = false;
    m_events.push_back({EventKind::EndFrame, 0});
}

bool RecordingDevice::present()
{
    m_events.push_back({EventKind::Present, 0});
    ++m_presents;
    m_last_present_rects.clear();
    // No area is recorded both when the whole was drawn and when nothing was; the two cases look
    // the same afterwards.
    if (m_drawn.isWhole() || m_drawn.isEmpty())
    {
        m_last_present_area.reset();
    }
    else
    {
        m_last_present_area = m_drawn.rect();
        m_last_present_rects = m_drawn.rects();
    }
    // Only after the area was read: the next present then reports just what is drawn from here on.
    m_drawn.forget();
    return !m_lost;
}

void RecordingDevice::presentFill(const BackBufferDesc& desc, std::uint32_t argb)
{
    // Leaves no event and does not touch m_drawn; the count of resets tells which reset the fill
    // came after.
    m_fills.push_back({argb, desc.width, desc.height, m_resets});
}

void RecordingDevice::clear(std::uint32_t argb, float, std::uint8_t)
{
    clearColor(argb);
    // Adds its bit to the event clearColor has just pushed, so a full clear is one event with both
    // bits. Nothing may push an event between the two lines.
    m_events.back().index |= kClearedDepthStencil;
}

void RecordingDevice::clearColor(std::uint32_t argb)
{
    m_clear_color = argb;
    m_clear_clip = m_clip;
    m_drawn.add(m_clip ? &*m_clip : nullptr);
    m_events.push_back({EventKind::Clear, kClearedColor});
}

void RecordingDevice::clearDepthStencil(float, std::uint8_t)
{
    m_events.push_back({EventKind::Clear, kClearedDepthStencil});
}

void RecordingDevice::setTransform(Transform which, const Mat4& matrix)
{
    switch (which)
    {
    case Transform::Projection:
        m_projection = matrix;
        break;
    case Transform::View:
        m_view = matrix;
        break;
    case Transform::World:
        m_world = matrix;
        break;
    }
}

void RecordingDevice::setVertexConstants(std::uint32_t first, const float* data, std::uint32_t count)
{
    if (!data || first >= 96)
        return;
    // Each constant is four floats. What runs past the 96 is dropped: first 94 with count 4 writes
    // two constants, floats 376 to 383. The check above keeps 96 - first from wrapping.
    count = std::min<std::uint32_t>(count, 96 - first);
    std::memcpy(&m_constants[first * 4], data, count * 4 * sizeof(float));
}

void RecordingDevice::setLight(std::uint32_t index, const Light& light)
{
    if (index < kMaxLights)
        m_lights[index] = light;
}

void RecordingDevice::enableLight(std::uint32_t index, bool enabled)
{
    if (index >= kMaxLights)
        return;
    if (enabled)
        m_enabled_lights[index] = true;
    else
        m_enabled_lights.erase(index);
}

void RecordingDevice::setBoneMatrices(std::uint32_t first, const Mat4* matrices, std::uint32_t count)
{
    if (!matrices || first >= kMaxBones)
        return;
    count = std::min<std::uint32_t>(count, kMaxBones - first);
    // The list grows but does not shrink, so after a shorter set the bones of an earlier, longer
    // one are still there and go into the draws that blend.
    if (m_bones.size() < first + count)
        m_bones.resize(first + count);
    std::copy(matrices, matrices + count, m_bones.begin() + first);
}

void RecordingDevice::draw(const DrawCall& call)
{
    m_drawn.add(m_clip ? &*m_clip : nullptr);
    Draw draw;
    draw.call = call;
    draw.projection = m_projection;
    draw.view = m_view;
    draw.world = m_world;
    draw.whileLost = m_lost;
    draw.frame = m_frames;
    draw.clip = m_clip;
    if (call.program)
        draw.constants = m_constants;
    if (call.layout != VertexLayout::Sprite)
    {
        // A light switched on but never set is recorded with the default values.
        for (const auto& [index, on] : m_enabled_lights)
            draw.lights[index] = m_lights.count(index) ? m_lights.at(index) : Light{};
        draw.ambient = m_ambient;
        draw.material = m_material;
        if (call.state.vertexBlend)
            draw.bones = m_bones;
    }
    // Handle 0 means no texture or no program and is not counted; a missing vertex or index buffer
    // always is. A buffer still mapped adds one as well, so a dead texture together with a mapped
    // vertex buffer gives 2.
    if (call.texture && !m_textures.count(call.texture))
        ++draw.deadHandles;
    if (call.program && !m_programs.count(call.program))
        ++draw.deadHandles;
    const Buffer* vertices = buffer(call.vertices);
    const Buffer* indices = buffer(call.indices);
    draw.deadHandles += !vertices + !indices;
    draw.deadHandles += (vertices && vertices->mapped) + (indices && indices->mapped);
    if (m_keep_vertices && vertices && call.layout == VertexLayout::Sprite &&
        call.stride == sizeof(SpriteVertex))
    {
        const std::size_t first = call.firstVertex;
        const std::size_t available = vertices->bytes.size() / sizeof(SpriteVertex);
        // Cut to what the buffer holds: with 100 vertices, firstVertex 96 and vertexCount 8 keep
        // the four from 96 to 99. A first vertex past the end keeps none.
        const std::size_t last = std::min<std::size_t>(first + call.vertexCount, available);
        for (std::size_t i = first; i < last; ++i)
        {
            SpriteVertex vertex;
            std::memcpy(&vertex, vertices->bytes.data() + i * sizeof(SpriteVertex), sizeof(SpriteVertex));
            draw.vertices.push_back(vertex);
        }
    }
    // Unlike the vertices, indices are kept for every layout. They stay as the buffer holds them,
    // while draw.vertices begins at firstVertex.
    if (m_keep_vertices && indices)
    {
        const std::size_t first = call.firstIndex;
        const std::size_t available = indices->bytes.size() / 2;
        const std::size_t last =
            std::min<std::size_t>(first + std::size_t(call.triangleCount) * 3, available);
        for (std::size_t i = first; i < last; ++i)
        {
            std::uint16_t index;
            std::memcpy(&index, indices->bytes.data() + i * 2, 2);
            draw.indices.push_back(index);
        }
    }
    // The size before the push is the index the draw is about to get, so the event must come
    // first.
    m_events.push_back({EventKind::Draw, m_draws.size()});
    m_draws.push_back(std::move(draw));
}

// Gives the last clear colour for every pixel, whatever was drawn and whatever clip the clear had.
// The colour is turned from ARGB to RGBA bytes: 0xFF102030 becomes 10 20 30 FF. A rectangle
// reaching outside the back buffer is refused and rgba left alone.
bool RecordingDevice::readPixels(int x, int y, int width, int height, std::vector<std::uint8_t>& rgba)
{
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > m_desc.width || y + height > m_desc.height)
        return false;
    rgba.resize(std::size_t(width) * height * 4);
    const std::uint8_t pixel[4] = {std::uint8_t(m_clear_color >> 16), std::uint8_t(m_clear_color >> 8),
                                   std::uint8_t(m_clear_color), std::uint8_t(m_clear_color >> 24)};
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        std::memcpy(&rgba[i], pixel, 4);
    return true;
}

TextureId RecordingDevice::createTexture(int width, int height, const std::uint8_t* rgba)
{
    noteContentChange();
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return 0;
    Texture texture;
    texture.width = width;
    texture.height = height;
    texture.rgba.assign(std::size_t(width) * height * 4, 0);
    if (rgba)
        std::memcpy(texture.rgba.data(), rgba, texture.rgba.size());
    // Without pixels the texture is all zeros, and the null pointer makes this false, which agrees
    // with its alpha of 0.
    texture.opaque = allPixelsOpaque(rgba, width, height, width * 4);
    // Textures, buffers and programs draw on one counter, so an id of one kind is not found among
    // the others.
    const TextureId id = m_next_id++;
    m_textures.emplace(id, std::move(texture));
    return id;
}

void RecordingDevice::updateTexture(TextureId id, int x, int y, int width, int height,
                                    const std::uint8_t* rgba, int pitch)
{
    noteContentChange();
    auto it = m_textures.find(id);
    if (it == m_textures.end() || !rgba)
        return;
    Texture& texture = it->second;
    // A rectangle reaching outside is ignored as a whole, not clipped. Within these bounds, equal
    // width and height also mean that x and y are 0, which the test for covering the whole texture
    // relies on.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > texture.width ||
        y + height > texture.height)
        return;
    texture.opaque = opaqueAfterUpdate(texture.opaque, width == texture.width && height == texture.height,
                                       allPixelsOpaque(rgba, width, height, pitch));
    // pitch steps through the source only; the texture's rows are packed. In a texture 64 wide, a
    // rectangle at x 8, y 2 starts at byte (2 * 64 + 8) * 4 = 544.
    for (int row = 0; row < height; ++row)
        std::memcpy(&texture.rgba[(std::size_t(y + row) * texture.width + x) * 4],
                    rgba + std::size_t(row) * pitch, std::size_t(width) * 4);
}

bool RecordingDevice::sharedPlace(TextureId texture, SharedPlace& place) const
{
    const auto found = m_shared.find(texture);
    // Destroying a texture or losing the device leaves its entry in m_shared, so the texture
    // itself must still exist for the place to count.
    if (found == m_shared.end() || !m_textures.count(texture))
        return false;
    place = found->second;
    return true;
}

bool RecordingDevice::isTextureOpaque(TextureId id) const
{
    auto it = m_textures.find(id);
    return it != m_textures.end() && it->second.opaque;
}

bool RecordingDevice::readTexture(TextureId id, std::vector<std::uint8_t>& rgba)
{
    const Texture* found = texture(id);
    if (!found)
        return false;
    rgba = found->rgba;
    return true;
}

void RecordingDevice::textureSize(TextureId id, int& width, int& height)
{
    const Texture* found = texture(id);
    width = found ? found->width : 0;
    height = found ? found->height : 0;
}

void RecordingDevice::destroyTexture(TextureId id)
{
    noteContentChange();
    m_textures.erase(id);
}

BufferId RecordingDevice::createBuffer(BufferKind kind, std::size_t bytes, BufferUsage usage)
{
    if (bytes == 0)
        return 0;
    const BufferId id = m_next_id++;
    m_buffers.emplace(id, Buffer{kind, usage, std::vector<std::uint8_t>(bytes, 0)});
    return id;
}

void RecordingDevice::updateBuffer(BufferId id, std::size_t offset, const void* data, std::size_t bytes, bool)
{
    auto it = m_buffers.find(id);
    // The offset is checked first so that the subtraction cannot wrap. In a buffer of 100 bytes,
    // 20 bytes at offset 90 are more than the 10 left, and nothing is written.
    if (it == m_buffers.end() || !data || offset > it->second.bytes.size() ||
        bytes > it->second.bytes.size() - offset)
        return;
    std::memcpy(it->second.bytes.data() + offset, data, bytes);
}

void* RecordingDevice::mapBuffer(BufferId id, bool)
{
    auto it = m_buffers.find(id);
    if (it == m_buffers.end())
        return nullptr;
    // The caller writes straight into the stored bytes, and draws count the buffer among the dead
    // handles until it is unmapped.
    it->second.mapped = true;
    return it->second.bytes.data();
}

void RecordingDevice::unmapBuffer(BufferId id)
{
    if (auto it = m_buffers.find(id); it != m_buffers.end())
        it->second.mapped = false;
}

void RecordingDevice::destroyBuffer(BufferId id)
{
    m_buffers.erase(id);
}

ProgramId RecordingDevice::createProgram(const std::string& vertex_glsl, std::string& error)
{
    noteContentChange();
    // Nothing is compiled: a source fails when it is empty or contains the text in
    // m_program_failure, and an empty text there fails no others.
    if (vertex_glsl.empty() ||
        (!m_program_failure.empty() && vertex_glsl.find(m_program_failure) != std::string::npos))
    {
        error = "the program does not compile";
        return 0;
    }
    const ProgramId id = m_next_id++;
    m_programs.emplace(id, vertex_glsl);
    return id;
}

void RecordingDevice::destroyProgram(ProgramId id)
{
    m_programs.erase(id);
}

// Resources stay until a reset succeeds, and draws made meanwhile are recorded with whileLost set.
// After injectLoss(2, 1), a caller that resets only on NeedsReset sees Lost twice, has one reset
// refused and the next one accepted.
void RecordingDevice::injectLoss(int lost_polls, int failed_resets)
{
    m_lost = true;
    m_lost_polls = lost_polls;
    m_failing_resets = failed_resets;
}

void RecordingDevice::clearLog()
{
    m_draws.clear();
    m_events.clear();
}

const RecordingDevice::Texture* RecordingDevice::texture(TextureId id) const
{
    auto it = m_textures.find(id);
    return it == m_textures.end() ? nullptr : &it->second;
}

const RecordingDevice::Buffer* RecordingDevice::buffer(BufferId id) const
{
    auto it = m_buffers.find(id);
    return it == m_buffers.end() ? nullptr : &it->second;
}

const std::string* RecordingDevice::programSource(ProgramId id) const
{
    auto it = m_programs.find(id);
    return it == m_programs.end() ? nullptr : &it->second;
}

} // namespace platform::gpu
