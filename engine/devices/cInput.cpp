/*
 * Turns the device reads of one poll into handler calls. Mouse movement and joystick positions go
 * to their handlers as soon as they are read, while key, button and posted click events are
 * gathered by collect into m_pending and called at the end by runPendingCalls. Typed characters
 * and virtual keys wait in fixed queues for the next poll. A failed read goes through
 * readSucceeded, which may take the device back for a later poll; the active flag kept by
 * acquireDevices and unacquireDevices decides whether it may.
 */
#include "engine/devices/cInput.h"

#include <utility>

#include "engine/devices/iGraphics.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iLogic.h"
#include "engine/kernel/sEngineStartParams.h"
#include "engine/ui/cView.h"

namespace Engine
{
namespace
{

using platform::input::Device;
using platform::input::Result;

// The Alt keys' codes (set-1 scan codes; the right one is an extended key).
constexpr int kLeftAlt = 56;
// 128 + 56 = 184, the code that the name table lists as R Alt.
constexpr int kRightAlt = 0x80 + 56;

// Owners are the views that registered the handlers, passed as cView pointers.
bool ownerIsLiveView(const void* owner)
{
    return cView::exists(static_cast<const cView*>(owner));
}

// Process-wide rather than per object, so a replaced check stays in force until the pointer
// answered by setOwnerCheck is put back.
cInput::OwnerCheck g_owner_check = &ownerIsLiveView;

struct sKeyName
{
    // Must lie within 0 to 255: keyName uses it as an index into a table of 256 without a check.
    int code;
    const char* name;
};

// The names of the key codes; a pressed code (+256) has no name.
constexpr sKeyName kKeyNames[] = {
    {1, "Esc"},
    {2, "1"},
    {3, "2"},
    {4, "3"},
    {5, "4"},
    {6, "5"},
    {7, "6"},
    {8, "7"},
    {9, "8"},
    {10, "9"},
    {11, "0"},
    {12, "-"},
    {13, "="},
    {14, "Back"},
    {15, "Tab"},
    {16, "Q"},
    {17, "W"},
    {18, "E"},
    {19, "R"},
    {20, "T"},
    {21, "Y"},
    {22, "U"},
    {23, "I"},
    {24, "O"},
    {25, "P"},
    {26, "["},
    {27, "]"},
    {28, "Enter"},
    {29, "L Ctr"},
    {30, "A"},
    {31, "S"},
    {32, "D"},
    {33, "F"},
    {34, "G"},
    {35, "H"},
    {36, "J"},
    {37, "K"},
    {38, "L"},
    {39, ";"},
    {40, "'"},
    {41, "`"},
    {42, "L Shift"},
    {43, "\\"},
    {44, "Z"},
    {45, "X"},
    {46, "C"},
    {47, "V"},
    {48, "B"},
    {49, "N"},
    {50, "M"},
    {51, ","},
    {52, "."},
    {53, "/"},
    {54, "R Shift"},
    {55, "*"},
    {56, "L Menu"},
    {57, "Space"},
    {58, "Caps Lock"},
    {59, "F1"},
    {60, "F2"},
    {61, "F3"},
    {62, "F4"},
    {63, "F5"},
    {64, "F6"},
    {65, "F7"},
    {66, "F8"},
    {67, "F9"},
    {68, "F10"},
    {69, "Num Lock"},
    {70, "Scrol"},
    {71, "NumPad 7"},
    {72, "NumPad 8"},
    {73, "NumPad 9"},
    {74, "NumPad -"},
    {75, "NumPad 4"},
    {76, "NumPad 5"},
    {77, "NumPad 6"},
    {78, "NumPad +"},
    {79, "NumPad 1"},
    {80, "NumPad 2"},
    {81, "NumPad 3"},
    {82, "NumPad 0"},
    {83, "NumPad ."},
    {86, "OEM_102"},
    {87, "F11"},
    {88, "F12"},
    {100, "F13"},
    {101, "F14"},
    {102, "F15"},
    {112, "KANA"},
    {115, "Abnt C1"},
    {121, "Convert"},
    {123, "No Convert"},
    {125, "Yen"},
    {126, "Abnt C2"},
    {141, "NumPad ="},
    {144, "Pre Vtrack"},
    {145, "At"},
    {146, "Colon"},
    {147, "Underline"},
    {148, "Kanji"},
    {149, "Stop"},
    {150, "Ax"},
    {151, "Unlabeled"},
    {153, "Next Track"},
    {156, "NumPad Enter"},
    {157, "R Ctr"},
    {160, "Mute"},
    {161, "Calculator"},
    {162, "PlayPause"},
    {164, "MediaStop"},
    {174, "Volume Down"},
    {176, "Volume Up"},
    {178, "Webhome"},
    {179, "NumPad ."},
    {181, "NumPad /"},
    {183, "SYSRQ"},
    {184, "R Alt"},
    {197, "Pause"},
    {199, "Home"},
    {200, "Up"},
    {201, "PgUp"},
    {203, "Left"},
    {205, "Right"},
    {207, "End"},
    {208, "Down"},
    {209, "PgDn"},
    {210, "Insert"},
    {211, "Delete"},
    {219, "L Win"},
    {220, "R Win"},
    {221, "Menu"},
    {222, "Power"},
    {223, "Sleep"},
    {227, "Wake"},
    {229, "WebSearch"},
    {230, "WebFavorites"},
    {231, "WebRefresh"},
    {232, "WebStop"},
    {233, "WebForward"},
    {234, "WebBack"},
    {235, "MyComputer"},
    {236, "Mail"},
    {237, "MediaSelect"},
};

const char* keyName(int code)
{
    // Built on the first call and kept, so later lookups are a plain index. Codes missing from the
    // list stay null, 84 for example.
    static const auto table = []
    {
        std::array<const char*, 256> names{};
        for (const sKeyName& entry : kKeyNames)
            names[std::size_t(entry.code)] = entry.name;
        return names;
    }();
    // Enter is 28 and has a name; its pressed code, 28 + 256 = 284, lies outside the table and
    // gets null.
    if (code < 0 || code > 255)
        return nullptr;
    return table[std::size_t(code)];
}

bool isPressed(std::uint32_t data)
{
    return (data & platform::input::kPressedBit) != 0;
}

std::unique_ptr<platform::input::InputSource> sourceFor(sEngineStartParams& params)
{
    // The window is dereferenced below, so a start-up record without one ends the construction
    // with an exception.
    if (!params.window)
        throw cString(std::string("The input service needs a window."));
    return platform::input::createInputSource(*params.window);
}

} // namespace

cInput::OwnerCheck cInput::setOwnerCheck(OwnerCheck check)
{
    const OwnerCheck previous = g_owner_check;
    g_owner_check = check;
    return previous;
}

cInput::cInput(sEngineStartParams& params) : cInput(params, nullptr) {}

// sourceFor runs just when no source was given, so a caller that brings its own needs no window in
// params.
cInput::cInput(sEngineStartParams& params, std::unique_ptr<platform::input::InputSource> source)
    : m_source(source ? std::move(source) : sourceFor(params))
{
    // Read before setCursor can change it, because restoreCursor and the destructor go back to
    // this cursor.
    m_default_cursor = m_source->systemCursor();
    // Room for 64 calls up front. Clearing the list keeps its storage, so it grows again only when
    // one poll collects more than before.
    m_pending.reserve(64);
    // The devices stay unacquired: the first poll, or the window's activation, acquires them.
}

cInput::~cInput()
{
    platform::input::InputDevices& devices = m_source->devices();
    devices.unacquire(Device::Keyboard);
    devices.unacquire(Device::Mouse);
    if (devices.exists(Device::Joystick))
        devices.unacquire(Device::Joystick);
    // The mouse is already unacquired here, the same order that setExclusive keeps: the mode
    // changes while the device is not held.
    if (m_mouse_exclusive)
        m_source->setExclusive(Device::Mouse, false);
    m_source->setSystemCursor(m_default_cursor);
}

// ---- handler sets ----------------------------------------------------------------------------

bool cInput::addKeyHandler(int code, KeyHandler callback, void* owner)
{
    // Codes index an array of kCount sets directly. One out of range is refused with the same
    // answer as a null callback or a pair already present.
    if (code < 0 || code >= InputCode::kCount)
        return false;
    return m_key_handlers[std::size_t(code)].add(callback, owner);
}

int cInput::removeKeyHandler(int code, KeyHandler callback, void* owner)
{
    if (code < 0 || code >= InputCode::kCount)
        return 0;
    return m_key_handlers[std::size_t(code)].remove(callback, owner);
}

// Calls already collected from this set in a running poll are dropped too, because runPendingCalls
// looks a pair up again before it calls it.
void cInput::clearKeyHandlers(int code)
{
    if (code >= 0 && code < InputCode::kCount)
        m_key_handlers[std::size_t(code)].clear();
}

// This includes the any-key set; the character, virtual-key, mouse-move and joystick handlers stay
// registered.
void cInput::clearAllKeyHandlers()
{
    for (auto& set : m_key_handlers)
        set.clear();
}

std::size_t cInput::keyHandlerCount(int code) const
{
    if (code < 0 || code >= InputCode::kCount)
        return 0;
    return m_key_handlers[std::size_t(code)].size();
}

bool cInput::addCharHandler(CharHandler callback, void* owner)
{
    return m_char_handlers.add(callback, owner);
}
void cInput::clearCharHandlers()
{
    m_char_handlers.clear();
}
int cInput::removeCharHandler(CharHandler callback, void* owner)
{
    return m_char_handlers.remove(callback, owner);
}

bool cInput::addMouseMoveHandler(MouseMoveHandler callback, void* owner)
{
    return m_mouse_move_handlers.add(callback, owner);
}

int cInput::removeMouseMoveHandler(MouseMoveHandler callback, void* owner)
{
    return m_mouse_move_handlers.remove(callback, owner);
}

bool cInput::addVirtualKeyHandler(VirtualKeyHandler callback, void* owner)
{
    return m_virtual_key_handlers.add(callback, owner);
}

int cInput::removeVirtualKeyHandler(VirtualKeyHandler callback, void* owner)
{
    return m_virtual_key_handlers.remove(callback, owner);
}

void cInput::clearVirtualKeyHandlers()
{
    m_virtual_key_handlers.clear();
}

bool cInput::addJoystickHandler(JoystickHandler callback, void* owner)
{
    return m_joystick_handlers.add(callback, owner);
}

int cInput::removeJoystickHandler(JoystickHandler callback, void* owner)
{
    return m_joystick_handlers.remove(callback, owner);
}

// ---- queues ----------------------------------------------------------------------------------

void cInput::pushChar(char16_t unit)
{
    // A full queue drops the unit: after 1024 of them without a poll, further ones are lost rather
    // than written past the array.
    if (m_char_count < kQueueSize)
        m_chars[m_char_count++] = unit;
}

void cInput::pushVirtualKey(int key)
{
    if (m_virtual_key_count < kQueueSize)
        m_virtual_keys[m_virtual_key_count++] = key;
}

// ---- the poll --------------------------------------------------------------------------------

void cInput::poll()
{
    // Units queued by a handler meanwhile are delivered in the same walk.
    for (std::uint32_t i = 0; i < m_char_count && !m_char_handlers.empty(); ++i)
    {
        const int unit = m_chars[i];
        m_char_handlers.forEach([unit](CharHandler callback, void* owner) { callback(unit, owner); });
    }
    // The count goes back to zero after the walk, not during it. A handler that queues another
    // unit on each call therefore still comes to an end, when pushChar refuses the unit after the
    // 1024th.
    m_char_count = 0;
    for (std::uint32_t i = 0; i < m_virtual_key_count && !m_virtual_key_handlers.empty(); ++i)
    {
        const int key = m_virtual_keys[i];
        m_virtual_key_handlers.forEach([key](VirtualKeyHandler callback, void* owner)
                                       { callback(key, owner); });
    }
    m_virtual_key_count = 0;

    // Calls left over from a poll that ended early, say by an exception out of a handler, must not
    // run in this one.
    m_pending.clear();
    readKeyboardEvents();
    readJoystickButtons();
    if (m_posted_click)
    {
        m_posted_click = false;
        // The click is collected without a point, so its handlers run at the frame's cursor, press
        // before release. Several posts between two polls make one click, as the flag holds no
        // count.
        collect(InputCode::kMousePressed);
        collect(InputCode::kMouseReleased);
    }
    if (m_posted_move)
    {
        // Lowered before the handlers run, so a move that one of them posts is kept for the next
        // poll instead of being wiped out.
        m_posted_move = false;
        callMouseMoveHandlers(InputCode::kMouseWheel, 0);
    }
    readMouseMotion();
    readJoystickPosition();
    readMouseButtons();
    runPendingCalls();
    // Drops the snapshot kept by isKeyDown: the first question after this poll reads the keyboard
    // anew, and later ones share that answer until the next poll ends.
    m_key_state_read = false;
}

bool cInput::readSucceeded(Device device, Result result)
{
    if (platform::input::succeeded(result))
        return true;
    // A device taken away (the window lost the focus meanwhile) is no reason to stop the game: it
    // is taken back as soon as the window is active again.
    if ((result == Result::NotAcquired || result == Result::InputLost) && m_active)
        m_source->devices().acquire(device);
    // False even when the acquire worked, so the caller gives up on the device for this poll
    // instead of reading twice.
    return false;
}

void cInput::collect(int code, const Vector2* point)
{
    // Copied, since the caller's point is a local of readMouseButtons that is gone when the calls
    // run.
    const Vector2 at = point ? *point : Vector2();
    // One number serves the code's own set and the any-key set, so a handler registered in both
    // can tell that the two calls stem from one event. Counting up first makes the first number 1
    // and leaves 0 for no event.
    const std::uint64_t event = ++s_last_event;
    // The pairs are noted now rather than at the call, so a handler added while the calls run is
    // not called for events already collected.
    m_key_handlers[std::size_t(code)].forEach(
        [this, code, event, point, at](KeyHandler callback, void* owner) {
            m_pending.push_back(sPendingCall{code, event, callback, owner, point != nullptr, at});
        });
    m_key_handlers[InputCode::kAnyKey].forEach(
        [this, event, point, at](KeyHandler callback, void* owner) {
            m_pending.push_back(sPendingCall{InputCode::kAnyKey, event, callback, owner, point != nullptr, at});
        });
}

// With kMouseWheel and 0 this is a plain notice that the cursor stands elsewhere; measured
// movements go out from readMouseMotion with values other than zero.
void cInput::callMouseMoveHandlers(int code, int value)
{
    m_mouse_move_handlers.forEach([code, value](MouseMoveHandler callback, void* owner)
                                  { callback(code, value, owner); });
}

void cInput::readKeyboardEvents()
{
    std::uint32_t count = 0;
    const Result result = m_source->devices().readEvents(Device::Keyboard, m_keyboard_buffer.data(),
                                                         platform::input::kBufferSize, count);
    if (!readSucceeded(Device::Keyboard, result))
        return;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const platform::input::DeviceEvent& event = m_keyboard_buffer[i];
        // The offset is the key code. One above 255 would run past m_alt_chord and reach the sets
        // of other codes.
        if (event.offset > 255)
            continue;
        const int key = int(event.offset);
        const bool pressed = isPressed(event.data);
        // Alt+Enter, traced: Alt down (56) is noted as held and collected; Enter down (28) is
        // marked and swallowed; Alt up ends the hold and is collected; Enter up finds its mark and
        // is swallowed, although Alt is no longer held.
        if (key == kLeftAlt || key == kRightAlt)
            m_alt_held[key == kRightAlt ? 1 : 0] = pressed;
        else if (pressed && (m_alt_held[0] || m_alt_held[1]))
        {
            m_alt_chord[std::size_t(key)] = true;
            continue;
        }
        else if (!pressed && m_alt_chord[std::size_t(key)])
        {
            // One release uses up the mark. A key pressed before Alt has none, so its release
            // reaches the handlers even while Alt is held.
            m_alt_chord[std::size_t(key)] = false;
            continue;
        }
        collect(key + (pressed ? InputCode::kKeyPressed : InputCode::kKeyReleased));
    }
}

