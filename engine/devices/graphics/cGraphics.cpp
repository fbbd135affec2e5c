/*
 * Runs the graphics device: it chooses the display mode, gathers quads, models and particle
 * effects during a frame and draws them at its end. Between beginFrame and endFrame the quad calls
 * go to the sprite batcher, which hands finished batches back to drawBatches; endFrame then adds
 * borders and debug text and presents. With still frames skipped, endFrame compares the queued
 * frame with the one shown and draws nothing, just the changed rectangles, or the whole picture. A
 * mode switch or lost device is handled in beginFrame through resetDevice, which also raises the
 * layout count by which kept quads and effects notice the change.
 */
#include "engine/devices/graphics/cGraphics.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "engine/devices/graphics/BatchState.h"
#include "engine/devices/graphics/DeviceValues.h"
#include "engine/devices/graphics/Screenshot.h"
#include "engine/devices/graphics/iDeviceShader.h"
#include "engine/devices/graphics/iDeviceTexture.h"
#include "engine/devices/graphics/sQuad.h"
#include "engine/devices/particles/cParticleDevice.h"
#include "engine/devices/particles/cParticleException.h"
#include "engine/devices/particles/iParticleEmitter.h"
#include "engine/devices/particles/iParticleLibrary.h"
#include "engine/devices/particles/sPyroDrawRecord.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iConstants.h"
#include "engine/kernel/iFileManager.h"
#include "engine/kernel/iLogManager.h"
#include "engine/kernel/iLogic.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iSettings.h"
#include "engine/kernel/iTime.h"
#include "platform/Clock.h"
#include "platform/gpu/PixelRects.h"

