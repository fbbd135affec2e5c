#include "engine/devices/graphics/cSpriteBatcher.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/devices/iGraphics.h"

namespace Engine
{

using platform::gpu::SpriteVertex;

namespace
{

// The digest of a frame without quads (the FNV-1a offset basis).
constexpr std::uint64_t kDigestStart = 1469598103934665603ull;

// Drawn without blending, alpha test or stencil: each pixel the quad covers takes its colour alone.
bool drawsOpaquely(unsigned flags)
{
    return (flags & RenderFlag::kOpaque) && !(flags & (RenderFlag::kMaskWriter | RenderFlag::kMasked));
}

// Flags of any drawing other than the plain "source over what is there" blend.
constexpr unsigned kNotSourceOver = RenderFlag::kOpaque | RenderFlag::kMaskWriter | RenderFlag::kMasked |
                                    RenderFlag::kBlendDestColor | RenderFlag::kBlendScaled |
                                    RenderFlag::kAdditive | RenderFlag::kMultiply;

// Whether a quad blended "source over" paints every pixel it covers with its own colour once its
// picture is wholly opaque: all four corners opaque (`corners` holds their colours and-ed together). An
// alpha reference of 255 lets no pixel through; the others let every opaque one through.
bool opaqueWithOpaquePicture(unsigned flags, std::uint8_t alpha_ref, std::uint32_t corners)
{
    return !(flags & kNotSourceOver) && !((flags & RenderFlag::kOwnAlphaRef) && alpha_ref == 255) &&
           corners >> 24 == 0xFF;
}

bool cornersWhite(const std::uint32_t (&colors)[4])
{
    return (colors[0] & colors[1] & colors[2] & colors[3]) == 0xFFFFFFFF;
}

// A quad blended "source over" with alpha 0 at every corner leaves every pixel as it was (an invisible
// button, a picture faded out): it is not drawn, and its moving does not change the frame.
bool leavesPixelsAsTheyWere(unsigned flags, platform::gpu::ProgramId program, const std::uint32_t (&colors)[4])
{
    return !program && !(flags & kNotSourceOver) && ((colors[0] | colors[1] | colors[2] | colors[3]) >> 24) == 0;
}

} // namespace

unsigned cSpriteBatcher::clampCapacity(unsigned quads)
{
    return std::clamp(quads, 1u, kMaxCapacity);
}

unsigned cSpriteBatcher::clampSubdivisions(unsigned subdivisions, unsigned capacity)
{
    // (n + 1)^2 vertices and 6 n^2 indices must fit 4 and 6 per quad of the capacity: n <= sqrt(capacity).
    const unsigned most = std::max(1u, static_cast<unsigned>(std::sqrt(static_cast<double>(capacity))));
    return std::clamp(subdivisions, 1u, most);
}

cSpriteBatcher::cSpriteBatcher(platform::gpu::Device& device, iBatchDrawer& drawer)
    : m_device(device), m_drawer(drawer)
{
}

cSpriteBatcher::~cSpriteBatcher()
{
    releaseBuffers();
}

bool cSpriteBatcher::createBuffers(unsigned quads)
{
    if (m_in_frame)
        flush();
    releaseBuffers();
    m_capacity = clampCapacity(quads);
    m_vertex_capacity = m_capacity * 4;
    m_index_capacity = m_capacity * 6;
    m_max_subdivisions = clampSubdivisions(~0u, m_capacity);
    using platform::gpu::BufferKind;
    using platform::gpu::BufferUsage;
    m_vertex_buffer = m_device.createBuffer(
        BufferKind::Vertex, std::size_t(m_vertex_capacity) * sizeof(SpriteVertex), BufferUsage::Dynamic);
    m_index_buffer =
        m_device.createBuffer(BufferKind::Index, std::size_t(m_index_capacity) * 2, BufferUsage::Dynamic);
    if (!m_vertex_buffer || !m_index_buffer)
    {
        releaseBuffers();
        return false;
    }
    if (m_in_frame)
        map();
    return true;
}

bool cSpriteBatcher::map()
{
    if (!m_vertices && m_vertex_buffer)
        m_vertices = static_cast<SpriteVertex*>(m_device.mapBuffer(m_vertex_buffer, true));
    if (!m_indices && m_index_buffer)
        m_indices = static_cast<std::uint16_t*>(m_device.mapBuffer(m_index_buffer, true));
    if (m_vertices && m_indices)
        return true;
    unmap();
    return false;
}

void cSpriteBatcher::unmap()
{
    if (m_vertices)
        m_device.unmapBuffer(m_vertex_buffer);
    if (m_indices)
        m_device.unmapBuffer(m_index_buffer);
    m_vertices = nullptr;
    m_indices = nullptr;
}

void cSpriteBatcher::releaseBuffers()
{
    unmap();
    if (m_vertex_buffer)
        m_device.destroyBuffer(m_vertex_buffer);
    if (m_index_buffer)
        m_device.destroyBuffer(m_index_buffer);
    m_vertex_buffer = m_index_buffer = 0;
    m_vertex_count = m_index_count = 0;
}

void cSpriteBatcher::beginFrame(const sVertexPlacement& placement)
{
    // Virtual units to back-buffer pixels: x * scale + offset.
    m_scale_x = placement.fullscreen ? placement.scaleX : 1.0f;
    m_scale_y = placement.fullscreen ? placement.scaleY : 1.0f;
    m_offset_x = placement.fullscreen ? placement.offsetX : -0.5f;
    m_offset_y = placement.fullscreen ? placement.offsetY : -0.5f;
    m_batches.clear();
    m_drawn = 0;
    m_open = sSpriteBatch{};
    m_vertex_count = m_index_count = 0;
    m_fills = 0;
    // The device's answers hold while no texture was made, written or destroyed.
    if (m_device.contentVersion() != m_answers_version)
    {
        m_texture_answers.fill(sTextureAnswer{});
        m_answers_version = m_device.contentVersion();
    }
    m_digest = kDigestStart;
    m_footprints.clear();
    m_queued_records = false;
    m_in_frame = true;
    map();
}

namespace
{

// Folds a value's bytes into the digest (FNV-1a, a word at a time).
template <class T> inline void fold(std::uint64_t& digest, const T& value)
{
    static_assert(sizeof(T) % 4 == 0);
    std::uint32_t words[sizeof(T) / 4];
    std::memcpy(words, &value, sizeof(T));
    for (const std::uint32_t word : words)
        digest = (digest ^ word) * 1099511628211ull;
}

// The digest of one queued quad: the vertices as written, and what its batch is told apart by.
std::uint64_t quadDigest(const SpriteVertex* vertices, unsigned count, platform::gpu::TextureId texture,
                         unsigned flags, std::uint8_t alpha_ref, platform::gpu::ProgramId program,
                         const std::vector<sShaderConstant>* constants)
{
    std::uint64_t digest = kDigestStart;
    for (unsigned i = 0; i < count; ++i)
        fold(digest, vertices[i]);
    const std::uint32_t fields[] = {std::uint32_t(texture), flags, alpha_ref, std::uint32_t(program), count};
    fold(digest, fields);
    // The constants are read when the frame is drawn, so their values count, not their place.
    if (constants)
        for (const sShaderConstant& constant : *constants)
        {
            fold(digest, constant.reg);
            if (constant.data)
                for (unsigned i = 0; i < constant.count * 4; ++i)
                    fold(digest, constant.data[i]);
        }
    return digest;
}

// The two triangles of a quad of one cell whose vertices start at `base`.
inline void writeCellIndices(std::uint16_t* index, unsigned base)
{
    index[0] = std::uint16_t(base);
    index[1] = std::uint16_t(base + 2);
    index[2] = std::uint16_t(base + 1);
    index[3] = std::uint16_t(base + 1);
    index[4] = std::uint16_t(base + 2);
    index[5] = std::uint16_t(base + 3);
}

inline std::uint32_t mixColor(const sQuad& quad, float w0, float w1, float w2, float w3)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const float value = w0 * float((quad.corner[0].color >> shift) & 0xFF) +
                            w1 * float((quad.corner[1].color >> shift) & 0xFF) +
                            w2 * float((quad.corner[2].color >> shift) & 0xFF) +
                            w3 * float((quad.corner[3].color >> shift) & 0xFF);
        const float rounded = std::clamp(value + 0.5f, 0.0f, 255.0f);
        out |= std::uint32_t(rounded) << shift;
    }
    return out;
}

} // namespace

