#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gpu/Device.h"
#include "platform/gpu/DrawnArea.h"
#include "platform/gpu/ProgramBinaryCache.h"
#include "platform/gpu/SharedPagePacker.h"
#include "platform/gpu/WindowSubCopy.h"

namespace platform
{
class SdlWindow;
}

namespace platform::gpu
{

// The device on OpenGL 3.3 core in the SDL window. Frames are drawn into a framebuffer object of the
// back-buffer size (colour, depth and stencil) and shown by copying it, scaled to fit and centred, into
// the window's drawable. GL state is written only where it differs from what was last set.
//
// A present shows what the clears and draws changed since the last one: a frame drawn whole is copied
// into the window (the bars around it cleared, no clear under the picture) and swapped; a frame drawn
// again only inside a clip rectangle is copied into the window's back buffer only there and that part
// is put on screen alone, where the window system can (WindowSubCopy), so its cost follows the change.
class GlDevice : public Device
{
public:
    // Makes the context; throws std::runtime_error("OpenGL 3.3 is not available: ...") when it cannot.
    // Linked programs are kept in program_folder (ProgramBinaryCache; empty: none are kept).
    explicit GlDevice(SdlWindow& window, std::string program_folder = ProgramBinaryCache::defaultFolder());
    ~GlDevice() override;

    const char* name() const override { return "opengl"; }
    bool reset(const BackBufferDesc& desc, std::string& error) override;
    const BackBufferDesc& backBuffer() const override { return m_desc; }
    DeviceState state() override { return DeviceState::Ready; }
    void beginFrame() override;
    void endFrame() override;
    bool present() override;
    void presentFill(const BackBufferDesc& desc, std::uint32_t argb) override;
    void clear(std::uint32_t argb, float depth, std::uint8_t stencil) override;
    void clearColor(std::uint32_t argb) override;
    void clearDepthStencil(float depth, std::uint8_t stencil) override;
    void setClipRect(const PixelRect& rect) override;
    void clearClipRect() override;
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
    void destroyTexture(TextureId texture) override;
    BufferId createBuffer(BufferKind kind, std::size_t bytes, BufferUsage usage) override;
    void updateBuffer(BufferId buffer, std::size_t offset, const void* data, std::size_t bytes,
                      bool discard) override;
    void* mapBuffer(BufferId buffer, bool discard) override;
    void unmapBuffer(BufferId buffer) override;
    void destroyBuffer(BufferId buffer) override;
    ProgramId createProgram(const std::string& vertex_glsl, std::string& error) override;
    void destroyProgram(ProgramId program) override;

    // The GL renderer's name, for logs.
    std::string rendererName() const;
    // Whether presents of a part of the frame show only that part (see above).
    bool presentsChangesOnly() const { return m_sub_copy && m_sub_copy->isAvailable(); }
    // Whether frames may be drawn straight into the window's back buffer (the default), where the window
    // shows them pixel for pixel and keeps them between presents: a present then only copies what changed
    // to the screen, without a pass through the frame's own buffer. Off, frames always go through it.
    void allowFramesInWindow(bool allowed) { m_frames_in_window_allowed = allowed; }
    // Whether the frame being drawn (or the last one) goes straight into the window.
    bool drawsFramesInWindow() const { return m_frames_in_window; }
    // Frames without masks or meshes after one with them before frames go into the window again, where
    // its buffer has no depth or stencil: a pointer resting on a lit figure gives frames with a mask now
    // and then, and each move out of the window copies the whole picture into the frame's own buffer.
    static constexpr unsigned kFramesBeforeWindowAgain = 120;
    // The window's picture as the last present composed it in the window's back buffer (rows from the
    // top, RGBA8): false when no present since the last swap kept it there, or the rectangle is not
    // inside the window.
    bool readWindowPixels(int x, int y, int width, int height, std::vector<std::uint8_t>& rgba);

