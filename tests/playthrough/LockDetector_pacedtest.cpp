// The human-paced player's watch for a locked game must be able to fire. Each road plants a trap in an
// otherwise fresh game (a window that refuses every click, a gate that never opens) and plays on at a
// person's pace: the player must stop the road as locked within five game minutes of the trap and say
// where it stood (the tutorial's step, the level, the window in front, the state). A lesson's arrow drawn
// off its target is such a trap too, as the player clicks where he sees the arrow.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/farm/cWaterSource.h"
#include "game/levels/cTaskLetter.h"
#include "game/state/sGameState.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/BubblePlacement.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/playthrough/HumanPacedPlayer.h"
#include "tests/support/PlayedGameTest.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/TutorialSwitch.h"

namespace
{

using test::HumanPacedPlayer;
using test::ProgramRoad;

constexpr float kTrapStoppedWithin = 5.0f * 60.0f;
// Long enough for the detector, short enough that a detector which never fires fails soon.
constexpr float kLongestTrapRoad = 15.0f * 60.0f;

// The first level's letter, shown, no longer takes a click.
bool letterRefusesClicks()
{
    cTaskLetter* letter = cTaskLetter::getInstance();
    if (!letter || letter->getState() != cTaskLetter::Shown)
        return false;
    if (letter->isEnabled())
        letter->disable();
    return true;
}

// Once the watering lesson is under way, the well takes no click any more.
bool wellNeverOpens()
{
    cWaterSource* well = cWaterSource::getInstance();
    const sGameState& s = *sGameState::instance();
    if (!well || !s.m_level_accepted || s.m_level.level_number != 0 ||
        cTutorialManager::isStepDone(kFillPotStep))
        return false;
    if (well->isEnabled())
        well->disable();
    return true;
}

// The first letter's bubble, once shown, is opened again with its arrow drawn 40 units below the letter:
// a player who clicks where he sees the arrow never opens the letter.
bool letterArrowDrawnOffIt()
{
    cTutorialManager* tutorial = cTutorialManager::getInstance();
    cTaskLetter* letter = cTaskLetter::getInstance();
    if (!tutorial || !letter || tutorial->getCurrentStep() != 0)
        return false;
    // Once: the letter may move a little as it shows.
    static bool planted = false;
    if (!planted)
    {
        planted = true;
        const RectF picture = BubblePlacement::drawnRect(*letter);
        const Vector2 off(picture.center().x, picture.bottom + 40.0f);
        cCommonTooltip& bubble = tutorial->getCommonTooltip();
        const sTutorialStep& step = tutorial->getStep(0);
        bubble.startup(step.text, step.smiley, step.personage_offset, step.tooltip_position,
                       cCommonTooltip::TOOLTIP_ACTION, letter, off, step.condition, false);
    }
    return true;
}

struct Trap
{
    const char* name;
    bool tutorial;
    // Plants the trap when its moment has come; true from then on.
    std::function<bool()> plant;
    // What the report must name: the level the road stood at, the window in front (any when empty).
    std::string stood_at;
    std::string in_front;
};

class LockDetector : public test::PlayedGameTest<::testing::TestWithParam<Trap>>
{
};

TEST_P(LockDetector, StopsTheRoadAtTheTrapAndSaysWhereItStood)
{
    const Trap& trap = GetParam();
    if (trap.tutorial)
        test::switchTutorialOnIn(road.dataFolder());
    startProgram(road.params());
    ASSERT_NE(ProgramRoad::createFirstPlayer(L"Anna"), nullptr);
    ASSERT_TRUE(road.startGame());
    HumanPacedPlayer player(road, 3);

    float planted_at = -1.0f;
    const bool finished = player.playUntil(
        [&]
        {
            if (trap.plant() && planted_at < 0.0f)
                planted_at = ProgramRoad::now();
            // The road's own goal lies past the trap: only a lock ends it early.
            return sGameState::instance()->m_completed_levels >= 2;
        },
        kLongestTrapRoad, "two levels");
    ASSERT_GE(planted_at, 0.0f) << "the trap was never planted";
    ASSERT_FALSE(finished) << "the road got past the trap";
    EXPECT_TRUE(player.sawLock()) << player.report();
    EXPECT_LE(ProgramRoad::now() - planted_at, kTrapStoppedWithin) << player.report();
    const std::string& report = player.report();
    EXPECT_NE(report.find("locked"), std::string::npos) << report;
    EXPECT_NE(report.find("at step "), std::string::npos) << "the tutorial's step: " << report;
    EXPECT_NE(report.find(trap.stood_at), std::string::npos) << report;
    EXPECT_NE(report.find("window in front: " + trap.in_front), std::string::npos) << report;
    // The state follows: money, what the farmer holds, the windows up.
    EXPECT_NE(report.find("money"), std::string::npos) << report;
    EXPECT_NE(report.find("last actions:"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(Traps, LockDetector,
                         ::testing::Values(Trap{"LetterThatRefusesEveryClick", false, letterRefusesClicks,
                                                "level 0, 0 completed", "the letter of level 0"},
                                           Trap{"WellThatNeverOpens", true, wellNeverOpens,
                                                "level 0 accepted, 0 completed", ""},
                                           Trap{"LetterArrowDrawnOffIt", true, letterArrowDrawnOffIt,
                                                "level 0, 0 completed", ""}),
                         [](const ::testing::TestParamInfo<Trap>& info)
                         { return std::string(info.param.name); });

} // namespace