inline void cSpriteBatcher::writeQuad(const sQuad& quad, unsigned n, float u_offset, float v_offset,
                                      float u_extent, float v_extent, SpriteVertex* copy)
{
    SpriteVertex* out = m_vertices + m_vertex_count;
    std::uint16_t* index = m_indices + m_index_count;
    const unsigned base = m_vertex_count;
    const float sx = m_scale_x, sy = m_scale_y, ox = m_offset_x, oy = m_offset_y;
    const float du = quad.u1 - quad.u0;
    const float dv = quad.v1 - quad.v0;

    if (n == 1)
    {
        // The common quad: its corners as they are.
        const float ua = u_offset + quad.u0 * u_extent;
        const float ub = u_offset + (quad.u0 + du) * u_extent;
        const float va = v_offset + quad.v0 * v_extent;
        const float vb = v_offset + (quad.v0 + dv) * v_extent;
        const sQuadCorner* c = quad.corner;
        const float us[4] = {ua, ub, ua, ub};
        const float vs[4] = {va, va, vb, vb};
        // Written field by field to both places: copying the buffer's fresh bytes back would wait for
        // the stores to land.
        for (int i = 0; i < 4; ++i)
        {
            const float x = c[i].x * sx + ox;
            const float y = c[i].y * sy + oy;
            out[i] = {x, y, 0.0f, c[i].color, us[i], vs[i]};
            if (copy)
                copy[i] = {x, y, 0.0f, c[i].color, us[i], vs[i]};
        }
        writeCellIndices(index, base);
        return;
    }

    const sQuadCorner* c = quad.corner;
    const float ex = c[1].x - c[0].x, ey = c[1].y - c[0].y;                                     // along s
    const float fx = c[2].x - c[0].x, fy = c[2].y - c[0].y;                                     // along t
    const float gx = c[3].x - c[2].x - c[1].x + c[0].x, gy = c[3].y - c[2].y - c[1].y + c[0].y; // s t
    const float step = 1.0f / float(n);
    for (unsigned i = 0; i <= n; ++i)
    {
        const float t = float(i) * step;
        for (unsigned j = 0; j <= n; ++j)
        {
            const float s = float(j) * step;
            SpriteVertex& v = *out++;
            v.x = (c[0].x + s * ex + t * fx + s * t * gx) * sx + ox;
            v.y = (c[0].y + s * ey + t * fy + s * t * gy) * sy + oy;
            v.z = 0.0f;
            v.color = mixColor(quad, (1 - s) * (1 - t), s * (1 - t), (1 - s) * t, s * t);
            v.u = u_offset + (quad.u0 + s * du) * u_extent;
            v.v = v_offset + (quad.v0 + t * dv) * v_extent;
        }
    }
    const unsigned row = n + 1;
    for (unsigned i = 0; i < n; ++i)
        for (unsigned j = 0; j < n; ++j)
        {
            const unsigned a = base + i * row + j;
            const unsigned b = a + 1;
            const unsigned cc = a + row;
            const unsigned d = cc + 1;
            *index++ = std::uint16_t(a);
            *index++ = std::uint16_t(cc);
            *index++ = std::uint16_t(b);
            *index++ = std::uint16_t(b);
            *index++ = std::uint16_t(cc);
            *index++ = std::uint16_t(d);
        }
}