void cInput::readJoystickButtons()
{
    using platform::input::JoystickOffset::Button0;
    if (!hasJoystick())
        return;
    std::uint32_t count = 0;
    const Result result = m_source->devices().readEvents(Device::Joystick, m_joystick_buffer.data(),
                                                         platform::input::kBufferSize, count);
    if (!readSucceeded(Device::Joystick, result))
        return;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const platform::input::DeviceEvent& event = m_joystick_buffer[i];
        // Axis and hat events: the position is read whole further on.
        if (event.offset < Button0 || event.offset >= Button0 + platform::input::kJoystickButtons)
            continue;
        // Counted from 0: offset Button0 + 3 with the pressed bit is collected as kJoystickPressed
        // + 3.
        const int button = int(event.offset - Button0);
        collect((isPressed(event.data) ? InputCode::kJoystickPressed : InputCode::kJoystickReleased) +
                button);
    }
}

void cInput::readMouseMotion()
{
    platform::input::MouseState state;
    // A failed read leaves m_read_cursor alone, so a cursor that moved while the mouse was away is
    // later compared with the last good read.
    if (!readSucceeded(Device::Mouse, m_source->devices().readMouse(state)))
        return;
    // The order of the calls. A state of x 5, y 0 and wheel -120 gives two of them, (528, 5) and
    // (530, -120).
    const std::pair<int, int> moves[] = {
        {InputCode::kMouseX, state.x}, {InputCode::kMouseY, state.y}, {InputCode::kMouseWheel, state.wheel}};
    m_mouse_move_handlers.forEach(
        [this, &moves](MouseMoveHandler callback, void* owner)
        {
            // A handler that removes itself on the first movement hears nothing more.
            for (const auto& [code, value] : moves)
                if (value && m_mouse_move_handlers.contains(callback, owner))
                    callback(code, value, owner);
        });
    // The pointer that comes back into the window is placed there without a movement, and one that moved
    // while the mouse was away from the game reports none either: a cursor standing elsewhere than at
    // the last read is a move all the same, so that what lies under it lights at once.
    const iLogic* logic = iLogic::getInstance();
    if (!logic)
        return;
    const Vector2 cursor = *logic->getCursorPosition();
    // The first successful read has nothing to compare with and just sets the mark. After that, a
    // cursor now at (10, 10) and last read at (300, 200) counts as placed.
    const bool placed = m_cursor_read && cursor != m_read_cursor;
    m_read_cursor = cursor;
    m_cursor_read = true;
    // When the mouse did report movement, the handlers heard of it above and need no second call.
    if (placed && !state.x && !state.y && !state.wheel)
        callMouseMoveHandlers(InputCode::kMouseWheel, 0);
}

