#include "app/Program.h"

#include <exception>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iEngine.h"
#include "engine/kernel/iLogic.h"
#include "platform/Window.h"

namespace
{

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

} // namespace

void shutdown()
{
    try
    {
        if (Engine::iLogic* logic = Engine::iLogic::getInstance())
            logic->setStopped(true);
        delete Engine::iEngine::getInstance();
    }
    catch (...)
    {
        // Shut-down goes on whatever fails; the process is ending.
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

int runProgram()
{
    const sCrashMessage crash{"Restart the game please.", ""};
    try
    {
        sEngineStartParams params;
        params.data_folder = "Data";
        Engine::iEngine* engine = Engine::createEngine(&params);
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