    // What the last present sent to the screen: the rectangles of the window's back buffer it copied
    // there (drawable pixels from the top left), or the whole buffer swapped; nothing when it had
    // nothing to show. What a present costs the window system follows it.
    struct ScreenSend
    {
        bool swapped = false;
        std::vector<PixelRect> copies;
    };
    const ScreenSend& lastScreenSend() const { return m_screen_send; }

    // What the shared pages take: the bytes of the pages' textures, of the pictures on them (without the
    // copied edges), and of the pictures' own textures kept beside them (made only for draws that cannot
    // use the page).
    struct SharedPageBytes
    {
        std::size_t pages = 0;
        std::size_t pictures = 0;
        std::size_t ownCopies = 0;
    };
    SharedPageBytes sharedPageBytes() const;
    // Pages of this size from now on (kSharedPageWidth x kSharedPageHeight unless set). Only while no
    // picture lies on a page: false otherwise.
    bool setSharedPageSize(int width, int height);

private:
    // The framebuffer a frame is drawn into: the window's (0) or the frame's own.
    unsigned frameTarget() const { return m_frames_in_window ? 0u : m_framebuffer; }
    bool canDrawFramesInWindow(int drawable_width, int drawable_height) const;
    // Draws the next frames into the window's buffer or the frame's own; a switch out of the window
    // draws the next whole.
    void setFramesInWindow(bool in_window);
    // A draw or clear of the frame needs depth or stencil. Where the window's buffer has none, a frame
    // being drawn in it moves to the frame's own buffer (which has both) with what it holds so far, and
    // the frames after it stay there until kFramesBeforeWindowAgain frames needed neither.
    void needDepthStencil();

    // Shows what changed of a frame drawn in the window: copies it to the screen.
    void presentFromWindow(int width, int height);
    // Copies a rectangle of the window's back buffer (pixels from the top left of a drawable this high)
    // to the screen, or swaps the whole buffer onto it; both noted in m_screen_send.
    void copyToScreen(const PixelRect& rect, int drawable_height);
    void swapToScreen();
    // Traces the present with the colour at the centre of the back buffer (see StartupTrace.h).
    void tracePresent(const std::vector<PixelRect>& areas);
    struct Texture
    {
        // 0 for a picture on a shared page until a draw needs its own texture.
        unsigned name = 0;
        int width = 0;
        int height = 0;
        bool opaque = false;
    };
    struct Buffer
    {
        unsigned name = 0;
        std::size_t size = 0;
        BufferUsage usage = BufferUsage::Dynamic;
    };
    struct Program
    {
        unsigned name = 0;
        int transform = -1;
        int constants = -1;
        int pixel = -1;
        int textured = -1;
        int alpha_test = -1;
        int alpha_ref = -1;
        // What was last loaded into the uniforms.
        std::uint64_t transform_version = 0;
        std::uint64_t constants_version = 0;
        std::uint64_t pixel_version = 0;
        int textured_value = -1;
        int alpha_test_value = -1;
        int alpha_ref_value = -1;
    };

    // Where the mesh program's own uniforms are.
    struct MeshUniforms
    {
        int world = -1;
        int view_projection = -1;
        int bones = -1;
        int blend = -1;
        int lighting = -1;
        int ambient = -1;
        int material = -1;
        int light_type = -1;
        int light_diffuse = -1;
        int light_ambient = -1;
        int light_position = -1;
        int light_direction = -1;
        int light_params = -1;
        int light_attenuation = -1;
    };

