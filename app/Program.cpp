#include "app/Program.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <string>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/cProfile.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iConstants.h"
#include "engine/kernel/iEngine.h"
#include "engine/kernel/iLogic.h"
#include "engine/ui/cView.h"
#include "engine/ui/cViewRegistry.h"
#include "game/screens/ScreenFlow.h"
#include "game/play/cGame.h"
#include "game/screens/cPreload.h"
#include "game/effects/LooseEffects.h"
#include "platform/Window.h"

namespace
{

// The splash the road put up, with its serial: shut-down deletes it when it is still there (and not a
// later view made at the same address).
cPreload* g_splash = nullptr;
std::uint64_t g_splash_serial = 0;

// The text of whatever was thrown, for the error log.
std::string describeCurrentException()
{
    try
    {
        throw;
    }
    catch (const char* text)
    {
        return text ? text : "";
    }
    catch (const wchar_t*)
    {
        return "wide-text failure";
    }
    catch (const Engine::cString& failure)
    {
        return failure.narrow();
    }
    catch (const std::exception& failure)
    {
        return failure.what();
    }
    catch (...)
    {
        return "unknown failure";
    }
}

void copyCut(char* buffer, std::size_t size, const char* text)
{
    std::memset(buffer, 0, size);
    if (text)
        std::strncpy(buffer, text, size - 1);
}

} // namespace

sCrashMessage::sCrashMessage(const char* text, const char* link)
{
    // Each setter clears its whole buffer first.
    setText(text);
    setLink(link);
}

void sCrashMessage::setText(const char* value)
{
    copyCut(text, sizeof text, value);
}

void sCrashMessage::setLink(const char* value)
{
    copyCut(link, sizeof link, value);
}

void shutdown()
{
    try
    {
        if (Engine::iLogic* logic = Engine::iLogic::getInstance())
            logic->setStopped(true);
        // Deleting the game saves it, also on the crash path.
        delete cGame::getInstance();
        delete Engine::cProfile::getInstance();
        closeAllScreens();
        deleteLooseEffects();
        // Views left at the end of the last frame, then the splash if the window closed while it was up:
        // they give their pictures back while the resource manager is still there.
        Engine::cView::deleteQueued();
        if (Engine::cViewRegistry::get().isLive(g_splash, g_splash_serial))
            delete g_splash;
        g_splash = nullptr;
    }
    catch (...)
    {
        // Shut-down goes on whatever fails; the process is ending.
    }
    try
    {
        delete Engine::iEngine::getInstance();
    }
    catch (...)
    {
    }
}

void showCrashMessage(const sCrashMessage& message)
{
    try
    {
        Engine::errorText() += message.text;
        Engine::fatalError(Engine::errorText());
    }
    catch (...)
    {
    }
}

void openCrashLink(const sCrashMessage& message)
{
    // The game ships no crash link; an empty link opens nothing.
    (void)message;
}

void loadCrashTexts(sCrashMessage& message)
{
    Engine::iConstants* constants = Engine::iConstants::getInstance();
    if (!constants)
        return;
    std::string text;
    if (constants->getString(L"Error", L"ExceptionHandleText", text))
    {
        for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
            text.replace(at, 2, 1, '\n'); // one character: the text form makes GCC 12 warn falsely (-Wrestrict)
        message.setText(text.c_str());
    }
    std::string link;
    if (constants->getString(L"Error", L"ExceptionHandleLink", link))
        message.setLink(link.c_str());
}

Engine::iEngine* startProgram(sEngineStartParams& params)
{
    // The splash's first logo is decoded on a worker thread from the first frame on.
    if (!params.first_frame_shown)
        params.first_frame_shown = &cPreload::readFirstLogoAhead;
    Engine::iEngine* engine = Engine::createEngine(&params);
    Engine::setNewGameCallback(&newGameReset);
    g_splash = new cPreload(&onSplashProfileExists, &onSplashNoProfile);
    g_splash_serial = g_splash->getSerial();
    // The splash starts fully transparent and fades in.
    g_splash->hide();
    g_splash->fadeIn();
    return engine;
}

cPreload* currentSplash()
{
    return Engine::cViewRegistry::get().isLive(g_splash, g_splash_serial) ? g_splash : nullptr;
}

int runProgram()
{
    sEngineStartParams params;
    params.data_folder = "Data";
    return runProgram(params);
}

int runProgram(sEngineStartParams& params)
{
    // Made before anything can fail, so that the report's words exist whatever happens.
    const sCrashMessage crash("Restart the game please.", nullptr);
    try
    {
        Engine::iEngine* engine = startProgram(params);
        engine->run();
        shutdown();
        return 0;
    }
    catch (...)
    {
        try
        {
            // The failure's own words go before the player's message, so the log tells both.
            const std::string cause = describeCurrentException();
            if (!cause.empty() && Engine::errorText().find(cause) == std::string::npos)
                Engine::errorText() += cause + "\n";
            if (Engine::iEngine* engine = Engine::iEngine::getInstance(); engine && engine->getWindow())
                engine->getWindow()->hide();
        }
        catch (...)
        {
        }
        showCrashMessage(crash);
        openCrashLink(crash);
        shutdown();
        return 1;
    }
}
