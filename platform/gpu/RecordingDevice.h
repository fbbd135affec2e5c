#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/gpu/Device.h"
#include "platform/gpu/DrawnArea.h"

namespace platform::gpu
{

// A device without a display, for tests: textures, buffers and programs are kept in memory and every
// draw is logged with its whole state, its transforms and the vertices and indices it used. A test can
// make the device lost and make resets fail.
//
// It draws nothing: readPixels answers the colour of the last clear.
class RecordingDevice : public Device
{
public:
    struct Texture
    {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
        bool opaque = false;
    };

    struct Buffer
    {
        BufferKind kind = BufferKind::Vertex;
        BufferUsage usage = BufferUsage::Dynamic;
        std::vector<std::uint8_t> bytes;
        bool mapped = false;
    };

    // One logged draw.
    struct Draw
    {
        DrawCall call;
        Mat4 projection;
        Mat4 view;
        Mat4 world;
        // Constant registers 0 .. 95 at the time of the draw (only for draws through a program).
        std::vector<float> constants;
        // The vertices call.firstVertex .. + vertexCount of a sprite-layout buffer.
        std::vector<SpriteVertex> vertices;
        // Mesh draws (any layout but Sprite): the enabled lights by index, the ambient colour, the material,
        // and with DrawState::vertexBlend the bone palette up to the highest bone ever set.
        std::map<std::uint32_t, Light> lights;
        std::uint32_t ambient = 0;
        Material material;
        std::vector<Mat4> bones;
        // The triangleCount x 3 indices from call.firstIndex.
        std::vector<std::uint16_t> indices;
        // Handles of the call that named no live object (a texture, buffer or program lost or destroyed),
        // or a buffer still open for writing.
        int deadHandles = 0;
        bool whileLost = false;
        int frame = 0;
        // The clip rectangle the draw was made under (none: the whole back buffer).
        std::optional<PixelRect> clip;
    };

    enum class EventKind
    {
        BeginFrame,
        EndFrame,
        Clear, // index: what it cleared, kClearedColor and kClearedDepthStencil
        Draw, // index: into draws()
        Present,
        Reset, // index: 1 when the device had been lost (its objects were made again)
        ResetFailed,
    };

    // One presentFill: its colour, the back buffer it was for and the resets made before it.
    struct Fill
    {
        std::uint32_t argb = 0;
        int width = 0;
        int height = 0;
        int resetsBefore = 0;
    };

    static constexpr std::size_t kClearedColor = 1;
    static constexpr std::size_t kClearedDepthStencil = 2;

    struct Event
    {
        EventKind kind = EventKind::BeginFrame;
        std::size_t index = 0;
    };

    RecordingDevice() = default;

    const char* name() const override { return "recording"; }
    bool reset(const BackBufferDesc& desc, std::string& error) override;
    const BackBufferDesc& backBuffer() const override { return m_desc; }
    DeviceState state() override;
    void beginFrame() override;
    void endFrame() override;
    bool present() override;
    void presentFill(const BackBufferDesc& desc, std::uint32_t argb) override;
    void clear(std::uint32_t argb, float depth, std::uint8_t stencil) override;
    void clearColor(std::uint32_t argb) override;
    void clearDepthStencil(float depth, std::uint8_t stencil) override;
    void setClipRect(const PixelRect& rect) override { m_clip = rect; }
    void clearClipRect() override { m_clip.reset(); }
    void setTransform(Transform which, const Mat4& matrix) override;
    void setVertexConstants(std::uint32_t first, const float* data, std::uint32_t count) override;
    void setLight(std::uint32_t index, const Light& light) override;
    void enableLight(std::uint32_t index, bool enabled) override;
    void setAmbient(std::uint32_t argb) override { m_ambient = argb; }
    void setMaterial(const Material& material) override { m_material = material; }
    void setBoneMatrices(std::uint32_t first, const Mat4* matrices, std::uint32_t count) override;
    void draw(const DrawCall& call) override;
    bool readPixels(int x, int y, int width, int height, std::vector<std::uint8_t>& rgba) override;
    TextureId createTexture(int width, int height, const std::uint8_t* rgba) override;
    void updateTexture(TextureId texture, int x, int y, int width, int height, const std::uint8_t* rgba,
                       int pitch) override;
    bool readTexture(TextureId texture, std::vector<std::uint8_t>& rgba) override;
    void textureSize(TextureId texture, int& width, int& height) override;
    bool isTextureOpaque(TextureId texture) const override;
    bool sharedPlace(TextureId texture, SharedPlace& place) const override;
    // Gives the texture the place on a shared page that sharedPlace tells (none until then).
    void shareTexture(TextureId texture, const SharedPlace& place) { m_shared[texture] = place; }
    void destroyTexture(TextureId texture) override;
    BufferId createBuffer(BufferKind kind, std::size_t bytes, BufferUsage usage) override;
    void updateBuffer(BufferId buffer, std::size_t offset, const void* data, std::size_t bytes,
                      bool discard) override;
    void* mapBuffer(BufferId buffer, bool discard) override;
    void unmapBuffer(BufferId buffer) override;
    void destroyBuffer(BufferId buffer) override;
    ProgramId createProgram(const std::string& vertex_glsl, std::string& error) override;
    void destroyProgram(ProgramId program) override;

