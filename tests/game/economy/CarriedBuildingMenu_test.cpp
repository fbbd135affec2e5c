// The HUD's Menu pressed while a bought building hangs on the cursor: the menu opens, and that is the
// press's one answer; the building stays carried, with no words about where buildings go.

#include <gtest/gtest.h>

#include "engine/ui/cTextAnimButton.h"
#include "game/play/cGameView.h"
#include "tests/game/economy/ManufactureFixture.h"
#include "tests/support/FarmIds.h"
#include "tests/support/PressAnswers.h"
#include "tests/support/RisingWords.h"

namespace
{

using test::kHayBarn;
using test::ManufactureTest;

TEST_F(ManufactureTest, MenuPressedWhileCarryingABuildingOpensTheMenuAlone)
{
    startArea();
    state().setMoney(1000, false);
    road.moveMouse(kAside);
    area().setCarriedBuilding(kHayBarn);
    const Engine::cButtonPrototype& menu = *cGameView::getInstance()->getMenuButton();
    ASSERT_TRUE(menu.isVisible());

    const test::sPressOutcome outcome = test::pressAndWatch(road, menu.getPosition());
    EXPECT_EQ(outcome.answers & ~test::kChange, test::kWindow) << outcome.describe();
    EXPECT_EQ(outcome.words, L"");
    EXPECT_EQ(area().getCarriedBuilding(), kHayBarn) << "the building was dropped";
    EXPECT_EQ(state().getMoney(), 1000);
}

} // namespace
