#pragma once

#include <cstdint>

#include "platform/input/InputSource.h"
#include "platform/input/SdlInputFeed.h"

struct _SDL_Joystick;
union SDL_Event;

namespace platform
{
class SdlWindow;
}

namespace platform::input
{

// The real input source: every event the SDL window takes from SDL also reaches the devices here.
// The first joystick SDL knows is opened, at once or when it is plugged in; when it is pulled out
// the next one present takes its place. The window must outlive the source.
class SdlInputSource : public InputSource
{
public:
    explicit SdlInputSource(SdlWindow& window);
    ~SdlInputSource() override;

    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    // The mouse in exclusive use moves relatively, without a pointer.
    void setExclusive(Device device, bool exclusive) override;
    // This desktop has no setting that swaps the mouse buttons.
    bool buttonsSwapped() override { return false; }
    CursorHandle systemCursor() const override;
    void setSystemCursor(CursorHandle cursor) override;

private:
    static void onEvent(const SDL_Event& event, void* self);
    void handle(const SDL_Event& event);
    void openFirstJoystick();
    bool openJoystick(int device_index);
    void closeJoystick();

    SdlWindow& m_window;
    SdlInputFeed m_feed;
    bool m_joystick_subsystem = false;
    _SDL_Joystick* m_joystick = nullptr;
    bool m_relative_mouse = false;
};

} // namespace platform::input
