// The words that say from which save a game came back ("Resumed from the save of 10:42") stand on the
// farm where they cover nothing the player needs: no plot, no offer of land at any of its places, no
// building, tool or button, for the whole of their rise.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/kernel/RectF.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextMoney.h"
#include "game/controls/cPriceBaloon.h"
#include "game/effects/cFlyText.h"
#include "game/farm/cActionArea.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/levels/cAim.h"
#include "game/levels/cTaskLetter.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/screens/ScreenFlow.h"
#include "game/screens/cMainMenu.h"
#include "game/simulation/GameRules.h"
#include "game/state/SaveGame.h"
#include "tests/support/BubbleClearance.h"
#include "tests/support/FirstLevelGame.h"
#include "tests/support/ShippedGameTest.h"
#include "tests/support/TempDir.h"

namespace resume_notice
{

using test::ProgramRoad;
using test::sSeenArea;
using test::screenRectOf;

class ResumeNotice : public test::ShippedGameTest<>
{
protected:
    // The game saved at a save point of its own during play, then lost: only that save is left, and
    // the player starts the game again from the main menu.
    void resumeFromASaveMadeDuringPlay()
    {
        test::startFirstLevelGame(road);
        const std::filesystem::path file = road.userFolder() / "farm-game" / savePath();
        // A save point is settled at a frame's end and made at the next frame's start.
        cGame::getInstance()->requestSave();
        ProgramRoad::frame();
        ProgramRoad::frame();
        finishSavingGame(true);
        ASSERT_FALSE(cGame::getInstance()->isSaveDue());
        const std::string saved_during_play = test::readFile(file);
        closeGameLater();
        ProgramRoad::frame();
        ASSERT_EQ(cGame::getInstance(), nullptr);
        test::writeFile(file, saved_during_play);
        openMainMenu();
        ProgramRoad::frame();
        cMainMenu::onStart(cMainMenu::getInstance()->getStartButton());
        ASSERT_TRUE(ProgramRoad::runUntil([] { return cGame::getInstance() && cFarm::getInstance(); }));
        road.moveMouse(test::kRest);
    }

    // The notice standing over the HUD; null once it is gone.
    static cFlyText* notice()
    {
        cFlyText* found = nullptr;
        cGameView::getInstance()->forEachChild(
            [&](Engine::cView* child)
            {
                auto* words = dynamic_cast<cFlyText*>(child);
                if (words && !words->isFinished() && words->getText().rfind(L"Resumed from the save of ", 0) == 0)
                    found = words;
            });
        return found;
    }
};

// What the player needs of the farm: the plots, the offer of land at every place it comes to, the well,
// the warehouse, the tools lying there, the shop buttons, the goal panel and the task letter.
std::vector<sSeenArea> whatThePlayerNeeds()
{
    std::vector<sSeenArea> areas;
    const cFarm& farm = *cFarm::getInstance();
    for (const cFarmField* plot : farm.getFieldViews())
        areas.push_back({"plot " + std::to_string(plot->getId()), screenRectOf(*plot)});
    // The offer's button, price and balloon stand together; they move as one to the place of each stage.
    const Engine::cControl* offer_parts[] = {farm.getFieldsBuyButton(), farm.getFieldsBuyCostText(), farm.getBaloon()};
    const Vector2 offer_at = farm.getFieldsBuyButton()->getPosition();
    for (std::size_t stage = 1; stage < farm.getFieldsBuyPlaces().size(); ++stage)
        for (const Engine::cControl* part : offer_parts)
        {
            RectF there = screenRectOf(*part);
            there.translate(farm.getFieldsBuyPlaces()[stage] - offer_at);
            areas.push_back({"the offer of land of stage " + std::to_string(stage), there});
        }
    areas.push_back({"the well", screenRectOf(*cWaterSource::getInstance())});
    areas.push_back({"the warehouse", screenRectOf(*cWareHouse::getInstance())});
    for (const cActionArea* tool : farm.getInstruments())
        if (tool->isVisible())
            areas.push_back({"a tool lying on the farm", screenRectOf(*tool)});
    areas.push_back({"the seed shop's button", screenRectOf(*farm.getSeedBuyButton())});
    areas.push_back({"the tool shop's button", screenRectOf(*farm.getInstrumentBuyButton())});
    cAim::getInstance()->forEachChild(
        [&](Engine::cView* child)
        {
            if (const auto* part = dynamic_cast<const Engine::cControl*>(child); part && part->getSize().x > 0.0f)
                areas.push_back({"the goal panel", screenRectOf(*part)});
        });
    areas.push_back({"the task letter", screenRectOf(*cTaskLetter::getInstance())});
    return areas;
}

TEST_F(ResumeNotice, TheWordsOfTheSaveResumedCoverNothingThePlayerNeedsForTheirWholeRise)
{
    ASSERT_NO_FATAL_FAILURE(resumeFromASaveMadeDuringPlay());
    ASSERT_NE(notice(), nullptr) << "the game says from which save it came back";
    const std::vector<sSeenArea> needed = whatThePlayerNeeds();
    int frames = 0;
    for (; notice() && frames < 2000; ++frames)
    {
        const cFlyText& words = *notice();
        ASSERT_NE(words.getIcon(), nullptr);
        const Vector2 half = words.getIcon()->getSize() / 2.0f;
        const RectF plate = RectF::fromPoints(words.getIcon()->getPosition() - half, words.getIcon()->getPosition() + half);
        for (const sSeenArea& area : needed)
            ASSERT_FALSE(rectsIntersect(plate, area.area))
                << "the words lie over " << area.name << " after " << frames << " frames";
        ProgramRoad::frame();
    }
    EXPECT_GT(frames, 60) << "the words stood long enough to be read";
    EXPECT_EQ(notice(), nullptr) << "the words go after a while";
}

} // namespace resume_notice
