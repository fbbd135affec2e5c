/*
 * Checks which changes of the game state let a tutorial step close. Each case writes to the shared
 * sGameState, then holds() fetches the step's condition from the tutorial manager and calls it.
 * The state is a singleton that outlives a case, so it is reset before each table row as well as
 * around each test. Two further tests separate steps whose condition exists but stays false from
 * steps that have no condition at all.
 */
#include "game/progression/TutorialConditions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/core/sGameState.h"
#include "game/progression/cTutorialManager.h"
#include "tests/support/FakeConstants.h"

namespace
{

// The rules that close the action steps, asked over a new game changed by each case. No scene is built,
// so the rules about screens see none of them.
class TutorialConditionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sGameState::instance()->reset(true);
        // The tutorial is switched on before the manager is constructed.
        constants.set(L"Tutorial", L"enable", L"1");
        tutorial = std::make_unique<cTutorialManager>();
    }
    void TearDown() override
    {
        // The manager is destroyed before the state is reset, so none is left for the next test,
        // which builds its own.
        tutorial.reset();
        sGameState::instance()->reset(true);
    }

    bool holds(int step) const
    {
        // A step without a condition also gives false, so a false result alone does not prove that
        // a rule exists. The condition is called with a null argument.
        const tStepCondition& condition = tutorial->getStep(step).condition;
        return condition && condition(nullptr);
    }

    test::FakeConstants constants;
    std::unique_ptr<cTutorialManager> tutorial;
};

sGameState& state()
{
    return *sGameState::instance();
}

// The starter scythe of a new game holds that much of the first crop.
void starterScytheHolds(std::int32_t units)
{
    // The assertion leaves only this helper, not the calling case; it keeps a missing scythe from
    // being dereferenced.
    sPlacedObject* scythe = state().findScythe(0);
    ASSERT_NE(scythe, nullptr) << "a new game lays out the starter scythe";
    scythe->harvest[0] = units;
}

TEST_F(TutorialConditionsTest, EachStepClosesOnItsOwnRule)
{
    // One row: change is applied to a freshly reset state, then the step's condition must equal
    // holds.
    struct Case
    {
        const char* name;
        int step;
        std::function<void()> change;
        bool holds;
    };
    // Neighbouring rows pin each rule from both sides. Two units in the scythe close step 9 but
    // not step 10, and three close step 10 but not step 9, so the counts are exact there and not
    // minimums. Rows with an empty change ask the rule over an untouched new game.
    const Case cases[] = {
        {"the farmer waters with the pot", 3, [] { state().m_person_mode = 8; }, true},
        {"the farmer idles by dry plots", 3, [] { state().m_person_mode = 11; }, false},
        {"the starter scythe in hand", 7, [] { state().m_job_kind = 5; }, true},
        {"the second scythe in hand", 7, [] { state().m_job_kind = 6; }, false},
        {"mowing", 8, [] { state().m_person_mode = 3; }, true},
        {"not mowing", 8, [] { state().m_person_mode = 11; }, false},
        {"two sheaves close the second cut", 9, [] { starterScytheHolds(2); }, true},
        {"three sheaves do not close the second cut", 9, [] { starterScytheHolds(3); }, false},
        {"one sheaf does not close the second cut", 9, [] { starterScytheHolds(1); }, false},
        {"mowing closes the second cut", 9, [] { state().m_person_mode = 3; }, true},
        {"three sheaves close the third cut", 10, [] { starterScytheHolds(3); }, true},
        {"two sheaves do not close the third cut", 10, [] { starterScytheHolds(2); }, false},
        {"an empty scythe", 10, [] {}, false},
        {"wheat in the warehouse", 11, [] { state().m_products[0].stock = 1; }, true},
        {"an empty warehouse", 11, [] {}, false},
        {"the stall clicked", 14, [] { cTutorialManager::setStepDone(14); }, true},
        {"the stall not clicked", 14, [] {}, false},
        {"the starter spade in hand", 23, [] { state().m_job_kind = 2; }, true},
        {"nothing in hand", 23, [] { state().m_job_kind = 0; }, false},
        {"digging", 24, [] { state().m_person_mode = 0; }, true},
        {"not digging and no scene", 24, [] { state().m_person_mode = 11; }, false},
        {"seeds in hand", 25, [] { state().m_job_kind = 9; }, true},
        {"the spade still in hand", 25, [] { state().m_job_kind = 2; }, false},
        {"sowing", 26, [] { state().m_person_mode = 7; }, true},
        {"digging is not sowing", 26, [] { state().m_person_mode = 0; }, false},
        {"a building on the first place", 38, [] { state().m_places[0].type = 3; }, true},
        {"the first place empty", 38, [] { state().m_places[0].type = sProductionPlace::kEmpty; }, false},
        {"the first building loaded", 39, [] { state().m_places[0].loaded = 2; }, true},
        {"the first building idle", 39, [] { state().m_places[0].loaded = 0; }, false},
        {"flour in stock", 40, [] { state().m_products[51].stock = 1; }, true},
        {"no flour", 40, [] {}, false},
        // With no goal panel on screen the panel's step has nothing to point at.
        {"no goal panel", 1, [] {}, true},
        {"no level window", 0, [] {}, false},
        {"no market", 12, [] {}, false},
        {"no seed shop", 20, [] {}, false},
        {"nothing on the cursor", 21, [] {}, false},
        {"no market for the contract", 27, [] {}, false},
        {"no offer dialog", 28, [] {}, false},
        {"no delivery dialog", 30, [] {}, false},
        {"no tool shop", 32, [] {}, false},
        {"no production area", 34, [] {}, false},
        {"no building shop", 35, [] {}, false},
        {"no farm", 19, [] {}, false},
        {"no farm to come back to", 56, [] {}, false},
        {"no well", 2, [] { state().m_job_kind = 1; }, false},
        {"no plot for the plot rule", 54, [] {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without this reset a row would inherit the one before: the flour stock of 1 set for step
        // 40 would make the following "no flour" row fail. The mark from setStepDone(14) must
        // vanish the same way.
        state().reset(true);
        c.change();
        EXPECT_EQ(holds(c.step), c.holds) << "step " << c.step;
    }
}

TEST_F(TutorialConditionsTest, StepsClosedByThePlayersActionNeverCloseThemselves)
{
    for (int step : {18, 29, 31, 37, 50})
    {
        // Needed because holds() is false for a missing condition too; this shows the rule is
        // there and answers no.
        ASSERT_TRUE(tutorial->getStep(step).condition) << step;
        EXPECT_FALSE(holds(step)) << step;
    }
}

TEST_F(TutorialConditionsTest, InformationStepsHaveNoRule)
{
    // The condition itself is tested for emptiness here; holds() could not tell an empty one from
    // a refusal.
    for (int step : {13, 17, 33, 36, 41, 42, 43, 44, 45, 46, 47, 48, 49, 51, 52, 53, 55})
        EXPECT_FALSE(tutorial->getStep(step).condition) << step;
}

} // namespace
