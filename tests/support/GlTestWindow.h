#pragma once

#include "platform/Window.h"

namespace test
{

// The one window of the program that draws with OpenGL in its tests, as the game has one: made at first
// use and kept for the whole run (its display connection and the GL driver live as long as the
// process). Each test makes its own renderer on it, and so its own GL context.
platform::Window& glTestWindow();

} // namespace test