    Program* linkProgram(const std::string& vertex_glsl, std::string& error, Program& out,
                         const char* fragment_source = nullptr); // null: with the alpha test
    // A variant of the sprite program with its own fragment program (without the alpha test; the texture
    // alone), linked at its first use; false when it does not link, and the caller keeps what it had.
    bool spriteVariantReady(Program& variant, bool& failed, const char* fragment_source);
    // A linked program of the two sources: the kept binary when there is one, else compiled, linked
    // and kept; 0 with the compiler's words in error when it does not build. bind is called on the
    // new program before it is linked.
    unsigned buildProgram(const std::string& vertex_source, const char* fragment_source, std::string& error,
                          void (*bind)(unsigned program) = nullptr);
    // Links the mesh program when first asked; false when the driver cannot build it.
    bool meshProgramReady();
    bool linkPresentProgram(std::string& error);
    // Draws the back buffer's colour into the bound (window) framebuffer's rectangle, filtered when
    // scaled, leaving the frame's GL state as it was; with scissors (window rectangles, rows from the
    // bottom), only under each of them.
    void drawFrameInto(int x, int y, int width, int height, bool scaled,
                       const std::vector<PixelRect>* scissors = nullptr);
    // The whole window in its back buffer: black bars where the picture does not cover it, and the
    // picture in the target rectangle (window pixels from the top left).
    void composeWindow(const PixelRect& target, int width, int height);
    // The window pixels (from the top left) that show the back buffer's rectangle, a pixel wider on
    // each side when the picture is scaled.
    PixelRect windowRectOf(const PixelRect& rect, const PixelRect& target) const;
    void destroyFramebuffer();
    void applyState(const DrawState& state);
    unsigned sampler(const DrawState& state);
    void bindProgram(Program& program, const DrawCall& call);
    // Loads the mesh program's transforms, bones, lights and material for the draw.
    void loadMeshUniforms(const DrawCall& call);
    // Points the vertex attributes at the bound vertex buffer for the layout and stride.
    void bindLayout(VertexLayout layout, std::uint32_t stride);

    SdlWindow& m_window;
    void* m_context = nullptr;
    BackBufferDesc m_desc;
    bool m_has_desc = false;
    unsigned m_framebuffer = 0;
    unsigned m_color = 0;
    unsigned m_depth_stencil = 0;
    unsigned m_vertex_array = 0;
    // The program and vertex array that show the back buffer in the window.
    struct PresentProgram
    {
        unsigned name = 0;
        int scaled = -1;
        int origin = -1;
    };
    PresentProgram m_present;
    unsigned m_present_array = 0;
    std::unique_ptr<ProgramBinaryCache> m_program_cache;
    bool m_anisotropic = false;
    float m_max_anisotropy = 1.0f;

    std::uint32_t m_next_id = 1;
    std::unordered_map<TextureId, Texture> m_textures;

