#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/devices/graphics/sRetainedQuad.h"
#include "engine/kernel/DXColor.h"
#include "engine/kernel/Matrix4.h"
#include "engine/kernel/RectF.h"
#include "engine/kernel/Vector2.h"
#include "engine/kernel/cSingleton.h"

namespace Engine
{

class iDeviceTexture;
class iParticleLibrary;
struct sMeshDrawRecord;
struct sPyroDrawRecord;
struct sQuad;
struct sQuadCorner;

// Render flags of a quad, model or batch (a control's RenderType number).
namespace RenderFlag
{
inline constexpr unsigned kBlendScaled = 0x1;     // as kBlendDestColor; point magnification when scaled
inline constexpr unsigned kOpaque = 0x2;          // no blending, no alpha test
inline constexpr unsigned kMaskWriter = 0x4;      // first marks the stencil where alpha > 136
inline constexpr unsigned kMasked = 0x8;          // drawn only where the stencil is marked
inline constexpr unsigned kLinear = 0x20;         // linear filtering
inline constexpr unsigned kBlendDestColor = 0x40; // source x destination colour + destination x source alpha
inline constexpr unsigned kAnisotropic = 0x80;    // anisotropic filtering (without kLinear)
inline constexpr unsigned kAlphaRef160 = 0x100;   // alpha reference 160
inline constexpr unsigned kMirror = 0x200;        // mirrored texture addressing
inline constexpr unsigned kOwnAlphaRef = 0x400;   // alpha reference = the quad's own byte
inline constexpr unsigned kAdditive = 0x800;      // source x source alpha + destination
inline constexpr unsigned kMultiply = 0x1000;     // destination x source colour
} // namespace RenderFlag

// Level 0 of a texture opened for reading and writing: pixels RGBA8, rows pitch bytes apart.
struct sLockedTexture
{
    std::uint8_t* pixels = nullptr;
    std::uint32_t reserved = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t pitch = 0;
};

// The renderer: draws the frame in virtual-screen units (default 800 x 600, origin top left, y downwards)
// and maps the virtual screen onto the window or the full screen.
class iGraphics : public cSingleton<iGraphics>
{
public:
    virtual ~iGraphics() = default;

    // The particle library (null while there is none).
    virtual iParticleLibrary* getParticleLibrary() = 0;
    // Opens level 0 of the texture for reading and writing until unlockTexture; empty record when the
    // texture has no device texture.
    virtual sLockedTexture lockTexture(iDeviceTexture* texture) = 0;
    // Writes the locked pixels back to the texture.
    virtual void unlockTexture(iDeviceTexture* texture) = 0;

    // Shows the previous frame, recovers a lost device, carries out a requested mode switch and opens a
    // new frame. While the device is lost no frame is opened and drawing does nothing.
    virtual void beginFrame() = 0;
    // Draws the frame's batches.
    virtual void endFrame() = 0;

    // The virtual screen's size.
    virtual int getHeight() const = 0;
    virtual int getWidth() const = 0;

    // Asks the next beginFrame to re-apply the display mode from the settings.
    virtual void requestModeReset(bool requested) = 0;
    virtual bool isModeResetRequested() const = 0;

    // Quads per frame that fit the sprite buffers at once; more are drawn in several runs.
    virtual unsigned getSpriteCapacity() const = 0;
    // Makes the sprite buffers for the number of quads (clamped to what 16-bit indices reach).
    virtual void setSpriteCapacity(unsigned quads) = 0;

    // Writes a rectangle of the screen (virtual units; all zero: the whole screen) as a JPEG file into the
    // user folder.
    virtual void saveScreenshot(const std::wstring& name, float left, float top, float right,
                                float bottom) = 0;

