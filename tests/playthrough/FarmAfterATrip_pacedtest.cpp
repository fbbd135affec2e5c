// The farm forgives a player who is away: a player at a person's pace (HumanPacedPlayer) plays a new game
// until his crops grow and the farm shows no drop, then leaves for the market for eight minutes of game
// time without touching the farm. Back on the farm, every crop he left is alive, and the ones that
// ripened while he was away still stand ripe for the scythe.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/Program.h"
#include "game/awards/cAwards.h"
#include "game/controls/cComplexButton.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/simulation/GameRandom.h"
#include "game/state/sGameState.h"
#include "tests/playthrough/HumanPacedPlayer.h"
#include "tests/support/PlayedGameTest.h"
#include "tests/support/ProgramRoad.h"

namespace
{

using test::HumanPacedPlayer;
using test::ProgramRoad;

constexpr float kTrip = 8.0f * 60.0f;
constexpr unsigned kSeed = 3;
// He leaves once the grass level is behind him and the farm grows at least this many crops.
constexpr std::int32_t kLevelsBeforeTheTrip = 6;
constexpr std::size_t kCropsLeft = 3;

std::vector<cFarmField*> plotsOwnedOnTheTrip()
{
    std::vector<cFarmField*> owned;
    if (cFarm* farm = cFarm::getInstance())
        farm->getOwnedFields(owned);
    return owned;
}

const sFieldState& plotRecord(const cFarmField& plot) { return sGameState::instance()->m_fields[static_cast<std::size_t>(plot.getId())]; }

// The moment a person goes: the farm grows crops and asks nothing of him (no drop showing, the farmer
// idle with nothing queued), and no window waits for an answer.
bool farmSeenTo()
{
    sGameState& s = *sGameState::instance();
    const cGame* game = cGame::getInstance();
    if (!game || game->isPaused() || !game->isEnabled() || s.m_completed_levels < kLevelsBeforeTheTrip)
        return false;
    if (!s.isTaskQueueEmpty() || s.m_person_mode != sGameState::kModeIdle || s.getCurrentTask()->target_view)
        return false;
    std::size_t crops = 0;
    for (const cFarmField* plot : plotsOwnedOnTheTrip())
    {
        // A plot withered before he goes holds no crop to keep.
        if (plotRecord(*plot).crop < 0 || plotRecord(*plot).state == sFieldState::kDry)
            continue;
        if (plot->getWaterSign()->isShown())
            return false;
        ++crops;
    }
    return crops >= kCropsLeft;
}

class FarmAfterATrip : public test::PlayedGameTest<>
{
};

TEST_F(FarmAfterATrip, CropsLeftWateredLiveAndTheOnesThatRipenedWaitForTheScythe)
{
    startProgram(road.params());
    ASSERT_NE(ProgramRoad::createFirstPlayer(L"Anna"), nullptr);
    ASSERT_TRUE(road.startGame());
    seedGameRandom(kSeed);
    HumanPacedPlayer player(road, kSeed);
    // He grows what the level asks for and sells what he mows, as a person does: a full warehouse would
    // stop his scythe.
    player.hands().setSelling(true);
    const auto followTheLevel = [&player]
    {
        for (const sLevelGoal& goal : sGameState::instance()->m_level_goals)
            if (goal.count != 0 && goal.product > 0 && goal.product <= 12)
            {
                player.hands().setWantedCrop(goal.product);
                player.hands().setWantedCount(goal.count);
            }
        return farmSeenTo();
    };
    ASSERT_TRUE(player.playUntil(followTheLevel, 30.0f * 60.0f, "a farm seen to")) << player.report();

    // What he leaves: the plots with a crop, and which of them are still growing.
    std::map<int, bool> left_growing;
    for (const cFarmField* plot : plotsOwnedOnTheTrip())
        if (plotRecord(*plot).crop >= 0 && plotRecord(*plot).state != sFieldState::kDry)
            left_growing[plot->getId()] = !plot->isRipe();
    cGameView& view = *cGameView::getInstance();
    road.click(view.getSceneButton(cGameView::MarketScene));

    // Eight minutes of the farm's own time at the market; an award that comes meanwhile is answered.
    const float left_at = cGame::getInstance()->getGameTime();
    ASSERT_TRUE(ProgramRoad::runUntil(
        [&]
        {
            road.answerAwardOnScreen();
            return cGame::getInstance()->getGameTime() - left_at >= kTrip;
        },
        3.0f * kTrip));

    road.click(view.getSceneButton(cGameView::FarmScene));
    ASSERT_TRUE(ProgramRoad::runUntil([] { return cFarm::getInstance()->isVisible(); }, 10.0f));
    std::size_t ripened = 0;
    for (const auto& [id, growing] : left_growing)
    {
        const cFarmField& plot = *cFarm::getInstance()->getFieldViews().at(static_cast<std::size_t>(id));
        const sFieldState& field = plotRecord(plot);
        EXPECT_NE(field.state, sFieldState::kDry) << "plot " << id << " withered while he was away";
        EXPECT_GE(field.crop, 0) << "plot " << id << " lost its crop";
        ripened += growing && plot.isRipe() ? 1 : 0;
    }
    EXPECT_GT(ripened, 0u) << "crops ripened while he was away and stand ripe for the scythe";
}

} // namespace
