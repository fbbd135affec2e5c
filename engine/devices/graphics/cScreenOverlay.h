#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/graphics/ScreenLayout.h"
#include "engine/kernel/Vector2.h"
#include "engine/kernel/Vector3.h"
#include "platform/gpu/Device.h"

namespace Engine
{

class cTexture;
class cFontRenderTarget;

// What the renderer draws over each frame after its batches: the bars around the 4:3 picture in full
// screen (plain black, or tiled with the border textures) and the developers' text overlay.
//
// Constants (section "graphics"): left_border_texture and up_border_texture (texture names for the side
// bars and the top and bottom bars), left_border_texture_size and up_border_texture_size (tile size in
// display pixels, x and y used). The bars are textured only when both textures load and both tile sizes
// are positive; otherwise they are black.
class cScreenOverlay
{
public:
    static constexpr int kBorderVertices = 12;
    // Lines of overlay text drawn at most; more are dropped.
    static constexpr int kMaxTextLines = 32;

    explicit cScreenOverlay(platform::gpu::Device& device);
    ~cScreenOverlay();
    cScreenOverlay(const cScreenOverlay&) = delete;
    cScreenOverlay& operator=(const cScreenOverlay&) = delete;

    // Frame-rate clock, once per frame with the frame clock's total time: over each 0.2 s the frames
    // counted become the rate.
    void countFrame(float time_seconds);
    float getFps() const { return m_fps; }

    // Decides whether the bars are textured and writes their geometry for the layout. The textures are
    // loaded the first time this runs with load_textures (the picture loaders exist only once the renderer
    // does, so the renderer's own set-up builds without them).
    void buildBorders(const sScreenLayout& layout, bool load_textures);
    bool areBordersTextured() const { return m_textured; }
    // The two bars, blended, with wrapping texture addressing; the first draw loads the textures and
    // builds the bars again. True when it did.
    bool drawBorders(const sScreenLayout& layout);
    // The twelve vertices last written (for the device's buffer and for tests).
    const std::vector<platform::gpu::SpriteVertex>& borderVertices() const { return m_border_vertices; }

    // Draws the lines of the text from the top left of the back buffer in the colour (0xAARRGGBB).
    void drawText(const std::wstring& text, std::uint32_t argb);

    // Before a device reset: the per-frame buffers go and are made again when next needed.
    void releaseBuffers();

    // "Tex mem: " and the size in Bytes, KBytes, MBytes or GBytes, with a line break.
    static std::wstring textureMemoryLine(std::int64_t bytes);

private:
    bool ensureBuffers();
    void loadBorderTextures();
    void drawTriangles(platform::gpu::TextureId texture, std::uint32_t first_vertex, std::uint32_t vertices,
                       std::uint32_t first_index, std::uint32_t triangles, platform::gpu::Address address);

    platform::gpu::Device& m_device;
    platform::gpu::BufferId m_vertices = 0;
    platform::gpu::BufferId m_indices = 0;
    std::vector<platform::gpu::SpriteVertex> m_border_vertices;

    bool m_textures_loaded = false;
    cTexture* m_left_texture = nullptr;
    cTexture* m_up_texture = nullptr;
    Vector3 m_left_size;
    Vector3 m_up_size;
    bool m_textured = false;

    std::vector<std::unique_ptr<cFontRenderTarget>> m_lines;

    float m_last_time = 0.0f;
    float m_fps = 0.0f;
    int m_frames = 0;
};

} // namespace Engine
