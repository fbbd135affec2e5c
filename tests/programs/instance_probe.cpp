// A small program for the single-instance tests: it starts the engine with a scripted window,
// prints what happens to that window, and ends when its standard input closes.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine/kernel/iEngine.h"
#include "engine/kernel/iLogic.h"
#include "platform/ScriptedWindow.h"

namespace
{

class ReportingWindow : public platform::ScriptedWindow
{
public:
    void raise() override
    {
        ScriptedWindow::raise();
        std::printf("raised\n");
        std::fflush(stdout);
    }
    void restore() override
    {
        ScriptedWindow::restore();
        std::printf("restored\n");
        std::fflush(stdout);
    }
};

bool onStart(void*)
{
    std::printf("running\n");
    std::fflush(stdout);
    return true;
}

// Ends the run once standard input is closed.
void watchInput()
{
    pollfd input{0, POLLIN, 0};
    if (poll(&input, 1, 0) > 0)
    {
        char byte;
        if (read(0, &byte, 1) <= 0)
            Engine::iLogic::getInstance()->quit();
    }
}

} // namespace

int main(int argc, char** argv)
{
    sEngineStartParams params;
    params.data_folder = "Data";
    params.start_callback = onStart;
    auto* window = new ReportingWindow;
    params.window = window;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--no-single") == 0)
            params.single_instance = 0;
        else if (std::strcmp(argv[i], "--minimized") == 0)
        {
            // As the desktop tells a window that was minimized: the engine stops the game's frames.
            window->setMinimized(true);
            window->push(platform::MessageKind::Minimize);
        }
    }
    Engine::iEngine* engine = Engine::createEngine(&params);
    Engine::iLogic::getInstance()->setFrameHook(watchInput);
    engine->run();
    delete engine;
    return 0;
}
