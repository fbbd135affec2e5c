#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/devices/cHandlerSet.h"
#include "engine/devices/iInput.h"
#include "engine/kernel/Vector2.h"
#include "platform/input/InputSource.h"

struct sEngineStartParams;

namespace Engine
{

// The engine's input service: the buffered keyboard, mouse and joystick of the window's input
// source, the queues of typed characters and virtual keys that the window procedure fills, and the
// handler sets.
//
// One poll, in this order:
//   1. each queued character to every character handler, then each queued virtual key to every
//      virtual-key handler (both queues are emptied even when nobody listens);
//   2. the keyboard's events, then the joystick's button events: their key handlers are collected;
//   3. a posted click (520, then 512) is collected; a posted mouse move goes to the mouse-move
//      handlers as (530, 0);
//   4. the mouse's movement since the last poll to the mouse-move handlers (528 x, 529 y, 530 wheel,
//      each only when not zero); when the mouse reports none but the logic's cursor stands elsewhere
//      than at the mouse's last read (the pointer came back into the window), (530, 0); then the
//      joystick's position to the joystick handlers (1088-1095 always, 1096-1099 for each hat that is
//      not centred);
//   5. the mouse's button events: their key handlers are collected;
//   6. the collected key handlers are called in event order, each event's own set followed by the
//      any-key set (1100); a handler is passed over when it was removed meanwhile or when its owner
//      is not null and no longer a live view. The handlers of a mouse button whose event tells where
//      the pointer stood run with the logic's cursor there, so that several clicks read in one frame
//      each land where they were made; whenever the cursor is stood elsewhere (and once more when it
//      goes back to the frame's cursor after the last), every mouse-move handler hears (530, 0) first.
//      While an event's handlers run, getRunningEvent answers the number the event got when it was read.
// A device that is not acquired, or that was taken away, is acquired again while the window is
// active and read from the next poll on; devices start unacquired, so the first poll acquires them.
class cInput : public iInput
{
public:
    // Whether an owner (not null) is still alive; key handlers of dead owners are not called. The
    // check in place at the start asks the view registry (cView::exists): a key handler's owner is
    // null or the view that registered it, passed as a cView pointer.
    using OwnerCheck = bool (*)(const void* owner);

    // The input source that fits the window of the start-up record.
    explicit cInput(sEngineStartParams& params);
    // With a given source (tests); without one, as above.
    cInput(sEngineStartParams& params, std::unique_ptr<platform::input::InputSource> source);
    ~cInput() override;

    bool addKeyHandler(int code, KeyHandler callback, void* owner) override;
    int removeKeyHandler(int code, KeyHandler callback, void* owner) override;
    void clearKeyHandlers(int code) override;
    void clearAllKeyHandlers() override;
    bool addCharHandler(CharHandler callback, void* owner) override;
    void clearCharHandlers() override;
    int removeCharHandler(CharHandler callback, void* owner) override;
    bool addMouseMoveHandler(MouseMoveHandler callback, void* owner) override;
    int removeMouseMoveHandler(MouseMoveHandler callback, void* owner) override;
    bool addVirtualKeyHandler(VirtualKeyHandler callback, void* owner) override;
    int removeVirtualKeyHandler(VirtualKeyHandler callback, void* owner) override;
    void clearVirtualKeyHandlers() override;
    bool addJoystickHandler(JoystickHandler callback, void* owner) override;
    int removeJoystickHandler(JoystickHandler callback, void* owner) override;

    void pushChar(char16_t unit) override;
    void pushVirtualKey(int key) override;
    void postPendingEvent() override { m_posted_click = true; }
    void postMouseMove() override { m_posted_move = true; }
    void poll() override;
    std::uint64_t getRunningEvent() const override { return m_running_event; }

    bool isKeyDown(int key) override;
    std::string getKeyName(int code) override;

    bool isMouseExclusive() const override { return m_mouse_exclusive; }
    void setMouseExclusive(bool exclusive) override;
    bool hasJoystick() const override;
    void setCursor(Cursor cursor) override;
    void restoreCursor() override;
    Cursor getCursor() const override { return m_cursor; }
    bool isJoystickExclusive() const override { return m_joystick_exclusive; }
    void setJoystickExclusive(bool exclusive) override;

