#pragma once

#include <cstdint>

#include "platform/Window.h"

namespace test
{

// The one window of the program that draws with OpenGL in its tests, as the game has one: made at first
// use and kept for the whole run (its display connection and the GL driver live as long as the
// process). Each test makes its own renderer on it, and so its own GL context.
platform::Window& glTestWindow();

// The colour of a pixel of what the test window shows on the X display (not its back buffer), as
// 0xRRGGBB; x, y from the top left. 0xFFFFFFFF when it cannot be read.
std::uint32_t shownPixel(int x, int y);

} // namespace test
