#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/devices/graphics/FrameChange.h"
#include "engine/devices/graphics/sQuad.h"
#include "engine/devices/graphics/sRetainedQuad.h"
#include "engine/devices/graphics/sSpriteBatch.h"
#include "platform/gpu/Device.h"

namespace Engine
{

// Draws batches whose vertices and indices are in the batcher's buffers at the time of the call.
class iBatchDrawer
{
public:
    virtual void drawBatches(const sSpriteBatch* batches, std::size_t count) = 0;

protected:
    ~iBatchDrawer() = default;
};

// Where virtual units land in the back buffer: shifted half a pixel up and left in a window (pixel
// centres), scaled and offset without the shift in full screen.
struct sVertexPlacement
{
    bool fullscreen = false;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

// The sprite batcher: tessellates quads straight into the device's vertex and index buffers, groups
// consecutive quads that share texture, flags, alpha reference, program and constants into batches, and keeps
// models and particle effects in their place as batches of their own. When the buffers are full it has the
// drawer draw what is queued and starts over, so a frame may hold any number of quads.
class cSpriteBatcher
{
public:
    static constexpr unsigned kDefaultCapacity = 1024;
    // 4 vertices a quad: vertex numbers up to 65531 fit 16-bit indices.
    static constexpr unsigned kMaxCapacity = 16383;

    // The capacity in quads that the buffers are made for: 1 .. kMaxCapacity.
    static unsigned clampCapacity(unsigned quads);
    // Cells per side for a quad: 0 counts as 1, and no more than fit empty buffers of the capacity.
    static unsigned clampSubdivisions(unsigned subdivisions, unsigned capacity);

    cSpriteBatcher(platform::gpu::Device& device, iBatchDrawer& drawer);
    ~cSpriteBatcher();
    cSpriteBatcher(const cSpriteBatcher&) = delete;
    cSpriteBatcher& operator=(const cSpriteBatcher&) = delete;

    // Makes the vertex and index buffers for the capacity (clamped); inside a frame, what is queued is
    // drawn first. False when the device cannot make them (quads are then dropped).
    bool createBuffers(unsigned quads);
    void releaseBuffers();
    unsigned capacity() const { return m_capacity; }
    platform::gpu::BufferId vertexBuffer() const { return m_vertex_buffer; }
    platform::gpu::BufferId indexBuffer() const { return m_index_buffer; }

    // Empties the batch list and opens the frame.
    void beginFrame(const sVertexPlacement& placement);
    bool inFrame() const { return m_in_frame; }
    // Queues a quad; texture 0 is untextured (extents 1), program 0 the fixed sprite format. Nothing
    // outside a frame. With `kept`, a plain quad (one cell, no program, no constants) is also written
    // there, stamped with the retain stamp, for addRetained; any other quad leaves `kept` stamped 0.
    void addQuad(const sQuad& quad, platform::gpu::TextureId texture, float u_extent, float v_extent,
                 unsigned flags, std::uint8_t alpha_ref, platform::gpu::ProgramId program,
                 sRetainedQuad* kept = nullptr);
    // Queues a quad kept by addQuad again, as addQuad would queue it. False, with nothing queued, when
    // the record was made under another retain stamp (or holds nothing). True outside a frame.
    bool addRetained(const sRetainedQuad& kept);
    // Queues kept quads in turn as addRetained or (those that moved) addRetainedMoved would, up to the
    // first made under another retain stamp: answers how many were taken (all of them, or the number
    // before that one). A still screen queues most of its quads this way, so the batcher's state is read
    // once for a run instead of once a quad.
    std::size_t addRetainedRun(const sRetainedDraw* draws, std::size_t count);
    // addRetained for a kept quad whose corners moved to these points (their x and y): the record's
    // vertices are placed again as addQuad places them, its digest made again, then it is queued.
    bool addRetainedMoved(sRetainedQuad& kept, const sQuadCorner (&corners)[4]);
    // What kept quads must carry to be queued again: the caller changes it whenever something that
    // placed their vertices changed (screen placement, device textures).
    void setRetainStamp(std::uint64_t stamp) { m_retain_stamp = stamp; }
    // Queues a model or a particle effect as a batch of its own.
    void addRecord(sMeshDrawRecord* model, sPyroDrawRecord* particles, unsigned flags,
                   std::uint8_t alpha_ref);
    // Draws what is queued and closes the frame.
    void endFrame();

    // Closes the frame without drawing what is queued (a frame the screen already shows).
    void discardFrame();

    // The frame's batches in order (those already drawn included); kept until the next beginFrame.
    const std::vector<sSpriteBatch>& batches() const { return m_batches; }
    // How often the buffers were filled and drawn this frame.
    unsigned fillCount() const { return m_fills; }