void cInput::readJoystickPosition()
{
    if (!hasJoystick())
        return;
    platform::input::JoystickState state;
    if (!readSucceeded(Device::Joystick, m_source->devices().readJoystick(state)))
        return;
    m_joystick_handlers.forEach(
        [this, &state](JoystickHandler callback, void* owner)
        {
            // A handler that removes itself hears nothing more of this position.
            for (int axis = 0; axis < platform::input::kJoystickAxes; ++axis)
                if (m_joystick_handlers.contains(callback, owner))
                    callback(InputCode::kJoystickAxis + axis, state.axes[std::size_t(axis)], owner);
            // A hat back in its centre makes no call, so a handler learns of it by hearing nothing
            // for that hat in a poll.
            for (int hat = 0; hat < platform::input::kJoystickHats; ++hat)
                if (state.pov[std::size_t(hat)] != platform::input::kPovCentred &&
                    m_joystick_handlers.contains(callback, owner))
                    callback(InputCode::kJoystickHat + hat, int(state.pov[std::size_t(hat)]), owner);
        });
}

void cInput::readMouseButtons()
{
    using platform::input::MouseOffset::Button0;
    std::uint32_t count = 0;
    const Result result = m_source->devices().readEvents(Device::Mouse, m_mouse_buffer.data(),
                                                         platform::input::kBufferSize, count);
    if (!readSucceeded(Device::Mouse, result))
        return;
    const bool swapped = count > 0 && m_source->buttonsSwapped();
    // A point of the window on the virtual screen, as the logic reads its cursor.
    const iGraphics* graphics = iGraphics::getInstance();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const platform::input::DeviceEvent& event = m_mouse_buffer[i];
        // Movement events: the movement was read whole before.
        if (event.offset < Button0 || event.offset >= Button0 + platform::input::kMouseButtons)
            continue;
        int button = int(event.offset - Button0);
        // Flipping the lowest bit exchanges the first two buttons (0 becomes 1, 1 becomes 0);
        // button 2 and above keep their numbers.
        if (swapped && button < 2)
            button ^= 1;
        const int code = (isPressed(event.data) ? InputCode::kMousePressed : InputCode::kMouseReleased) + button;
        // Without graphics the point cannot be converted to the virtual screen, so the event is
        // collected as if it had none.
        if (event.has_point && graphics)
        {
            const Vector2 point =
                graphics->screenToVirtual(Vector2(float(event.point_x), float(event.point_y)));
            collect(code, &point);
        }
        else
            collect(code);
    }
}

