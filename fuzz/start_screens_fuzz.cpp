// Fuzz target of the screens between games: the input is used at once as the layout of the main menu
// (and of the picture behind it), of the options, the credits, the question before leaving, the yes/no
// dialog, and the new-player and player-selection screens. Each is built as the game builds it but
// without an engine, shown, run for a few frames and deleted. A damaged layout is reported by its
// screen, absent widgets are skipped; nothing may crash, hang or read outside its lists.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cString.h"
#include "engine/ui/cView.h"
#include "engine/ui/cYesNo.h"
#include "fuzz/FuzzInput.h"
#include "game/screens/cCredits.h"
#include "game/screens/cGameNewProfile.h"
#include "game/screens/cGameSelectProfile.h"
#include "game/screens/cMainMenu.h"
#include "game/screens/cOptions.h"
#include "game/screens/cYesNoExit.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/FakeSettings.h"

namespace
{

// Shows the screen, runs a few frames of the update passes over it and deletes it.
void runAndDelete(Engine::cView* screen)
{
    screen->show();
    screen->enable();
    fuzz::runUpdateFrames(3);
    if (Engine::cView::exists(screen))
        delete screen;
    Engine::cView::deleteQueued();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    test::FakeFileManager files;
    for (const char* name :
         {cMainMenu::kLayout, "Ui/FixedBack.xml", cOptions::kLayout, cCredits::kLayout, cYesNoExit::kLayout,
          "UI/YesNo.xml", Engine::cNewProfile::kLayout, Engine::cSelectProfile::kLayout})
        files.addShipped(name, text);
    test::FakeSettings settings;
    Engine::cResourceManager resources;

    // A screen may refuse its layout with Engine::cString, which the program reports.
    const auto build = [](auto make)
    {
        try
        {
            runAndDelete(make());
        }
        catch (const Engine::cString&)
        {
            Engine::cView::deleteQueued();
        }
    };
    build([] { return new cMainMenu(); });
    build([] { return new cOptions(); });
    build([] { return new cCredits(); });
    build([] { return new cYesNoExit(nullptr); });
    build([] { return new Engine::cYesNo(nullptr); });
    build([] { return new cGameNewProfile(); });
    build([] { return new cGameSelectProfile(false); });
    return 0;
}