    // Small textures lie on a shared page (see sharedPlace): a frame's quads of many small pictures then
    // draw in a few calls, where each change of texture costs a software renderer about as much as
    // shading a thousand pixels. A software renderer keeps every texel of a page in the process's memory
    // (a new texture filled with zeros), so pages are of a size that a screen's pictures fill: a page
    // opens when a picture needs it and goes when it holds nothing, and what the pages take beyond their
    // pictures is at most about one page. (A page made taller as it filled would keep the screens' pictures
    // together, but each move to a larger texture left the old one's memory in the heap.) A picture on a
    // page has no texture of its own until a draw that cannot use the page needs one (a mirrored or
    // anisotropic draw, a program of its own, coordinates beyond the picture, a scaled frame).
    // Smaller where the driver's textures are.
    static constexpr int kSharedPageWidth = 2048;
    static constexpr int kSharedPageHeight = 1024;
    static constexpr int kMostSharedPages = 8;
    // Logos, backgrounds and the panels of windows are drawn alone, each from its own texture: left off
    // the pages, they leave the room to the sprites, and a start does not copy its logos twice.
    static constexpr int kLargestSharedSide = 1024;
    static constexpr int kLargestSharedArea = 160 * 1024;
    struct SharedSlot
    {
        int page = 0;
        // The picture's top left corner on the page, inside the edge copied around it.
        int x = 0;
        int y = 0;
    };
    // Places the picture on a page and writes it there; false when no page takes it.
    bool placeOnSharedPage(TextureId id, const Texture& texture, const std::uint8_t* rgba);
    // Makes the page's texture when it has none; false when the driver refuses.
    bool openSharedPage(int page);
    // Gives the page's texture back when the page holds nothing.
    void closeSharedPageIfEmpty(int page);
    // Makes the texture's own GL texture, of its pixels (null: transparent black); false when the driver
    // refuses.
    bool makeOwnTexture(Texture& texture, const std::uint8_t* rgba);
    // The texture's own GL texture: a picture on a page is copied from it at the first need.
    unsigned ownTexture(TextureId id, Texture& texture);
    // Points the page reader's framebuffer at the page; answers the read framebuffer bound before.
    int readFromPage(unsigned page_name);
    // Writes a rectangle of the texture's pixels to its place on the page, with the copies of the outer
    // pixels beside it where the rectangle reaches the texture's edges.
    void writeToSharedPage(const SharedSlot& slot, const Texture& texture, int x, int y, int width,
                           int height, const std::uint8_t* rgba, int pitch);
    SharedPagePacker m_page_packer{kSharedPageWidth, kSharedPageHeight, kMostSharedPages};
    std::vector<TextureId> m_shared_pages;
    // A framebuffer that reads pages (for a picture's own texture, a picture read back).
    unsigned m_page_reader = 0;
    // What the trace last told of the pages (see tracePresent).
    std::uint64_t m_traced_pages_version = ~std::uint64_t(0);
    std::unordered_map<TextureId, SharedSlot> m_shared_slots;
    std::vector<std::uint8_t> m_edged_pixels;
    std::unordered_map<BufferId, Buffer> m_buffers;
    std::unordered_map<ProgramId, Program> m_programs;
    Program m_sprite_program;
    // The built-in sprite program without the alpha test, for draws that need none.
    Program m_sprite_program_no_alpha_test;
    bool m_sprite_program_no_alpha_test_failed = false;
    Program m_sprite_program_plain_texture;
    bool m_sprite_program_plain_texture_failed = false;
    Program m_mesh_program;
    bool m_mesh_program_tried = false;
    MeshUniforms m_mesh_uniforms;
    Light m_lights[kMaxLights];
    bool m_light_enabled[kMaxLights] = {};
    std::uint32_t m_ambient = 0;
    Material m_material;
    std::vector<Mat4> m_bones = std::vector<Mat4>(kMaxBones);
    unsigned m_samplers[3][3][3][3] = {};

    Mat4 m_projection;
    Mat4 m_view;
    Mat4 m_world;
    float m_combined[16] = {};
    std::uint64_t m_transform_version = 1;
    std::vector<float> m_constants = std::vector<float>(96 * 4, 0.0f);
    std::uint64_t m_constants_version = 1;
    std::uint64_t m_pixel_version = 1;

    // What GL holds now.
    DrawState m_state;
    // Whether the frame's clears and draws are held to a clip rectangle (the scissor test is on).
    bool m_clipped = false;
    PixelRect m_clip_rect;
    // What changed in the back buffer since the last present.
    DrawnArea m_drawn;
    // The window rectangles of a present of parts (kept to spare an allocation each present).
    std::vector<PixelRect> m_present_scissors;
    // The rectangles a present copies to the screen (kept likewise).
    std::vector<PixelRect> m_screen_copies;
    // A traced present showed a colour other than black at the centre (see tracePresent).
    bool m_traced_colour = false;
    std::unique_ptr<WindowSubCopy> m_sub_copy;
    ScreenSend m_screen_send;
    // The window's back buffer holds the whole picture last shown, for a drawable of this size (a swap
    // leaves it undefined).
    bool m_window_kept = false;
    int m_window_width = 0;
    int m_window_height = 0;
    // The window's own buffer has depth and stencil enough for a frame's meshes and masks.
    bool m_window_has_depth_stencil = false;
    // Frames begun since one last needed depth or stencil (counted up to kFramesBeforeWindowAgain).
    unsigned m_frames_since_depth_stencil = kFramesBeforeWindowAgain;
    bool m_frames_in_window_allowed = true;
    bool m_frames_in_window = false;
    unsigned m_bound_program = 0;
    unsigned m_bound_texture = 0;
    unsigned m_bound_sampler = 0;
    unsigned m_bound_vertices = 0;
    std::uint32_t m_bound_stride = 0;
    VertexLayout m_bound_layout = VertexLayout::Sprite;
    unsigned m_bound_indices = 0;
};

} // namespace platform::gpu
