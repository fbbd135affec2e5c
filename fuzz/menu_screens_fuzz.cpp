// Fuzz target of the menu screens' readers: the input is used at once as a resource log, as the help
// layout, as the advice layout and as the in-game menu's layout. The loading screen walks the log over
// a resource cache that only knows XML (every other entry fails and is logged, naming the log), and the
// three screens are built from the text. Nothing may crash, hang or read outside its lists; the
// loading screen must end with its continuation.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/kernel/cResourceManager.h"
#include "engine/ui/cView.h"
#include "game/screens/cGameMenu.h"
#include "game/screens/cHelp.h"
#include "game/screens/cLogLoad.h"
#include "game/screens/cSuggestionManager.h"
#include "tests/support/FakeFileManager.h"

namespace
{

bool g_continued = false;
void continued()
{
    g_continued = true;
}

// A damaged layout is reported by the screen, which is built all the same.
template <class Build> void buildAndDrop(Build build)
{
    build();
    Engine::cView::deleteQueued();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    test::FakeFileManager files;
    for (const char* name : {"fuzz_log.xml", "UI/Help.xml", "UI/Suggestions.xml", "UI/GameMenu.xml"})
        files.addShipped(name, text);
    files.addShipped("Ui/Load.xml",
                     "<Load Visible=\"1\" Enable=\"1\"><Progress ProgressMaxValue=\"100\"/></Load>");
    Engine::cResourceManager resources;

    g_continued = false;
    buildAndDrop(
        []
        {
            new cLogLoad("fuzz_log.xml", &continued, 3, cLogLoad::MusicKeep, 50);
            for (int frames = 0; frames < 100000 && cLogLoad::getInstance() && !g_continued; ++frames)
                cLogLoad::getInstance()->update();
            if (!g_continued)
                std::abort();
            if (cSuggestionManager* advice = cSuggestionManager::getInstance())
                for (int frames = 0; frames < 20; ++frames)
                    advice->process();
        });
    delete cLogLoad::getInstance();
    delete cSuggestionManager::getInstance();
    buildAndDrop([] { delete new cHelp(nullptr); });
    buildAndDrop([] { delete new cGameMenu(nullptr); });
    return 0;
}
