// A small program for the on-screen test of the menus: it runs the program's road on the real window
// and renderer with a fake clock and plays the player's part. It skips the logos, takes a screenshot
// ("loading.jpg" in the user folder) while the loading bar is partly filled, types a new player's name
// with Enter, takes a screenshot of the main menu ("menu.jpg") once it is up, and closes the window. It
// prints what it did and ends with the road's exit code.
#include <cstdint>
#include <cstdio>

#include "engine/devices/cInput.h"
#include "engine/devices/iGraphics.h"
#include "engine/kernel/cEngine.h"
#include "engine/kernel/iLogic.h"
#include "engine/ui/cNewProfile.h"
#include "engine/ui/cProgressFloat.h"
#include "game/screens/cLogLoad.h"
#include "game/screens/cMainMenu.h"
#include "game/screens/cPreload.h"
#include "tests/support/PlayerProgram.h"

namespace
{

// A safety net: the window is closed after this many frames whatever happened.
constexpr int kFrameLimit = 40000;

int g_frames = 0;
test::FirstPlayerRoad g_road;
bool g_loading_shot = false;
int g_menu_frames = 0;

void playerFrame()
{
    Engine::iLogic* logic = Engine::iLogic::getInstance();
    if (++g_frames > kFrameLimit)
    {
        std::printf("gave up after %d frames\n", g_frames);
        logic->quit();
        return;
    }
    if (g_road.playSplash())
        return;
    if (cLogLoad* loading = cLogLoad::getInstance(); loading && !g_loading_shot)
    {
        const float bar = loading->getBar()->getValue();
        if (bar > 30.0f && bar < 100.0f)
        {
            g_loading_shot = true;
            std::printf("screenshot while the bar was partly filled\n");
            Engine::iGraphics::getInstance()->saveScreenshot(L"loading.jpg", 0, 0, 0, 0);
        }
        return;
    }
    if (g_road.playNameDialog(u"Anna", "name typed in the new-player dialog"))
        return;
    // The menu once it is up and the dialog has faded out and gone.
    cMainMenu* menu = cMainMenu::getInstance();
    if (menu && !menu->isFading() && ++g_menu_frames == 10)
    {
        std::printf("screenshot of the main menu\n");
        Engine::iGraphics::getInstance()->saveScreenshot(L"menu.jpg", 0, 0, 0, 0);
        logic->quit();
    }
}

} // namespace

int main()
{
    return test::playRoad<&playerFrame>();
}