void cInput::runPendingCalls()
{
    // The cursor the frame read: the calls of events without a point run with it, and it stands there
    // again after the last call.
    const iLogic* logic = iLogic::getInstance();
    // Copied by value, as the loop below moves the logic's cursor and needs the frame's position
    // again.
    const Vector2 frame_cursor = logic ? *logic->getCursorPosition() : Vector2();
    // The list stays as it is while the handlers run: only a poll adds to it.
    for (std::size_t i = 0; i < m_pending.size(); ++i)
    {
        // Copied out of the list, so the call does not depend on the vector's storage while the
        // handler runs.
        const sPendingCall call = m_pending[i];
        standCursorAt(call.has_point ? call.point : frame_cursor);
        // Looked up after the cursor was moved, because the mouse-move handlers called by
        // standCursorAt may themselves remove this pair.
        if (!m_key_handlers[std::size_t(call.code)].contains(call.callback, call.owner))
            continue;
        // Asked right before the call rather than once per poll: a view destroyed by an earlier
        // handler of the same event is passed over even if its pair is still in the set.
        if (call.owner && g_owner_check && !g_owner_check(call.owner))
            continue;
        // Set around the callback alone, so getRunningEvent answers 0 during the mouse-move calls
        // that the loop makes through standCursorAt.
        m_running_event = call.event;
        call.callback(call.owner);
        m_running_event = 0;
    }
    // Put back so that the next readMouseMotion does not take the point of a click for a move of
    // the pointer.
    standCursorAt(frame_cursor);
    m_pending.clear();
}

