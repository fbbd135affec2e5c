#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/graphics/ScreenLayout.h"
#include "engine/devices/graphics/cHitMaskCache.h"
#include "engine/devices/graphics/cModelRenderer.h"
#include "engine/devices/graphics/cScreenOverlay.h"
#include "engine/devices/graphics/cSpriteBatcher.h"
#include "engine/devices/graphics/iGraphResourceCreator.h"
#include "engine/devices/iGraphics.h"
#include "engine/kernel/sEngineStartParams.h"
#include "platform/Window.h"
#include "platform/gpu/Device.h"

namespace Engine
{

class cParticleDevice;

// The renderer: owns the device made for the engine's window, maps the virtual screen onto the window or
// the full screen, switches display modes, recovers a lost device and draws the frame's sprite batches.
//
// Configuration (section "graphics"): settings width, height (virtual screen), fullscreen,
// reserve_sprite_count (quads per buffer fill); constants force_windowed, only_windowed, only_fullscreen,
// back_color. Without a settings or constants object the defaults hold.
class cGraphics : public iGraphics, public iGraphResourceCreator, private iBatchDrawer
{
public:
    // Draws into params.window with the device that fits it (platform::gpu::createDevice). Throws when no
    // device can be made ("OpenGL 3.3 is not available: ...", "The graphics device could not be made: ...").
    explicit cGraphics(sEngineStartParams& params);
    // The same with a device made by the caller (tests).
    cGraphics(sEngineStartParams& params, std::unique_ptr<platform::gpu::Device> device);
    // Writes width, height, fullscreen and reserve_sprite_count back into the settings.
    ~cGraphics() override;

    // iGraphics
    iParticleLibrary* getParticleLibrary() override { return m_particle_library; }
    sLockedTexture lockTexture(iDeviceTexture* texture) override;
    void unlockTexture(iDeviceTexture* texture) override;
    void beginFrame() override;
    void endFrame() override;
    int getHeight() const override { return m_layout.virtualHeight; }
    int getWidth() const override { return m_layout.virtualWidth; }
    void requestModeReset(bool requested) override { m_mode_reset_requested = requested; }
    bool isModeResetRequested() const override { return m_mode_reset_requested; }
    unsigned getSpriteCapacity() const override { return m_capacity; }
    void setSpriteCapacity(unsigned quads) override;
    void saveScreenshot(const std::wstring& name, float left, float top, float right, float bottom) override;
    void drawParticles(sPyroDrawRecord* record) override;
    void drawModel(sMeshDrawRecord* record, unsigned flags, std::uint8_t alpha_ref) override;
    void drawQuad(const sQuad& quad, iDeviceTexture* texture, unsigned flags,
                  std::uint8_t alpha_ref) override;
    void drawQuadKept(const sQuad& quad, iDeviceTexture* texture, unsigned flags, std::uint8_t alpha_ref,
                      sRetainedQuad& kept) override;
    bool drawRetainedQuad(const sRetainedQuad& kept) override { return m_batcher->addRetained(kept); }
    std::size_t drawRetainedQuads(const sRetainedDraw* draws, std::size_t count) override
    {
        return m_batcher->addRetainedRun(draws, count);
    }
    bool drawRetainedQuadMoved(sRetainedQuad& kept, const sQuadCorner (&corners)[4]) override
    {
        return m_batcher->addRetainedMoved(kept, corners);
    }
    void drawQuadByName(const sQuad& quad, const std::string& texture_name, unsigned flags,
                        std::uint8_t alpha_ref) override;
    void addDebugText(const std::wstring& text) override;
    RectF getClientRect() const override;
    void setWireframe(bool wireframe) override { m_wireframe = wireframe; }
    void emptyHook(void*) override {}
    bool getReservedFlag() const override { return false; }
    void loadHitMask(const std::string& file_name, std::vector<std::vector<int>>& mask) override;
    void loadImagePixels(const std::string& file_name, std::vector<DXColor>& pixels, unsigned& width,
                         unsigned& height) override;
    bool windowFitsWorkArea(bool force) const override;
    Vector2 screenToVirtual(const Vector2& point) const override;
    Vector2 virtualToScreen(const Vector2& point) const override;
    bool areBordersShown() const override { return m_borders_shown; }
    void setBordersShown(bool shown) override;
    const Matrix4& getScreenTransform() const override { return m_screen_transform; }
    const Matrix4& getProjection() const override { return m_projection; }
    const Matrix4& getViewMatrix() const override { return m_view; }

