#pragma once

namespace Engine
{

// A plain-function callback for a widget or key of a single-instance screen: whatever the caller hands
// over, it runs the screen's member function while the screen exists (nothing once it has gone).
// Take its address inside the screen's own members, where Action may be private.
template <class Screen, void (Screen::*Action)(), class... Ignored> void callScreen(Ignored...)
{
    if (Screen* screen = Screen::getInstance())
        (screen->*Action)();
}

} // namespace Engine