void cInput::standCursorAt(const Vector2& point)
{
    iLogic* logic = iLogic::getInstance();
    // With the frame's cursor at (50, 20) and one handler each for clicks at (10, 10) and (50,
    // 20), the cursor moves for the first, moves back for the second, and the final restore finds
    // nothing to do: two notices, not three.
    if (!logic || *logic->getCursorPosition() == point)
        return;
    // Moved before the handlers are told, so that they find the new position when they ask the
    // logic.
    logic->setCursorPosition(point);
    callMouseMoveHandlers(InputCode::kMouseWheel, 0);
}

// ---- state and names -------------------------------------------------------------------------

bool cInput::isKeyDown(int key)
{
    // The whole keyboard is read on the first question and reused. A failed read leaves the keys
    // up and is remembered as well, so it is not tried again until the poll drops the snapshot.
    if (!m_key_state_read)
    {
        m_key_state.fill(0);
        // Read into a local first, so a failed read cannot leave m_key_state partly filled.
        platform::input::KeyboardState state;
        if (platform::input::succeeded(m_source->devices().readKeyboard(state)))
            m_key_state = state;
        m_key_state_read = true;
    }
    if (key < 0 || key > 255)
        return false;
    // The Alt filter of readKeyboardEvents has no part in this: Enter held together with Alt shows
    // as down here, though its key handlers hear nothing.
    return (m_key_state[std::size_t(key)] & platform::input::kPressedBit) != 0;
}