    // iGraphResourceCreator
    bool createIndexBuffer(unsigned count, platform::gpu::BufferId& out, ePool pool) override;
    bool createVertexBuffer(unsigned count, unsigned stride, platform::gpu::VertexLayout layout,
                            platform::gpu::BufferId& out, ePool pool) override;
    bool createVertexShader(const std::string& glsl, platform::gpu::ProgramId& out,
                            std::string& error) override;
    void createTexture(const std::uint8_t* bytes, std::size_t size, platform::gpu::TextureId& out, ePool pool,
                       sImageInfo* info, unsigned width, unsigned height) override;
    void deleteVertexShader(platform::gpu::ProgramId& program) override;
    platform::gpu::Device& getDevice() override { return *m_device; }
    // Masks decoded by the previous decoder are dropped.
    void setImageDecoder(ImageDecoder decoder) override
    {
        m_image_decoder = decoder;
        m_hit_masks.clear();
    }
    ImageDecoder getImageDecoder() const override { return m_image_decoder; }
    std::int64_t getTextureMemory() const override { return m_texture_memory; }
    void addTextureMemory(std::int64_t bytes) override { m_texture_memory += bytes; }

    // Beyond the interfaces.
    // While on, a frame that would show just what the window shows already (the same quads, textures
    // and overlay text, no model or particle effect, no counters on the overlay, the device not made
    // again, the window not uncovered) is neither drawn nor presented, and one that differs from it
    // only in its quads is drawn again only where they differ. Off by default; the program turns it on
    // for its window.
    void setSkipStillFrames(bool on);
    bool isSkippingStillFrames() const { return m_skip_still_frames; }
    // Shows the window filled with the colour every frame starts from (the device's presentFill), before
    // the first frame is drawn. Where nothing is drawn yet the first frame is that colour too.
    void presentBackground();
    // True when the last frame ended without drawing, as such a still frame.
    bool isShowingStillFrame() const { return m_still; }
    bool isFullscreen() const { return m_fullscreen; }
    bool isScaledWindow() const { return m_scaled_window; }
    bool isInFrame() const { return m_in_frame; }
    bool isWireframe() const { return m_wireframe; }
    // Set by every device creation and reset, cleared at the end of every frame.
    bool wasDeviceRecreated() const { return m_recreated; }
    // The layout of the virtual screen, with the window's current client and drawable sizes.
    sScreenLayout currentLayout() const;
    const cSpriteBatcher& batcher() const { return *m_batcher; }
    // Triangles drawn in the last frame.
    unsigned getTriangleCount() const { return m_last_frame_triangles; }
    const std::wstring& getDebugText() const { return m_debug_text; }
    // The overlay text drawn by the last frame.
    const std::wstring& getLastOverlayText() const { return m_last_overlay_text; }
    // The renderer's own frame rate, measured over 0.2 s.
    float getFps() const { return m_overlay->getFps(); }
    const cScreenOverlay& overlay() const { return *m_overlay; }
    // The light tables of lit models, read from the constants at device creation and every reset.
    const std::vector<sLightTable>& getLightTables() const { return m_models->getLightTables(); }
    std::uint32_t getClearColor() const { return m_clear_color; }
    // A reset is tried at most attempts times, reset_delay_ms apart; a lost device that cannot be reset
    // yet skips the frame after sleeping lost_delay_ms. Defaults: 50, 100, 10.
    void setRetryTiming(int attempts, int reset_delay_ms, int lost_delay_ms);
    // The device the particle library draws through (null when it could not be made).
    cParticleDevice* getParticleDevice() const { return m_particle_device.get(); }
    // Effects loaded from now on use this library instead of the renderer's own (null: the own again).
    void setParticleLibrary(iParticleLibrary* library);

protected:
    // Models and particle effects are drawn by their own renderers; these are their places in the flush.
    // mask_pass: the stencil-marking pass of a model batch with RenderFlag::kMaskWriter.
    virtual void drawModelBatch(const sSpriteBatch& batch, const platform::gpu::DrawState& state,
                                bool mask_pass);
    virtual void drawParticleBatch(const sSpriteBatch& batch);

private:
    void drawBatches(const sSpriteBatch* batches, std::size_t count) override;
    // Clears the colour under the frame's changed rectangles (or the whole target) once a frame, except
    // under a rectangle whose first quad covers it opaquely.
    void clearUnderAreas(const std::vector<sQuadFootprint>& quads);
    void readConfiguration();
    void applyDisplayMode();
    void setupRenderStates();
    void resetDevice();
    bool modeSwitchAllowed() const;
    void clearTarget();
    void clearDepthStencilOnce();
    void drawOverlay();
    // What the frame being ended changes on screen (see setSkipStillFrames): nothing; only its sprite
    // quads, so that only where they differ from the shown ones must be drawn again; or anything.
    enum class eFrameChange
    {
        Nothing,
        Quads,
        Everything
    };
    eFrameChange frameChange();
    // Keeps what tells the drawn frame apart from the next one (debug_text: what the game added).
    void rememberShownFrame(const std::wstring& debug_text);
    void createSpriteBuffers();
    // drawQuad, keeping the quad in `kept` when it is given.
    void queueQuad(const sQuad& quad, iDeviceTexture* texture, unsigned flags, std::uint8_t alpha_ref,
                   sRetainedQuad* kept);
    // Gives the batcher a new retain stamp when kept quads no longer fit the renderer.
    void refreshRetainStamp(bool force);
    platform::gpu::BackBufferDesc backBufferDesc() const;
    platform::WindowBorders windowBorders() const;
    void sleepMs(int ms) const;
    bool decodeFile(const std::string& file_name, sDecodedImage& image);
    // The particle library and the device it draws through: made with the device, gone before it.
    void startParticles();
    void stopParticles();
    bool readParticlePicture(const std::string& name, std::vector<std::uint8_t>& rgba, unsigned& width,
                             unsigned& height, std::string& error);
    // Places the record's emitter when needed and has it draw itself.
    void drawParticleRecord(sPyroDrawRecord* record);

