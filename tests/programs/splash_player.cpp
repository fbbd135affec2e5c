// A small program for the on-screen test of the program's road: it runs the road as the program does,
// on the real window and renderer with a fake clock, and plays the player's part: a screenshot of the
// title ("title.jpg" in the user folder) once the first logo has faded in, then a keystroke, a screenshot
// ("splash.jpg") once the second logo has been up three seconds, then the window is closed. It prints what
// it did and ends with the road's exit code.
#include <cstdio>

#include "engine/devices/iGraphics.h"
#include "engine/kernel/iLogic.h"
#include "engine/ui/cViewRegistry.h"
#include "game/screens/cPreload.h"
#include "tests/support/PlayerProgram.h"

namespace
{

constexpr int kSpace = 57;
// A safety net: the window is closed after this many frames whatever happened.
constexpr int kFrameLimit = 20000;

int g_frames = 0;
cPreload* g_splash = nullptr;
bool g_title_shot = false;
bool g_pressed = false;
bool g_shot = false;

cPreload* findSplash()
{
    for (Engine::cView* view : Engine::cViewRegistry::get().drawOrder())
        if (auto* splash = dynamic_cast<cPreload*>(view->getParent()))
            return splash;
    return nullptr;
}

void playerFrame()
{
    Engine::iLogic* logic = Engine::iLogic::getInstance();
    if (++g_frames > kFrameLimit)
    {
        std::printf("gave up after %d frames\n", g_frames);
        logic->quit();
        return;
    }
    if (!g_splash)
        g_splash = findSplash();
    if (!g_splash || !Engine::cView::exists(g_splash))
        return;

    if (!g_title_shot && g_splash->getStage() == 1 && g_splash->getTime() > cPreload::kFadeInSeconds + 0.1f)
    {
        g_title_shot = true;
        std::printf("title screenshot while logo %d was up\n", g_splash->getStage());
        Engine::iGraphics::getInstance()->saveScreenshot(L"title.jpg", 0, 0, 0, 0);
        return;
    }
    if (g_title_shot && !g_pressed && g_splash->getStage() == 1 &&
        test::playerDevices().isAcquired(platform::input::Device::Keyboard))
    {
        g_pressed = true;
        std::printf("key pressed while logo %d was up\n", g_splash->getStage());
        test::playerPressKey(kSpace);
        return;
    }
    if (!g_shot && g_splash->getStage() == 2 && g_splash->getTime() > 3.0f)
    {
        g_shot = true;
        std::printf("screenshot while logo %d was up\n", g_splash->getStage());
        Engine::iGraphics::getInstance()->saveScreenshot(L"splash.jpg", 0, 0, 0, 0);
        logic->quit();
    }
}

} // namespace

int main()
{
    return test::playRoad<&playerFrame>();
}
