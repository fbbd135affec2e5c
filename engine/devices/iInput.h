#pragma once

#include <cstdint>
#include <string>

#include "engine/kernel/cSingleton.h"

namespace Engine
{

// Input codes: one number space for everything key-like.
namespace InputCode
{
inline constexpr int kKeyReleased = 0;     // + key code (0-255): the key went up
inline constexpr int kKeyPressed = 256;    // + key code: the key went down
inline constexpr int kMouseReleased = 512; // + button (0-7; 0 primary, 1 secondary, 2 middle)
inline constexpr int kMousePressed = 520;  // + button
inline constexpr int kMouseX = 528;        // horizontal movement (mouse-move handlers)
inline constexpr int kMouseY = 529;        // vertical movement (mouse-move handlers)
inline constexpr int kMouseWheel = 530;    // wheel movement; also a posted mouse move (mouse-move handlers)
inline constexpr int kJoystickReleased = 1024; // + button (0-31)
inline constexpr int kJoystickPressed = 1056;  // + button
inline constexpr int kJoystickAxis = 1088; // + axis: X, Y, Z, X/Y/Z rotation, slider 0, 1 (joystick handlers)
inline constexpr int kJoystickHat = 1096;  // + hat (0-3), only while not centred (joystick handlers)
inline constexpr int kAnyKey = 1100;       // after every key, mouse button and joystick button event
inline constexpr int kCount = 1101;        // key handler sets, one per code 0-1100
// The keys the dialogs answer (set-1 scan codes).
inline constexpr int kEscapeReleased = kKeyReleased + 1;
inline constexpr int kEnterReleased = kKeyReleased + 28;
} // namespace InputCode

// Keyboard, mouse and joystick input. Widgets, screens and the logic register handlers for input
// codes; the logic frame calls poll once a frame, which delivers what happened since the last one.
//
// A handler is a pair (callback, owner); the owner is handed back to the callback. Each set holds
// a pair once; the order in which one set's handlers are called means nothing. Handlers may add and
// remove handlers of any set while they run: a handler removed meanwhile is not called any more,
// one added meanwhile is first called for the next input.
class iInput : public cSingleton<iInput>
{
public:
    using KeyHandler = void (*)(void* owner);
    using CharHandler = void (*)(int character, void* owner);
    using VirtualKeyHandler = void (*)(int virtual_key, void* owner);
    // code: 528, 529 or 530.
    using MouseMoveHandler = void (*)(int code, int value, void* owner);
    // code: 1088-1099.
    using JoystickHandler = void (*)(int code, int value, void* owner);
    // A cursor the desktop can show; empty: none.
    using Cursor = void*;

    virtual ~iInput() = default;

    // Key handlers of one code (0-1100; other codes are refused). A null callback adds nothing.
    // add answers whether the pair is new, remove how many pairs went (0 or 1).
    virtual bool addKeyHandler(int code, KeyHandler callback, void* owner) = 0;
    virtual int removeKeyHandler(int code, KeyHandler callback, void* owner) = 0;
    virtual void clearKeyHandlers(int code) = 0;
    virtual void clearAllKeyHandlers() = 0;

    // Typed characters (UTF-16 units).
    virtual bool addCharHandler(CharHandler callback, void* owner) = 0;
    virtual void clearCharHandlers() = 0;
    virtual int removeCharHandler(CharHandler callback, void* owner) = 0;

    virtual bool addMouseMoveHandler(MouseMoveHandler callback, void* owner) = 0;
    virtual int removeMouseMoveHandler(MouseMoveHandler callback, void* owner) = 0;

    // Pressed virtual keys (auto-repeated while held).
    virtual bool addVirtualKeyHandler(VirtualKeyHandler callback, void* owner) = 0;
    virtual int removeVirtualKeyHandler(VirtualKeyHandler callback, void* owner) = 0;
    virtual void clearVirtualKeyHandlers() = 0;

    virtual bool addJoystickHandler(JoystickHandler callback, void* owner) = 0;
    virtual int removeJoystickHandler(JoystickHandler callback, void* owner) = 0;

    // Queue a typed UTF-16 unit / a pressed virtual key for the next poll (up to 1024 each; more
    // are dropped). The window procedure calls these.
    virtual void pushChar(char16_t unit) = 0;
    virtual void pushVirtualKey(int key) = 0;

    // The next poll delivers a primary-button press and release (520, then 512).
    virtual void postPendingEvent() = 0;
    // The next poll calls every mouse-move handler once with (530, 0).
    virtual void postMouseMove() = 0;

    // Delivers the queued characters and virtual keys, then the devices' events; see cInput.
    virtual void poll() = 0;
    // The number of the key, button or joystick event whose handlers are running now: each such event a
    // poll reads gets the next number (from 1); 0 while no event's handlers run. Handlers of one press
    // tell by it that they hear the same press.
    virtual std::uint64_t getRunningEvent() const = 0;

    // Whether the key (code 0-255) is down; one snapshot per frame, taken at the first call.
    virtual bool isKeyDown(int key) = 0;
    // The key's name ("Enter" for 28); empty for codes without a name, pressed codes included.
    virtual std::string getKeyName(int code) = 0;

    virtual bool isMouseExclusive() const = 0;
    // Exclusive use hides the desktop's pointer and keeps the mouse to the window.
    virtual void setMouseExclusive(bool exclusive) = 0;
    virtual bool hasJoystick() const = 0;

    // The cursor shown over the window; the window procedure shows it on every mouse move.
    virtual void setCursor(Cursor cursor) = 0;
    // Back to the cursor the desktop showed when the input service started.
    virtual void restoreCursor() = 0;
    // Empty until setCursor is called.
    virtual Cursor getCursor() const = 0;

    virtual bool isJoystickExclusive() const = 0;
    // Does nothing without a joystick.
    virtual void setJoystickExclusive(bool exclusive) = 0;

    // The window was activated / deactivated: the devices are taken for the game / given back.
    // True when every device call succeeded.
    virtual bool acquireDevices() = 0;
    virtual bool unacquireDevices() = 0;
};

} // namespace Engine
