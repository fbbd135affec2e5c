#pragma once

#include "engine/kernel/cSingleton.h"

namespace Engine
{

// Keyboard, mouse and joystick input. Only what the engine's kernel calls is declared so far.
class iInput : public cSingleton<iInput>
{
public:
    virtual ~iInput() = default;
    // Drains the queues and the devices and calls the registered handlers.
    virtual void poll() = 0;
    // Queue a typed UTF-16 unit / a pressed virtual key (up to 1024 each; more are dropped).
    virtual void pushChar(char16_t unit) = 0;
    virtual void pushVirtualKey(int key) = 0;
    virtual bool acquireDevices() = 0;
    virtual bool unacquireDevices() = 0;
};

} // namespace Engine
