// The scythe the mowing lesson asks the player to take answers a click anywhere on its drawn picture:
// the end and the middle of its handle, its grip, its blade and the thin gaps beside and between them,
// read from the picture the device drew.

#include <gtest/gtest.h>

#include <vector>

#include "engine/kernel/RectF.h"
#include "game/farm/cActionArea.h"
#include "game/farm/cInstrument.h"
#include "game/play/cGame.h"
#include "game/scenario/cGameplay.h"
#include "game/state/sGameState.h"
#include "tests/support/BubbleClearance.h"
#include "tests/support/PlayedGameTest.h"
#include "tests/support/ProgramRoad.h"

namespace
{

using test::ProgramRoad;

class ScytheClickArea : public test::PlayedGameTest<>
{
protected:
    static sGameState& state() { return *sGameState::instance(); }
};

TEST_F(ScytheClickArea, EveryPartOfTheDrawnScytheTakesTheClick)
{
    startProgram(road.params());
    ASSERT_NE(ProgramRoad::createFirstPlayer(L"Anna"), nullptr);
    ASSERT_TRUE(road.startGame());
    delete cGameplay::getInstance();
    road.moveMouse(Vector2(790.0f, 590.0f));
    auto* scythe = dynamic_cast<cActionArea*>(state().findObject(sGameState::kStartScytheUid).view);
    ASSERT_NE(scythe, nullptr);
    ProgramRoad::runSeconds(0.2f);
    const std::vector<RectF> drawn = test::drawnQuadsOf(*scythe);
    ASSERT_EQ(drawn.size(), 1u) << "the scythe is drawn once";
    const RectF picture = drawn.front();
    // Points of the scythe's art (a 48 x 48 picture: the handle from the lower left up to the blade at
    // the upper right), mirrored as the scythe is drawn.
    const struct
    {
        const char* part;
        Vector2 art;
    } parts[] = {
        {"the handle's end", Vector2(13.0f, 42.0f)},
        {"the handle's middle", Vector2(21.0f, 26.0f)},
        {"the grip", Vector2(14.0f, 30.0f)},
        {"the handle's top", Vector2(28.0f, 12.0f)},
        {"the blade", Vector2(40.0f, 14.0f)},
        // Beside the thin handle, where a player's click lands as often as on it.
        {"beside the handle's end", Vector2(8.0f, 40.0f)},
        {"between handle and blade", Vector2(30.0f, 22.0f)},
    };
    for (const auto& part : parts)
    {
        SCOPED_TRACE(part.part);
        const float x = scythe->getInverceX() ? 48.0f - part.art.x : part.art.x;
        const float y = scythe->getInverceY() ? 48.0f - part.art.y : part.art.y;
        const Vector2 point(picture.left + picture.width() * x / 48.0f, picture.top + picture.height() * y / 48.0f);
        road.clickAt(point);
        road.moveMouse(Vector2(790.0f, 590.0f));
        EXPECT_EQ(state().countTasksFor(scythe), 1)
            << "a click at " << point.x << "," << point.y << " on the picture " << picture.left << ","
            << picture.top << "-" << picture.right << "," << picture.bottom;
        state().clearTasks(true);
        ProgramRoad::frame();
    }
    // Off the picture the scythe takes nothing.
    road.clickAt(Vector2(picture.right + 30.0f, picture.bottom + 30.0f));
    road.moveMouse(Vector2(790.0f, 590.0f));
    EXPECT_EQ(state().countTasksFor(scythe), 0);
}

} // namespace