std::string cInput::getKeyName(int code)
{
    const char* name = keyName(code);
    // A std::string must not be built from a null pointer, so a code without a name becomes an
    // empty string here.
    return name ? name : "";
}

// ---- devices ---------------------------------------------------------------------------------

bool cInput::hasJoystick() const
{
    return m_source->devices().exists(Device::Joystick);
}

// flag is the member that remembers the device's mode, and it is updated here. Answers whether the
// mode changed.
bool cInput::setExclusive(Device device, bool exclusive, bool& flag)
{
    if (exclusive == flag)
        return false;
    flag = exclusive;
    platform::input::InputDevices& devices = m_source->devices();
    // The mode is changed while the device is released. In an inactive window it stays released,
    // and acquireDevices takes it in the new mode later.
    devices.unacquire(device);
    m_source->setExclusive(device, exclusive);
    if (m_active)
        devices.acquire(device);
    return true;
}

void cInput::setMouseExclusive(bool exclusive)
{
    setExclusive(Device::Mouse, exclusive, m_mouse_exclusive);
}

void cInput::setJoystickExclusive(bool exclusive)
{
    // Without a joystick the request is dropped, not stored: isJoystickExclusive keeps its old
    // answer.
    if (hasJoystick())
        setExclusive(Device::Joystick, exclusive, m_joystick_exclusive);
}