    bool acquireDevices() override;
    bool unacquireDevices() override;

    // Pairs registered for one key code (0 for codes out of range).
    std::size_t keyHandlerCount(int code) const;
    platform::input::InputSource& source() { return *m_source; }

    // Replaces the owner check of every input object and answers the previous one; with none, every
    // owner counts as alive.
    static OwnerCheck setOwnerCheck(OwnerCheck check);

    static constexpr std::uint32_t kQueueSize = 1024;

private:
    struct sPendingCall
    {
        int code = 0; // the set the pair came from
        std::uint64_t event = 0; // the number of the event read
        KeyHandler callback = nullptr;
        void* owner = nullptr;
        // Where the cursor stands for the call (virtual screen): the point of its mouse button's event.
        bool has_point = false;
        Vector2 point;
    };

    // True when the read succeeded; otherwise a device that is not acquired or was taken away is
    // acquired again while the window is active.
    bool readSucceeded(platform::input::Device device, platform::input::Result result);
    // Collects the pairs of the code's set, then those of the any-key set; with a point, their calls
    // run with the cursor there.
    void collect(int code, const Vector2* point = nullptr);
    void readKeyboardEvents();
    void readJoystickButtons();
    void readMouseMotion();
    void readJoystickPosition();
    void readMouseButtons();
    void runPendingCalls();
    // Stands the logic's cursor at the point; when it stood elsewhere, every mouse-move handler hears
    // (530, 0).
    void standCursorAt(const Vector2& point);
    void callMouseMoveHandlers(int code, int value);
    bool setExclusive(platform::input::Device device, bool exclusive, bool& flag);

    std::unique_ptr<platform::input::InputSource> m_source;

    std::array<platform::input::DeviceEvent, platform::input::kBufferSize> m_keyboard_buffer{};
    std::array<platform::input::DeviceEvent, platform::input::kBufferSize> m_mouse_buffer{};
    std::array<platform::input::DeviceEvent, platform::input::kBufferSize> m_joystick_buffer{};

    std::array<char16_t, kQueueSize> m_chars{};
    std::uint32_t m_char_count = 0;
    std::array<std::int32_t, kQueueSize> m_virtual_keys{};
    std::uint32_t m_virtual_key_count = 0;

    std::array<cHandlerSet<KeyHandler>, InputCode::kCount> m_key_handlers;
    cHandlerSet<MouseMoveHandler> m_mouse_move_handlers;
    cHandlerSet<CharHandler> m_char_handlers;
    cHandlerSet<VirtualKeyHandler> m_virtual_key_handlers;
    cHandlerSet<JoystickHandler> m_joystick_handlers;
    std::vector<sPendingCall> m_pending;

    platform::input::KeyboardState m_key_state{};
    bool m_key_state_read = false;
    // Alt is held (left, right), as the keyboard's events tell it; and the keys pressed meanwhile, whose
    // press and release belong to the window's Alt shortcut (Alt+Enter switches full screen) rather
    // than to a key handler: a menu that listens for Enter would otherwise close under it.
    std::array<bool, 2> m_alt_held{};
    std::array<bool, 256> m_alt_chord{};

    bool m_mouse_exclusive = false;
    bool m_joystick_exclusive = false;
    Cursor m_cursor = nullptr;
    Cursor m_default_cursor = nullptr;
    // The number the last event read got (one count for every input service of the process, so that a
    // number never names two events), and that of the event whose handlers run (0: none runs).
    static inline std::uint64_t s_last_event = 0;
    std::uint64_t m_running_event = 0;
    bool m_posted_click = false;
    bool m_posted_move = false;
    // Where the logic's cursor stood at the mouse's last successful read, once there was one.
    Vector2 m_read_cursor;
    bool m_cursor_read = false;
    // The window is active: the devices belong to the game (acquireDevices) until it is deactivated.
    bool m_active = true;
};

} // namespace Engine