bool cSpriteBatcher::reserve(unsigned vertices, unsigned indices)
{
    if (m_vertex_count + vertices > m_vertex_capacity || m_index_count + indices > m_index_capacity)
    {
        flush();
        return map();
    }
    return true;
}

void cSpriteBatcher::openBatch()
{
    m_open = sSpriteBatch{};
    m_open.firstVertex = m_vertex_count;
    m_open.firstIndex = m_index_count;
}

inline unsigned cSpriteBatcher::joinBatch(platform::gpu::TextureId texture, unsigned flags,
                                          unsigned drawn_flags, std::uint8_t alpha_ref,
                                          platform::gpu::ProgramId program,
                                          const std::vector<sShaderConstant>* constants)
{
    const bool written = m_vertex_count > 0 || m_open.model || m_open.particles;
    const bool same_state = written && !m_open.model && !m_open.particles && m_open.texture == texture &&
                            m_open.alphaRef == alpha_ref && m_open.shader == program &&
                            m_open.constants == constants;
    if (same_state && m_open.flags == drawn_flags)
        return drawn_flags;
    if (same_state && m_open.flags == flags)
        return flags;
    if (written)
        m_batches.push_back(m_open);
    openBatch();
    m_open.texture = texture;
    m_open.flags = drawn_flags;
    m_open.alphaRef = alpha_ref;
    m_open.shader = program;
    m_open.constants = constants;
    return drawn_flags;
}

