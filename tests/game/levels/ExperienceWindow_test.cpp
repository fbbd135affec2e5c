// The experience window over its shipped layout: the six rows shown around the player's level, the
// percent on the line scale, the row colours, the unlock list of a hovered level and the pause.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/cAnimButton.h"
#include "engine/ui/cButton.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cProgressFloat.h"
#include "engine/ui/cTextLine.h"
#include "game/play/cGameView.h"
#include "game/levels/cExperienceInfo.h"
#include "tests/game/levels/LevelWindowsFixture.h"

namespace
{

using test::LevelWindowsTest;
using test::ProgramRoad;

class ExperienceWindowTest : public LevelWindowsTest
{
protected:
    // The windows have to be started before the instance is asked for, as the pointer is
    // dereferenced at once.
    cExperienceInfo& startWithWindow()
    {
        startWithWindows();
        return *cExperienceInfo::getInstance();
    }

    // Each label is followed by a space, the last one too, so the expected texts end in one.
    static std::wstring labels(const sLevelLadder& ladder)
    {
        std::wstring text;
        for (const sLadderRow& row : ladder.rows)
            text += row.level_text->getText() + L" ";
        return text;
    }
};

// The result counts from zero: level 6 opens the second block and gives 5, the row labelled 6.
TEST(ExperienceLadder, SixRowsShowTheBlockOfFiveLevelsThePlayerIsIn)
{
    struct Case
    {
        int level, count, first_shown;
    };
    // Near the top the window is pulled back so that six rows remain: level 19 of 20 would start
    // at 15 but starts at 14, and 11 of 12 starts at 6. With only 4 levels it stays at 0 and does
    // not go negative.
    const Case cases[] = {{1, 20, 0}, {5, 20, 0}, {6, 20, 5}, {19, 20, 14}, {20, 20, 14}, {11, 12, 6}, {3, 4, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(sLevelLadder::firstShown(c.level, c.count), c.first_shown) << c.level << " of " << c.count;
}

TEST_F(ExperienceWindowTest, TheLadderRelabelsItsRowsAndMarksTheLevelWorkedToward)
{
    cExperienceInfo& window = startWithWindow();
    sLevelLadder& ladder = window.getLadder(1);
    // The rows are read below, so they have to be built first.
    ASSERT_TRUE(ladder.rows_built);
    struct Case
    {
        int level;
        std::wstring labels;
        bool marker_shown;
    };
    // At level 20 of 20 there is no next level to work toward, so the marker is hidden although
    // the labels are the same as at 19.
    const Case cases[] = {
        {1, L"1 2 3 4 5 6 ", true},
        {5, L"1 2 3 4 5 6 ", true},
        {6, L"6 7 8 9 10 11 ", true},
        {19, L"15 16 17 18 19 20 ", true},
        {20, L"15 16 17 18 19 20 ", false},
    };
    for (const Case& c : cases)
    {
        ladder.setProgress(c.level, 20, 40.0f);
        EXPECT_EQ(labels(ladder), c.labels) << c.level;
        EXPECT_EQ(ladder.level_substrate->isShown(), c.marker_shown) << c.level;
    }
    ladder.setProgress(3, 20, 10.0f);
    for (const sLadderRow& row : ladder.rows)
    {
        // At level 3 the player works toward 4. Rows 1 to 3 take unavail_color, row 4
        // current_color, and rows 5 and 6 executed_color.
        const DXColor expected = row.label < 4 ? row.unavail_color : row.label == 4 ? row.current_color : row.executed_color;
        EXPECT_EQ(row.level_text->getColor(), expected) << row.label;
    }
    EXPECT_FLOAT_EQ(ladder.progress->getValue(), 50.0f);
    // If these two colours were equal, the loop above could not tell the current row from those
    // before it.
    EXPECT_NE(ladder.proto.current_color, ladder.proto.unavail_color);
}

TEST_F(ExperienceWindowTest, ThePercentStandsOnTheFirstHiddenLine)
{
    cExperienceInfo& window = startWithWindow();
    sLevelLadder& ladder = window.getLadder(0);
    ASSERT_EQ(ladder.lines.size(), 10u);
    ladder.setProgress(2, 20, 55.9f);
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(ladder.lines[i]->isShown(), i < 5) << i;
    EXPECT_EQ(ladder.pct_text->getText(), L"55%");
    EXPECT_EQ(ladder.pct_text->getPosition(), ladder.lines[5]->getPosition());
    // At 100 percent no line is hidden, so there is no first hidden one and the last line takes
    // its place.
    ladder.setProgress(20, 20, 100.0f);
    EXPECT_EQ(ladder.pct_text->getPosition(), ladder.lines[9]->getPosition()) << "all lines shown: the last one";

    // A ladder without lines keeps its percent where it stands.
    sLevelLadder& bare = window.getLadder(2);
    // With the lines gone there is no position to take, but the number itself must still be
    // updated.
    bare.lines.clear();
    const Vector2 before = bare.pct_text->getPosition();
    bare.setProgress(2, 20, 30.0f);
    EXPECT_EQ(bare.pct_text->getText(), L"30%");
    EXPECT_EQ(bare.pct_text->getPosition(), before);
}

TEST_F(ExperienceWindowTest, HoveringALevelListsUpToFiveThingsItMakesAvailable)
{
    cExperienceInfo& window = startWithWindow();
    cGame& game = *cGame::getInstance();
    constexpr int kLevel = 77;
    // Two field stages and eight seed kinds come with the level.
    game.getFieldUpgradeInfo(1).level = kLevel;
    game.getFieldUpgradeInfo(2).level = kLevel;
    for (int kind = 1; kind <= 8; ++kind)
        game.getSeedInfo(kind).level = kLevel;
    window.showLevelUnlocks(1, kLevel);
    // The two field stages share one slot with a count, which leaves the other slots to the seeds.
    EXPECT_EQ(window.getSlot(0).text->getText(), L"x2");
    EXPECT_TRUE(window.getSlot(0).text->isShown());
    EXPECT_EQ(window.getSlot(0).text_name->getText(), window.getLook(41).name);
    // Seed kinds follow one per slot in order of kind: slot 1 shows look 19 for kind 1. Those that
    // find no free slot are left out.
    for (std::size_t i = 1; i < cExperienceInfo::kSlotCount; ++i)
    {
        EXPECT_TRUE(window.getSlot(i).picture->isShown()) << i;
        EXPECT_FALSE(window.getSlot(i).text->isShown()) << "a single thing has no count";
        EXPECT_EQ(window.getSlot(i).text_name->getText(), window.getLook(18 + i).name);
    }
    // With no area hovered the list is cleared, whatever level is passed.
    window.showLevelUnlocks(cExperienceInfo::kNoArea, kLevel);
    EXPECT_FALSE(window.getSlot(0).picture->isShown());

    window.showLevelUnlocks(1, kLevel + 1);
    for (std::size_t i = 0; i < cExperienceInfo::kSlotCount; ++i)
        EXPECT_FALSE(window.getSlot(i).picture->isShown()) << "a level that makes nothing available";

    // The row's sensor shows its overlay while hovered.
    const sLadderRow& row = window.getLadder(1).rows[2];
    // The handlers are called directly with the sensor, from which alone they must find the row it
    // belongs to.
    cExperienceInfo::onRowHover(row.sensor);
    EXPECT_TRUE(row.button_overlay->isShown());
    cExperienceInfo::onRowUnhover(row.sensor);
    EXPECT_FALSE(row.button_overlay->isShown());
}

// The pause begins and ends when a fade is over, not at the click. The count is therefore checked
// on both sides of each settle.
TEST_F(ExperienceWindowTest, TheGameIsPausedFromTheEndOfTheFadeInToTheEndOfTheFadeOut)
{
    cExperienceInfo& window = startWithWindow();
    cGame& game = *cGame::getInstance();
    Engine::cButtonPrototype* button = cGameView::getInstance()->getExperienceButton(cGameView::FarmScene);
    ASSERT_TRUE(button->isVisible());
    // The click only starts the fade-in; settle() lets it finish.
    road.click(button);
    EXPECT_TRUE(window.isShown());
    EXPECT_EQ(game.getPauseCount(), 0) << "not while it fades in";
    settle(window);
    EXPECT_EQ(game.getPauseCount(), 1);
    road.click(window.getExitButton());
    EXPECT_EQ(game.getPauseCount(), 1) << "still while it fades out";
    settle(window);
    EXPECT_FALSE(window.isShown());
    EXPECT_EQ(game.getPauseCount(), 0);

    // The window is closed by now, so this pause is the test's own and is taken back at the end.
    game.setPause(true);
    road.click(button);
    EXPECT_FALSE(window.isShown()) << "the buttons do nothing while paused";
    game.setPause(false);
}

} // namespace
