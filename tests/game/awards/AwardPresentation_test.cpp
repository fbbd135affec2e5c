// An award's whole presentation on the fake clock, as a player sees it: the game stops, the picture
// grows and plays, the awards screen and the congratulation panel come, OK sends the picture into its
// button, and Back brings the game back.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/cMultilineText.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cViewRegistry.h"
#include "game/effects/cAwardEffect.h"
#include "game/effects/cComet.h"
#include "game/farm/cFarm.h"
#include "game/awards/cAward.h"
#include "game/awards/cAwardButton.h"
#include "game/awards/cAwardManager.h"
#include "game/awards/cAwardPanel.h"
#include "game/awards/cAwards.h"
#include "tests/game/awards/AwardsFixture.h"

namespace
{

using test::AwardsTest;
using test::ProgramRoad;

// Index of the award in the statistics and among the screen's buttons. Its rule is
// AwardRules::isOne, so a progress of exactly 1 earns it.
constexpr std::size_t kFirstInvestment = 15;

// Frames until the view has finished fading.
void settle(Engine::cView* view)
{
    // A view may be deleted once its fade ends, so exists() is asked before the pointer is used.
    // The result is not asserted: after 5 seconds the helper simply returns, and the caller's own
    // checks decide.
    ProgramRoad::runUntil([view] { return !Engine::cView::exists(view) || !view->isFading(); }, 5.0f);
    ProgramRoad::frame();
}

TEST_F(AwardsTest, BuyingTheFirstFieldPresentsFirstInvestmentAndTheGameRunsAgainAfterTheScreen)
{
    cGame& game = startGame();
    cFarm* farm = cFarm::getInstance();
    ASSERT_NE(farm, nullptr);
    sGameState::instance()->setMoney(500, false);
    farm->startWorkSound(2);
    // Recorded rather than required to be true. The end of the test expects the same answer once
    // the game runs again, which holds whether or not the sound could start.
    const bool sound_played = farm->isWorkSoundPlaying();
    road.moveMouse(Vector2(2.0f, 598.0f));
    ASSERT_TRUE(game.isEnabled());
    ASSERT_TRUE(farm->getFieldsBuyButton()->isEnabled());

    road.click(farm->getFieldsBuyButton());
    EXPECT_EQ(stat(kFirstInvestment).progress, 1) << "the field purchase is the first paid purchase";
    // The click raises the statistic; the flying picture may come some frames later, so up to a
    // second is allowed for it.
    ASSERT_TRUE(ProgramRoad::runUntil([] { return cAwardManager::getInstance()->getFlyingAward() != nullptr; }, 1.0f));
    cAward* award = cAwardManager::getInstance()->getFlyingAward();
    EXPECT_EQ(award->getAwardId(), 15);
    // The shipped comet burst flies from the picture, belonging to no view.
    std::vector<cComet*> comets;
    // The comets are picked out by type from the whole drawing list, because their burst has no
    // parent through which they could be reached.
    for (Engine::cView* view : Engine::cViewRegistry::get().drawOrder())
        if (auto* comet = dynamic_cast<cComet*>(view))
            comets.push_back(comet);
    // This has to be an ASSERT: front() below must not be called on an empty vector.
    ASSERT_EQ(comets.size(), 9u);
    auto* burst = dynamic_cast<cAwardEffect*>(comets.front()->getParent());
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getParent(), nullptr);
    // Earned and shown are separate marks. Earned is set as soon as the picture flies, while shown
    // stays 0 until the player has pressed OK.
    EXPECT_EQ(stat(kFirstInvestment).earned, 1);
    EXPECT_EQ(stat(kFirstInvestment).shown, 0);
    EXPECT_FALSE(game.isEnabled());
    EXPECT_FALSE(game.isOwnAbsoluteEnabled());
    EXPECT_FALSE(farm->isWorkSoundPlaying());
    EXPECT_EQ(farm->getWorkKind(), 2) << "the paused sound keeps its kind";
    cAwards* screen = cAwards::getInstance();
    ASSERT_NE(screen, nullptr);
    // The screen already exists behind the flying picture, but hidden and with the award's button
    // still dark.
    EXPECT_FALSE(screen->isShown());
    EXPECT_FALSE(screen->getButton(15)->isEarned());

