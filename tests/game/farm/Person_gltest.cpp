/*
 * Draws the farmer with real OpenGL and checks single pixels of his shirt and of the spade's
 * blade. The fixture adds the shipped layouts and pictures, and the test writes the walk or the
 * job straight into the game state singleton. The first pose is set before the farm and farmer are
 * built; the later one needs refreshAnimation before the next frames.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/cPicture.h"
#include "engine/ui/cView.h"
#include "game/state/sGameState.h"
#include "game/farm/cFarm.h"
#include "game/farm/cPerson.h"
#include "tests/support/GlScreenFixture.h"
#include "tests/support/TempDir.h"

namespace
{

// The shipped farmer drawn by OpenGL on the shipped farm: walking with nothing in his hands, then digging.
class PersonOnScreen : public test::GlScreenTest
{
protected:
    void SetUp() override
    {
        test::GlScreenTest::SetUp();
        addShipped({"GameUI/farm.xml", "AAreas/FarmField.xml", "GameUI/FarmFieldTip.xml",
                    "AAreas/Warehouse.xml", "AAreas/WaterSource.xml", "fonts/normal.fnt", "fonts/normal.png",
                    "ui/bar_fill.png", "ui/tick.png"},
                   {"field", "farm", "Person"});
        sGameState::instance()->reset(true);
    }
    void TearDown() override
    {
        // The farm and the queued views go while the GL screen still stands. The state outlives
        // the test, so it is reset last.
        delete cFarm::getInstance();
        Engine::cView::deleteQueued();
        test::GlScreenTest::TearDown();
        sGameState::instance()->reset(true);
    }
};

TEST_F(PersonOnScreen, WalksAndDigsOnTheFarm)
{
    sGameState& state = *sGameState::instance();
    const Vector2 foot(520.0f, 460.0f);
    state.m_person_position = state.m_walk_start = foot;
    state.m_walk_target = foot + Vector2(100.0f, 0.0f);
    auto* farm = new cFarm(nullptr);
    farm->show();
    farm->enable();
    auto* person = new cPerson(farm->getBackPicture());
    frame();
    frame();
    // His shirt, left of the middle of his figure (drawn 30 above his foot).
    const Vector2 shirt = foot + Vector2(-3.0f, -26.0f);
    expectColour(int(shirt.x), int(shirt.y), 0x3B82D6, "the walking farmer's shirt", 8);
    EXPECT_FALSE(person->getInstrument()->isShown()) << "nothing in his hands";

    // With the target back at his foot he no longer walks, so job kind 2 and worker state 0 show
    // him digging with the spade.
    state.m_walk_target = foot;
    state.m_job_kind = 2;
    state.m_person_mode = 0;
    state.m_target_field = 0;
    person->refreshAnimation(false);
    person->getInstrument()->show();
    frame();
    frame();
    expectColour(int(shirt.x), int(shirt.y), 0x3B82D6, "the digging farmer's shirt", 8);
    // The spade's blade beside him.
    expectColour(int(foot.x + 14.0f), int(foot.y - 24.0f), 0x9AA0A6, "the spade's blade", 12);
}

} // namespace
