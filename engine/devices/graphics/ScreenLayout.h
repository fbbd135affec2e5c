#pragma once

#include "engine/kernel/Vector2.h"

namespace Engine
{

// How the virtual screen lies on the display: the pure arithmetic of the renderer's display modes.
//
// The back buffer is the virtual screen in a window and the desktop's display mode in full screen, where
// the virtual screen fills the largest 4:3 rectangle that fits (the fitted size), centred, scaled
// uniformly. The back buffer is shown in the window's drawable scaled to fit and centred
// (platform::gpu::fitInside); the mouse arrives in client points, which are drawable pixels divided by
// the display's pixel ratio.
struct sScreenLayout
{
    int virtualWidth = 800;
    int virtualHeight = 600;
    int modeWidth = 800;
    int modeHeight = 600;
    bool fullscreen = false;
    // The 4:3 rectangle inside the display mode, and virtual unit to back-buffer pixel in full screen.
    int fittedWidth = 800;
    int fittedHeight = 600;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    // The window as it is now: client area in points, drawable in pixels.
    int clientWidth = 800;
    int clientHeight = 600;
    int drawableWidth = 800;
    int drawableHeight = 600;

    int backWidth() const { return fullscreen ? modeWidth : virtualWidth; }
    int backHeight() const { return fullscreen ? modeHeight : virtualHeight; }
};

// The layout of a virtual screen on a display mode, with the 4:3 fit computed; the window is taken to be
// the back buffer's size until the caller sets it.
sScreenLayout makeScreenLayout(int virtual_width, int virtual_height, int mode_width, int mode_height,
                               bool fullscreen);

// A window-client position (points) to virtual-screen units.
Vector2 clientToVirtual(const sScreenLayout& layout, const Vector2& client);
// A virtual-screen position to window-client points; the inverse of clientToVirtual.
Vector2 virtualToClient(const sScreenLayout& layout, const Vector2& position);

} // namespace Engine