namespace Engine
{

using platform::gpu::DeviceState;
using platform::gpu::DrawCall;

namespace
{

// The section name under which both the saved settings and the game's constants are looked up
// here.
const std::wstring kGraphicsSection = L"graphics";

// Reads a switch from the constants; without a constants object the fallback is returned.
bool graphicsSetting(const wchar_t* key, bool fallback)
{
    bool value = fallback;
    if (iConstants* constants = iConstants::getInstance())
        constants->getBool(kGraphicsSection, key, value);
    return value;
}

// The matrices here keep their translation in the last row. Transposed, each group of four floats
// holds one column, the form in which drawBatches loads the view-projection matrix into four
// shader constants.
Matrix4 transposed(const Matrix4& matrix)
{
    Matrix4 out;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out.m[row][column] = matrix.m[column][row];
    return out;
}

// Left-handed orthographic projection of (0, 0) .. (right, bottom) with y downwards, depths -8000 .. 8000
// to 0 .. 1.
Matrix4 orthographic(float right, float bottom)
{
    const float near_z = -8000.0f;
    const float far_z = 8000.0f;
    Matrix4 out;
    // With right = 800, x = 0 goes to -1, x = 400 to 0 and x = 800 to 1. The negative factor for y
    // turns the axis over, so y = 0 is the top edge at 1.
    out.m[0][0] = 2.0f / right;
    out.m[1][1] = -2.0f / bottom;
    out.m[2][2] = 1.0f / (far_z - near_z);
    out.m[3][0] = -1.0f;
    out.m[3][1] = 1.0f;
    // This is 0.5 for the range above, so depth 0 lies in the middle: -8000 gives 0 and 8000 gives
    // 1.
    out.m[3][2] = near_z / (near_z - far_z);
    out.m[3][3] = 1.0f;
    return out;
}

// Puts the failing call and its reason on lines of their own under a fixed heading, for the
// exceptions thrown here.
std::string deviceFailure(const char* call, const std::string& reason)
{
    return std::string("Graphics device call failed\n") + call + "\n" + reason;
}

} // namespace

// Passing no device makes the other constructor create one for the window.
cGraphics::cGraphics(sEngineStartParams& params) : cGraphics(params, nullptr) {}

// Brings the parts up in order of need: window, device, the helpers that hold a reference to the
// device, display mode, device reset, then buffers and particles. A missing window, a failed reset
// or failed sprite buffers throw, while a particle failure is logged and the constructor goes on.
cGraphics::cGraphics(sEngineStartParams& params, std::unique_ptr<platform::gpu::Device> device)
    : m_window(params.window), m_device(std::move(device))
{
    if (!m_window)
        throw cString(std::string("The graphics device needs a window."));
    if (!m_device)
        m_device = platform::gpu::createDevice(*m_window);
    // The batcher gets this object as its drawer and calls back into it with the finished batches.
    iBatchDrawer& drawer = *this;
    m_batcher = std::make_unique<cSpriteBatcher>(*m_device, drawer);
    m_overlay = std::make_unique<cScreenOverlay>(*m_device);
    m_models = std::make_unique<cModelRenderer>(*m_device);

    // Starts as the default so that a missing settings object leaves a usable number; whatever
    // comes out is clamped before buffers are sized by it.
    unsigned capacity = cSpriteBatcher::kDefaultCapacity;
    if (iSettings* settings = iSettings::getInstance())
        settings->getUInt(kGraphicsSection, L"reserve_sprite_count", capacity);
    m_capacity = cSpriteBatcher::clampCapacity(capacity);

    applyDisplayMode();
    m_window->show();
    m_window->raise();

    std::string error;
    // The back buffer's size comes from the layout, so applyDisplayMode has to run first. There
    // are no repeated attempts here, unlike in resetDevice.
    if (!m_device->reset(backBufferDesc(), error))
        throw cString("The graphics device could not be made: " + error);
    // Marks the device as new, so that the first frame is drawn whole and effects are placed.
    m_recreated = true;
    ++m_layout_count;
    setupRenderStates();
    createSpriteBuffers();
    startParticles();
}

// Saves the display settings and then takes the parts down. The particle device, overlay, model
// renderer and batcher were made with a reference to the device, so the device goes last.
cGraphics::~cGraphics()
{
    if (iSettings* settings = iSettings::getInstance())
    {
        // The virtual size is saved, not the back buffer's, because readConfiguration reads these
        // keys as the virtual size.
        settings->setInt(kGraphicsSection, L"width", m_layout.virtualWidth);
        settings->setInt(kGraphicsSection, L"height", m_layout.virtualHeight);
        settings->setBool(kGraphicsSection, L"fullscreen", m_fullscreen);
        settings->setUInt(kGraphicsSection, L"reserve_sprite_count", m_capacity);
    }
    stopParticles();
    m_overlay.reset();
    m_models.reset();
    m_batcher.reset();
    m_device.reset();
}

// Keeps the retry values usable: at least one attempt and no negative delay. An attempt count of 0
// becomes 1.
void cGraphics::setRetryTiming(int attempts, int reset_delay_ms, int lost_delay_ms)
{
    m_reset_attempts = std::max(1, attempts);
    m_reset_delay_ms = std::max(0, reset_delay_ms);
    m_lost_delay_ms = std::max(0, lost_delay_ms);
}

void cGraphics::sleepMs(int ms) const
{
    // A negative value cast to unsigned would become a wait of weeks, so it is dropped here
    // together with zero.
    if (ms > 0)
        platform::systemClock().sleepMs(static_cast<std::uint32_t>(ms));
}

// ---- display modes -------------------------------------------------------------------------------

void cGraphics::readConfiguration()
{
    // These defaults stand when there are no settings to read.
    int width = 800, height = 600;
    bool fullscreen = false;
    if (iSettings* settings = iSettings::getInstance())
    {
        settings->getInt(kGraphicsSection, L"width", width);
        settings->getInt(kGraphicsSection, L"height", height);
        settings->getBool(kGraphicsSection, L"fullscreen", fullscreen);
    }
    // One bad side replaces both: 1024 x 0 becomes 800 x 600, not 1024 x 600.
    if (width <= 0 || height <= 0)
        width = 800, height = 600;
    DXColor back(0.0f, 0.0f, 0.0f, 1.0f);
    DXColor overlay(1.0f, 1.0f, 1.0f, 1.0f);
    if (iConstants* constants = iConstants::getInstance())
    {
        constants->getDXColor(kGraphicsSection, L"back_color", back);
        constants->getDXColor(kGraphicsSection, L"sys_font_color", overlay);
    }
    m_clear_color = back.toARGB();
    m_overlay_color = overlay.toARGB();
    m_force_windowed = graphicsSetting(L"force_windowed", false);
    // The overlay's switches, read here once rather than looked up every frame.
    m_show_texture_memory = graphicsSetting(L"show_texture_memory", false);
    m_show_fps = graphicsSetting(L"show_fps", false);
    m_show_triangles = graphicsSetting(L"show_triangles", false);
    m_show_cursor_pos = graphicsSetting(L"show_cursor_pos", false);
    const platform::WindowPoint desktop = m_window->desktopSize();
    // The layout is made from the wanted virtual size and the desktop's size, so this has to run
    // again when either may have changed. applyDisplayMode does so on every call.
    m_layout = makeScreenLayout(width, height, desktop.x, desktop.y, fullscreen);
    m_fullscreen = fullscreen;
}

// Returns the window's decorations, remembering the last ones seen in windowed mode. In full
// screen the remembered ones are returned, so that windowFitsWorkArea can still judge whether a
// switch to a window is possible. A report of four zeros does not replace remembered values.
platform::WindowBorders cGraphics::windowBorders() const
{
    if (!m_window->isFullscreen())
    {
        const platform::WindowBorders borders = m_window->borders();
        if (borders.left || borders.top || borders.right || borders.bottom)
            m_window_borders = borders;
    }
    return m_window_borders;
}

// Tells whether the virtual size plus decorations fits the work area; force answers yes without
// measuring. With a virtual width of 1024 and borders of 8 on both sides, the work area must be at
// least 1040 wide.
bool cGraphics::windowFitsWorkArea(bool force) const
{
    if (force)
        return true;
    const platform::WindowRect area = m_window->workArea();
    const platform::WindowBorders borders = windowBorders();
    return m_layout.virtualWidth + borders.left + borders.right <= area.width &&
           m_layout.virtualHeight + borders.top + borders.bottom <= area.height;
}

// Reads the configuration and brings the window into line with it; the device is not reset here.
// Callers follow it with a device reset and setupRenderStates, since the back buffer and
// projection depend on the layout it makes.
void cGraphics::applyDisplayMode()
{
    readConfiguration();
    m_models->setLightTables(readLightTables(iConstants::getInstance()));
    // A window larger than the work area is never used unless forced.
    if (!m_fullscreen && !windowFitsWorkArea(m_force_windowed))
    {
        // Both flags change together: m_fullscreen steers this class, while the layout carries its
        // own. The setting is written too, so that the next readConfiguration finds full screen
        // again.
        m_fullscreen = m_layout.fullscreen = true;
        if (iSettings* settings = iSettings::getInstance())
            settings->setBool(kGraphicsSection, L"fullscreen", true);
    }
    // Cleared before the mode is chosen; the forced branch below is the one place here that sets
    // it again.
    m_scaled_window = false;
    if (m_fullscreen)
    {
        m_window->setFullscreen(true);
        return;
    }

    // Comes before the measuring below, because windowBorders takes fresh values from the window
    // just while it is not in full screen.
    m_window->setFullscreen(false);
    const platform::WindowRect area = m_window->workArea();
    const platform::WindowBorders borders = windowBorders();
    const int width = m_layout.virtualWidth;
    const int height = m_layout.virtualHeight;
    // The virtual-size rectangle centred in the work area.
    int left = area.x + static_cast<int>((area.width - width) * 0.5);
    // In a work area 1040 high, a virtual height of 600 puts the top 220 pixels below the area's
    // top. A window larger than the area gives a negative distance, which the branches below
    // limit.
    int top = area.y + static_cast<int>((area.height - height) * 0.5);
    int client_width = width;
    int client_height = height;
    // Asked without force, so that a window which fits is told apart from one that is merely
    // forced.
    if (windowFitsWorkArea(false))
    {
        // The client area keeps its place; the decorations must not leave the work area at the top left.
        if (top - borders.top < area.y)
            top = area.y + borders.top;
        if (left - borders.left < area.x)
            left = area.x + borders.left;
    }
    else
    {
        // Forced: the whole window has the virtual size, its client area is smaller by the decorations and
        // the picture is scaled down into it.
        m_scaled_window = true;
        // A virtual width of 1024 with borders of 8 leaves a client width of 1008. The lower bound
        // of 1 keeps a very small window from getting a zero or negative size.
        client_width = std::max(1, width - borders.left - borders.right);
        client_height = std::max(1, height - borders.top - borders.bottom);
        // The outer window's corner is kept inside the work area first; the border is added
        // afterwards because the position set below is that of the client area.
        left = std::max(left, area.x) + borders.left;
        top = std::max(top, area.y) + borders.top;
    }
    m_window->setClientSize(client_width, client_height);
    m_window->setClientPosition(left, top);
}

platform::gpu::BackBufferDesc cGraphics::backBufferDesc() const
{
    return {m_layout.backWidth(), m_layout.backHeight(), m_fullscreen};
}

// Works out the transforms that follow from the layout and gives them to the device. It has to run
// after every successful device reset, as the constructor and resetDevice do, or drawing would go
// on with the old back buffer's projection.
void cGraphics::setupRenderStates()
{
    m_projection =
        orthographic(static_cast<float>(m_layout.backWidth()), static_cast<float>(m_layout.backHeight()));
    // Scales first and then shifts, as the quad placement does: with a scale of 1.5 and an offset
    // of 240, virtual x = 100 lands at 390. In a window, virtual units and back-buffer pixels are
    // the same, so nothing is changed.
    if (m_fullscreen)
        m_screen_transform =
            Matrix4::multiply(Matrix4::scaling(Vector3(m_layout.scaleX, m_layout.scaleY, 1.0f)),
                              Matrix4::translation(Vector3(m_layout.offsetX, m_layout.offsetY, 0.0f)));
    else
        m_screen_transform = Matrix4::identity();
    if (m_fullscreen)
    {
        m_overlay->buildBorders(m_layout, false);
        // What was asked for may differ from what could be built, so the flag is taken from the
        // result.
        m_borders_shown = m_overlay->areBordersTextured();
    }
    m_view = Matrix4::identity();
    m_device->setTransform(platform::gpu::Transform::Projection, toDevice(m_projection));
    m_device->setTransform(platform::gpu::Transform::View, toDevice(m_view));
    m_device->setTransform(platform::gpu::Transform::World, toDevice(Matrix4::identity()));
    // Kept ready for drawBatches, which loads it for each batch with a shader.
    m_view_projection_transposed = transposed(Matrix4::multiply(m_view, m_projection));
}

// Makes the batcher's buffers for the current capacity. A failure throws, since quads could not be
// drawn without them.
void cGraphics::createSpriteBuffers()
{
    if (!m_batcher->createBuffers(m_capacity))
        throw cString(deviceFailure("createBuffer", "the sprite buffers for " + std::to_string(m_capacity) +
                                                        " quads cannot be made"));
}

// Answers whether a requested switch to the other mode may go ahead. Out of full screen, the
// window has to fit or be forced and only_fullscreen must be off; out of a window, only_windowed
// alone can forbid it. The switches are looked up at the time of asking.
bool cGraphics::modeSwitchAllowed() const
{
    if (m_fullscreen)
        return windowFitsWorkArea(graphicsSetting(L"force_windowed", false)) &&
               !graphicsSetting(L"only_fullscreen", false);
    return !graphicsSetting(L"only_windowed", false);
}

void cGraphics::resetDevice()
{
    // One path for mode switches and lost devices: what lives per frame goes, the display mode is applied,
    // the device is reset (and, after a loss, has every registered owner make its objects again), and the
    // frame's buffers are made again.
    m_recreated = true;
    ++m_layout_count;
    // The buffers go before the device is reset; the sprite buffers are made again by
    // createSpriteBuffers below.
    m_batcher->releaseBuffers();
    m_overlay->releaseBuffers();
    // Drops the pixel copies of textures still locked. An unlockTexture after this finds no copy
    // and writes nothing, and pixel pointers handed out by lockTexture are no longer valid.
    m_locked.clear();
    applyDisplayMode();
    std::string error;
    for (int attempt = 1;; ++attempt)
    {
        if (m_device->reset(backBufferDesc(), error))
            break;
        // With three attempts there are two waits, and the third failure throws with the device's
        // last error.
        if (attempt >= m_reset_attempts)
            throw cString("The graphics device could not be reset (" + std::to_string(attempt) +
                          " attempts): " + error);
        sleepMs(m_reset_delay_ms);
        // The mode is applied again before the next try, so the back buffer description follows
        // the desktop and settings as they are by then.
        applyDisplayMode();
    }
    setupRenderStates();
    createSpriteBuffers();
    // Reached after a successful reset, so a request survives if the reset throws.
    m_mode_reset_requested = false;
    m_window->restore();
    m_window->raise();
    // The picture waiting to be presented belonged to the old back buffer, so beginFrame need not
    // try to show it again.
    m_presented = true;
}

// ---- frames --------------------------------------------------------------------------------------

void cGraphics::beginFrame()
{
    // A second call within a frame does nothing, so the quads already queued are kept.
    if (m_in_frame)
        return;
    // Tries again to show the last frame if its present failed. This comes before the state is
    // asked, so the state read next also covers a loss found by this call.
    if (!m_presented && m_device->present())
        m_presented = true;
    const DeviceState state = m_device->state();
    if (state == DeviceState::NeedsReset)
        resetDevice();
    else if (state == DeviceState::Lost)
    {
        // Waits a little so that the game loop does not spin while the device is away. m_in_frame
        // stays false, so quads queued meanwhile are dropped and endFrame returns at once.
        sleepMs(m_lost_delay_ms);
        return;
    }
    m_presented = true;
    // resetDevice clears the request, so a reset done just above for a lost device serves the mode
    // switch as well and no second one follows.
    if (m_mode_reset_requested && modeSwitchAllowed())
        resetDevice();

    // The batcher gets the scale and offset of this frame; it is filled after a possible reset,
    // which may have changed the layout.
    sVertexPlacement placement;
    placement.fullscreen = m_fullscreen;
    placement.scaleX = m_layout.scaleX;
    placement.scaleY = m_layout.scaleY;
    placement.offsetX = m_layout.offsetX;
    placement.offsetY = m_layout.offsetY;
    // Pages are sampled only as the pictures themselves: anisotropic filtering of a scaled frame could
    // reach past a picture's copied edge. Kept quads read a page's coordinates, so they are made again.
    const bool shared_pages = !m_fullscreen && !m_scaled_window;
    // Has to come before the batcher's beginFrame, so that quads kept under the old page setting
    // are not taken over into this frame.
    refreshRetainStamp(shared_pages != m_shared_pages);
    m_shared_pages = shared_pages;
    m_batcher->setSharedPages(shared_pages);
    m_batcher->beginFrame(placement);
    m_device->beginFrame();
    m_cleared = false;
    m_depth_stencil_cleared = false;
    m_in_frame = true;
    const iTime* clock = iTime::getInstance();
    // Without a clock the frame is counted at time 0.
    m_overlay->countFrame(clock ? clock->getTime() : 0.0f);
}

void cGraphics::presentBackground()
{
    // Fills the window without a frame, using the same colour choice as clearTarget: opaque black
    // while the triangle counter is shown, otherwise the configured background.
    m_device->presentFill(backBufferDesc(), m_show_triangles ? 0xFF000000u : m_clear_color);
}

// Clears the colour at most once until m_cleared is reset. beginFrame resets it for a new frame,
// and clearUnderAreas does so between rectangles.
void cGraphics::clearTarget()
{
    if (m_cleared)
        return;
    const std::uint32_t color = m_show_triangles ? 0xFF000000u : m_clear_color;
    m_device->clearColor(color);
    m_cleared = true;
}

// Called just before the first batch that is a model or uses a mask, so that a frame of plain
// quads does not pay for the clear. Later calls in the same frame return at once; clearing again
// would wipe the mask already written.
void cGraphics::clearDepthStencilOnce()
{
    if (m_depth_stencil_cleared)
        return;
    // Under several changed rectangles, under each of them (the clip rectangle is left at the last).
    if (m_frame_areas.size() > 1)
        for (const platform::gpu::PixelRect& area : m_frame_areas)
        {
            m_device->setClipRect(area);
            m_device->clearDepthStencil(0.0f, 0);
        }
    else
        m_device->clearDepthStencil(0.0f, 0);
    m_depth_stencil_cleared = true;
}

// Switches the comparison of frames on or off. The shown frame is forgotten either way, so the
// next frame is drawn whole before anything is skipped.
void cGraphics::setSkipStillFrames(bool on)
{
    m_skip_still_frames = on;
    m_shown_frame_known = false;
    m_batcher->setDigestFrames(on);
    // Kept quads carry their share of the digest only while digests are made.
    refreshRetainStamp(true);
}

// Gives the batcher a new stamp when kept quads can no longer be reused: after a change of layout,
// after a change in the device textures' generation, or when forced. Without such a change the
// stamp stays, and quads kept in earlier frames remain usable.
void cGraphics::refreshRetainStamp(bool force)
{
    const std::uint64_t textures = iDeviceTexture::deviceGeneration();
    if (!force && m_retained_layout_count == m_layout_count && m_retained_texture_generation == textures)
        return;
    m_retained_layout_count = m_layout_count;
    m_retained_texture_generation = textures;
    // Counted up first, so the new stamp differs from the one in use until now.
    m_batcher->setRetainStamp(++m_retain_stamp);
}

// Compares the queued frame with the one on the window. Everything means a whole redraw, Quads
// means that the quads alone differ, so changed rectangles are enough, and Nothing means the
// picture is the same. It has to be asked before the batcher ends the frame, because it relies on
// the fill count and digest of what is queued.
cGraphics::eFrameChange cGraphics::frameChange()
{
    if (!m_skip_still_frames)
        return eFrameChange::Everything;
    // Asked every frame, so that a request is never left over for a later frame.
    const bool repaint = m_window->takeRepaintRequest();
    // The counters show values that change without any quad changing, so the digest cannot vouch
    // for a frame that has them.
    const bool counters = m_show_texture_memory || m_show_fps || m_show_triangles || m_show_cursor_pos;
    // A frame drawn in several fills has cleared the whole back buffer already.
    const bool like_shown = m_shown_frame_known && !repaint && !counters && !m_recreated &&
                            m_batcher->fillCount() == 0 && !m_batcher->queuedRecords() &&
                            m_device->contentVersion() == m_shown_content_version &&
                            m_debug_text == m_shown_debug_text && m_wireframe == m_shown_wireframe;
    if (!like_shown)
        return eFrameChange::Everything;
    // Other causes of change were ruled out above, so the digest of the queued quads decides
    // alone.
    return m_batcher->frameDigest() == m_shown_digest ? eFrameChange::Nothing : eFrameChange::Quads;
}

// Stores what frameChange needs for the next comparison. The debug text is passed in because
// drawOverlay has by now added its counters to m_debug_text.
void cGraphics::rememberShownFrame(const std::wstring& debug_text)
{
    if (!m_skip_still_frames)
        return;
    // A frame with a model or a particle effect is never taken as still: they move by themselves.
    m_shown_frame_known = !m_batcher->queuedRecords();
    m_shown_digest = m_batcher->frameDigest();
    // The shown frame's footprints are what changedAreas compares the next frame with. After the
    // swap, the batcher's list no longer describes this frame.
    m_batcher->swapFootprints(m_shown_footprints);
    m_shown_content_version = m_device->contentVersion();
    m_shown_debug_text = debug_text;
    m_shown_wireframe = m_wireframe;
}

// Finishes the frame in a fixed order: compare, set the clip, draw the batches, clear what they
// left, then borders, overlay and present. The remembered frame is updated last, after the drawing
// has used the old one.
void cGraphics::endFrame()
{
    if (!m_in_frame)
        return;
    const eFrameChange change = frameChange();
    if (change == eFrameChange::Nothing)
    {
        // The window keeps showing the last frame: nothing is drawn and nothing presented.
        m_batcher->discardFrame();
        // The frame still ends properly: the triangle count and debug text start over, as they
        // would after a drawn frame.
        m_triangles = 0;
        m_debug_text.clear();
        m_in_frame = false;
        m_still = true;
        return;
    }
    m_still = false;
    // Where only quads changed, the rest of the back buffer keeps the shown frame's pixels: the frame
    // is drawn under each changed rectangle (one pass each), and the present shows only those.
    m_frame_areas.clear();
    bool clipped = false;
    if (change == eFrameChange::Quads)
    {
        // When changedAreas gives no list, clipped stays false and the whole picture is drawn. A
        // list that is empty is a different case, handled with the clip rectangle below.
        if (auto areas = changedAreas(m_shown_footprints, m_batcher->footprints(), m_layout.backWidth(),
                                      m_layout.backHeight()))
        {
            m_frame_areas = std::move(*areas);
            // The debug text is drawn once over the frame, under a single rectangle.
            if (m_frame_areas.size() > 1 && !m_debug_text.empty())
                m_frame_areas.assign(1, platform::gpu::boundsOf(m_frame_areas));
            clipped = true;
        }
    }
    // One rectangle is set once for the whole frame; several are set in turn by drawBatches and
    // clearUnderAreas. An empty list sets a default rectangle, because drawBatches takes an empty
    // list as a frame to be drawn without splitting.
    if (clipped && m_frame_areas.size() <= 1)
        m_device->setClipRect(m_frame_areas.empty() ? platform::gpu::PixelRect{} : m_frame_areas.front());
    // The text the game added, without the counters the overlay adds to it.
    const std::wstring debug_text = m_debug_text;
    // The batcher draws what is still queued through drawBatches, which reads m_frame_areas, so
    // the rectangles have to be settled before this call.
    m_batcher->endFrame();
    // Where nothing was queued, the changed rectangles are only cleared.
    clearUnderAreas(m_batcher->footprints());
    // Cleared after the batches are drawn, because drawParticleRecord reads it to place effects
    // anew, and frameChange has read it above.
    m_recreated = false;
    if (m_fullscreen && m_overlay->drawBorders(m_layout))
        m_borders_shown = m_overlay->areBordersTextured();
    drawOverlay();
    // The clip belongs to this frame; left set, it would cut the next one.
    if (clipped)
        m_device->clearClipRect();
    m_frame_areas.clear();
    // The overlay showed the frame's triangles and its text; both start over.
    m_last_frame_triangles = m_triangles;
    m_triangles = 0;
    m_device->endFrame();
    m_in_frame = false;
    // Shown at once; a present that finds the device lost is tried again by the next beginFrame.
    m_presented = m_device->present();
    // Comes after the present and before the debug text is cleared. It takes the text saved before
    // the overlay ran.
    rememberShownFrame(debug_text);
    m_debug_text.clear();
}

// Joins the switched-on counters into one text, appends it to the text the game added and draws
// both together. With no counter on and no text, nothing is drawn.
void cGraphics::drawOverlay()
{
    if (!m_show_texture_memory && !m_show_fps && !m_show_triangles && !m_show_cursor_pos &&
        m_debug_text.empty())
    {
        m_last_overlay_text.clear();
        return;
    }
    std::wostringstream text;
    if (m_show_texture_memory)
        text << cScreenOverlay::textureMemoryLine(m_texture_memory);
    if (m_show_fps)
    {
        // Logic or clock may be missing; their rates are then shown as 0.
        const iLogic* logic = iLogic::getInstance();
        const iTime* clock = iTime::getInstance();
        text << L"FPS: " << m_overlay->getFps() << L"\n";
        text << L"PPS: " << (logic ? logic->getLogicFps() : 0.0f) << L"\n";
        text << L"TPS: " << (clock ? clock->getFps() : 0.0f) << L"\n";
    }
    if (m_show_triangles)
        text << L"Triangles: " << m_triangles << L"\n";
    if (m_show_cursor_pos)
        if (const iLogic* logic = iLogic::getInstance())
            if (const Vector2* cursor = logic->getCursorPosition())
                text << L"X: " << cursor->x << L"\nY: " << cursor->y << L"\n";
    const std::wstring counters = text.str();
    if (!counters.empty())
        addDebugText(counters);
    // Remembered with the counters included, since endFrame clears m_debug_text.
    m_last_overlay_text = m_debug_text;
    if (m_debug_text.empty())
        return;
    m_overlay->drawText(m_debug_text, m_overlay_color);
}

// Draws the batches in the order given: models and particles through their own renderers, quads
// from the batcher's shared buffers. Under changed rectangles, a batch of quads is cut into runs
// that touch the rectangle. The footprints have to be in rising order of firstIndex, as the search
// for a batch's quads moves forward only.
void cGraphics::drawBatches(const sSpriteBatch* batches, std::size_t count)
{
    const std::vector<sQuadFootprint>& quads = m_batcher->footprints();
    const std::vector<platform::gpu::PixelRect>& areas = m_frame_areas;
    clearUnderAreas(quads);
    // A single changed rectangle was set as the clip rectangle with the frame's change. Under several,
    // the batches are drawn in order, each under every rectangle it reaches into: the rectangles do not
    // overlap, so each pixel still sees the batches in order, and the draws of one batch differ only
    // by their clip rectangle. A software renderer pays for a change of texture or program at a draw.
    const bool clip_each_draw = areas.size() > 1;
    // Points to the rectangle last set, so that the same one is not set twice in a row. Comparing
    // addresses works because the list does not change during the loop; null makes the next draw
    // set its rectangle.
    const platform::gpu::PixelRect* clip = nullptr;
    const auto clipTo = [&](const platform::gpu::PixelRect& area)
    {
        if (clip_each_draw && clip != &area)
        {
            m_device->setClipRect(area);
            clip = &area;
        }
    };
    const bool scaled = m_fullscreen || m_scaled_window;
    DrawCall call;
    call.vertices = m_batcher->vertexBuffer();
    call.indices = m_batcher->indexBuffer();
    const auto drawSprites = [&](const sSpriteBatch& batch, unsigned first_vertex, unsigned vertex_count,
                                 unsigned first_index, unsigned triangles)
    {
        call.firstVertex = first_vertex;
        call.vertexCount = vertex_count;
        call.firstIndex = first_index;
        call.triangleCount = triangles;
        // A mask writer is drawn twice from the same vertices: once with the mask state and then
        // with its normal state.
        if (batch.flags & RenderFlag::kMaskWriter)
        {
            call.state = maskPassDrawState(batch.flags, scaled, m_wireframe);
            m_device->draw(call);
        }
        call.state = batchDrawState(batch.flags, batch.alphaRef, scaled, m_wireframe);
        m_device->draw(call);
    };
    // Carried over from batch to batch, so the footprints are walked once for the frame instead of
    // being searched from the start for each batch.
    std::size_t next_quad = 0;
    for (std::size_t b = 0; b < count; ++b)
    {
        const sSpriteBatch& batch = batches[b];
        if (batch.model || (batch.flags & (RenderFlag::kMaskWriter | RenderFlag::kMasked)))
        {
            clearDepthStencilOnce();
            clip = nullptr; // cleared under each rectangle in turn
        }
        if (batch.particles || batch.model)
        {
            // Their renderers draw them whole, under each rectangle in turn.
            for (std::size_t pass = 0; pass < std::max<std::size_t>(areas.size(), 1); ++pass)
            {
                if (!areas.empty())
                    clipTo(areas[pass]);
                if (batch.particles)
                {
                    drawParticleBatch(batch);
                    continue;
                }
                // Saved so that repeated passes of the same model can be taken out of the count
                // again.
                const unsigned triangles_before = m_triangles;
                if (batch.flags & RenderFlag::kMaskWriter)
                    drawModelBatch(batch, maskPassDrawState(batch.flags, scaled, m_wireframe), true);
                drawModelBatch(batch, batchDrawState(batch.flags, batch.alphaRef, scaled, m_wireframe), false);
                // The frame's triangles count once.
                if (pass > 0)
                    m_triangles = triangles_before;
            }
            continue;
        }
        // Wireframe draws without a picture, so the texture id is 0.
        call.texture = m_wireframe ? 0 : batch.texture;
        call.program = batch.shader;
        call.whiteVertices = batch.whiteCorners;
        if (batch.shader)
        {
            // The view-projection matrix takes constants 0 to 3. The batch's own constants are set
            // after it, so one that names the same register takes its place.
            m_device->setVertexConstants(0, &m_view_projection_transposed.m[0][0], 4);
            if (batch.constants)
                for (const sShaderConstant& constant : *batch.constants)
                    m_device->setVertexConstants(constant.reg, constant.data, constant.count);
        }
        // Counted for the batch as a whole, before it is cut into runs, so the number does not
        // depend on the changed rectangles.
        m_triangles += batch.triangles;
        if (areas.empty())
        {
            drawSprites(batch, batch.firstVertex, batch.vertexCount, batch.firstIndex, batch.triangles);
            continue;
        }
        // The batch's quads.
        while (next_quad < quads.size() && quads[next_quad].firstIndex < batch.firstIndex)
            ++next_quad;
        const std::size_t batch_first = next_quad;
        // A batch starting at index 600 with 20 triangles ends before index 660. With six indices
        // to a quad, that takes in ten footprints.
        const unsigned batch_end = batch.firstIndex + batch.triangles * 3;
        while (next_quad < quads.size() && quads[next_quad].firstIndex < batch_end)
            ++next_quad;
        // Under a changed rectangle, only the runs of the batch's quads that reach into it are drawn:
        // the others would be clipped away, but the device would still transform every vertex of them.
        // A short gap of others is drawn with a run rather than split off.
        constexpr std::size_t kShortGap = 8;
        for (const platform::gpu::PixelRect& area : areas)
        {
            std::size_t run_first = 0, run_last = 0, gap = 0;
            bool in_run = false;
            const auto drawRun = [&]
            {
                // The run spans from the first quad's start to the last quad's end. If the first
                // starts at vertex 40 and index 60, and the last at vertex 60 with 4 vertices and
                // index 90 with 6 indices, 24 vertices and 12 triangles are drawn.
                const sQuadFootprint& first = quads[run_first];
                const sQuadFootprint& last = quads[run_last];
                clipTo(area);
                drawSprites(batch, first.firstVertex, last.firstVertex + last.vertexCount - first.firstVertex,
                            first.firstIndex, (last.firstIndex + last.indexCount - first.firstIndex) / 3);
            };
            for (std::size_t q = batch_first; q < next_quad; ++q)
            {
                if (!touches(quads[q], area))
                {
                    ++gap;
                    continue;
                }
                // The gap counts the quads passed since the last touching one. If quads 10 and 14
                // touch, the gap is 3 and one run covers 10 to 14; if 10 and 25 touch, the gap is
                // 14, so the first run is drawn and a new one starts at 25.
                if (in_run && gap > kShortGap)
                {
                    drawRun();
                    in_run = false;
                }
                if (!in_run)
                    run_first = q;
                in_run = true;
                run_last = q;
                gap = 0;
            }
            // The last run has no later quad to close it, so it is drawn here.
            if (in_run)
                drawRun();
        }
    }
}

// Clears the colour under what is about to be drawn, once for the frame. Without a list of
// rectangles this is a plain clearTarget. drawBatches calls it before its first draw and endFrame
// after the batcher is done, which covers a frame without batches.
void cGraphics::clearUnderAreas(const std::vector<sQuadFootprint>& quads)
{
    if (m_cleared)
        return;
    if (m_frame_areas.empty())
    {
        clearTarget();
        return;
    }
    // Under an opaque box drawn first, a clear of the colour would only be painted over.
    const auto paintedOver = [&](const platform::gpu::PixelRect& area)
    {
        // Looks for the first quad that reaches into the rectangle, which is the lowest one there.
        // If it covers the rectangle opaquely, the clear is spared. In wireframe a box no longer
        // covers its area, so the clear is needed.
        const auto first = std::find_if(quads.begin(), quads.end(),
                                        [&area](const sQuadFootprint& quad) { return touches(quad, area); });
        return !m_wireframe && first != quads.end() && coversOpaquely(*first, area);
    };
    for (const platform::gpu::PixelRect& area : m_frame_areas)
    {
        if (paintedOver(area))
            continue;
        m_device->setClipRect(area);
        // Reset so that clearTarget really clears again under this rectangle, and not just under
        // the first.
        m_cleared = false;
        clearTarget();
    }
    // Set here as well for the case that every rectangle was painted over and clearTarget never
    // ran.
    m_cleared = true;
}

// Draws one model with the state given. The mask pass is left out of the triangle count, so a
// model that also writes the mask is counted once.
void cGraphics::drawModelBatch(const sSpriteBatch& batch, const platform::gpu::DrawState& state,
                               bool mask_pass)
{
    if (!batch.model)
        return;
    const unsigned triangles =
        m_models->draw(*batch.model, batch.flags, state, mask_pass, m_screen_transform, m_wireframe);
    if (!mask_pass)
        m_triangles += triangles;
}

void cGraphics::drawParticleBatch(const sSpriteBatch& batch)
{
    drawParticleRecord(batch.particles);
}

// ---- drawing -------------------------------------------------------------------------------------

void cGraphics::drawQuad(const sQuad& quad, iDeviceTexture* texture, unsigned flags, std::uint8_t alpha_ref)
{
    queueQuad(quad, texture, flags, alpha_ref, nullptr);
}

void cGraphics::drawQuadKept(const sQuad& quad, iDeviceTexture* texture, unsigned flags,
                             std::uint8_t alpha_ref, sRetainedQuad& kept)
{
    // Queueing may be refused outside a frame; the stamp is reset first, so that the caller is not
    // left with one from an earlier frame.
    kept.stamp = 0;
    queueQuad(quad, texture, flags, alpha_ref, &kept);
}

// The common path of drawQuad and drawQuadKept: it turns the texture and shader objects into
// device ids and passes the quad to the batcher. Outside a frame the quad is dropped.
void cGraphics::queueQuad(const sQuad& quad, iDeviceTexture* texture, unsigned flags, std::uint8_t alpha_ref,
                          sRetainedQuad* kept)
{
    if (!m_in_frame)
        return;
    platform::gpu::TextureId id = 0;
    // Without a texture the id is 0 and the extents are 1, which leaves the quad's coordinates
    // unscaled.
    float u_extent = 1.0f, v_extent = 1.0f;
    if (texture)
    {
        id = texture->getDeviceTexture();
        u_extent = texture->getUExtent();
        v_extent = texture->getVExtent();
    }
    const platform::gpu::ProgramId program = quad.shader ? quad.shader->getDeviceProgram() : 0;
    m_batcher->addQuad(quad, id, u_extent, v_extent, flags, alpha_ref, program, kept);
}

// Looks the texture up by name for this one quad. An empty name or a missing resource manager
// draws the quad without a texture.
void cGraphics::drawQuadByName(const sQuad& quad, const std::string& texture_name, unsigned flags,
                               std::uint8_t alpha_ref)
{
    if (!m_in_frame)
        return;
    iResourceManager* resources = iResourceManager::getInstance();
    if (texture_name.empty() || !resources)
    {
        drawQuad(quad, nullptr, flags, alpha_ref);
        return;
    }
    iResource* resource = resources->getResource(texture_name, ResourceKind::kTexture);
    // A resource that is no device texture gives null in the cast and is drawn like a quad without
    // a texture. The quad is queued before decRef, while the resource is still held by this
    // request.
    drawQuad(quad, dynamic_cast<iDeviceTexture*>(resource), flags, alpha_ref);
    if (resource)
        resource->decRef();
}

// Queues the model among the quads, so that it keeps its place in the drawing order; it is drawn
// by drawModelBatch.
void cGraphics::drawModel(sMeshDrawRecord* record, unsigned flags, std::uint8_t alpha_ref)
{
    m_batcher->addRecord(record, nullptr, flags, alpha_ref);
}

void cGraphics::drawParticles(sPyroDrawRecord* record)
{
    // Flags and alpha reference are 0 because drawParticleRecord chooses the state itself.
    m_batcher->addRecord(nullptr, record, 0, 0);
}

// Makes the sprite buffers again for the clamped number of quads. The destructor saves this number
// as the setting for the next start.
void cGraphics::setSpriteCapacity(unsigned quads)
{
    m_capacity = cSpriteBatcher::clampCapacity(quads);
    createSpriteBuffers();
}

// Collects text for this frame's overlay; each piece ends its own line, and endFrame clears the
// whole.
void cGraphics::addDebugText(const std::wstring& text)
{
    m_debug_text += text;
    m_debug_text += L"\n";
}

// Asking for what is already shown does nothing. In full screen the request may not be met: if the
// built borders have no textures, the flag ends up false even after a call with true.
void cGraphics::setBordersShown(bool shown)
{
    if (shown == m_borders_shown)
        return;
    m_borders_shown = shown;
    // In full screen the bars are built again, and whether they are textured follows from the textures.
    if (m_fullscreen)
    {
        m_overlay->buildBorders(m_layout, true);
        m_borders_shown = m_overlay->areBordersTextured();
    }
}

// Reads a rectangle, given in virtual units, back from the device, encodes it as JPEG and writes
// it through the file manager. Failures caught on the way end in one log line; an empty name does
// nothing.
void cGraphics::saveScreenshot(const std::wstring& name, float left, float top, float right, float bottom)
{
    if (name.empty())
        return;
    // Four zeros stand for the whole virtual picture.
    if (left == 0.0f && top == 0.0f && right == 0.0f && bottom == 0.0f)
    {
        right = static_cast<float>(m_layout.virtualWidth);
        bottom = static_cast<float>(m_layout.virtualHeight);
    }
    // The rectangle in back-buffer pixels (the frame as drawn, never the screen around the window), kept
    // inside the back buffer.
    int x = static_cast<int>(left), y = static_cast<int>(top);
    int width = static_cast<int>(right - left), height = static_cast<int>(bottom - top);
    if (m_fullscreen)
    {
        // With a scale of 1.5 and an offset of 240, a rectangle from 100 to 300 starts at pixel
        // 390 and is 300 pixels wide.
        x = static_cast<int>(left * m_layout.scaleX + m_layout.offsetX);
        y = static_cast<int>(top * m_layout.scaleY + m_layout.offsetY);
        width = static_cast<int>((right - left) * m_layout.scaleX);
        height = static_cast<int>((bottom - top) * m_layout.scaleY);
    }
    // The ends are worked out before the starts are clamped. A rectangle at x = -10 with width 50
    // ends at 40, so 40 visible pixels are read, not 50.
    const int x_end = std::min(x + width, m_layout.backWidth());
    const int y_end = std::min(y + height, m_layout.backHeight());
    x = std::max(x, 0);
    y = std::max(y, 0);
    const std::string file_name = wideToUtf8(name);
    platform::images::Image image;
    std::string error;
    if (x_end <= x || y_end <= y)
        error = "the rectangle lies outside the picture";
    else if (!m_device->readPixels(x, y, x_end - x, y_end - y, image.rgba))
        error = "the picture cannot be read back";
    // Clamped at zero, since a rectangle outside the picture gets here with an end before its
    // start.
    image.width = static_cast<unsigned>(std::max(0, x_end - x));
    image.height = static_cast<unsigned>(std::max(0, y_end - y));
    std::vector<std::uint8_t> jpeg;
    // Encoding is tried after a successful read; its own failure fills error and leads to the same
    // log line.
    if (error.empty() && encodeScreenshot(image, jpeg, error))
    {
        try
        {
            iFileManager* files = iFileManager::getInstance();
            if (!files)
                throw cString(std::string("no file manager"));
            std::unique_ptr<iFile> file = files->create(file_name, true);
            // A short write counts as a failure, just like an error from the file.
            if (file->write(jpeg.data(), static_cast<std::uint32_t>(jpeg.size())) !=
                static_cast<std::int32_t>(jpeg.size()))
                throw cString(std::string("the file cannot be written"));
            file->close();
            return;
        }
        catch (const cString& failure)
        {
            error = failure.narrow();
        }
        catch (const std::exception& failure)
        {
            error = failure.what();
        }
    }
    logErrorLine("The screenshot \"" + file_name + "\" was not written: " + error);
}

// ---- coordinates ---------------------------------------------------------------------------------

sScreenLayout cGraphics::currentLayout() const
{
    // A copy of the layout with the window's sizes as they are now. m_layout itself is made when a
    // mode is applied, and the window may have changed size since.
    sScreenLayout layout = m_layout;
    const platform::WindowPoint client = m_window->clientSize();
    const platform::WindowPoint drawable = m_window->drawableSize();
    layout.clientWidth = client.x;
    layout.clientHeight = client.y;
    layout.drawableWidth = drawable.x;
    layout.drawableHeight = drawable.y;
    return layout;
}

Vector2 cGraphics::screenToVirtual(const Vector2& point) const
{
    // The point is converted as it comes, in client coordinates; no window position is taken off.
    return clientToVirtual(currentLayout(), point);
}

Vector2 cGraphics::virtualToScreen(const Vector2& point) const
{
    const platform::WindowPoint origin = m_window->clientPosition();
    // The conversion gives a place within the client area, so the area's position is added to
    // reach screen coordinates.
    return virtualToClient(currentLayout(), point) + Vector2(origin.x, origin.y);
}

// The client area in screen coordinates, as left, top, right and bottom rather than as a size.
RectF cGraphics::getClientRect() const
{
    const platform::WindowPoint origin = m_window->clientPosition();
    const platform::WindowPoint size = m_window->clientSize();
    return RectF(static_cast<float>(origin.x), static_cast<float>(origin.y),
                 static_cast<float>(origin.x + size.x), static_cast<float>(origin.y + size.y));
}

// ---- textures and device objects -----------------------------------------------------------------

sLockedTexture cGraphics::lockTexture(iDeviceTexture* texture)
{
    // An empty result tells the caller that there is no device texture or that it could not be
    // read.
    sLockedTexture locked;
    if (!texture || !texture->getDeviceTexture())
        return locked;
    const platform::gpu::TextureId id = texture->getDeviceTexture();
    int width = 0, height = 0;
    m_device->textureSize(id, width, height);
    // The pixels are a copy kept under the texture's id. The pointer handed out stays good until
    // unlockTexture or resetDevice drops that copy, and changes reach the texture when it is
    // unlocked.
    std::vector<std::uint8_t>& pixels = m_locked[id];
    if (!m_device->readTexture(id, pixels))
    {
        m_locked.erase(id);
        return locked;
    }
    locked.pixels = pixels.data();
    locked.width = static_cast<std::uint32_t>(width);
    locked.height = static_cast<std::uint32_t>(height);
    // Four bytes a pixel without padding: a width of 256 gives a pitch of 1024.
    locked.pitch = static_cast<std::uint32_t>(width) * 4;
    return locked;
}

void cGraphics::unlockTexture(iDeviceTexture* texture)
{
    if (!texture)
        return;
    // The copy is found by the id the texture has now. If the texture got another device texture
    // since the lock, nothing is written.
    auto it = m_locked.find(texture->getDeviceTexture());
    if (it == m_locked.end())
        return;
    int width = 0, height = 0;
    m_device->textureSize(it->first, width, height);
    // updateTexture reads height rows of width * 4 bytes, so a copy shorter than that is not
    // handed over.
    if (width > 0 && height > 0 && it->second.size() >= std::size_t(width) * height * 4)
        m_device->updateTexture(it->first, 0, 0, width, height, it->second.data(), width * 4);
    m_locked.erase(it);
}

bool cGraphics::createIndexBuffer(unsigned count, platform::gpu::BufferId& out, ePool pool)
{
    // Indices take two bytes, so 600 of them need 1200 bytes. The default pool asks for a dynamic
    // buffer and the other pools for a static one.
    out = m_device->createBuffer(platform::gpu::BufferKind::Index, std::size_t(count) * 2,
                                 pool == ePool::Default ? platform::gpu::BufferUsage::Dynamic
                                                        : platform::gpu::BufferUsage::Static);
    return out != 0;
}

bool cGraphics::createVertexBuffer(unsigned count, unsigned stride, platform::gpu::VertexLayout,
                                   platform::gpu::BufferId& out, ePool pool)
{
    // The size follows from count and stride alone; the vertex layout is not used here. An id of 0
    // means failure.
    out = m_device->createBuffer(platform::gpu::BufferKind::Vertex, std::size_t(count) * stride,
                                 pool == ePool::Default ? platform::gpu::BufferUsage::Dynamic
                                                        : platform::gpu::BufferUsage::Static);
    return out != 0;
}

bool cGraphics::createVertexShader(const std::string& glsl, platform::gpu::ProgramId& out, std::string& error)
{
    // On failure the id is 0 and the device's message is left in error for the caller.
    out = m_device->createProgram(glsl, error);
    return out != 0;
}

// Setting the id to 0 makes a second call with the same variable do nothing.
void cGraphics::deleteVertexShader(platform::gpu::ProgramId& program)
{
    if (program)
        m_device->destroyProgram(program);
    program = 0;
}

// Makes a texture in one of two ways: without bytes, an unfilled one of the given width and
// height; with bytes, one from the decoded image, whose own size then counts instead of the
// parameters. Failures throw cString.
void cGraphics::createTexture(const std::uint8_t* bytes, std::size_t size, platform::gpu::TextureId& out,
                              ePool, sImageInfo* info, unsigned width, unsigned height)
{
    // Set first, so that the caller holds no old id if anything below throws.
    out = 0;
    if (!bytes)
    {
        out = m_device->createTexture(static_cast<int>(width), static_cast<int>(height), nullptr);
        if (!out)
            throw cString(deviceFailure("createTexture", "a texture of " + std::to_string(width) + "x" +
                                                             std::to_string(height) + " cannot be made"));
        if (info)
            *info = {width, height};
        return;
    }
    if (!m_image_decoder)
        throw cString(deviceFailure("createTexture", "no image decoder is installed"));
    sDecodedImage image;
    std::string error;
    if (!m_image_decoder(bytes, size, image, error))
        throw cString(
            deviceFailure("createTexture", error.empty() ? "the image has no pixels to show" : error));
    // The device reads width * height * 4 bytes from this buffer, so a shorter one must be refused
    // before the call.
    if (image.rgba.size() < std::size_t(image.width) * image.height * 4)
        throw cString(deviceFailure("createTexture", "the decoded image is shorter than its size"));
    out = m_device->createTexture(static_cast<int>(image.width), static_cast<int>(image.height),
                                  image.rgba.data());
    if (!out)
        throw cString(deviceFailure("createTexture", "a texture of " + std::to_string(image.width) + "x" +
                                                         std::to_string(image.height) + " cannot be made"));
    if (info)
        *info = {image.width, image.height};
}

// Reads and decodes a file for the hit masks, pixel lists and particle pictures. It returns false
// when no file manager or decoder is there, or when the decoder fails without a message; with a
// message it throws, naming the file.
bool cGraphics::decodeFile(const std::string& file_name, sDecodedImage& image)
{
    iFileManager* files = iFileManager::getInstance();
    if (!files || !m_image_decoder)
        return false;
    std::vector<std::uint8_t> bytes;
    files->readAll(file_name, bytes);
    std::string error;
    if (!m_image_decoder(bytes.data(), bytes.size(), image, error))
    {
        if (!error.empty())
            throw cString(deviceFailure("loadImage", file_name + ": " + error));
        return false;
    }
    // Callers index the pixels by width and height without checking, so this length has to hold
    // whenever true is returned.
    return image.rgba.size() >= std::size_t(image.width) * image.height * 4;
}

void cGraphics::loadHitMask(const std::string& file_name, std::vector<std::vector<int>>& mask)
{
    // The cache is given the way to decode a file, as a function that fills the mask or returns
    // false.
    m_hit_masks.load(file_name, mask,
                     [this](const std::string& name, cHitMaskCache::Mask& decoded)
                     {
                         sDecodedImage image;
                         if (!decodeFile(name, image))
                             return false;
                         // The mask is stored by column: decoded[x][y] with width columns of
                         // height entries.
                         decoded.assign(image.width, std::vector<int>(image.height, 0));
                         for (unsigned y = 0; y < image.height; ++y)
                             for (unsigned x = 0; x < image.width; ++x)
                                 decoded[x][y] = image.rgba[(std::size_t(y) * image.width + x) * 4 + 3] > 0;
                         return true;
                     });
}

void cGraphics::loadImagePixels(const std::string& file_name, std::vector<DXColor>& pixels, unsigned& width,
                                unsigned& height)
{
    sDecodedImage image;
    // On failure the three outputs keep the values the caller passed in.
    if (!decodeFile(file_name, image))
        return;
    pixels.resize(std::size_t(image.width) * image.height);
    for (std::size_t i = 0; i < pixels.size(); ++i)
    {
        const std::uint8_t* p = &image.rgba[i * 4];
        // Bytes become fractions: 255 gives 1.0 and 51 gives 0.2.
        pixels[i] = DXColor(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
    }
    width = image.width;
    height = image.height;
}

// ---- particle effects ----------------------------------------------------------------------------

void cGraphics::startParticles()
{
    // Without a library for this version, effects stay off and nothing is logged.
    iParticleLibrary* library = Engine::createParticleLibrary(iParticleLibrary::kVersion);
    if (!library)
        return;
    std::string failure;
    try
    {
        // Made before init, which is given a pointer to it.
        m_particle_device = std::make_unique<cParticleDevice>(*m_device, library->getMaxQuads());
        library->setPictureReader([this](const std::string& name, std::vector<std::uint8_t>& rgba,
                                         unsigned& width, unsigned& height, std::string& error)
                                  { return readParticlePicture(name, rgba, width, height, error); });
        library->init(m_particle_device.get());
        // Set after init has succeeded, so stopParticles never shuts down a library that failed to
        // start.
        m_own_particle_library = m_particle_library = library;
        // Raised again so that effects are placed for the current layout on their first draw.
        m_recreated = true;
        ++m_layout_count;
        return;
    }
    catch (const cParticleException& error)
    {
        // This exception also carries a code, which is added to the message in brackets.
        failure = std::string(error.what()) + " (" + std::to_string(error.getCode()) + ")";
    }
    catch (const std::exception& error)
    {
        failure = error.what();
    }
    // The game runs on without particle effects.
    Engine::destroyParticleLibrary(library);
    // The library was given a pointer to this device, so it is destroyed first.
    m_particle_device.reset();
    logErrorLine("Particle effects are off: " + failure);
}

// Ends the library made by startParticles, and just that one; a library set from outside is merely
// forgotten. Shutdown comes before destruction, and the particle device goes last because the
// library draws through it.
void cGraphics::stopParticles()
{
    if (m_own_particle_library)
    {
        m_own_particle_library->shutdown();
        Engine::destroyParticleLibrary(m_own_particle_library);
    }
    m_own_particle_library = m_particle_library = nullptr;
    m_particle_device.reset();
}

void cGraphics::setParticleLibrary(iParticleLibrary* library)
{
    // Null goes back to the library made here, which is itself null while effects are off.
    m_particle_library = library ? library : m_own_particle_library;
}

// Gives the particle library a decoded picture. It turns the cString that decodeFile may throw
// into an error text, so that the library gets false and a reason instead of that exception.
bool cGraphics::readParticlePicture(const std::string& name, std::vector<std::uint8_t>& rgba, unsigned& width,
                                    unsigned& height, std::string& error)
{
    try
    {
        sDecodedImage image;
        if (!decodeFile(name, image))
        {
            error = "it is not a picture";
            return false;
        }
        rgba = std::move(image.rgba);
        width = image.width;
        height = image.height;
        return true;
    }
    catch (const cString& failure)
    {
        error = failure.narrow();
    }
    return false;
}

// Draws one effect, first placing its emitter if the record or the layout changed since it was
// last placed. A record without an emitter, or a missing particle device, draws nothing.
void cGraphics::drawParticleRecord(sPyroDrawRecord* record)
{
    if (!record || !record->emitter || !m_particle_device)
        return;
    // Placed again after any reset of the layout, also one that happened while the effect was not drawn.
    if (m_recreated || record->changed || record->layout != m_layout_count)
    {
        // Remembering the layout count lets an unchanged effect skip the placing in later frames.
        record->layout = m_layout_count;
        // The effect's units are virtual units; the emitter draws in back-buffer pixels. Its particles
        // spread by the scale around the effect's place, which stays where the record puts it.
        record->changed = 0;
        float scale = record->scale;
        // The emitter scales around its own origin, so the shift brings the effect's place back.
        // With offset 10, x = 100 and scale 2, the position is 10 + 100 - 200 = -90, and the place
        // lands at -90 + 200 = 110, as it would unscaled.
        float x = record->offsetX + record->x - record->x * scale;
        float y = record->offsetY + record->y - record->y * scale;
        if (m_fullscreen)
        {
            // The smaller of the two scales is used for both directions, so that effects are not
            // stretched on a screen of another shape.
            const float k = std::min(m_layout.scaleX, m_layout.scaleY);
            scale *= k;
            // Uses the scale already multiplied by k, so the order matters. With scaleX 1.5, k
            // 1.2, layout offset 240 and the numbers above, x is 150 + 240 + 12 - 240 = 162;
            // adding 100 * 2.4 puts the place at 402, which is 100 * 1.5 + 240 plus the scaled
            // offset of 12.
            x = record->x * m_layout.scaleX + m_layout.offsetX + record->offsetX * k - record->x * scale;
            y = record->y * m_layout.scaleY + m_layout.offsetY + record->offsetY * k - record->y * scale;
        }
        record->emitter->setScale(scale);
        record->emitter->setPosition(x, y, record->depth);
    }
    // The emitter draws between beginBatch and endBatch; the triangles are fetched after the batch
    // has ended, so that its last ones are counted too.
    m_particle_device->beginBatch(batchDrawState(RenderFlag::kLinear, 0, false, m_wireframe));
    record->emitter->render();
    m_particle_device->endBatch();
    m_triangles += m_particle_device->takeTriangles();
}

} // namespace Engine
