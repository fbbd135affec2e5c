// The tutorial's bubble under the screens that hide the game: a new player on the first lesson opens
// the in-game menu with the HUD's menu button, and then the awards from it. While they stand over the
// game the bubble, its face and its arrow are not drawn and the still screen is not presented again;
// when they go the bubble comes back at the same step, its arrow bobbing again.

#include <gtest/gtest.h>

#include <set>

#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/graphics/cTexture.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/awards/cAwards.h"
#include "game/levels/cAim.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cTaskLetter.h"
#include "game/play/cGameView.h"
#include "game/screens/cGameMenu.h"
#include "game/state/sGameState.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cTutorialManager.h"
#include "platform/gpu/RecordingDevice.h"
#include "tests/support/PlayedGameTest.h"
#include "tests/support/RunningGame.h"
#include "tests/support/ScreenPoints.h"
#include "tests/support/TutorialLessons.h"
#include "tests/support/TutorialSwitch.h"

namespace
{

using test::kRest;
using test::ProgramRoad;
using test::state;
using test::tutorial;

// The goal panel's task button: an action step whose arrow points at the HUD.
constexpr int kTaskButtonStep = 1;

class TutorialUnderScreens : public test::PlayedGameTest<>
{
protected:
    void SetUp() override
    {
        test::PlayedGameTest<>::SetUp();
        test::switchTutorialOnIn(road.dataFolder());
        lessons = std::make_unique<test::TutorialLessons>(road);
    }

    static Engine::cGraphics& graphics() { return *dynamic_cast<Engine::cGraphics*>(Engine::iGraphics::getInstance()); }
    static platform::gpu::RecordingDevice& device()
    {
        return dynamic_cast<platform::gpu::RecordingDevice&>(graphics().getDevice());
    }

    // A new player's first lesson accepted, up to the step that points at the goal panel's task button,
    // its bubble fully in.
    void reachTaskButtonStep()
    {
        startProgram(road.params());
        ASSERT_NE(ProgramRoad::createFirstPlayer(L"Anna"), nullptr);
        ASSERT_TRUE(road.startGame());
        road.moveMouse(kRest);
        ASSERT_TRUE(ProgramRoad::runUntil(
            [&]
            {
                lessons->readOnPastInterruptions(-1);
                return state().m_level_announced != 0 && cTaskLetter::getInstance()->getState() == cTaskLetter::Shown;
            },
            120.0f));
        ASSERT_TRUE(lessons->waitForStep(0));
        road.click(cTaskLetter::getInstance());
        cLevelInfoTutorialLesson* lesson = cLevelInfoTutorialLesson::getInstance();
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return lesson->isFullyShown(); }, 5.0f));
        road.click(lesson->getOkButton());
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return !lesson->isShown(); }, 5.0f));
        road.moveMouse(kRest);
        ASSERT_TRUE(lessons->waitForStep(kTaskButtonStep));
        const cCommonTooltip& bubble = tutorial().getCommonTooltip();
        ASSERT_EQ(bubble.getTooltipType(), cCommonTooltip::kInformation);
        ASSERT_EQ(bubble.getTarget(), cAim::getInstance()->getTaskButton());
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return bubble.isVisible() && !bubble.isFading(); }, 5.0f));
        graphics().setSkipStillFrames(true);
    }

    // The device's textures of the bubble, the face and the arrow.
    static std::set<platform::gpu::TextureId> bubbleTextures()
    {
        const cCommonTooltip& bubble = tutorial().getCommonTooltip();
        std::set<platform::gpu::TextureId> ids;
        for (const Engine::cPicture* picture : {bubble.getTooltipImage(), bubble.getPersonage(), bubble.getArrow()})
            if (picture->getPicture())
                ids.insert(picture->getPicture()->getDeviceTexture());
        return ids;
    }

    // How many draws of the bubble, face and arrow the next frame drawn holds (the game draws when a
    // frame is due on its clock, and here also when nothing changed).
    static int bubbleDraws()
    {
        ProgramRoad::forgetDrawnFrames();
        graphics().setSkipStillFrames(false);
        const auto& draws = device().draws();
        ProgramRoad::runUntil([&] { return !draws.empty(); }, 1.0f);
        graphics().setSkipStillFrames(true);
        EXPECT_FALSE(draws.empty()) << "nothing was drawn";
        const std::set<platform::gpu::TextureId> ids = bubbleTextures();
        int found = 0;
        for (const auto& draw : draws)
            if (draw.frame == draws.front().frame && ids.contains(draw.call.texture))
                ++found;
        return found;
    }

    // Over a run of frames nothing is presented while the screen stands still, and the step stays.
    void expectBubbleAwayAndStill(const char* screen)
    {
        EXPECT_EQ(bubbleDraws(), 0) << "no bubble, face or arrow over " << screen;
        // The frame drawn on purpose above may be presented once more.
        ProgramRoad::runSeconds(0.3f);
        const int presents = device().presentCount();
        ProgramRoad::runSeconds(2.0f);
        EXPECT_EQ(device().presentCount(), presents) << "the still " << screen << " is not presented again";
        EXPECT_EQ(tutorial().getCurrentStep(), kTaskButtonStep);
        EXPECT_FALSE(cTutorialManager::isStepDone(kTaskButtonStep));
    }

    // Back on the game: the bubble of the same step is drawn, and its arrow bobs again.
    void expectBubbleBack()
    {
        road.moveMouse(kRest);
        ProgramRoad::runSeconds(0.5f);
        EXPECT_EQ(tutorial().getCurrentStep(), kTaskButtonStep);
        EXPECT_FALSE(cTutorialManager::isStepDone(kTaskButtonStep));
        EXPECT_EQ(tutorial().getCommonTooltip().getTarget(), cAim::getInstance()->getTaskButton());
        EXPECT_GE(bubbleDraws(), 3) << "bubble, face and arrow";
        const int presents = device().presentCount();
        ProgramRoad::runSeconds(0.3f);
        EXPECT_GT(device().presentCount(), presents) << "the arrow bobs";
    }

    // The HUD's menu button clicked; the menu once it is fully in.
    cGameMenu* openMenuByItsButton()
    {
        road.click(cGameView::getInstance()->getMenuButton());
        road.moveMouse(kRest);
        cGameMenu* menu = cGameMenu::getInstance();
        if (!menu || !ProgramRoad::runUntil([&] { return menu->isVisible() && !menu->isFading(); }, 5.0f))
            return nullptr;
        return menu;
    }

    void continueGame(cGameMenu& menu)
    {
        road.click(menu.getButton(cGameMenu::Continue));
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return !menu.isShown(); }, 5.0f));
    }

    std::unique_ptr<test::TutorialLessons> lessons;
};