    // Queue a particle effect or a model as a batch of its own, in call order with the quads. The record
    // must stay valid until the frame ends.
    virtual void drawParticles(sPyroDrawRecord* record) = 0;
    virtual void drawModel(sMeshDrawRecord* record, unsigned flags, std::uint8_t alpha_ref) = 0;
    // Queues a quad with a texture (or none), render flags and alpha reference. Nothing outside a frame.
    virtual void drawQuad(const sQuad& quad, iDeviceTexture* texture, unsigned flags,
                          std::uint8_t alpha_ref) = 0;
    // Queues a quad as drawQuad does and keeps in `kept` what was queued, for drawRetainedQuad in a later
    // frame while nothing of the quad changed (kept.stamp stays 0 when nothing could be kept).
    virtual void drawQuadKept(const sQuad& quad, iDeviceTexture* texture, unsigned flags, std::uint8_t alpha_ref,
                              sRetainedQuad& kept)
    {
        kept.stamp = 0;
        drawQuad(quad, texture, flags, alpha_ref);
    }
    // Queues a quad kept by drawQuadKept again, as drawQuadKept queued it. False, with nothing queued,
    // when the renderer changed since (screen placement, device textures): the quad is then built again.
    virtual bool drawRetainedQuad(const sRetainedQuad& kept)
    {
        (void)kept;
        return false;
    }
    // The same for a kept quad that only moved or turned: its corners are placed again at the points
    // given (their x and y; colours and texture coordinates stay as kept), in `kept` too, as drawQuadKept
    // would have placed them.
    virtual bool drawRetainedQuadMoved(sRetainedQuad& kept, const sQuadCorner (&corners)[4])
    {
        (void)kept;
        (void)corners;
        return false;
    }
    // Queues a run of kept quads in turn, each as drawRetainedQuad or (when it moved) drawRetainedQuadMoved
    // would, up to the first that would be refused: answers how many were queued (all of them, or the
    // number before that one).
    virtual std::size_t drawRetainedQuads(const sRetainedDraw* draws, std::size_t count)
    {
        std::size_t queued = 0;
        for (; queued < count; ++queued)
        {
            const sRetainedDraw& draw = draws[queued];
            if (!(draw.movedTo ? drawRetainedQuadMoved(*draw.kept, *draw.movedTo) : drawRetainedQuad(*draw.kept)))
                break;
        }
        return queued;
    }
    // The same with the texture the resource manager has under the name; an empty name draws untextured.
    virtual void drawQuadByName(const sQuad& quad, const std::string& texture_name, unsigned flags,
                                std::uint8_t alpha_ref) = 0;

    // Adds a line to the developer overlay.
    virtual void addDebugText(const std::wstring& text) = 0;
    // The window's area in desktop pixels: the whole window in full screen, else its client area.
    virtual RectF getClientRect() const = 0;
    // Draws every batch as untextured lines.
    virtual void setWireframe(bool wireframe) = 0;
    // Does nothing.
    virtual void emptyHook(void* argument) = 0;
    // Always false.
    virtual bool getReservedFlag() const = 0;

    // The opaque pixels of an image file: mask[x][y] = 1 where alpha > 0.
    virtual void loadHitMask(const std::string& file_name, std::vector<std::vector<int>>& mask) = 0;
    // The pixel colours of an image file, row by row from the top.
    virtual void loadImagePixels(const std::string& file_name, std::vector<DXColor>& pixels, unsigned& width,
                                 unsigned& height) = 0;

    // True when force is set or a window with a client area of the virtual size fits the work area.
    virtual bool windowFitsWorkArea(bool force) const = 0;
    // A window-client position (the mouse) to virtual-screen units.
    virtual Vector2 screenToVirtual(const Vector2& point) const = 0;
    // A virtual-screen position to desktop pixels (the inverse of screenToVirtual, plus the client area's
    // place on the desktop).
    virtual Vector2 virtualToScreen(const Vector2& point) const = 0;

    // Textured bars around the picture in full screen.
    virtual bool areBordersShown() const = 0;
    virtual void setBordersShown(bool shown) = 0;

    // Virtual units to back-buffer pixels (scale and offset in full screen, identity in a window).
    virtual const Matrix4& getScreenTransform() const = 0;
    virtual const Matrix4& getProjection() const = 0;
    virtual const Matrix4& getViewMatrix() const = 0;
};

} // namespace Engine
