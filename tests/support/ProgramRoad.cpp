/*
 * Builds a private copy of the game's data, hands the engine a scripted window and a fake clock,
 * then plays by feeding the input devices and running logic frames. The files the engine starts
 * from must be copied first, and params() must come before any mouse method, because it sets the
 * window whose cursor they move. Queued input is read only when a frame runs: the mouse methods
 * and type() run that frame themselves, while pressKey and holdKey leave it to the caller. Engine
 * singletons are looked up at each use, so the static helpers can also be called while no engine
 * exists.
 */
#include "tests/support/ProgramRoad.h"

#include <algorithm>
#include <cmath>

#include "app/Program.h"
#include "engine/devices/cInput.h"
#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/graphics/cTexture.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iFileManager.h"
#include "engine/kernel/iLogic.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iTime.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cControl.h"
#include "engine/ui/cNewProfile.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cViewRegistry.h"
#include "game/play/cGame.h"
#include "game/screens/cGameMenu.h"
#include "game/screens/cMainMenu.h"
#include "game/screens/cPreload.h"
#include "game/awards/cAwardManager.h"
#include "game/awards/cAwardPanel.h"
#include "game/awards/cAwards.h"
#include "platform/Paths.h"
#include "platform/ScriptedWindow.h"
#include "platform/gpu/RecordingDevice.h"
#include "tests/support/TutorialSwitch.h"

