#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/cPicture.h"
#include "engine/ui/cView.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/farm/cFarm.h"
#include "game/farm/cWaterSource.h"
#include "game/tutorial/BubblePlacement.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cTutorialManager.h"
#include "platform/ScriptedWindow.h"
#include "tests/support/BubbleClearance.h"
#include "tests/support/CursorEngine.h"
#include "tests/support/GlScreenFixture.h"
#include "tests/support/TempDir.h"

namespace
{

// The shipped farm with the tutorial on, drawn by OpenGL: the first lesson accepted, the well raises
// its step, and the bubble with its face and the arrow come on screen from the shipped pictures.
class TutorialBubbleOnScreen : public test::GlScreenTest
{
protected:
    void SetUp() override
    {
        test::GlScreenTest::SetUp();
        addShipped({"Game.xml", "Gameplay.xml", "effects/AfterMowEffect.xml", "fonts/normal.fnt",
                    "fonts/normal.png"},
                   {"GameUI", "AAreas", "field", "farm", "products", "signs", "UI", "Tutorial"});
        constants.set(L"Tutorial", L"enable", L"1");
        sGameState& state = *sGameState::instance();
        state.reset(true);
        // The first lesson, accepted: the well asks for the watering can.
        state.m_owned_field_count = 4;
        state.m_level.level_number = 0;
        state.m_level.tutorial_type = 0;
        state.m_level_announced = 1;
        state.m_level_accepted = 1;
        state.m_tutorial_states[0] = 2;
        state.m_tutorial_states[1] = 2;
        engine = std::make_unique<test::CursorEngine>(params, cursor_window);
        cursor_window.setCursor(790, 590);
    }
    void TearDown() override
    {
        delete cGame::getInstance();
        Engine::cView::deleteQueued();
        engine.reset();
        test::GlScreenTest::TearDown();
        sGameState::instance()->reset(true);
    }

    platform::ScriptedWindow cursor_window;
    std::unique_ptr<test::CursorEngine> engine;
};

TEST_F(TutorialBubbleOnScreen, TheWellsStepShowsItsBubbleAndAnArrowAtTheWell)
{
    new cGame;
    cTutorialManager& tutorial = *cTutorialManager::getInstance();
    ASSERT_TRUE(tutorial.isEnabled());
    for (int n = 0; n < 40 && tutorial.getCurrentStep() != 2; ++n)
        frame();
    ASSERT_EQ(tutorial.getCurrentStep(), 2);
    // The bubble fades in.
    for (int n = 0; n < 30; ++n)
        frame();
    cCommonTooltip& bubble = tutorial.getCommonTooltip();
    ASSERT_TRUE(bubble.isShown());
    EXPECT_EQ(bubble.getTooltipType(), cCommonTooltip::TOOLTIP_ACTION);
    EXPECT_TRUE(bubble.getArrow()->isVisible());
    EXPECT_FALSE(bubble.getContinueButton()->isVisible()) << "an action step has no Continue";

    // The butter plate beside its text, the arrow's orange shaft at its centre.
    const Engine::cPicture& image = *bubble.getTooltipImage();
    const Vector2 plate = image.getPosition() + Vector2(image.getSize().x * 0.5f - 10.0f, 0.0f);
    expectColour(int(plate.x), int(plate.y), 0xFFF7B0, "the bubble's plate", 24);
    const Vector2 arrow = bubble.getArrow()->getPosition();
    expectColour(int(arrow.x), int(arrow.y), 0xE07B24, "the arrow's shaft", 24);
    // The arrow's tip lies on the well's picture, by its corner; the rest of the arrow stays off it.
    EXPECT_EQ(bubble.getTarget(), cWaterSource::getInstance());
    const RectF well = test::screenRectOf(*cWaterSource::getInstance());
    const RectF shaft = test::screenRectOf(*bubble.getArrow());
    const Engine::cPicture& picture = *bubble.getArrow();
    const float inset = cCommonTooltip::kArrowTipInset;
    const Vector2 tip(picture.getInverceX() ? shaft.left + inset : shaft.right - inset,
                      picture.getInverceY() ? shaft.bottom - inset : shaft.top + inset);
    EXPECT_TRUE(well.contains(tip)) << "tip " << tip.x << "," << tip.y << " well " << well.left << "," << well.top
                                    << "-" << well.right << "," << well.bottom;
    // Beyond its tip, no part of the arrow's picture lies where the well takes a click.
    EXPECT_TRUE(BubblePlacement::onlyArrowHeadOn(*cWaterSource::getInstance(), shaft, picture.getInverceX(),
                                                 picture.getInverceY(), bubble.getArrowCells(),
                                                 cCommonTooltip::kArrowTipReach))
        << "the arrow lies on the well beyond its tip";
}

} // namespace
