/*
 * Computes where the virtual screen lies on the display and converts positions between window
 * points and virtual units. A layout is built first and its client and drawable sizes are updated
 * by the caller; both conversions then go through the same presentation step, which keeps them
 * inverse to each other.
 */
#include "engine/devices/graphics/ScreenLayout.h"

#include <algorithm>

#include "platform/gpu/Device.h"

namespace Engine
{

sScreenLayout makeScreenLayout(int virtual_width, int virtual_height, int mode_width, int mode_height,
                               bool fullscreen)
{
    sScreenLayout layout;
    layout.virtualWidth = virtual_width;
    layout.virtualHeight = virtual_height;
    layout.modeWidth = mode_width;
    layout.modeHeight = mode_height;
    layout.fullscreen = fullscreen;
    // On a 1920 x 1080 mode the fitted size is min(1920, 1440) by min(1080, 1440), so 1440 x 1080.
    // On 1280 x 1024 it is 1280 x 960, with the height cut instead.
    layout.fittedWidth = std::min(mode_width, static_cast<int>(mode_height * 4.0 / 3.0));
    layout.fittedHeight = std::min(mode_height, static_cast<int>(mode_width * 0.75));
    // An empty virtual size leaves both scales at 1, which avoids a division by zero here.
    if (virtual_width > 0 && virtual_height > 0)
    {
        layout.scaleX = static_cast<float>(layout.fittedWidth) / static_cast<float>(virtual_width);
        layout.scaleY = static_cast<float>(layout.fittedHeight) / static_cast<float>(virtual_height);
    }
    // Half the space left over goes on each side: 1920 - 1440 leaves 480, so offsetX is 240.
    layout.offsetX = static_cast<float>(mode_width - layout.fittedWidth) * 0.5f;
    layout.offsetY = static_cast<float>(mode_height - layout.fittedHeight) * 0.5f;
    // backWidth and backHeight depend on the mode, virtual size and fullscreen flag, so those must
    // be set before this.
    layout.clientWidth = layout.drawableWidth = layout.backWidth();
    layout.clientHeight = layout.drawableHeight = layout.backHeight();
    return layout;
}

namespace
{

// Where the back buffer shows in the drawable, and points to pixels, or false when a size is empty.
bool presentation(const sScreenLayout& layout, platform::gpu::FitRect& shown, double& ratio_x,
                  double& ratio_y)
{
    const int back_width = layout.backWidth();
    const int back_height = layout.backHeight();
    if (back_width <= 0 || back_height <= 0 || layout.clientWidth <= 0 || layout.clientHeight <= 0 ||
        layout.drawableWidth <= 0 || layout.drawableHeight <= 0)
        return false;
    shown = platform::gpu::fitInside(back_width, back_height, layout.drawableWidth, layout.drawableHeight);
    if (shown.width <= 0 || shown.height <= 0)
        return false;
    ratio_x = static_cast<double>(layout.drawableWidth) / layout.clientWidth;
    ratio_y = static_cast<double>(layout.drawableHeight) / layout.clientHeight;
    return true;
}

} // namespace

Vector2 clientToVirtual(const sScreenLayout& layout, const Vector2& client)
{
    platform::gpu::FitRect shown;
    double ratio_x = 1.0, ratio_y = 1.0;
    if (!presentation(layout, shown, ratio_x, ratio_y))
        return client;
    // Client points -> drawable pixels -> back-buffer pixels -> virtual units.
    const double back_x = (client.x * ratio_x - shown.x) * layout.backWidth() / shown.width;
    const double back_y = (client.y * ratio_y - shown.y) * layout.backHeight() / shown.height;
    // In a window the back buffer is the virtual screen itself, so its pixels already are virtual
    // units.
    if (!layout.fullscreen)
        return Vector2(static_cast<float>(back_x), static_cast<float>(back_y));
    // With a virtual width of 800 on a 1920 wide mode, scaleX is 1.8, and back-buffer pixel 960
    // becomes (960 - 240) / 1.8 = 400, the middle.
    return Vector2(static_cast<float>((back_x - layout.offsetX) / layout.scaleX),
                   static_cast<float>((back_y - layout.offsetY) / layout.scaleY));
}

Vector2 virtualToClient(const sScreenLayout& layout, const Vector2& position)
{
    platform::gpu::FitRect shown;
    double ratio_x = 1.0, ratio_y = 1.0;
    if (!presentation(layout, shown, ratio_x, ratio_y))
        return position;
    // The steps of clientToVirtual undone in reverse order, so a change to one function needs its
    // mirror in the other.
    double back_x = position.x;
    double back_y = position.y;
    if (layout.fullscreen)
    {
        back_x = position.x * static_cast<double>(layout.scaleX) + layout.offsetX;
        back_y = position.y * static_cast<double>(layout.scaleY) + layout.offsetY;
    }
    const double drawable_x = back_x * shown.width / layout.backWidth() + shown.x;
    const double drawable_y = back_y * shown.height / layout.backHeight() + shown.y;
    return Vector2(static_cast<float>(drawable_x / ratio_x), static_cast<float>(drawable_y / ratio_y));
}

} // namespace Engine