namespace test
{

namespace fs = std::filesystem;

ProgramRoad::ProgramRoad()
{
    fs::create_directories(dataFolder());
    // The engine finds its data folder relative to the program's folder.
    const fs::path program_folder = fs::path(platform::programFilePath()).parent_path();
    // Kept in a member because params() hands out its c_str(): the text must live as long as the
    // start parameters are in use.
    m_data_folder = fs::relative(dataFolder(), program_folder).string();
}

ProgramRoad::~ProgramRoad() = default;

void ProgramRoad::copyData(const std::string& name)
{
    const fs::path from = fs::path(FARM_DATA_DIR) / name;
    const fs::path to = dataFolder() / name;
    // Copying a single file does not create the folders above it: "sys/constants.xml" needs
    // Data/sys to be there first.
    fs::create_directories(to.parent_path());
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void ProgramRoad::copyEngineData()
{
    copyData("sys/constants.xml");
    copyData("sys/settings.xml");
    copyData("sys/strings.xml");
    // Tests play without the tutorial's holds unless they switch it on (switchTutorialOnIn).
    switchTutorialOffIn(dataFolder());
}

std::filesystem::path ProgramRoad::userFile(const std::string& name)
{
    // Without an engine there is no user folder to ask for, and the name comes back unchanged as a
    // relative path.
    const Engine::iFileManager* files = Engine::iFileManager::getInstance();
    return files ? fs::path(wideToUtf8(files->getUserFolder())) / name : fs::path(name);
}

void ProgramRoad::copyShippedData()
{
    fs::copy(fs::path(FARM_DATA_DIR), dataFolder(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Tests play without the tutorial's holds unless they switch it on (switchTutorialOnIn).
    switchTutorialOffIn(dataFolder());
}

sEngineStartParams& ProgramRoad::params(platform::ScriptedWindow* window)
{
    // Start parameters begin afresh on each call, but the fake clock is the same object
    // throughout, so its time carries on.
    m_params = sEngineStartParams();
    m_window = window ? window : new platform::ScriptedWindow;
    // A road reads at most the last frame drawn; a log of every frame would make a long road's frames
    // slower and slower and fill the memory.
    m_window->setDrawLogLatestFrameOnly(true);
    m_params.window = m_window;
    m_params.data_folder = m_data_folder.c_str();
    m_params.single_instance = 0;
    m_params.clock = &m_clock;
    return m_params;
}

void ProgramRoad::frame()
{
    if (Engine::iLogic* logic = Engine::iLogic::getInstance())
        logic->frame();
}

void ProgramRoad::runSeconds(float seconds)
{
    const Engine::iTime* clock = Engine::iTime::getInstance();
    if (!clock)
        return;
    // The end is a time on the engine's clock, so the last frame may overshoot it, and zero or
    // negative seconds run no frame. The frame cap ends the loop if the clock stands still.
    const float end = clock->getTime() + seconds;
    for (int frames = 0; frames < 1000000 && clock->getTime() < end; ++frames)
        frame();
}

namespace
{

// The devices behind the engine's input, mouse as well as keys. Null without an engine or with
// another kind of input; callers then drop the event, though the mouse methods still run their
// frames.
platform::input::InputDevices* keyboard()
{
    auto* input = dynamic_cast<Engine::cInput*>(Engine::iInput::getInstance());
    return input ? &input->source().devices() : nullptr;
}

} // namespace

float ProgramRoad::now()
{
    const Engine::iTime* clock = Engine::iTime::getInstance();
    return clock ? clock->getTime() : 0.0f;
}

void ProgramRoad::forgetDrawnFrames()
{
    if (auto* graphics = dynamic_cast<Engine::cGraphics*>(Engine::iGraphics::getInstance()))
        if (auto* device = dynamic_cast<platform::gpu::RecordingDevice*>(&graphics->getDevice()))
            device->clearLog();
}

void ProgramRoad::skipSplash()
{
    constexpr int kSpace = 57;
    // Each round waits until the logo has faded in and moved past stage 0, then sends one key. The
    // bound of four rounds and the 5 second waits keep a splash that ignores the key from holding
    // the test forever.
    for (int logos = 0; logos < 4 && currentSplash(); ++logos)
    {
        runUntil(
            []
            {
                cPreload* splash = currentSplash();
                return !splash || (!splash->isFading() && splash->getStage() > 0);
            },
            5.0f);
        pressKey(kSpace);
        frame();
    }
    // The last key may only start the splash's way out, so its end is waited for separately.
    runUntil([] { return currentSplash() == nullptr; }, 5.0f);
}

cMainMenu* ProgramRoad::createFirstPlayer(const std::wstring& name)
{
    constexpr int kEnter = 28;
    skipSplash();
    if (!waitForScreen<Engine::cNewProfile>())
        return nullptr;
    // type() runs a frame of its own, so the name has been read before Enter is queued; pressKey
    // runs none, hence the frame after it.
    type(name);
    pressKey(kEnter);
    frame();
    return waitForScreen<cMainMenu>();
}

bool ProgramRoad::startGame()
{
    if (!clickElement("UI/MainMenu.xml", "StartButton"))
        return false;
    return runUntil([] { return cGame::getInstance() != nullptr; });
}

// Makes at most one click per call, so a caller repeats it as the presentation moves on. The panel
// comes first; the return button is clicked only with no panel up, the screen enabled and no award
// still flying.
void ProgramRoad::answerAwardOnScreen()
{
    cAwards* screen = cAwards::getInstance();
    if (!screen || !screen->isVisible())
        return;
    if (cAwardPanel* panel = screen->getPanel())
        click(panel->getOkButton());
    else if (screen->isEnabled() && !cAwardManager::getInstance()->getFlyingAward())
        click(screen->getReturnButton());
}

cGameMenu* ProgramRoad::openGameMenu()
{
    if (!cGameMenu::open())
        return nullptr;
    return waitForScreen<cGameMenu>();
}

void ProgramRoad::moveMouse(const Vector2& point)
{
    // The place is given by the window's cursor, rounded to whole units (10.6 becomes 11). The
    // device event only reports that the mouse moved: it carries the same numbers whatever the
    // distance.
    m_window->setCursor(int(std::lround(point.x)), int(std::lround(point.y)));
    if (platform::input::InputDevices* devices = keyboard())
        devices->mouseMotion(1, 0, 0);
    frame();
}

// With a pace of 0.5, a last press at 10.0 and the clock at 10.2, this runs 0.3 seconds of frames.
// The first press never waits, as there is none before it to measure from.
void ProgramRoad::keepClickPace()
{
    // A paced player's hand waits until the last press is far enough behind; the game runs meanwhile.
    if (m_click_pace > 0.0f && m_presses > 0 && now() < m_last_press + m_click_pace)
        runSeconds(m_last_press + m_click_pace - now());
    // Read again after the wait, so the next gap counts from when this press is really made.
    m_last_press = now();
    ++m_presses;
}

void ProgramRoad::pressMouse()
{
    // Must come before the button event: the wait runs frames, and one of them would read a press
    // queued earlier.
    keepClickPace();
    if (platform::input::InputDevices* devices = keyboard())
        devices->mouseButton(0, true, 0);
    frame();
}

void ProgramRoad::releaseMouse()
{
    if (platform::input::InputDevices* devices = keyboard())
        devices->mouseButton(0, false, 0);
    frame();
}

void ProgramRoad::clickAt(const Vector2& point)
{
    if (m_clicks_by_hand)
    {
        // As long over it as ever, a frame on the way, but the move and the press come in one go.
        frame();
        // The frame above plus the press and release frames make three, as many as the move, press
        // and release below.
        return handClickAt(point);
    }
    moveMouse(point);
    pressMouse();
    releaseMouse();
}

void ProgramRoad::handPressAt(const Vector2& point)
{
    // The wait comes before the cursor moves. Otherwise its frames would let the game see the
    // cursor at the point ahead of the press, and the two would no longer arrive together.
    keepClickPace();
    m_window->setCursor(int(std::lround(point.x)), int(std::lround(point.y)));
    if (platform::input::InputDevices* devices = keyboard())
    {
        devices->mouseMotion(1, 0, 0);
        devices->mouseButton(0, true, 0);
    }
    frame();
}

void ProgramRoad::handClickAt(const Vector2& point)
{
    handPressAt(point);
    releaseMouse();
}

void ProgramRoad::rightClickAt(const Vector2& point)
{
    moveMouse(point);
    platform::input::InputDevices* devices = keyboard();
    if (devices)
        devices->mouseButton(1, true, 0);
    frame();
    if (devices)
        devices->mouseButton(1, false, 0);
    frame();
}

void ProgramRoad::clickQuicklyAt(const Vector2& point)
{
    moveMouse(point);
    if (platform::input::InputDevices* devices = keyboard())
    {
        devices->mouseButton(0, true, 0);
        devices->mouseButton(0, false, 0);
    }
    frame();
}

void ProgramRoad::click(const Engine::cControl* control)
{
    if (control)
        clickAt(control->getPosition());
}

Engine::cControl* ProgramRoad::findElement(const std::string& layout, const std::string& element) const
{
    // Works in two steps: the layout gives the element's position and picture, then the views on
    // screen are searched for a control with both.
    Engine::iResourceManager* resources = Engine::iResourceManager::getInstance();
    Engine::iXML* root = resources ? resources->getXML(layout) : nullptr;
    if (!root)
        return nullptr;
    // The first element of that name anywhere in the layout.
    std::vector<Engine::iXML*> open{root};
    Engine::iXML* found = nullptr;
    while (!open.empty() && !found)
    {
        Engine::iXML* node = open.back();
        open.pop_back();
        // Children are tested from last to first without stopping at a match, so the earliest of
        // several siblings with the name wins. The same order puts the first child on top of the
        // stack, to be opened next. A match among a node's children is taken before anything
        // nested inside them is looked at.
        for (std::size_t i = node->getChildCount(); i-- > 0;)
        {
            Engine::iXML* child = nullptr;
            std::string name;
            if (!node->getChildAt(i, child, &name) || !child)
                continue;
            if (name == element)
                found = child;
            open.push_back(child);
        }
    }
    Vector2 position;
    std::string picture;
    if (found)
    {
        parseVector2(position, found->getAttribute(L"position"));
        picture = wideToNarrow(found->getAttribute(L"Picture"));
        // The comparison with the texture's file name below is exact, so the layout's spelling is
        // brought to lower case first.
        toLowerA(picture);
    }
    // Position and picture are copied out by now; after the release, found serves only as a yes or
    // no.
    root->release();
    if (!found)
        return nullptr;
    for (Engine::cView* view : Engine::cViewRegistry::get().drawOrder())
    {
        auto* control = dynamic_cast<Engine::cControl*>(view);
        // Positions must be equal exactly, so a control that has moved from its place in the
        // layout is not found.
        if (!control || !control->isVisible() || control->getPosition() != position)
            continue;
        const Engine::cTexture* texture = control->getPicture();
        // An element without a picture is matched by position alone, and the first such control in
        // draw order is taken.
        if (picture.empty() || (texture && texture->getFileName() == picture))
            return control;
    }
    return nullptr;
}

bool ProgramRoad::clickElement(const std::string& layout, const std::string& element)
{
    Engine::cControl* control = findElement(layout, element);
    // A null control makes click() do nothing, not even run a frame.
    click(control);
    return control != nullptr;
}

void ProgramRoad::type(const std::wstring& text)
{
    Engine::iInput* input = Engine::iInput::getInstance();
    if (!input)
        return;
    // Each wchar_t goes in as one 16-bit unit, so characters above U+FFFF must already be split
    // into surrogate pairs.
    for (const wchar_t unit : text)
        input->pushChar(char16_t(unit));
    frame();
}

// Down and up are both queued before any frame, so they reach the game together once the caller
// runs one.
void ProgramRoad::pressKey(int code)
{
    if (platform::input::InputDevices* devices = keyboard())
    {
        devices->keyEvent(code, true, 0);
        devices->keyEvent(code, false, 0);
    }
}

// Sends no release: the key stays down for the frames that follow until an up event for the same
// code arrives, such as the one pressKey sends.
void ProgramRoad::holdKey(int code)
{
    if (platform::input::InputDevices* devices = keyboard())
        devices->keyEvent(code, true, 0);
}

} // namespace test
