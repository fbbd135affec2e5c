// The menu screens' readers on damaged text, the cases the fuzz target (fuzz/menu_screens_fuzz.cpp)
// explores: the text is at once a resource log, the help layout, the advice layout and the in-game
// menu's layout, over a resource cache that knows only XML.

#include <gtest/gtest.h>

#include <string>

#include "engine/kernel/cResourceManager.h"
#include "engine/ui/cView.h"
#include "game/screens/cGameMenu.h"
#include "game/screens/cHelp.h"
#include "game/screens/cLogLoad.h"
#include "game/screens/cSuggestionManager.h"
#include "tests/engine/ui/ControlFixture.h"
#include "tests/support/FakeFileManager.h"

namespace
{

// cLogLoad is given a plain function without arguments, so the callback can report back only
// through a variable at file scope. Each case clears it before loading, because the cases may run
// one after another in the same process.
bool g_continued = false;
void continued()
{
    g_continued = true;
}

struct DamagedCase
{
    const char* name;
    std::string text;
    // False where the text does not parse as XML. The test then demands an error naming the log
    // and the three layouts. True demands no report, just that the readers get through.
    bool log_is_xml;
};

class MenuReaders : public ::testing::TestWithParam<DamagedCase>
{
};

TEST_P(MenuReaders, DamagedTextIsSkippedWithAReportAndTheLoadingEnds)
{
    const DamagedCase& c = GetParam();
    test::FakeFileManager files;
    for (const char* name : {"damaged_log.xml", "UI/Help.xml", "UI/Suggestions.xml", "UI/GameMenu.xml"})
        files.addShipped(name, c.text);
    // The loading screen's own layout stays well formed, so a failure here points at the reader of
    // the damaged log.
    files.addShipped("Ui/Load.xml",
                     "<Load Visible=\"1\" Enable=\"1\"><Progress ProgressMaxValue=\"100\"/></Load>");
    Engine::cResourceManager resources;
    uitest::ErrorLogCapture errors;

    g_continued = false;
    new cLogLoad("damaged_log.xml", &continued, 3, cLogLoad::MusicKeep, 50);
    // The bound of 1000 updates turns a loader that never calls back into a failed expectation
    // instead of a hanging test.
    for (int frames = 0; frames < 1000 && !g_continued; ++frames)
        cLogLoad::getInstance()->update();
    EXPECT_TRUE(g_continued);
    if (!c.log_is_xml)
    {
        EXPECT_TRUE(errors.mentions("damaged_log.xml")) << errors.text();
    }
    for (int frames = 0; frames < 20; ++frames)
        cSuggestionManager::getInstance()->process();
    const int current = cSuggestionManager::getInstance()->getCurrent();
    EXPECT_TRUE(current >= 0 && current < int(cSuggestionManager::kCount));
    Engine::cView::deleteQueued();
    // The loader may already be gone through the queue above. In that case getInstance() gives
    // null, and deleting null does nothing.
    delete cLogLoad::getInstance();
    delete cSuggestionManager::getInstance();

    // A damaged layout costs its screen's look, never the game: the screens are built all the same.
    delete new cHelp(nullptr);
    delete new cGameMenu(nullptr);
    if (!c.log_is_xml)
    {
        for (const char* layout : {"UI/Suggestions.xml", "UI/Help.xml", "UI/GameMenu.xml"})
            EXPECT_TRUE(errors.mentions(layout)) << errors.text();
    }
}

const std::string kManyEntries = []
{
    std::string text = "<ResourceLog>";
    // The type runs from -1 to 7 and the path alternates, so entry 0 pairs -1 with the path out of
    // the folder and entry 9 pairs -1 with the picture. After 18 entries all nine types have met
    // both paths.
    for (int i = 0; i < 50; ++i)
        text += "<Tag Path=\"" + std::string(i % 2 ? "pictures/x.png" : "../../etc/passwd") + "\" Type=\"" +
                std::to_string(i % 9 - 1) + "\"/>";
    return text + "</ResourceLog>";
}();

INSTANTIATE_TEST_SUITE_P(
    Game, MenuReaders,
    ::testing::Values(
        DamagedCase{"not_xml", "<ResourceLog><Tag", false}, DamagedCase{"empty", "", false},
        DamagedCase{"entries_of_every_kind_and_bad_paths", kManyEntries, true},
        DamagedCase{
            "pages_and_items_without_their_parts",
            "<X><Pages><A/><B><Pictures><P/></Pictures></B></Pages><SuggestionsItems><I/><I Timer=\"-3\"/>"
            "<I Timer=\"nan\"><Text/></I></SuggestionsItems><OfflinePoses continue_pos=\"x\"/></X>",
            true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