unsigned cSpriteBatcher::drawingFlags(unsigned flags, std::uint8_t alpha_ref, platform::gpu::TextureId texture,
                                      const std::uint32_t (&corner_colors)[4])
{
    const std::uint32_t corners = corner_colors[0] & corner_colors[1] & corner_colors[2] & corner_colors[3];
    return opaqueWithOpaquePicture(flags, alpha_ref, corners) && pictureOpaque(texture)
               ? flags | RenderFlag::kOpaque
               : flags;
}

const cSpriteBatcher::sTextureAnswer& cSpriteBatcher::askDevice(platform::gpu::TextureId texture)
{
    sTextureAnswer& answer = m_texture_answers[texture % kTextureAnswers];
    answer = {texture, m_device.isTextureOpaque(texture), false, {}};
    answer.shared = m_device.sharedPlace(texture, answer.place);
    return answer;
}

namespace
{

// Texture coordinates within the picture: a page holds nothing of it beyond its edges.
bool withinPicture(const sQuad& quad)
{
    return std::min(quad.u0, quad.u1) >= 0.0f && std::max(quad.u0, quad.u1) <= 1.0f &&
           std::min(quad.v0, quad.v1) >= 0.0f && std::max(quad.v0, quad.v1) <= 1.0f;
}

} // namespace

void cSpriteBatcher::addQuad(const sQuad& quad, platform::gpu::TextureId texture, float u_extent,
                             float v_extent, unsigned flags, std::uint8_t alpha_ref,
                             platform::gpu::ProgramId program, sRetainedQuad* kept)
{
    if (kept)
        kept->stamp = 0;
    if (!m_vertices)
        return;
    const std::uint32_t corner_colors[4] = {quad.corner[0].color, quad.corner[1].color, quad.corner[2].color,
                                            quad.corner[3].color};
    if (leavesPixelsAsTheyWere(flags, program, corner_colors))
        return;
    const unsigned n = std::clamp(quad.subdivisions, 1u, m_max_subdivisions);
    const unsigned vertices = (n + 1) * (n + 1);
    const unsigned indices = 6 * n * n;
    if (!reserve(vertices, indices))
        return;
    unsigned drawn_flags = program ? flags : drawingFlags(flags, alpha_ref, texture, corner_colors);
    const platform::gpu::TextureId picture = texture;
    float u_offset = 0.0f, v_offset = 0.0f;
    if (m_shared_pages && texture && !program && !quad.constants &&
        !(flags & (RenderFlag::kMirror | RenderFlag::kAnisotropic)) && withinPicture(quad))
        if (const sTextureAnswer& answer = answerFor(texture); answer.shared)
        {
            texture = answer.place.page;
            u_offset = answer.place.u;
            v_offset = answer.place.v;
            u_extent *= answer.place.width;
            v_extent *= answer.place.height;
        }
    drawn_flags = joinBatch(texture, flags, drawn_flags, alpha_ref, program, quad.constants);
    m_open.whiteCorners = m_open.whiteCorners && cornersWhite(corner_colors);

    const bool keep = kept && n == 1 && !program && !quad.constants;
    const SpriteVertex* written = m_vertices + m_vertex_count;
    writeQuad(quad, n, u_offset, v_offset, u_extent, v_extent, keep ? kept->vertices : nullptr);
    std::uint64_t digest = 0;
    if (m_digest_frames)
    {
        digest = quadDigest(written, vertices, texture, flags, alpha_ref, program, quad.constants);
        fold(m_digest, digest);
        sQuadFootprint& footprint = m_footprints.emplace_back(footprintOf(written, vertices, digest));
        footprint.firstVertex = m_vertex_count;
        footprint.vertexCount = vertices;
        footprint.firstIndex = m_index_count;
        footprint.indexCount = indices;
        footprint.opaqueBox = !program && drawsOpaquely(drawn_flags) && isUprightBox(written, vertices);
    }
    if (keep)
    {
        kept->texture = texture;
        kept->picture = picture;
        kept->flags = flags;
        kept->alphaRef = alpha_ref;
        kept->digest = digest;
        kept->stamp = m_retain_stamp;
    }
    m_open.vertexCount += vertices;
    m_open.triangles += 2 * n * n;
    m_vertex_count += vertices;
    m_index_count += indices;
}

