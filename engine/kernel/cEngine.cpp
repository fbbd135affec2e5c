#include "engine/kernel/cEngine.h"

#include <algorithm>
#include <cstdlib>

#include "engine/devices/cInput.h"
#include "engine/devices/cSoundManager.h"
#include "engine/devices/graphics/MeshFactory.h"
#include "engine/devices/graphics/PictureSupport.h"
#include "engine/devices/graphics/cFont.h"
#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/graphics/cPictureReadAhead.h"
#include "engine/devices/graphics/cShader.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cAtlasTable.h"
#include "engine/kernel/cConstants.h"
#include "engine/kernel/cFileManager.h"
#include "engine/kernel/cLogic.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cSettings.h"
#include "engine/kernel/cStringManager.h"
#include "engine/kernel/cTimer.h"
#include "platform/InstanceLock.h"
#include "platform/Paths.h"
#include "platform/Termination.h"
#include "platform/VirtualKeys.h"

namespace Engine
{
namespace
{

constexpr int kVirtualWidth = 800;
constexpr int kVirtualHeight = 600;
// How long the pump sleeps waiting for window news while the game cannot be seen or played.
constexpr int kMinimizedWaitMs = 250;
constexpr int kInactiveWaitMs = 50;
// While the screen stands still the pump waits for window news (input wakes it at once) up to this long
// before the next frame looks for a change: a still screen then costs a few frames a second, and a
// change that comes with time alone (a caret's blink, a growing crop) shows within a blink. The wait
// stays under the clock's longest frame time, so that game time loses nothing to it (with the shipped
// 15 frames a second at the least, that bound is the shorter: 61 ms).
constexpr int kStillWaitMs = 100;
// The shortest still wait: one draw interval at 60 frames a second.
constexpr int kShortestStillWaitMs = 16;
// A second start of the game knocks on the instance lock's socket; asking it takes a system call, so it
// is asked this often (milliseconds of the platform clock, which runs on while a minimized game's frame
// clock stands), not at each message and frame.
constexpr std::uint32_t kRaiseRequestIntervalMs = 100;

cEngine::ServiceObserver g_service_observer = nullptr;

void notify(const char* event, const char* service)
{
    if (g_service_observer)
        g_service_observer(event, service);
}

bool constantBool(const wchar_t* section, const wchar_t* key, bool fallback)
{
    bool value = fallback;
    if (iConstants* constants = iConstants::getInstance())
        constants->getBool(section, key, value);
    return value;
}

void pauseSound(bool paused)
{
    if (iSoundManager* sound = iSoundManager::getInstance())
        sound->setPaused(paused);
}

void setLogicFlags(bool stopped, bool paused)
{
    if (iLogic* logic = iLogic::getInstance())
    {
        logic->setStopped(stopped);
        logic->setPause(paused);
    }
}

} // namespace

// The fatal-error report ends the pump through this.
void postQuitToEngineWindow();

void cEngine::setServiceObserver(ServiceObserver observer)
{
    g_service_observer = observer;
}

std::wstring cEngine::windowClassName(const std::string& program_path, const wchar_t* class_suffix)
{
    const size_t slash = program_path.rfind('/');
    if (slash == std::string::npos || slash + 1 == program_path.size())
        return {};
    std::wstring name = L"Brontel_";
    name += class_suffix ? std::wstring(class_suffix) : utf8ToWide(program_path.substr(slash + 1));
    toLowerW(name);
    return name;
}

cEngine::cEngine(sEngineStartParams& params)
    : iEngine(params), m_instance(params.instance), m_clock(params.clock ? *params.clock : platform::systemClock())
{
    // A window handed in by the caller is the engine's to destroy at shut-down.
    m_window.reset(params.window);

    // A second copy hands over to the first one and ends before any service exists.
    const std::string program_path = platform::programFilePath();
    m_class_name = windowClassName(program_path, params.class_suffix);
    if (!m_class_name.empty() && params.single_instance)
    {
        const std::string lock_name = wideToUtf8(m_class_name);
        m_instance_lock = platform::InstanceLock::acquire(lock_name);
        if (!m_instance_lock)
        {
            platform::InstanceLock::notifyRunning(lock_name);
            std::exit(0);
        }
    }
    m_base_folder = program_path.substr(0, program_path.rfind('/') + 1);

    try
    {
        createServices(params);
    }
    catch (...)
    {
        // Whatever was built goes, newest first, before the failure reaches the caller.
        setQuitPoster(nullptr);
        destroyServices(false);
        m_window.reset();
        params.window = nullptr;
        throw;
    }
}

cEngine::~cEngine()
{
    setQuitPoster(nullptr);
    destroyServices(true);
    m_window.reset();
    m_class_name.clear();
    m_instance_lock.reset();
}

template <class Concrete, class Service, class... Args>
void cEngine::create(std::unique_ptr<Service>& slot, const char* name, Args&&... args)
{
    slot = std::make_unique<Concrete>(std::forward<Args>(args)...);
    notify("create", name);
}

template <class Service> void cEngine::release(std::unique_ptr<Service>& slot, const char* name)
{
    if (!slot)
        return;
    notify("destroy", name);
    slot.reset();
}

void postQuitToEngineWindow()
{
    if (iEngine* engine = iEngine::getInstance(); engine && engine->getWindow())
        engine->getWindow()->postQuit();
}

void cEngine::createServices(sEngineStartParams& params)
{
    create<cFileManager>(m_file_manager, "files", params, utf8ToWide(m_base_folder), "pack");
    create<cResourceManager>(m_resource_manager, "resources");
    // The texture atlases: named sub-pictures of larger textures, listed in "atlases.xml".
    m_atlases = std::make_unique<cAtlasTable>(*m_resource_manager, *m_file_manager);
    create<cConstants>(m_constants, "constants", "sys/constants.xml");
    create<cSettings>(m_settings, "settings", "sys/settings.xml");
    if (!params.window)
    {
        m_window = createWindow(m_class_name);
        params.window = m_window.get();
        notify("create", "window");
    }
    setQuitPoster(postQuitToEngineWindow);
    create<cGraphics>(m_graphics, "graphics", params);
    // On a real display a still screen is neither drawn again nor presented; the recording device of
    // the tests sees every frame.
    if (auto* graphics = dynamic_cast<cGraphics*>(m_graphics.get()))
        graphics->setSkipStillFrames(std::string(graphics->getDevice().name()) != "recording");
    // Pictures, vertex shaders and meshes load through the renderer's resource creator; bitmap fonts and
    // animations are files only.
    installPictureSupport(iGraphResourceCreator::getInstance(), m_resource_manager.get());
    cShader::registerLoader(*m_resource_manager);
    cFont::registerLoader(*m_resource_manager);
    registerMeshLoaders(*m_resource_manager);
    create<cInput>(m_input, "input", params);
    create<cTimer>(m_timer, "clock", m_clock);
    if (!params.no_sound)
        create<cSoundManager>(m_sound_manager, "sound");
    create<cLogic>(m_logic, "logic");
    create<cStringManager>(m_string_manager, "strings");
    // The window shows the frames' background colour at once instead of nothing: on a software driver
    // the first frame waits a while for the first view's pictures and the driver's code for its draws.
    // Where nothing is drawn yet that frame is the same colour (the splash's logo starts transparent).
    if (auto* graphics = dynamic_cast<cGraphics*>(m_graphics.get()))
        graphics->presentBackground();
    // Until a graphics device takes the window over, the engine shows it itself.
    if (!iGraphics::getInstance())
        m_window->show();
    if (params.first_frame_shown)
        params.first_frame_shown();
}

void cEngine::destroyServices(bool at_shutdown)
{
    if (at_shutdown)
        release(m_logic, "logic");
    release(m_string_manager, "strings");
    release(m_logic, "logic");
    // The sound manager writes its volumes into the settings, which are still there.
    release(m_sound_manager, "sound");
    release(m_timer, "clock");
    release(m_input, "input");
    // Textures and shaders let go of the device before it goes.
    if (m_resource_manager && m_graphics)
        m_resource_manager->unloadDeviceResources();
    release(m_graphics, "graphics");
    // The settings write their file on the way; the file manager goes last since the settings and
    // the strings write through it.
    release(m_settings, "settings");
    release(m_constants, "constants");
    m_atlases.reset();
    release(m_resource_manager, "resources");
    release(m_file_manager, "files");
    // A picture decoded ahead and never loaded goes with the engine.
    cPictureReadAhead::clear();
}

std::unique_ptr<platform::Window> cEngine::createWindow(const std::wstring& class_name)
{
    std::wstring title;
    if (iConstants* constants = iConstants::getInstance())
        constants->getWString(L"game", L"window_title", title);
    const std::wstring window_class = class_name.empty() ? title : class_name;
    auto window =
        platform::createSdlWindow(wideToUtf8(title), wideToUtf8(window_class), kVirtualWidth, kVirtualHeight);
    window->setCursorVisible(constantBool(L"graphics", L"ShowSysCursor", true));
    return window;
}

bool cEngine::run()
{
    onStart();
    platform::WindowMessage message;
    for (;;)
    {
        takeRaiseRequests();
        if (m_window->pollMessage(message))
        {
            if (message.kind == platform::MessageKind::Quit)
                return onFinish();
            windowProc(message);
            continue;
        }
        iLogic* logic = iLogic::getInstance();
        // Minimized or in the background the game sleeps until the window has news, instead of
        // spinning; the frame still runs so that queued views are deleted and the screen redrawn.
        if (logic && logic->isStopped())
            m_window->waitForMessage(kMinimizedWaitMs);
        else if (logic && logic->isPaused())
            m_window->waitForMessage(kInactiveWaitMs);
        else if (isScreenStill())
            m_window->waitForMessage(stillWaitMs());
        if (logic)
            logic->frame();
    }
}

int cEngine::stillWaitMs() const
{
    int wait = kStillWaitMs;
    // A few milliseconds short of the longest frame the clock lets through (1/MinFps).
    if (const iTime* clock = iTime::getInstance(); clock && clock->getMinFps() > 0.0f)
        wait = std::min(wait, static_cast<int>(1000.0f / clock->getMinFps()) - 5);
    return std::max(wait, kShortestStillWaitMs);
}

bool cEngine::isScreenStill() const
{
    const auto* graphics = dynamic_cast<const cGraphics*>(m_graphics.get());
    return graphics && graphics->isShowingStillFrame();
}

void cEngine::pumpUntilQuit()
{
    platform::WindowMessage message;
    for (;;)
    {
        if (!m_window)
            return;
        if (!m_window->pollMessage(message))
        {
            m_window->waitForMessage(kInactiveWaitMs);
            continue;
        }
        if (message.kind == platform::MessageKind::Quit)
            return;
        windowProc(message);
    }
}

void cEngine::takeRaiseRequests()
{
    if (m_instance_lock)
    {
        // The difference of two readings is right across the counter's wrap.
        const std::uint32_t now = m_clock.nowMs();
        if (!m_raise_asked_ms || now - *m_raise_asked_ms >= kRaiseRequestIntervalMs)
        {
            m_raise_asked_ms = now;
            if (m_instance_lock->takeRaiseRequest())
                windowProc(platform::WindowMessage{platform::MessageKind::Raise});
        }
    }
    // A termination request from the desktop closes the window like its close box.
    if (platform::takeTerminationRequest())
        windowProc(platform::WindowMessage{platform::MessageKind::Close});
}

void cEngine::windowProc(const platform::WindowMessage& message)
{
    using platform::MessageKind;
    iInput* input = iInput::getInstance();
    switch (message.kind)
    {
    case MessageKind::Quit:
        break;
    case MessageKind::Close:
        // Closing destroys the window on the desktop's side; here the pump ends and the window
        // goes with the engine.
        if (m_window)
            m_window->postQuit();
        break;
    case MessageKind::Activate:
        if (m_window && m_window->isMinimized())
        {
            setLogicFlags(true, true);
            pauseSound(true);
            break;
        }
        if (input)
            input->acquireDevices();
        setLogicFlags(false, false);
        pauseSound(false);
        break;
    case MessageKind::Deactivate:
        if (input)
            input->unacquireDevices();
        if (iLogic* logic = iLogic::getInstance())
            logic->setPause(true);
        pauseSound(true);
        break;
    case MessageKind::Minimize:
        if (iLogic* logic = iLogic::getInstance())
            logic->setStopped(true);
        pauseSound(true);
        break;
    case MessageKind::Restore:
        if (iLogic* logic = iLogic::getInstance())
            logic->setStopped(false);
        pauseSound(false);
        break;
    case MessageKind::Maximize:
        onMaximize();
        break;
    case MessageKind::KeyDown:
        if (input)
            input->pushVirtualKey(message.key);
        break;
    case MessageKind::SysKeyDown:
        if (message.key == platform::vk::Return)
            switchFullscreen();
        break;
    case MessageKind::Char:
        if (input)
            input->pushChar(message.unit);
        break;
    case MessageKind::MouseMove:
        updateCursor();
        break;
    case MessageKind::Raise:
        if (!m_window)
            break;
        if (m_window->isMinimized())
            m_window->restore();
        else
            m_window->raise();
        break;
    }
}

void cEngine::onMaximize()
{
    // The maximize control switches to full screen; the window itself never grows.
    if (m_window)
        m_window->restore();
    if (iLogic* logic = iLogic::getInstance())
        logic->setStopped(false);
    pauseSound(false);
    iSettings* settings = iSettings::getInstance();
    iGraphics* graphics = iGraphics::getInstance();
    if (!settings || !graphics)
        return;
    bool fullscreen = false;
    settings->getBool(L"graphics", L"fullscreen", fullscreen);
    if (!constantBool(L"graphics", L"only_windowed", false) && !fullscreen)
    {
        settings->setBool(L"graphics", L"fullscreen", true);
        graphics->requestModeReset(true);
    }
}

void cEngine::switchFullscreen()
{
    iSettings* settings = iSettings::getInstance();
    iGraphics* graphics = iGraphics::getInstance();
    if (!settings || !iConstants::getInstance() || !graphics)
        return;
    bool fullscreen = false;
    settings->getBool(L"graphics", L"fullscreen", fullscreen);
    bool wanted = !fullscreen;
    if (constantBool(L"graphics", L"only_windowed", false))
        wanted = false;
    else if (constantBool(L"graphics", L"only_fullscreen", false))
        wanted = true;
    if (wanted == fullscreen)
        return;
    settings->setBool(L"graphics", L"fullscreen", wanted);
    graphics->requestModeReset(true);
}

void cEngine::updateCursor()
{
    if (m_window)
        m_window->setCursorVisible(constantBool(L"graphics", L"ShowSysCursor", true));
}

} // namespace Engine