void cInput::setCursor(Cursor cursor)
{
    // m_cursor starts out null, not as the default cursor, so a first call that passes the default
    // still reaches the system.
    if (cursor == m_cursor)
        return;
    m_cursor = cursor;
    m_source->setSystemCursor(cursor);
}

void cInput::restoreCursor()
{
    // Unlike setCursor this does not compare first, so the system cursor is set again even when
    // m_cursor already is the default.
    m_cursor = m_default_cursor;
    m_source->setSystemCursor(m_default_cursor);
}

bool cInput::acquireDevices()
{
    // Raised before the devices are tried and kept when one fails, so that readSucceeded goes on
    // trying at later polls.
    m_active = true;
    platform::input::InputDevices& devices = m_source->devices();
    bool ok = devices.acquire(Device::Keyboard) == Result::Ok;
    // The acquire stands left of the && so that it runs even after the keyboard failed; the other
    // way round, short-circuiting would skip it.
    ok = devices.acquire(Device::Mouse) == Result::Ok && ok;
    if (devices.exists(Device::Joystick))
        ok = devices.acquire(Device::Joystick) == Result::Ok && ok;
    return ok;
}

bool cInput::unacquireDevices()
{
    // Lowered first, so a poll in an inactive window does not take the devices back through
    // readSucceeded.
    m_active = false;
    platform::input::InputDevices& devices = m_source->devices();
    bool ok = devices.unacquire(Device::Keyboard) == Result::Ok;
    ok = devices.unacquire(Device::Mouse) == Result::Ok && ok;
    // A missing joystick is left out and does not turn the answer to false.
    if (devices.exists(Device::Joystick))
        ok = devices.unacquire(Device::Joystick) == Result::Ok && ok;
    return ok;
}

} // namespace Engine