TEST_F(TutorialUnderScreens, TheInGameMenuHidesTheBubbleUntilTheGameGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(reachTaskButtonStep());
    ASSERT_FALSE(bubbleTextures().empty());
    ASSERT_GE(bubbleDraws(), 3) << "bubble, face and arrow are drawn over the game";

    cGameMenu* menu = openMenuByItsButton();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(cGame::getInstance()->isPaused());
    ProgramRoad::runSeconds(0.5f);
    expectBubbleAwayAndStill("menu");

    ASSERT_NO_FATAL_FAILURE(continueGame(*menu));
    expectBubbleBack();

    // The step still closes by what it asks.
    road.click(cAim::getInstance()->getTaskButton());
    EXPECT_TRUE(test::TutorialLessons::waitUntilDone(kTaskButtonStep));
}

TEST_F(TutorialUnderScreens, TheAwardsOpenedFromTheMenuKeepTheBubbleAwayToo)
{
    ASSERT_NO_FATAL_FAILURE(reachTaskButtonStep());
    cGameMenu* menu = openMenuByItsButton();
    ASSERT_NE(menu, nullptr);

    road.click(menu->getButton(cGameMenu::Awards));
    road.moveMouse(kRest);
    cAwards* awards = cAwards::getInstance();
    ASSERT_NE(awards, nullptr);
    ASSERT_TRUE(ProgramRoad::runUntil(
        [&] { return awards->isVisible() && !awards->isFading() && !menu->isShown(); }, 5.0f));
    ProgramRoad::runSeconds(0.5f);
    expectBubbleAwayAndStill("awards screen");

    road.click(awards->getReturnButton());
    road.moveMouse(kRest);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !cAwards::getInstance() && menu->isVisible() && !menu->isFading(); },
                                      5.0f));
    expectBubbleAwayAndStill("menu");

    ASSERT_NO_FATAL_FAILURE(continueGame(*menu));
    expectBubbleBack();
}

} // namespace
