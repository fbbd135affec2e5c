// The awards screen drawn by OpenGL from the project's files: won awards in their colours, the others
// dark, on the screen's board.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/ui/cView.h"
#include "game/state/sGameState.h"
#include "game/awards/cAwards.h"
#include "tests/support/GlScreenFixture.h"
#include "tests/support/TempDir.h"

namespace
{

class AwardsOnScreen : public test::GlScreenTest
{
protected:
    void SetUp() override
    {
        test::GlScreenTest::SetUp();
        const std::filesystem::path data = FARM_DATA_DIR;
        for (const auto& entry : std::filesystem::directory_iterator(data / "Awards"))
            files.addShipped("Awards/" + entry.path().filename().string(), test::readFile(entry.path()));
        for (const char* name : {"ui/menu_button.png", "ui/dialog_button.png", "fonts/normal.fnt", "fonts/normal.png",
                                 "fonts/large.fnt", "fonts/large.png"})
            files.addShipped(name, test::readFile(data / name));
        sGameState::instance()->reset(true);
    }
    void TearDown() override
    {
        delete cAwards::getInstance();
        Engine::cView::deleteQueued();
        test::GlScreenTest::TearDown();
        sGameState::instance()->reset(true);
    }
    // The pictures are drawn with smooth filtering: a little more room than for plain colours.
    void expectMedal(int x, int y, std::uint32_t rgb, const char* what) { expectColour(x, y, rgb, what, 6); }
};

TEST_F(AwardsOnScreen, WonAwardsShineAndTheOthersAreDark)
{
    // Awards 0 and 8 won (first column, rows 1 and 2); 1 and 7 not.
    sGameState::instance()->m_award_stats[0] = {1, 1, 30, 0};
    sGameState::instance()->m_award_stats[8] = {1, 1, 20, 0};
    new cAwards(nullptr);
    for (int i = 0; i < 3; ++i)
        frame();
    // The medal's disc above its emblem: 12 units above the button's centre.
    expectMedal(130, 175 - 12, 0xF2B400, "award 0, won: its gold medal");
    expectMedal(220, 175 - 12, 0x9AA0A6, "award 1, not won: a stone medal");
    expectMedal(220, 270 - 12, 0xF2B400, "award 8, won");
    expectMedal(130, 270 - 12, 0x9AA0A6, "award 7, not won");
    expectColour(700, 460, 0xF3E6C4, "the board behind the buttons");
}

} // namespace