    // While on, every quad queued is folded into a digest of the frame (its corners, texture rectangle,
    // texture, flags, alpha reference, program and shader constants), so that a frame can be told equal
    // to the one before it without keeping either. Off by default: it costs a little per quad.
    void setDigestFrames(bool on) { m_digest_frames = on; }
    // While on, quads of a small texture that the device also keeps on a shared page draw from the page
    // (see Device::sharedPlace), so that quads of many pictures join one batch: quads within the
    // picture's edges, sampled by point or linear filtering (a page's copied edges match only those).
    void setSharedPages(bool on) { m_shared_pages = on; }
    // The digest of the quads queued this frame.
    std::uint64_t frameDigest() const { return m_digest; }
    // The quads queued this frame, in order, while digests are made.
    const std::vector<sQuadFootprint>& footprints() const { return m_footprints; }
    // Hands the frame's footprints over (the list given back is emptied at the next beginFrame).
    void swapFootprints(std::vector<sQuadFootprint>& other) { m_footprints.swap(other); }
    // Whether a model or a particle effect was queued this frame (they move by themselves).
    bool queuedRecords() const { return m_queued_records; }

private:
    // Opens both buffers for writing (their old content discarded); false when the device refuses.
    bool map();
    void unmap();
    void flush();
    // Writes the quad's vertices and indices at the end of the buffers; a quad of one cell also copies
    // its four vertices to `copy` when it is given.
    void writeQuad(const sQuad& quad, unsigned subdivisions, float u_offset, float v_offset, float u_extent,
                   float v_extent, platform::gpu::SpriteVertex* copy);
    // Makes room for a quad's vertices and indices (drawing what is queued when the buffers are full);
    // false when the buffers cannot be opened.
    bool reserve(unsigned vertices, unsigned indices);
    // An empty open batch that starts at the end of what is written.
    void openBatch();
    // The flags a quad is drawn with: one that would blend its source over what is there, when its
    // corners and its texture (if any) are wholly opaque, paints every pixel it covers with its own colour
    // and is drawn without blending (the same pixels, for less work), and counts as an opaque box.
    unsigned drawingFlags(unsigned flags, std::uint8_t alpha_ref, platform::gpu::TextureId texture,
                          const std::uint32_t (&corner_colors)[4]);
    // Opens a new batch unless the open one takes quads of these values; answers the flags the quad is
    // drawn with. A quad that drawingFlags would draw without blending (drawn_flags) joins an open batch
    // that blends (its flags as queued) instead: blending a wholly opaque quad writes the same pixels,
    // and batches broken at each change of opacity (sparkles fading as they circle through each other)
    // would cost a draw each.
    unsigned joinBatch(platform::gpu::TextureId texture, unsigned flags, unsigned drawn_flags,
                       std::uint8_t alpha_ref, platform::gpu::ProgramId program,
                       const std::vector<sShaderConstant>* constants);
    // Queues draws[first] .. draws[end - 1] as addRetainedRun does while they were made under the present
    // retain stamp, the buffers open with room for them all: answers the index it stopped at (end, or
    // the first made under another stamp).
    std::size_t queueRetainedRun(const sRetainedDraw* draws, std::size_t first, std::size_t end);
    // Folds a kept quad queued again into the frame's digest and footprints.
    void noteRetainedFootprint(const sRetainedQuad& kept, unsigned drawn_flags, unsigned first_vertex,
                               unsigned first_index);
    // Places a kept quad's vertices at the corners as addQuad places them, and makes its digest again.
    void placeRetained(sRetainedQuad& kept, const sQuadCorner (&corners)[4]);

    platform::gpu::Device& m_device;
    iBatchDrawer& m_drawer;
    platform::gpu::BufferId m_vertex_buffer = 0;
    platform::gpu::BufferId m_index_buffer = 0;
    unsigned m_capacity = 0;
    unsigned m_vertex_capacity = 0;
    unsigned m_index_capacity = 0;
    unsigned m_max_subdivisions = 1;
    // The buffers' memory while they are open for writing, else null.
    platform::gpu::SpriteVertex* m_vertices = nullptr;
    std::uint16_t* m_indices = nullptr;
    unsigned m_vertex_count = 0;
    unsigned m_index_count = 0;
    std::vector<sSpriteBatch> m_batches;
    std::size_t m_drawn = 0;
    sSpriteBatch m_open;
    float m_scale_x = 1.0f;
    float m_scale_y = 1.0f;
    float m_offset_x = -0.5f;
    float m_offset_y = -0.5f;
    bool m_in_frame = false;
    unsigned m_fills = 0;
    // What the device told of textures (their opacity, their place on a shared page) since its content
    // last changed, by the low bits of their ids: a frame changes texture every few quads, and each
    // answer costs a lookup in the device's tables.
    struct sTextureAnswer
    {
        platform::gpu::TextureId texture = 0;
        bool opaque = false;
        bool shared = false;
        platform::gpu::SharedPlace place;
    };
    static constexpr std::size_t kTextureAnswers = 256;
    // The kept answer, or the device's when none is kept for the texture.
    const sTextureAnswer& answerFor(platform::gpu::TextureId texture)
    {
        const sTextureAnswer& answer = m_texture_answers[texture % kTextureAnswers];
        return answer.texture == texture ? answer : askDevice(texture);
    }
    const sTextureAnswer& askDevice(platform::gpu::TextureId texture);
    // Whether the picture is wholly opaque; an untextured quad's colour is its corners' alone.
    bool pictureOpaque(platform::gpu::TextureId texture) { return !texture || answerFor(texture).opaque; }
    std::array<sTextureAnswer, kTextureAnswers> m_texture_answers{};
    std::uint64_t m_answers_version = ~std::uint64_t(0);
    bool m_shared_pages = false;
    bool m_digest_frames = false;
    std::uint64_t m_digest = 0;
    std::vector<sQuadFootprint> m_footprints;
    bool m_queued_records = false;
    std::uint64_t m_retain_stamp = 1;
};

} // namespace Engine