    // The device becomes lost: present() fails; state() answers Lost for lost_polls calls, then
    // NeedsReset; the next failed_resets resets fail; the first reset that succeeds drops every texture,
    // buffer and program and has the Volatile owners make theirs again.
    void injectLoss(int lost_polls = 0, int failed_resets = 0);
    // The next count resets fail (also the first one, which makes the device).
    void failResets(int count) { m_failing_resets = count; }
    // Programs whose source contains the text fail to compile.
    void failProgramsContaining(const std::string& text) { m_program_failure = text; }
    // Only the draws are logged from now on, without their vertices (for long runs).
    void setKeepVertices(bool keep) { m_keep_vertices = keep; }
    // From now on each frame begun forgets what was logged before it, so the log holds the frame being
    // drawn or the last one drawn: a long run keeps its memory and its time per frame flat.
    void setLogLatestFrameOnly(bool only) { m_latest_frame_only = only; }

    const std::vector<Draw>& draws() const { return m_draws; }
    const std::vector<Event>& events() const { return m_events; }
    // Forgets the logged draws and events.
    void clearLog();

    const Texture* texture(TextureId id) const;
    const Buffer* buffer(BufferId id) const;
    const std::string* programSource(ProgramId id) const;
    std::size_t textureCount() const { return m_textures.size(); }
    std::size_t bufferCount() const { return m_buffers.size(); }
    std::size_t programCount() const { return m_programs.size(); }
    int resetCount() const { return m_resets; }
    // Presents made since the device was made (not forgotten with the log).
    int presentCount() const { return m_presents; }
    // The presentFill calls since the device was made (not counted as presents, not forgotten with the
    // log).
    const std::vector<Fill>& fills() const { return m_fills; }
    // What the last present had to show: the rectangle around the clears and draws since the present
    // before it, or none when that was the whole back buffer.
    const std::optional<PixelRect>& lastPresentArea() const { return m_last_present_area; }
    // The rectangles inside that area that changed (none when the whole back buffer was shown).
    const std::vector<PixelRect>& lastPresentRects() const { return m_last_present_rects; }
    int frameCount() const { return m_frames; }
    bool isLost() const { return m_lost; }
    bool inFrame() const { return m_in_frame; }
    // Lighting as last set.
    bool isLightEnabled(std::uint32_t index) const { return m_enabled_lights.count(index) != 0; }
    const std::map<std::uint32_t, Light>& lights() const { return m_lights; }
    const Material& material() const { return m_material; }
    std::uint32_t lastClearColor() const { return m_clear_color; }
    // The clip rectangle of the last clear (none: the whole back buffer).
    const std::optional<PixelRect>& lastClearClip() const { return m_clear_clip; }

private:
    BackBufferDesc m_desc;
    bool m_created = false;
    bool m_lost = false;
    bool m_in_frame = false;
    bool m_keep_vertices = true;
    bool m_latest_frame_only = false;
    int m_lost_polls = 0;
    int m_failing_resets = 0;
    int m_resets = 0;
    int m_frames = 0;
    int m_presents = 0;
    std::vector<Fill> m_fills;
    DrawnArea m_drawn;
    std::optional<PixelRect> m_last_present_area;
    std::vector<PixelRect> m_last_present_rects;
    std::uint32_t m_next_id = 1;
    std::uint32_t m_clear_color = 0xFF000000;
    std::optional<PixelRect> m_clip;
    std::optional<PixelRect> m_clear_clip;
    std::string m_program_failure;
    Mat4 m_projection;
    Mat4 m_view;
    Mat4 m_world;
    std::vector<float> m_constants = std::vector<float>(96 * 4, 0.0f);
    std::map<std::uint32_t, Light> m_lights;
    std::map<std::uint32_t, bool> m_enabled_lights;
    std::uint32_t m_ambient = 0;
    Material m_material;
    std::vector<Mat4> m_bones;
    std::map<TextureId, Texture> m_textures;
    std::map<TextureId, SharedPlace> m_shared;
    std::map<BufferId, Buffer> m_buffers;
    std::map<ProgramId, std::string> m_programs;
    std::vector<Draw> m_draws;
    std::vector<Event> m_events;
};

} // namespace platform::gpu