bool cSpriteBatcher::addRetained(const sRetainedQuad& kept)
{
    // A run of one that did not move: the record is only read.
    const sRetainedDraw one{const_cast<sRetainedQuad*>(&kept), nullptr};
    return addRetainedRun(&one, 1) == 1;
}

bool cSpriteBatcher::addRetainedMoved(sRetainedQuad& kept, const sQuadCorner (&corners)[4])
{
    const sRetainedDraw one{&kept, &corners};
    return addRetainedRun(&one, 1) == 1;
}

std::size_t cSpriteBatcher::addRetainedRun(const sRetainedDraw* draws, std::size_t count)
{
    std::size_t taken = 0;
    while (taken < count)
    {
        const sRetainedDraw& draw = draws[taken];
        if (draw.kept->stamp != m_retain_stamp)
            return taken;
        if (!m_vertices || !reserve(4, 6))
        {
            // Taken, though nothing can be queued (outside a frame, or the buffers cannot be opened).
            if (draw.movedTo)
                placeRetained(*draw.kept, *draw.movedTo);
            ++taken;
            continue;
        }
        // As many as the buffers take before they must be drawn.
        const std::size_t room = std::min((m_vertex_capacity - m_vertex_count) / 4,
                                          (m_index_capacity - m_index_count) / 6);
        const std::size_t end = taken + std::min(room, count - taken);
        taken = queueRetainedRun(draws, taken, end);
        if (taken < end)
            return taken;
    }
    return count;
}

std::size_t cSpriteBatcher::queueRetainedRun(const sRetainedDraw* draws, std::size_t first, std::size_t end)
{
    // What a quad that joins the open batch reads and writes is held in locals (written back before a
    // quad opens another batch, and at the end). A run's quads often share their picture, whose opacity
    // is then asked once.
    const std::uint64_t stamp = m_retain_stamp;
    SpriteVertex* const vertices = m_vertices;
    std::uint16_t* const indices = m_indices;
    unsigned vertex_count = m_vertex_count;
    unsigned joined_from = vertex_count;
    bool open_takes_kept = vertex_count > 0 && !m_open.model && !m_open.particles && !m_open.shader &&
                           !m_open.constants;
    platform::gpu::TextureId open_texture = m_open.texture;
    unsigned open_flags = m_open.flags;
    std::uint8_t open_alpha_ref = m_open.alphaRef;
    bool open_white = m_open.whiteCorners;
    platform::gpu::TextureId asked_picture = 0;
    bool asked_opaque = pictureOpaque(asked_picture);
    const auto writeBack = [&]
    {
        const unsigned joined = (vertex_count - joined_from) / 4;
        m_open.vertexCount += 4 * joined;
        m_open.triangles += 2 * joined;
        m_open.whiteCorners = open_white;
        m_vertex_count = vertex_count;
        m_index_count += 6 * joined;
        joined_from = vertex_count;
    };
    std::size_t i = first;
    for (; i < end; ++i)
    {
        const sRetainedDraw& draw = draws[i];
        sRetainedQuad& quad = *draw.kept;
        if (quad.stamp != stamp)
            break;
        if (draw.movedTo)
            placeRetained(quad, *draw.movedTo);
        const std::uint32_t all_corners = quad.vertices[0].color & quad.vertices[1].color &
                                          quad.vertices[2].color & quad.vertices[3].color;
        const unsigned flags = quad.flags;
        const std::uint8_t alpha_ref = quad.alphaRef;
        // drawingFlags, with the picture's opacity asked only when it is another picture.
        unsigned drawn_flags = flags;
        if (opaqueWithOpaquePicture(flags, alpha_ref, all_corners))
        {
            if (quad.picture != asked_picture)
            {
                asked_picture = quad.picture;
                asked_opaque = pictureOpaque(asked_picture);
            }
            if (asked_opaque)
                drawn_flags |= RenderFlag::kOpaque;
        }
        if (open_takes_kept && open_texture == quad.texture && open_alpha_ref == alpha_ref &&
            (open_flags == drawn_flags || open_flags == flags))
            drawn_flags = open_flags;
        else
        {
            writeBack();
            drawn_flags = joinBatch(quad.texture, flags, drawn_flags, alpha_ref, 0, nullptr);
            open_takes_kept = true;
            open_texture = m_open.texture;
            open_flags = m_open.flags;
            open_alpha_ref = m_open.alphaRef;
            open_white = m_open.whiteCorners;
        }
        open_white = open_white && all_corners == 0xFFFFFFFF;

        std::memcpy(vertices + vertex_count, quad.vertices, sizeof(quad.vertices));
        const unsigned index_count = m_index_count + (vertex_count - joined_from) / 4 * 6;
        writeCellIndices(indices + index_count, vertex_count);
        if (m_digest_frames)
            noteRetainedFootprint(quad, drawn_flags, vertex_count, index_count);
        vertex_count += 4;
    }
    writeBack();
    return i;
}

