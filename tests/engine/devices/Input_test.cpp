/*
 * Drives the input service with scripted SDL events and checks which handlers it calls, with what
 * values and in what order. A test registers plain function handlers, queues events on the
 * scripted source or posts them to the service, then runs one poll and compares the calls with an
 * expected list. The handlers get back to the test through their void owner pointer, which leads
 * to a probe that writes to the fixture's shared log and can run an action in the middle of a
 * poll. Device events count only once the devices are acquired, by a first poll or by an explicit
 * request. The service allows one instance at a time, so each one must be gone before the next is
 * made.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/devices/cInput.h"
#include "engine/kernel/cLogic.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/sEngineStartParams.h"
#include "engine/ui/cView.h"
#include "platform/ScriptedWindow.h"
#include "platform/input/ScanCodes.h"
#include "platform/input/ScriptedInputSource.h"
#include "tests/support/SdlEvents.h"

using Engine::cInput;
using Engine::iInput;
using platform::input::Device;
using platform::input::ScriptedInputSource;
namespace Code = Engine::InputCode;
namespace sdl = testing_sdl;

namespace
{

// One handler call as the tests see it.
struct Call
{
    // The letter keeps apart handlers that report the same number: a character 0x41 and a virtual
    // key 0x41 would otherwise compare equal in the log.
    char kind; // 'k' key, 'c' character, 'v' virtual key, 'm' mouse move, 'j' joystick
    int code;
    // Stays 0 for keys, characters and virtual keys, whose handlers are given no value.
    int value;
    // Comparing whole vectors of calls needs this, and it takes in all three fields, so a right
    // code with a wrong value still fails.
    bool operator==(const Call&) const = default;
};

// GoogleTest finds this by argument lookup, which is why it sits in the same namespace as Call. A
// failed comparison then prints entries such as k(257,0) instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Call& call)
{
    return out << call.kind << "(" << call.code << "," << call.value << ")";
}

// The owner of every handler the tests register: it logs its calls and may act on them.
struct InputProbe
{
    // Points at the fixture's log, shared by all probes of one test, so calls from different
    // handlers end up in one sequence whose order can be checked.
    std::vector<Call>* log = nullptr;
    int code = 0; // for key handlers, which are not told their code
    // Runs inside the handler call, while the service is still walking its handlers. Tests use it
    // to add or remove handlers or to declare an owner dead at that moment.
    std::function<void()> action;
    // Counts over the whole life of the probe. Unlike the log, it is not reset by pollLog().
    int calls = 0;
};

// The call is counted and logged before the action runs, so the log shows this handler ahead of
// anything the action brings about. The other probe handlers keep the same order.
void onKey(void* owner)
{
    auto* probe = static_cast<InputProbe*>(owner);
    ++probe->calls;
    probe->log->push_back({'k', probe->code, 0});
    if (probe->action)
        probe->action();
}

void onChar(int character, void* owner)
{
    auto* probe = static_cast<InputProbe*>(owner);
    ++probe->calls;
    probe->log->push_back({'c', character, 0});
    if (probe->action)
        probe->action();
}

void onVirtualKey(int key, void* owner)
{
    auto* probe = static_cast<InputProbe*>(owner);
    ++probe->calls;
    probe->log->push_back({'v', key, 0});
    if (probe->action)
        probe->action();
}

void onMouseMove(int code, int value, void* owner)
{
    auto* probe = static_cast<InputProbe*>(owner);
    ++probe->calls;
    probe->log->push_back({'m', code, value});
    if (probe->action)
        probe->action();
}

void onJoystick(int code, int value, void* owner)
{
    auto* probe = static_cast<InputProbe*>(owner);
    ++probe->calls;
    probe->log->push_back({'j', code, value});
    if (probe->action)
        probe->action();
}

// Handlers whose owner is null or a view count their calls here.
int g_plain_calls = 0;
// Ignores its owner, so it can be registered with null or with a view, neither of which could be
// cast to a probe. Tests that read the counter set it to zero first, because it is global and
// outlives a single test.
void countCall(void*)
{
    ++g_plain_calls;
}

// Owners the tests declare dead.
std::set<const void*> g_dead_owners;
// Treats each address as alive until a test puts it in the dead set. Null is never put there, so
// it passes too.
bool ownerAlive(const void* owner)
{
    return !g_dead_owners.count(owner);
}

class InputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The set holds bare addresses. A probe of a later test could be given the address of an
        // earlier dead one and be skipped without this.
        g_dead_owners.clear();
        // Probes are not views, so the check that is in place at the start would refuse them as
        // owners and their key handlers would stay silent. The previous check is kept for
        // TearDown().
        view_check = cInput::setOwnerCheck(&ownerAlive);
        auto scripted = std::make_unique<ScriptedInputSource>();
        // The raw pointer must be taken before the move, as ownership passes to the service. It is
        // valid only as long as that service lives.
        source = scripted.get();
        input = std::make_unique<cInput>(params, std::move(scripted));
    }

    void TearDown() override
    {
        // Ends the single instance, and with it the handlers that point at the probes, while the
        // probes still exist. The owner check is static and outlasts the service, so it has to be
        // put back by hand for the tests that follow.
        input.reset();
        cInput::setOwnerCheck(view_check);
    }

    // The first frame's poll acquires the devices; events count from then on.
    void start() { input->poll(); }

    // The returned pointer stays valid while more probes are added, since a deque does not move
    // its elements when it grows at the end. With a vector, owners already registered would
    // dangle.
    InputProbe* probe(int code = 0)
    {
        probes.push_back(InputProbe{&log, code, nullptr, 0});
        return &probes.back();
    }
    InputProbe* listenKey(int code)
    {
        InputProbe* p = probe(code);
        // The same code goes to the probe and to the service, so a logged 'k' entry names the set
        // that was called.
        input->addKeyHandler(code, &onKey, p);
        return p;
    }
    InputProbe* listenMove()
    {
        InputProbe* p = probe();
        input->addMouseMoveHandler(&onMouseMove, p);
        return p;
    }
    InputProbe* listenJoystick()
    {
        InputProbe* p = probe();
        input->addJoystickHandler(&onJoystick, p);
        return p;
    }

    // Only queues the event; handlers run at the next poll.
    void push(const SDL_Event& event) { source->push(event); }
    // Empties the log first, so the result holds the calls of exactly one poll. Tests that call
    // input->poll() directly leave the log growing and rely on the counters of the probes instead.
    std::vector<Call> pollLog()
    {
        log.clear();
        input->poll();
        return log;
    }

    sEngineStartParams params;
    ScriptedInputSource* source = nullptr;
    std::unique_ptr<cInput> input;
    std::deque<InputProbe> probes;
    std::vector<Call> log;
    cInput::OwnerCheck view_check = nullptr;
};

// ---- each code family reaches its handler set ------------------------------------------------

TEST_F(InputTest, KeysButtonsAndJoystickButtonsReachTheirCodesSetsThenTheAnyKeySet)
{
    // The number is the joystick's instance id; the button events below must carry the same 3 to
    // belong to this device.
    source->attachJoystick(3);
    start();
    // Press and release have separate codes. A key's release is its plain code and its press adds
    // 256, so Enter (28) gives 28 and 284. Mouse buttons release at 512 and press at 520 plus the
    // button, where right is 1 and middle is 2. Joystick buttons release at 1024 and press at 1056
    // plus the button, so button 31 gives 1055 and 1087.
    const struct
    {
        const char* label;
        SDL_Event event;
        int code;     // the set that must hear of it
        int opposite; // the same key's other direction: must stay silent
    } cases[] = {
        {"Esc pressed", sdl::keyDown(SDL_SCANCODE_ESCAPE), 257, 1},
        {"Esc released", sdl::keyUp(SDL_SCANCODE_ESCAPE), 1, 257},
        {"Enter pressed", sdl::keyDown(SDL_SCANCODE_RETURN), 256 + 28, 28},
        {"keypad Enter released", sdl::keyUp(SDL_SCANCODE_KP_ENTER), 156, 256 + 156},
        {"right Ctrl pressed", sdl::keyDown(SDL_SCANCODE_RCTRL), 256 + 157, 157},
        {"up arrow pressed", sdl::keyDown(SDL_SCANCODE_UP), 256 + 200, 200},
        {"right Alt released", sdl::keyUp(SDL_SCANCODE_RALT), 184, 440},
        {"left button pressed", sdl::mouseButton(SDL_BUTTON_LEFT, true), 520, 512},
        {"left button released", sdl::mouseButton(SDL_BUTTON_LEFT, false), 512, 520},
        {"right button pressed", sdl::mouseButton(SDL_BUTTON_RIGHT, true), 521, 513},
        {"middle button released", sdl::mouseButton(SDL_BUTTON_MIDDLE, false), 514, 522},
        {"side button pressed", sdl::mouseButton(SDL_BUTTON_X2, true), 524, 516},
        {"joystick button 0 pressed", sdl::joystickButton(3, 0, true), 1056, 1024},
        {"joystick button 0 released", sdl::joystickButton(3, 0, false), 1024, 1056},
        {"joystick button 31 pressed", sdl::joystickButton(3, 31, true), 1087, 1055},
        {"joystick button 5 released", sdl::joystickButton(3, 5, false), 1029, 1061},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.label);
        // The sets keep raw pointers to the probes, so the handlers are taken out before the
        // probes they point at are destroyed.
        input->clearAllKeyHandlers();
        probes.clear();
        listenKey(test.code);
        listenKey(test.opposite);
        listenKey(Code::kAnyKey);
        push(test.event);
        // Two entries prove three things: the code's own set is called, the any-key set follows
        // it, and the opposite direction adds nothing.
        EXPECT_EQ(pollLog(), (std::vector<Call>{{'k', test.code, 0}, {'k', Code::kAnyKey, 0}}));
    }
}

TEST_F(InputTest, MouseMovementGoesToTheMouseMoveHandlersOnly)
{
    start();
    // Codes 528, 529 and 530 stand for horizontal, vertical and wheel movement. Motions within a
    // frame are summed per axis and an axis with a sum of zero is not told: (3,1) and (4,-1) give
    // 7 and 0, hence one call. A wheel step counts 120, and a flipped wheel reverses the sign, so
    // -2 becomes 240.
    const struct
    {
        const char* label;
        std::vector<SDL_Event> events;
        std::vector<Call> calls;
    } cases[] = {
        {"both axes", {sdl::mouseMotion(5, -3)}, {{'m', 528, 5}, {'m', 529, -3}}},
        {"vertical only", {sdl::mouseMotion(0, 7)}, {{'m', 529, 7}}},
        {"motions add up", {sdl::mouseMotion(3, 1), sdl::mouseMotion(4, -1)}, {{'m', 528, 7}}},
        {"wheel away", {sdl::mouseWheel(1)}, {{'m', 530, 120}}},
        {"flipped wheel", {sdl::mouseWheel(-2, true)}, {{'m', 530, 240}}},
        {"everything",
         {sdl::mouseWheel(-1), sdl::mouseMotion(2, 2)},
         {{'m', 528, 2}, {'m', 529, 2}, {'m', 530, -120}}},
        {"nothing", {}, {}},
    };
    // Registered once for all cases, since each case is judged only by the calls of its own poll.
    listenMove();
    for (int code : {528, 529, 530})
        listenKey(code);
    // Movement must not count as a key. A call to this set or to one of the three codes above
    // would show up as an extra 'k' entry.
    listenKey(Code::kAnyKey);
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.label);
        for (const SDL_Event& event : test.events)
            push(event);
        EXPECT_EQ(pollLog(), test.calls);
    }
}

TEST_F(InputTest, JoystickPositionGoesToTheJoystickHandlersEveryPoll)
{
    source->attachJoystick(1);
    start();
    InputProbe* joystick = listenJoystick();
    listenKey(Code::kAnyKey);
    push(sdl::joystickAxis(1, 0, -32768));
    push(sdl::joystickAxis(1, 7, 1234));
    push(sdl::joystickHat(1, 2, SDL_HAT_RIGHT));

    std::vector<Call> expected;
    // All eight axes are told in each poll, even those at rest, as codes 1088 to 1095. Hats follow
    // from 1096, and only those that are pushed in some direction.
    for (int axis = 0; axis < 8; ++axis)
        expected.push_back({'j', 1088 + axis, axis == 0 ? -32768 : axis == 7 ? 1234 : 0});
    expected.push_back({'j', 1098, 9000}); // hat 2; the centred hats are not told
    EXPECT_EQ(pollLog(), expected);

    // Without any change the position is told again; a centred hat no longer.
    push(sdl::joystickHat(1, 2, SDL_HAT_CENTERED));
    // Drops the hat entry, which was appended last; the eight axis entries must come again with
    // their old values.
    expected.pop_back();
    EXPECT_EQ(pollLog(), expected);

    source->detachJoystick();
    EXPECT_FALSE(input->hasJoystick());
    EXPECT_TRUE(pollLog().empty());
    // The first poll made 9 calls (8 axes and 1 hat) and the second made 8. The poll after the
    // joystick was taken away added none.
    EXPECT_EQ(joystick->calls, 17);
}

// ---- order within one poll -------------------------------------------------------------------

TEST_F(InputTest, CharactersAndVirtualKeysComeFirstThenMovementThenKeysInEventOrder)
{
    source->attachJoystick(0);
    start();
    InputProbe* chars = probe();
    input->addCharHandler(&onChar, chars);
    InputProbe* keys = probe();
    input->addVirtualKeyHandler(&onVirtualKey, keys);
    listenMove();
    listenJoystick();
    for (int code : {257, 1058, 520, 512, 521, Code::kAnyKey})
        listenKey(code);

    // The right button is pushed before the joystick button, yet is expected after it: events keep
    // their order within a device, while the devices themselves are read in a fixed order.
    push(sdl::keyDown(SDL_SCANCODE_ESCAPE));
    push(sdl::mouseButton(SDL_BUTTON_RIGHT, true));
    push(sdl::joystickButton(0, 2, true));
    push(sdl::mouseMotion(1, 0));
    input->postPendingEvent();
    input->postMouseMove();
    input->pushChar(u'a');
    input->pushVirtualKey(0x41);

    // The posted mouse move arrives as a wheel code with value 0 and comes ahead of the real
    // motion. Both come before the joystick axes, which are appended below.
    std::vector<Call> expected = {{'c', 'a', 0}, {'v', 0x41, 0}, {'m', 530, 0}, {'m', 528, 1}};
    for (int axis = 0; axis < 8; ++axis)
        expected.push_back({'j', 1088 + axis, 0});
    // Keys after every device was read: keyboard, joystick buttons, the posted click, mouse buttons.
    for (int code : {257, 1058, 520, 512, 521})
    {
        // The any-key set is called straight after each single key, not once at the end of the
        // poll.
        expected.push_back({'k', code, 0});
        expected.push_back({'k', Code::kAnyKey, 0});
    }
    EXPECT_EQ(pollLog(), expected);
}

TEST_F(InputTest, EscapePressedAndReleasedInOneFrame)
{
    start();
    for (int code : {1, 257, Code::kAnyKey})
        listenKey(code);
    // Both directions fall between two polls. Each must still be told, in order, so a quick tap is
    // not lost as it would be if only the state at the end of the frame were compared.
    push(sdl::keyDown(SDL_SCANCODE_ESCAPE));
    push(sdl::keyUp(SDL_SCANCODE_ESCAPE));
    EXPECT_EQ(pollLog(), (std::vector<Call>{
                             {'k', 257, 0}, {'k', Code::kAnyKey, 0}, {'k', 1, 0}, {'k', Code::kAnyKey, 0}}));
}

// Enter pressed with Alt held is the window's shortcut (full screen): neither its press nor its
// release reaches the Enter handlers (a menu that closes on Enter stays), whichever key goes up first.
TEST_F(InputTest, AKeyPressedWithAltHeldBelongsToTheShortcut)
{
    // The choice is made when Enter goes down and holds until it comes up. In the third case Enter
    // was down before Alt, so its release is told although Alt is held by then. In the second case
    // Alt is already up at the release, which stays silent all the same. The last case shows that
    // a swallowed press does not affect the next one.
    const struct
    {
        const char* label;
        std::vector<SDL_Event> events;
        std::vector<Call> heard;
    } cases[] = {
        {"left Alt, Enter released first",
         {sdl::keyDown(SDL_SCANCODE_LALT), sdl::keyDown(SDL_SCANCODE_RETURN), sdl::keyUp(SDL_SCANCODE_RETURN),
          sdl::keyUp(SDL_SCANCODE_LALT)},
         {}},
        {"right Alt released first",
         {sdl::keyDown(SDL_SCANCODE_RALT), sdl::keyDown(SDL_SCANCODE_RETURN), sdl::keyUp(SDL_SCANCODE_RALT),
          sdl::keyUp(SDL_SCANCODE_RETURN)},
         {}},
        {"Enter held before Alt",
         {sdl::keyDown(SDL_SCANCODE_RETURN), sdl::keyDown(SDL_SCANCODE_LALT), sdl::keyUp(SDL_SCANCODE_RETURN),
          sdl::keyUp(SDL_SCANCODE_LALT)},
         {{'k', 256 + 28, 0}, {'k', 28, 0}}},
        {"Enter after the shortcut",
         {sdl::keyDown(SDL_SCANCODE_LALT), sdl::keyDown(SDL_SCANCODE_RETURN), sdl::keyUp(SDL_SCANCODE_RETURN),
          sdl::keyUp(SDL_SCANCODE_LALT), sdl::keyDown(SDL_SCANCODE_RETURN), sdl::keyUp(SDL_SCANCODE_RETURN)},
         {{'k', 256 + 28, 0}, {'k', 28, 0}}},
    };
    start();
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.label);
        input->clearAllKeyHandlers();
        probes.clear();
        listenKey(28);
        listenKey(256 + 28);
        for (const SDL_Event& event : test.events)
            push(event);
        EXPECT_EQ(pollLog(), test.heard);
    }
}

TEST_F(InputTest, EventsBeforeTheFirstPollAreNotSeen)
{
    listenKey(257);
    push(sdl::keyDown(SDL_SCANCODE_ESCAPE));
    // This poll is the one that acquires the keyboard. The press was queued before that, so it is
    // dropped rather than delivered late; the same press sent afterwards arrives.
    EXPECT_TRUE(pollLog().empty());
    push(sdl::keyDown(SDL_SCANCODE_ESCAPE));
    EXPECT_EQ(pollLog(), (std::vector<Call>{{'k', 257, 0}}));
}

TEST_F(InputTest, ActivationAcquiresBeforeTheFirstPoll)
{
    // With the devices acquired by hand, the very first poll already delivers the press, in
    // contrast to the test above.
    EXPECT_TRUE(input->acquireDevices());
    listenKey(257);
    push(sdl::keyDown(SDL_SCANCODE_ESCAPE));
    EXPECT_EQ(pollLog(), (std::vector<Call>{{'k', 257, 0}}));
}

// ---- posted events and the button swap -------------------------------------------------------

TEST_F(InputTest, PostedClickAndMoveArriveOnceWithoutAnyDevice)
{
    // start() is left out on purpose, as posted events must not depend on an acquired device.
    for (int code : {520, 512})
        listenKey(code);
    InputProbe* first = listenMove();
    InputProbe* second = listenMove();
    input->postPendingEvent();
    input->postMouseMove();
    // Even the first poll, with nothing acquired, delivers them.
    const auto calls = pollLog();
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 1);
    // One posted move reaches both move handlers, which makes two entries, and one posted click
    // makes a press and a release. The second entry is the other handler's copy of the first.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], (Call{'m', 530, 0}));
    EXPECT_EQ(calls[2], (Call{'k', 520, 0}));
    EXPECT_EQ(calls[3], (Call{'k', 512, 0}));
    // Posting is good for one delivery; the next poll must find nothing left.
    EXPECT_TRUE(pollLog().empty());
}

TEST_F(InputTest, SwappedButtonsTradeThePrimaryAndSecondaryCodes)
{
    // Set before the first poll, so the swap is in force for the events below.
    source->setButtonsSwapped(true);
    start();
    for (int code : {512, 513, 514, 520, 521, 522})
        listenKey(code);
    // Left and right trade places in both directions: a left press gives 521 instead of 520, and a
    // left release 513 instead of 512. The middle button keeps its code.
    const struct
    {
        SDL_Event event;
        int code;
    } cases[] = {
        {sdl::mouseButton(SDL_BUTTON_LEFT, true), 521},   {sdl::mouseButton(SDL_BUTTON_LEFT, false), 513},
        {sdl::mouseButton(SDL_BUTTON_RIGHT, true), 520},  {sdl::mouseButton(SDL_BUTTON_RIGHT, false), 512},
        {sdl::mouseButton(SDL_BUTTON_MIDDLE, true), 522},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.code);
        push(test.event);
        EXPECT_EQ(pollLog(), (std::vector<Call>{{'k', test.code, 0}}));
    }
    // A posted click is the primary button whatever the swap.
    input->postPendingEvent();
    EXPECT_EQ(pollLog(), (std::vector<Call>{{'k', 520, 0}, {'k', 512, 0}}));
}

// ---- queues ----------------------------------------------------------------------------------

TEST_F(InputTest, QueuesHoldTheFirst1024EntriesAndDropTheRest)
{
    InputProbe* chars = probe();
    input->addCharHandler(&onChar, chars);
    InputProbe* keys = probe();
    input->addVirtualKeyHandler(&onVirtualKey, keys);
    // One entry more than a queue holds. Characters and virtual keys are pushed in turn to show
    // that each queue has its own limit of 1024 and that neither takes room from the other.
    for (int i = 0; i < 1025; ++i)
    {
        input->pushChar(char16_t(0x100 + i));
        input->pushVirtualKey(0x1000 + i);
    }
    const auto calls = pollLog();
    // 1024 characters come first, then 1024 virtual keys, so index 1024 is the first virtual key.
    // The last entry of each kind is number 1023, which shows that the newest one was dropped and
    // not the oldest.
    ASSERT_EQ(calls.size(), 2048u);
    EXPECT_EQ(calls[0], (Call{'c', 0x100, 0}));
    EXPECT_EQ(calls[1023], (Call{'c', 0x100 + 1023, 0}));
    EXPECT_EQ(calls[1024], (Call{'v', 0x1000, 0}));
    EXPECT_EQ(calls[2047], (Call{'v', 0x1000 + 1023, 0}));
    // The queues are empty again and take new entries.
    input->pushChar(u'x');
    EXPECT_EQ(pollLog(), (std::vector<Call>{{'c', 'x', 0}}));
}

TEST_F(InputTest, EntriesNobodyListensToAreDiscarded)
{
    input->pushChar(u'a');
    input->pushVirtualKey(0x41);
    // Empties both queues though there is no handler. Otherwise a handler registered later, such
    // as that of a text field just opened, would receive old input.
    input->poll();
    InputProbe* chars = probe();
    input->addCharHandler(&onChar, chars);
    InputProbe* keys = probe();
    input->addVirtualKeyHandler(&onVirtualKey, keys);
    EXPECT_TRUE(pollLog().empty());
}

// ---- handler sets changed while they are walked ----------------------------------------------

// How to register a probe in one set, take it out, and make the set's handlers run once.
struct SetKind
{
    const char* label;
    // Tells whether the probe was newly registered.
    std::function<bool(cInput&, InputProbe*)> add;
    // Returns how many handlers were taken out.
    std::function<int(cInput&, InputProbe*)> remove;
    // Prepares input but does not poll. It is given both the service and the source because
    // characters and virtual keys enter through the service, and the other kinds through the
    // source.
    std::function<void(cInput&, ScriptedInputSource&)> trigger;
};

std::vector<SetKind> setKinds()
{
    // The tests below run over this table, so each kind of set is held to the same rules when it
    // changes during a walk. The joystick's trigger is empty because its position is told in each
    // poll anyway, and it therefore needs an attached joystick.
    return {
        {"key", [](cInput& in, InputProbe* p) { return in.addKeyHandler(257, &onKey, p); },
         [](cInput& in, InputProbe* p) { return in.removeKeyHandler(257, &onKey, p); },
         [](cInput&, ScriptedInputSource& src) { src.push(sdl::keyDown(SDL_SCANCODE_ESCAPE)); }},
        {"any key", [](cInput& in, InputProbe* p) { return in.addKeyHandler(Code::kAnyKey, &onKey, p); },
         [](cInput& in, InputProbe* p) { return in.removeKeyHandler(Code::kAnyKey, &onKey, p); },
         [](cInput&, ScriptedInputSource& src) { src.push(sdl::mouseButton(SDL_BUTTON_LEFT, true)); }},
        {"character", [](cInput& in, InputProbe* p) { return in.addCharHandler(&onChar, p); },
         [](cInput& in, InputProbe* p) { return in.removeCharHandler(&onChar, p); },
         [](cInput& in, ScriptedInputSource&) { in.pushChar(u'z'); }},
        {"virtual key", [](cInput& in, InputProbe* p) { return in.addVirtualKeyHandler(&onVirtualKey, p); },
         [](cInput& in, InputProbe* p) { return in.removeVirtualKeyHandler(&onVirtualKey, p); },
         [](cInput& in, ScriptedInputSource&) { in.pushVirtualKey(0x20); }},
        {"mouse move", [](cInput& in, InputProbe* p) { return in.addMouseMoveHandler(&onMouseMove, p); },
         [](cInput& in, InputProbe* p) { return in.removeMouseMoveHandler(&onMouseMove, p); },
         [](cInput&, ScriptedInputSource& src) { src.push(sdl::mouseMotion(1, 0)); }},
        {"joystick", [](cInput& in, InputProbe* p) { return in.addJoystickHandler(&onJoystick, p); },
         [](cInput& in, InputProbe* p) { return in.removeJoystickHandler(&onJoystick, p); },
         [](cInput&, ScriptedInputSource&) {}},
    };
}

TEST_F(InputTest, AHandlerThatRemovesItselfLeavesTheOthersCalled)
{
    source->attachJoystick(0);
    start();
    for (const SetKind& kind : setKinds())
    {
        SCOPED_TRACE(kind.label);
        InputProbe* leaving = probe();
        InputProbe* staying = probe();
        // The probe pointer is captured by value and the rest by reference, including the loop's
        // current kind. The action is therefore usable only within this round, and no handler may
        // stay registered beyond it.
        leaving->action = [&, leaving] { kind.remove(*input, leaving); };
        ASSERT_TRUE(kind.add(*input, leaving));
        ASSERT_TRUE(kind.add(*input, staying));

        kind.trigger(*input, *source);
        input->poll();
        // Gone after its first call; the joystick tells each handler of all eight axes.
        EXPECT_EQ(leaving->calls, 1);
        // The joystick is told of axes one by one, so its handler is called eight times in a poll.
        // The handler that leaves must still stop after the first axis.
        const int per_poll = staying->calls;
        EXPECT_EQ(per_poll, kind.label == std::string("joystick") ? 8 : 1);

        kind.trigger(*input, *source);
        input->poll();
        EXPECT_EQ(leaving->calls, 1);
        EXPECT_EQ(staying->calls, 2 * per_poll);
        // The other handler has already removed itself, so this leaves the set empty for the next
        // kind.
        kind.remove(*input, staying);
    }
}

TEST_F(InputTest, AHandlerRemovedByAnotherIsNotCalledAfterwards)
{
    source->attachJoystick(0);
    start();
    for (const SetKind& kind : setKinds())
    {
        SCOPED_TRACE(kind.label);
        // Whichever runs first removes the other.
        InputProbe* a = probe();
        InputProbe* b = probe();
        a->action = [&, b] { kind.remove(*input, b); };
        b->action = [&, a] { kind.remove(*input, a); };
        kind.add(*input, a);
        kind.add(*input, b);

        kind.trigger(*input, *source);
        input->poll();
        // Exactly one of the two may have run. The test does not say which, so the order of
        // handlers within a set is left open.
        EXPECT_EQ((a->calls > 0) + (b->calls > 0), 1);
        // One of these two calls finds nothing, which is allowed: removing an absent handler
        // returns 0.
        kind.remove(*input, a);
        kind.remove(*input, b);
    }
}

TEST_F(InputTest, AHandlerAddedDuringTheWalkIsFirstCalledForTheNextInput)
{
    source->attachJoystick(0);
    start();
    for (const SetKind& kind : setKinds())
    {
        SCOPED_TRACE(kind.label);
        InputProbe* adder = probe();
        InputProbe* added = probe();
        // For the joystick this runs once per axis. The repeats are harmless, as a pair that is
        // already registered is refused.
        adder->action = [&, added] { kind.add(*input, added); };
        kind.add(*input, adder);

        kind.trigger(*input, *source);
        input->poll();
        EXPECT_GE(adder->calls, 1);
        // For the joystick, too, the new handler hears nothing for the rest of this poll, although
        // further axes are told after it was added.
        EXPECT_EQ(added->calls, 0);

        kind.trigger(*input, *source);
        input->poll();
        EXPECT_GE(added->calls, 1);
        kind.remove(*input, adder);
        kind.remove(*input, added);
    }
}

TEST_F(InputTest, AKeyHandlerRemovedByAnEarlierEventOfTheSameFrameIsNotCalled)
{
    start();
    InputProbe* release = listenKey(1);
    InputProbe* press = listenKey(257);
    // Both events are already queued when this runs. The release handler must still stay silent,
    // so its set has to be looked at when the release is dispatched and not when the poll begins.
    press->action = [&] { input->removeKeyHandler(1, &onKey, release); };
    push(sdl::keyDown(SDL_SCANCODE_ESCAPE));
    push(sdl::keyUp(SDL_SCANCODE_ESCAPE));
    input->poll();
    EXPECT_EQ(press->calls, 1);
    EXPECT_EQ(release->calls, 0);
}

// ---- owners ----------------------------------------------------------------------------------

TEST_F(InputTest, KeyHandlersOfDeadOwnersAreSkippedAndNullOwnersAlwaysCalled)
{
    start();
    g_plain_calls = 0;
    InputProbe* release = listenKey(1);
    InputProbe* press = listenKey(257);
    // The press handler "deletes" the owner of the release handler between event and call.
    press->action = [&] { g_dead_owners.insert(release); };
    // Shares the code with the dead owner's handler, which shows that skipping one handler does
    // not end the walk of its set.
    input->addKeyHandler(1, &countCall, nullptr);
    push(sdl::keyDown(SDL_SCANCODE_ESCAPE));
    push(sdl::keyUp(SDL_SCANCODE_ESCAPE));
    input->poll();
    EXPECT_EQ(press->calls, 1);
    EXPECT_EQ(release->calls, 0);
    EXPECT_EQ(g_plain_calls, 1);
}

// The check in place at the start asks the view registry.
TEST_F(InputTest, TheStartingOwnerCheckAsksTheViewRegistry)
{
    // Undoes the replacement made in SetUp(), so this test runs with the check that was in place
    // before it.
    cInput::setOwnerCheck(view_check);
    start();
    g_plain_calls = 0;
    auto live = std::make_unique<Engine::cView>();
    auto doomed = std::make_unique<Engine::cView>();
    // The owner travels as a void pointer, which loses its type. The cast makes plain that the
    // address handed over is that of the cView itself.
    input->addKeyHandler(257, &countCall, static_cast<Engine::cView*>(live.get()));
    input->addKeyHandler(257, &countCall, static_cast<Engine::cView*>(doomed.get()));
    listenKey(Code::kAnyKey); // a probe is no view: never called
    push(sdl::keyDown(SDL_SCANCODE_ESCAPE));
    // The view dies after the press was queued and before it is dispatched. Only the handler of
    // the living view may count, hence the 1 below.
    doomed.reset();
    input->poll();
    EXPECT_EQ(g_plain_calls, 1);
    EXPECT_TRUE(log.empty());
}

// ---- lost devices ----------------------------------------------------------------------------

TEST_F(InputTest, ALostDeviceIsTakenBackWhileTheWindowIsActive)
{
    source->attachJoystick(0);
    start();
    const struct
    {
        const char* label;
        Device device;
        SDL_Event event;
        int code;
    } cases[] = {
        {"keyboard", Device::Keyboard, sdl::keyDown(SDL_SCANCODE_A), 256 + 30},
        {"mouse", Device::Mouse, sdl::mouseButton(SDL_BUTTON_LEFT, true), 520},
        {"joystick", Device::Joystick, sdl::joystickButton(0, 1, true), 1057},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.label);
        // Keeps the handler of the previous device from adding its calls to this case.
        input->clearAllKeyHandlers();
        listenKey(test.code);
        source->devices().loseDevice(test.device);
        push(test.event); // taken away: not buffered
        // Takes the device back without delivering the press pushed while it was away. The single
        // call expected below shows this, since two presses were pushed.
        EXPECT_NO_THROW(input->poll());
        EXPECT_TRUE(source->devices().isAcquired(test.device));
        push(test.event);
        EXPECT_EQ(pollLog(), (std::vector<Call>{{'k', test.code, 0}}));
    }
}

TEST_F(InputTest, AFocusLostWithoutDeactivationIsNotFatal)
{
    start();
    listenKey(256 + 30);
    listenMove();
    // Here the window loses the focus but nobody tells the service to let go, so the poll tries to
    // take the keyboard back and fails. That failure has to be borne quietly.
    push(sdl::focus(false));
    EXPECT_NO_THROW(input->poll());
    EXPECT_FALSE(source->devices().isAcquired(Device::Keyboard)); // nobody may have it without focus
    push(sdl::focus(true));
    // Acquires the devices again. The events below are pushed after it because earlier ones would
    // not be buffered.
    input->poll();
    push(sdl::keyDown(SDL_SCANCODE_A));
    push(sdl::mouseMotion(2, 0));
    EXPECT_EQ(pollLog(), (std::vector<Call>{{'m', 528, 2}, {'k', 256 + 30, 0}}));
}

TEST_F(InputTest, AnInactiveWindowLeavesTheDevicesAlone)
{
    start();
    listenKey(256 + 30);
    // An explicit release differs from a loss: polls leave the devices alone until
    // acquireDevices() is called. The press pushed in between is lost for good and is not told
    // after the return.
    EXPECT_TRUE(input->unacquireDevices());
    EXPECT_FALSE(source->devices().isAcquired(Device::Keyboard));
    input->poll();
    EXPECT_FALSE(source->devices().isAcquired(Device::Keyboard));
    push(sdl::keyDown(SDL_SCANCODE_A));
    EXPECT_TRUE(pollLog().empty());

    EXPECT_TRUE(input->acquireDevices());
    push(sdl::keyDown(SDL_SCANCODE_A));
    EXPECT_EQ(pollLog(), (std::vector<Call>{{'k', 256 + 30, 0}}));
}

TEST_F(InputTest, AcquisitionFailsWithoutTheFocus)
{
    source->devices().setFocus(false);
    // Reports the failure through its result, not by an exception, and a later attempt may
    // succeed.
    EXPECT_FALSE(input->acquireDevices());
    source->devices().setFocus(true);
    EXPECT_TRUE(input->acquireDevices());
}

// ---- registering -----------------------------------------------------------------------------

TEST_F(InputTest, EachPairIsHeldOnce)
{
    // Only the address matters: nothing is polled here, so the handlers never run and never cast
    // it to a probe.
    int owner = 0;
    EXPECT_TRUE(input->addKeyHandler(28, &onKey, &owner));
    EXPECT_FALSE(input->addKeyHandler(28, &onKey, &owner));
    // Handler and owner together make the identity, so the same function with another owner is a
    // new entry, and null counts as an owner of its own. The same pair under another code is new
    // as well. Code 28 thus ends with two entries.
    EXPECT_TRUE(input->addKeyHandler(28, &onKey, nullptr));
    EXPECT_TRUE(input->addKeyHandler(29, &onKey, &owner));
    EXPECT_FALSE(input->addKeyHandler(28, nullptr, &owner));
    EXPECT_EQ(input->keyHandlerCount(28), 2u);

    EXPECT_EQ(input->removeKeyHandler(28, &onKey, &owner), 1);
    // A second removal finds nothing and returns 0, so callers may remove without asking first.
    // The set of code 29 is untouched by any of this.
    EXPECT_EQ(input->removeKeyHandler(28, &onKey, &owner), 0);
    EXPECT_EQ(input->removeKeyHandler(28, nullptr, nullptr), 0);
    EXPECT_EQ(input->keyHandlerCount(29), 1u);

    EXPECT_TRUE(input->addCharHandler(&onChar, &owner));
    EXPECT_FALSE(input->addCharHandler(&onChar, &owner));
    EXPECT_EQ(input->removeCharHandler(&onChar, &owner), 1);
    EXPECT_TRUE(input->addMouseMoveHandler(&onMouseMove, &owner));
    EXPECT_FALSE(input->addMouseMoveHandler(&onMouseMove, &owner));
    EXPECT_EQ(input->removeMouseMoveHandler(&onMouseMove, &owner), 1);
    EXPECT_TRUE(input->addJoystickHandler(&onJoystick, &owner));
    EXPECT_EQ(input->removeJoystickHandler(&onJoystick, &owner), 1);
    EXPECT_EQ(input->removeJoystickHandler(&onJoystick, &owner), 0);
}

TEST_F(InputTest, CodesOutsideTheTableAreRefused)
{
    int owner = 0;
    // The valid codes run from 0 to kCount - 1, so the cases are just below, just above and far
    // beyond. Adding is refused, removing finds nothing, and clearing must simply return.
    for (int code : {-1, Code::kCount, 5000})
    {
        SCOPED_TRACE(code);
        EXPECT_FALSE(input->addKeyHandler(code, &onKey, &owner));
        EXPECT_EQ(input->removeKeyHandler(code, &onKey, &owner), 0);
        input->clearKeyHandlers(code);
    }
    EXPECT_TRUE(input->addKeyHandler(Code::kAnyKey, &onKey, &owner));
}

TEST_F(InputTest, ClearingEmptiesOnlyItsOwnSets)
{
    start();
    listenKey(257);
    InputProbe* other = listenKey(1);
    InputProbe* chars = probe();
    input->addCharHandler(&onChar, chars);
    InputProbe* keys = probe();
    input->addVirtualKeyHandler(&onVirtualKey, keys);

    // Takes out the Esc press (257) and the characters. The Esc release (1) and the virtual keys
    // must go on working, which the two expected calls show.
    input->clearKeyHandlers(257);
    input->clearCharHandlers();
    push(sdl::keyDown(SDL_SCANCODE_ESCAPE));
    push(sdl::keyUp(SDL_SCANCODE_ESCAPE));
    input->pushChar(u'a');
    input->pushVirtualKey(0x41);
    EXPECT_EQ(pollLog(), (std::vector<Call>{{'v', 0x41, 0}, {'k', 1, 0}}));

    input->clearVirtualKeyHandlers();
    input->clearAllKeyHandlers();
    input->pushVirtualKey(0x41);
    push(sdl::keyUp(SDL_SCANCODE_ESCAPE));
    EXPECT_TRUE(pollLog().empty());
    // The one call comes from the first poll; after clearAllKeyHandlers() the second release no
    // longer reaches it.
    EXPECT_EQ(other->calls, 1);
}

// ---- key state and names ---------------------------------------------------------------------

TEST_F(InputTest, KeyStateIsOneSnapshotPerFrame)
{
    EXPECT_FALSE(input->isKeyDown(0x1E)); // not acquired: every key up
    input->poll();
    push(sdl::keyDown(SDL_SCANCODE_A));
    // The state is taken at the first question after a poll, so a key pressed between the poll and
    // that question is seen.
    EXPECT_TRUE(input->isKeyDown(0x1E));
    push(sdl::keyDown(SDL_SCANCODE_UP));
    // The question above has already fixed this frame's state, so code that asks about several
    // keys gets answers from one moment. The next poll lets a new state be taken.
    EXPECT_FALSE(input->isKeyDown(0xC8)); // pressed after this frame's first look
    input->poll();
    EXPECT_TRUE(input->isKeyDown(0xC8));
    push(sdl::keyUp(SDL_SCANCODE_A));
    input->poll();
    EXPECT_FALSE(input->isKeyDown(0x1E));
    EXPECT_TRUE(input->isKeyDown(0xC8));
    EXPECT_FALSE(input->isKeyDown(-1));
    // Only plain key codes are accepted. Up (0xC8) is held at this point, yet its press code 456
    // is out of range and reads as not down.
    EXPECT_FALSE(input->isKeyDown(256 + 0xC8));
}

TEST_F(InputTest, KeysHaveTheirNames)
{
    // Samples across the table, with the gaps and the edges: 0, 84, 238 and 255 have no name.
    // Press codes, the any-key code and negative codes give an empty string too, so a name is
    // asked for with the plain key code.
    const struct
    {
        int code;
        const char* name;
    } cases[] = {
        {1, "Esc"},
        {11, "0"},
        {14, "Back"},
        {28, "Enter"},
        {29, "L Ctr"},
        {41, "`"},
        {43, "\\"},
        {56, "L Menu"},
        {57, "Space"},
        {68, "F10"},
        {70, "Scrol"},
        {83, "NumPad ."},
        {86, "OEM_102"},
        {88, "F12"},
        {102, "F15"},
        {156, "NumPad Enter"},
        {157, "R Ctr"},
        {179, "NumPad ."},
        {183, "SYSRQ"},
        {184, "R Alt"},
        {200, "Up"},
        {211, "Delete"},
        {227, "Wake"},
        {237, "MediaSelect"},
        // no name
        {0, ""},
        {84, ""},
        {238, ""},
        {255, ""},
        {256 + 28, ""},
        {300, ""},
        {Code::kAnyKey, ""},
        {-1, ""},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.code);
        EXPECT_EQ(input->getKeyName(test.code), test.name);
    }
    // Guards the rows not listed above: a name added or lost anywhere changes the total. The range
    // reaches 511, so it also covers the press codes, which add nothing.
    int named = 0;
    for (int code = 0; code < 512; ++code)
        named += !input->getKeyName(code).empty();
    EXPECT_EQ(named, 144);
}

TEST_F(InputTest, KeyNamesMatchTheKeysThatProduceTheCodes)
{
    using platform::input::keyCodeFromSdlScancode;
    // SDL numbers the letters in a row, so the step is made on SDL's side and then translated. The
    // engine's codes follow the layout of the keyboard and cannot be counted through like this.
    for (int letter = 0; letter < 26; ++letter)
        EXPECT_EQ(input->getKeyName(keyCodeFromSdlScancode(SDL_SCANCODE_A + letter)),
                  std::string(1, char('A' + letter)));
    // Runs from 1 to 9 only, because SDL places 0 after 9. The name of 0 is checked by its code in
    // the test above.
    for (int digit = 0; digit < 9; ++digit)
        EXPECT_EQ(input->getKeyName(keyCodeFromSdlScancode(SDL_SCANCODE_1 + digit)),
                  std::string(1, char('1' + digit)));
    // Stops at F12, the last one in this run of SDL's numbering; F13 and later lie elsewhere.
    for (int f = 0; f < 12; ++f)
        EXPECT_EQ(input->getKeyName(keyCodeFromSdlScancode(SDL_SCANCODE_F1 + f)),
                  "F" + std::to_string(f + 1));
    // Keys whose names follow no pattern. The two Alt keys differ: left is "L Menu" and right is
    // "R Alt", while plain "Menu" is the application key.
    const struct
    {
        SDL_Scancode sdl;
        const char* name;
    } others[] = {
        {SDL_SCANCODE_KP_7, "NumPad 7"},       {SDL_SCANCODE_KP_0, "NumPad 0"},
        {SDL_SCANCODE_KP_MINUS, "NumPad -"},   {SDL_SCANCODE_KP_ENTER, "NumPad Enter"},
        {SDL_SCANCODE_KP_DIVIDE, "NumPad /"},  {SDL_SCANCODE_RCTRL, "R Ctr"},
        {SDL_SCANCODE_LALT, "L Menu"},         {SDL_SCANCODE_RALT, "R Alt"},
        {SDL_SCANCODE_LEFT, "Left"},           {SDL_SCANCODE_PAGEDOWN, "PgDn"},
        {SDL_SCANCODE_PRINTSCREEN, "SYSRQ"},   {SDL_SCANCODE_PAUSE, "Pause"},
        {SDL_SCANCODE_SEMICOLON, ";"},         {SDL_SCANCODE_APOSTROPHE, "'"},
        {SDL_SCANCODE_LGUI, "L Win"},          {SDL_SCANCODE_APPLICATION, "Menu"},
        {SDL_SCANCODE_AUDIOPLAY, "PlayPause"},
    };
    for (const auto& other : others)
        EXPECT_EQ(input->getKeyName(keyCodeFromSdlScancode(other.sdl)), other.name)
            << SDL_GetScancodeName(other.sdl);
}

// ---- exclusive modes and cursors -------------------------------------------------------------

TEST_F(InputTest, ExclusiveMouseChangesTheLevelOutsideAcquisitionAndTakesTheMouseBack)
{
    start();
    EXPECT_FALSE(input->isMouseExclusive());
    input->setMouseExclusive(true);
    EXPECT_TRUE(input->isMouseExclusive());
    EXPECT_TRUE(source->isExclusive(Device::Mouse));
    // The mouse was acquired by start(), so it has to be released before the level changes and
    // taken again afterwards. The check below covers the second half; without it the mouse would
    // stay dead until something acquired it.
    EXPECT_FALSE(source->changedWhileAcquired());
    EXPECT_TRUE(source->devices().isAcquired(Device::Mouse));
    input->setMouseExclusive(false);
    EXPECT_FALSE(source->isExclusive(Device::Mouse));
}

TEST_F(InputTest, ExclusiveJoystickNeedsAJoystick)
{
    // Without a joystick the request changes nothing, neither the flag the service reports nor the
    // device.
    input->setJoystickExclusive(true);
    EXPECT_FALSE(input->isJoystickExclusive());
    EXPECT_FALSE(source->isExclusive(Device::Joystick));

    source->attachJoystick(0);
    EXPECT_TRUE(input->hasJoystick());
    input->setJoystickExclusive(true);
    EXPECT_TRUE(input->isJoystickExclusive());
    EXPECT_TRUE(source->isExclusive(Device::Joystick));
}

TEST_F(InputTest, CursorIsSetOnceAndRestoredToTheDesktopsOwn)
{
    // The fixture's service must go first, as a second one cannot be made beside it. Its source
    // goes with it, so the pointer is cleared as well.
    input.reset();
    source = nullptr;
    auto scripted = std::make_unique<ScriptedInputSource>();
    // Cursors are opaque pointers here, so the addresses of two local variables serve as distinct
    // handles.
    int desktop_cursor = 0, game_cursor = 0;
    // Set before the service is made, so that the desktop's cursor is already in place when the
    // service starts and can be given back later.
    scripted->setSystemCursor(&desktop_cursor);
    ScriptedInputSource* watched = scripted.get();
    input = std::make_unique<cInput>(params, std::move(scripted));
    // Counted from here so that changes made during construction do not matter. Setting the same
    // cursor twice may then add only one.
    const int changes = watched->cursorChanges();

    EXPECT_EQ(input->getCursor(), nullptr);
    input->setCursor(&game_cursor);
    input->setCursor(&game_cursor);
    EXPECT_EQ(input->getCursor(), &game_cursor);
    EXPECT_EQ(watched->systemCursor(), &game_cursor);
    EXPECT_EQ(watched->cursorChanges(), changes + 1);
    input->restoreCursor();
    // After the restore the service reports the desktop's cursor, not null as it did before the
    // first setCursor().
    EXPECT_EQ(input->getCursor(), &desktop_cursor);
    EXPECT_EQ(watched->systemCursor(), &desktop_cursor);
}

// ---- the service -----------------------------------------------------------------------------

TEST_F(InputTest, IsASingleService)
{
    EXPECT_EQ(iInput::getInstance(), input.get());
    try
    {
        cInput second(params, std::make_unique<ScriptedInputSource>());
        FAIL() << "a second input service was made";
    }
    catch (const char* text)
    {
        // The second constructor throws a plain string literal, so the handler must catch const
        // char*; a handler for std::exception would not match.
        EXPECT_STREQ(text, "Object already exist.");
    }
    // The failed attempt must not have cleared or replaced the registered instance.
    EXPECT_EQ(iInput::getInstance(), input.get());
}

// Uses no fixture, because InputTest would already hold the single instance.
TEST(InputService, TakesTheSourceThatFitsTheWindow)
{
    // Declared before the service, so it is destroyed after it and the pointer in params stays
    // valid for the service's whole life.
    platform::ScriptedWindow window;
    sEngineStartParams params;
    params.window = &window;
    cInput input(params);
    EXPECT_NE(dynamic_cast<ScriptedInputSource*>(&input.source()), nullptr);
}

TEST(InputService, NeedsAWindowOrASource)
{
    sEngineStartParams params;
    try
    {
        cInput input(params);
        FAIL() << "made without a window";
    }
    catch (const Engine::cString& error)
    {
        // This failure is thrown as an engine string, unlike the plain literal thrown for a second
        // instance, so code that handles both needs two handlers.
        EXPECT_EQ(error.narrow(), "The input service needs a window.");
    }
    // A constructor that fails must leave no instance registered, or a later attempt with a window
    // would be refused.
    EXPECT_EQ(iInput::getInstance(), nullptr);
}

TEST_F(InputTest, TheLogicSilencesAltAndPrintScreenWhileItLives)
{
    // Presses and releases of left Alt (56) and right Alt (184), and for Print Screen only the
    // release (183).
    const int codes[] = {256 + 56, 256 + 184, 56, 184, 183};
    {
        // The inner scope sets the lifetime: the handlers appear when the logic is made and must
        // be gone when it is destroyed, while the service lives on.
        Engine::cLogic logic;
        for (int code : codes)
            EXPECT_EQ(input->keyHandlerCount(code), 1u) << code;
        start();
        // One press and one release, so that two of the handlers just counted are really run by
        // the poll.
        push(sdl::keyDown(SDL_SCANCODE_LALT));
        push(sdl::keyUp(SDL_SCANCODE_RALT));
        EXPECT_NO_THROW(input->poll());
    }
    for (int code : codes)
        EXPECT_EQ(input->keyHandlerCount(code), 0u) << code;
}

} // namespace