    // Grows into its panel place, then plays its loops.
    std::vector<int> states = {award->getState()};
    // The condition doubles as a recorder: it appends a state when it differs from the last one,
    // so many frames spent in one state leave a single entry.
    ASSERT_TRUE(ProgramRoad::runUntil(
        [&]
        {
            if (award->getState() != states.back())
                states.push_back(award->getState());
            return award->getState() == cAward::LoopsDone;
        }));
    EXPECT_EQ(states, (std::vector<int>{cAward::Growing, cAward::Playing, cAward::LoopsDone}));
    // Compared exactly, without a tolerance: growing has to end on the panel place and base size
    // themselves, not merely near them.
    EXPECT_EQ(award->getPosition(), award->getPanelPosition());
    EXPECT_EQ(award->getSize(), award->getBaseSize());

    // The screen fades in, then the panel with the award's texts.
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return screen->getPanel() != nullptr; }));
    EXPECT_TRUE(screen->isVisible());
    // LoopsDone lasts until the panel is there; with the panel open the picture waits in PanelOpen
    // for the OK click.
    EXPECT_EQ(award->getState(), cAward::PanelOpen);
    cAwardPanel* panel = screen->getPanel();
    // The burst lives on its own and may already be gone here, so its address is only handed to
    // exists() and not dereferenced.
    EXPECT_TRUE(ProgramRoad::runUntil([&] { return !Engine::cView::exists(burst); }, 5.0f)) << "the burst ends";
    EXPECT_EQ(panel->getText()->getText(), L"First Investment");
    EXPECT_EQ(panel->getCongratulationText()->getText(), L"Your first step to a bigger farm.");
    settle(panel);
    EXPECT_EQ(stat(kFirstInvestment).shown, 0);

    road.click(panel->getOkButton());
    // The click itself marks the award as shown and disables the screen; the screen takes input
    // again after the picture has landed.
    EXPECT_EQ(stat(kFirstInvestment).shown, 1);
    EXPECT_FALSE(screen->isEnabled());
    ASSERT_EQ(cAwardManager::getInstance()->getFlyingAward(), award);
    EXPECT_EQ(award->getState(), cAward::Flying);

    // The picture flies into its button, shrinking on the way.
    const Vector2 target = screen->getButtonPosition(15);
    float width = award->getSize().x;
    bool shrinking = true;
    ASSERT_TRUE(ProgramRoad::runUntil(
        [&]
        {
            // The manager's pointer is compared first. Once it has let go of the picture, the
            // award may be deleted, and reading its size or state would touch freed memory.
            if (cAwardManager::getInstance()->getFlyingAward() != award)
                return true;
            // Each width is compared with the one from the previous check, not with the starting
            // width, so growth in the middle of the flight is caught too. The 1e-3 allows for
            // rounding.
            shrinking = shrinking && award->getSize().x <= width + 1e-3f;
            width = award->getSize().x;
            // Landing can be seen for a moment before the manager drops the picture; position and
            // size are checked then, with the run still going on until the drop.
            if (award->getState() == cAward::AtRest)
            {
                EXPECT_EQ(award->getPosition(), target);
                EXPECT_EQ(award->getSize(), award->getButtonSize());
            }
            return false;
        }));
    EXPECT_TRUE(shrinking);
    EXPECT_TRUE(screen->getButton(15)->isEarned());
    EXPECT_TRUE(screen->isEnabled());
    EXPECT_FALSE(game.isEnabled()) << "the game waits for the player to leave the screen";

    road.click(screen->getReturnButton());
    ASSERT_TRUE(ProgramRoad::runUntil([] { return cAwards::getInstance() == nullptr; }));
    EXPECT_TRUE(game.isEnabled());
    EXPECT_TRUE(game.isOwnAbsoluteEnabled());
    EXPECT_EQ(farm->getWorkKind(), 2);
    // The sound returns to what it was before the award, with the kind it was started with.
    EXPECT_EQ(farm->isWorkSoundPlaying(), sound_played);
}