void cSpriteBatcher::noteRetainedFootprint(const sRetainedQuad& kept, unsigned drawn_flags, unsigned first_vertex,
                                           unsigned first_index)
{
    fold(m_digest, kept.digest);
    sQuadFootprint& footprint = m_footprints.emplace_back(footprintOf(kept.vertices, 4, kept.digest));
    footprint.firstVertex = first_vertex;
    footprint.vertexCount = 4;
    footprint.firstIndex = first_index;
    footprint.indexCount = 6;
    footprint.opaqueBox = drawsOpaquely(drawn_flags) && isUprightBox(kept.vertices, 4);
}

void cSpriteBatcher::placeRetained(sRetainedQuad& kept, const sQuadCorner (&corners)[4])
{
    for (int i = 0; i < 4; ++i)
    {
        kept.vertices[i].x = corners[i].x * m_scale_x + m_offset_x;
        kept.vertices[i].y = corners[i].y * m_scale_y + m_offset_y;
    }
    if (m_digest_frames)
        kept.digest = quadDigest(kept.vertices, 4, kept.texture, kept.flags, kept.alphaRef, 0, nullptr);
}

void cSpriteBatcher::addRecord(sMeshDrawRecord* model, sPyroDrawRecord* particles, unsigned flags,
                               std::uint8_t alpha_ref)
{
    if (!m_in_frame)
        return;
    m_queued_records = true;
    if (m_open.holdsAnything())
        m_batches.push_back(m_open);
    openBatch();
    m_open.flags = flags;
    m_open.alphaRef = alpha_ref;
    m_open.model = model;
    m_open.particles = particles;
}

void cSpriteBatcher::flush()
{
    if (m_open.holdsAnything())
        m_batches.push_back(m_open);
    m_open = sSpriteBatch{};
    unmap();
    if (m_batches.size() > m_drawn)
    {
        const std::size_t first = m_drawn;
        m_drawn = m_batches.size();
        m_drawer.drawBatches(m_batches.data() + first, m_batches.size() - first);
        ++m_fills;
    }
    m_vertex_count = m_index_count = 0;
}

void cSpriteBatcher::discardFrame()
{
    if (!m_in_frame)
        return;
    unmap();
    m_open = sSpriteBatch{};
    m_vertex_count = m_index_count = 0;
    m_in_frame = false;
}

void cSpriteBatcher::endFrame()
{
    if (!m_in_frame)
        return;
    flush();
    m_in_frame = false;
}

} // namespace Engine