    platform::Window* m_window = nullptr;
    std::unique_ptr<platform::gpu::Device> m_device;
    std::unique_ptr<cSpriteBatcher> m_batcher;
    std::unique_ptr<cScreenOverlay> m_overlay;
    std::unique_ptr<cModelRenderer> m_models;
    iParticleLibrary* m_particle_library = nullptr;
    iParticleLibrary* m_own_particle_library = nullptr;
    std::unique_ptr<cParticleDevice> m_particle_device;
    bool m_recreated = false;
    // Goes up with every reset of the display layout (mode switch, lost device, particle start).
    std::uint32_t m_layout_count = 0;
    // What quads kept for the next frames were placed and textured with (see drawQuadKept): a change
    // of the layout, of a device texture or of the frame digests gives them a new retain stamp.
    std::uint32_t m_retained_layout_count = 0;
    std::uint64_t m_retained_texture_generation = 0;
    std::uint64_t m_retain_stamp = 1;
    Matrix4 m_projection;
    Matrix4 m_view;
    Matrix4 m_view_projection_transposed;
    bool m_mode_reset_requested = false;
    bool m_fullscreen = false;
    bool m_scaled_window = false;
    // Whether quads draw small pictures from the device's shared pages (windows at the frame's size).
    bool m_shared_pages = false;
    bool m_force_windowed = false;
    bool m_show_texture_memory = false;
    bool m_show_fps = false;
    bool m_show_triangles = false;
    bool m_show_cursor_pos = false;
    std::uint32_t m_overlay_color = 0xFFFFFFFF;
    bool m_presented = true;
    bool m_in_frame = false;
    bool m_cleared = false;
    // Depth and stencil are cleared (under each changed rectangle) only before the first mask or mesh
    // uses them.
    bool m_depth_stencil_cleared = false;
    std::uint32_t m_clear_color = 0xFF000000;
    unsigned m_capacity = cSpriteBatcher::kDefaultCapacity;
    unsigned m_triangles = 0;
    unsigned m_last_frame_triangles = 0;
    bool m_wireframe = false;
    std::wstring m_debug_text;
    std::wstring m_last_overlay_text;
    sScreenLayout m_layout;
    Matrix4 m_screen_transform;
    // The decorations of the window as last seen in a window (a full-screen window has none).
    mutable platform::WindowBorders m_window_borders;
    std::int64_t m_texture_memory = 0;
    bool m_borders_shown = false;
    ImageDecoder m_image_decoder = nullptr;
    cHitMaskCache m_hit_masks;
    std::map<platform::gpu::TextureId, std::vector<std::uint8_t>> m_locked;
    // What the window shows, for telling a still frame (setSkipStillFrames).
    bool m_skip_still_frames = false;
    bool m_still = false;
    bool m_shown_frame_known = false;
    std::uint64_t m_shown_digest = 0;
    std::vector<sQuadFootprint> m_shown_footprints;
    // The rectangles the frame being ended is drawn under, when only they changed (set in endFrame).
    std::vector<platform::gpu::PixelRect> m_frame_areas;
    std::uint64_t m_shown_content_version = 0;
    std::wstring m_shown_debug_text;
    bool m_shown_wireframe = false;
    int m_reset_attempts = 50;
    int m_reset_delay_ms = 100;
    int m_lost_delay_ms = 10;
};

} // namespace Engine