TEST_F(AwardsTest, WithoutThePanelFileThePictureFliesStraightToItsButton)
{
    // An empty text makes writeData remove the file, so the screen has no panel to open.
    writeData("Awards/AwardPanel.xml", "");
    cGame& game = startGame();
    // Setting the statistic directly replaces the purchase; the manager finds the award by its
    // rule.
    stat(kFirstInvestment).progress = 1;
    // Both halves are needed: before the award is earned there is no flying picture either, so the
    // second half alone would be true at once.
    ASSERT_TRUE(ProgramRoad::runUntil(
        [] { return stat(kFirstInvestment).earned && !cAwardManager::getInstance()->getFlyingAward(); }));
    // Without a panel there is no OK click, yet the award still has to end up as shown.
    EXPECT_EQ(stat(kFirstInvestment).shown, 1);
    ASSERT_NE(cAwards::getInstance(), nullptr);
    EXPECT_TRUE(cAwards::getInstance()->getButton(15)->isEarned());
    EXPECT_TRUE(cAwards::getInstance()->isEnabled());
    road.click(cAwards::getInstance()->getReturnButton());
    ASSERT_TRUE(ProgramRoad::runUntil([] { return cAwards::getInstance() == nullptr; }));
    EXPECT_TRUE(game.isEnabled());
}

// ---- the picture's own steps

struct PictureCase
{
    const char* name;
    // Attributes pasted as they are into the Effect element of the one row in the file.
    const char* effect_keys;
    // The count expected from getLoopCount(), which differs from the written loop_count when that
    // is below 1.
    int loops;
};

class AwardPicture : public AwardsTest, public ::testing::WithParamInterface<PictureCase>
{
};

TEST_P(AwardPicture, PlaysItsLoopsAndLandsOnItsTarget)
{
    const PictureCase& c = GetParam();
    writeData("Awards/Awards.xml",
              std::string(R"(<R Visible="1" Enable="1"><Awards><A><Effect Visible="1" Enable="1" )") + c.effect_keys +
                  R"(/><Button size="40,40"/></A></Awards></R>)");
    startEngine();
    // Made without a parent and without the manager, so the test itself moves the picture on from
    // LoopsDone and deletes it at the end.
    auto* award = new cAward(nullptr, 0);
    award->show();
    award->enable();
    EXPECT_EQ(award->getLoopCount(), c.loops);
    award->setTarget(Vector2(300.0f, 200.0f));
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return award->getState() == cAward::LoopsDone; }, 20.0f));
    // In the full presentation the OK click leads to this state; here nothing else would start the
    // flight.
    award->setState(cAward::Flying);
    ProgramRoad::frame();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return award->getState() == cAward::AtRest; }, 20.0f));
    EXPECT_EQ(award->getPosition(), Vector2(300.0f, 200.0f));
    EXPECT_EQ(award->getSize(), Vector2(40.0f, 40.0f));
    EXPECT_TRUE(std::isfinite(award->getSize().x));
    delete award;
}

// Loop counts of 0 and -3 are both read as 1. The last two cases are the edges of the flight: one
// without a MoveSpeed, and one whose target equals the panel place, so that the distance is zero.
// Both must still come to rest on the target.
INSTANTIATE_TEST_SUITE_P(
    Awards, AwardPicture,
    ::testing::Values(
        PictureCase{"one_loop", R"(anim_length="0.5" size="80,80" PositionPanel="400,300" MoveSpeed="600" loop_count="1")", 1},
        PictureCase{"no_loops_read_as_one", R"(anim_length="0.5" size="80,80" PositionPanel="400,300" MoveSpeed="600" loop_count="0")", 1},
        PictureCase{"negative_loops_read_as_one", R"(anim_length="0.5" size="80,80" loop_count="-3" MoveSpeed="600")", 1},
        PictureCase{"no_speed_lands_at_once", R"(anim_length="0.5" size="80,80" PositionPanel="400,300" loop_count="2")", 2},
        PictureCase{"target_at_the_panel_place", R"(anim_length="0.5" size="80,80" PositionPanel="300,200" MoveSpeed="600" loop_count="1")", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AwardsTest, ARowWithoutEffectGivesAPictureWithoutLookOrSize)
{
    writeData("Awards/Awards.xml", R"(<R><Awards><A PanelText="T"/></Awards></R>)");
    startEngine();
    cAward award(nullptr, 0);
    EXPECT_EQ(award.getSize(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(award.getPicture(), nullptr);
    EXPECT_EQ(award.getPanelText(), L"T");
    // The file has one row, so index 5 lies past its end: the award is still built, with empty
    // texts.
    cAward beyond(nullptr, 5);
    EXPECT_TRUE(beyond.getPanelText().empty());
}

} // namespace
