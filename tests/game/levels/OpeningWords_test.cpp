// The words of a locked button say with which letter it opens, counted as a newcomer counts them: the
// letters that open a "New lesson" window and, after the lessons, those that open a "New task" window.
// The test reads the shipped scenario's levels, and for each level in turn takes a game whose letter of
// that level waits, reads the letter and presses OK as a player does, and notes which locked buttons
// open; then each button's words must name that letter.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iXML.h"
#include "game/controls/cComplexButton.h"
#include "game/farm/cFarm.h"
#include "game/play/cGameView.h"
#include "game/play/cGame.h"
#include "game/scenario/cGameplay.h"
#include "game/screens/ScreenFlow.h"
#include "game/state/SaveGame.h"
#include "game/scenario/sLevelAvailableEvent.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/support/RunningGame.h"
#include "tests/support/TutorialRoadTest.h"

// Named, as the tests are compiled together in batches: its helpers keep apart from the other files'.
namespace opening_words
{

using test::ProgramRoad;
using test::TutorialLessons;
using test::state;

// A locked button the player may point at, and its words as he reads them.
struct sLockedButton
{
    const char* name;
    const Engine::cButtonPrototype* (*button)();
    std::wstring (*words)();
};

template <class Button> std::wstring tipOf(const Button* button)
{
    return button && !button->getTipTexts().empty() ? button->getTipTexts().front() : std::wstring();
}

const sLockedButton kLockedButtons[] = {
    {"the seed shop", [] { return static_cast<const Engine::cButtonPrototype*>(cFarm::getInstance()->getSeedBuyButton()); },
     [] { return tipOf(cFarm::getInstance()->getSeedBuyButton()); }},
    {"the market",
     [] { return static_cast<const Engine::cButtonPrototype*>(cGameView::getInstance()->getSceneButton(cGameView::MarketScene)); },
     [] { return tipOf(cGameView::getInstance()->getSceneButton(cGameView::MarketScene)); }},
    {"the tool shop",
     [] { return static_cast<const Engine::cButtonPrototype*>(cFarm::getInstance()->getInstrumentBuyButton()); },
     [] { return tipOf(cFarm::getInstance()->getInstrumentBuyButton()); }},
    {"production",
     [] { return static_cast<const Engine::cButtonPrototype*>(cGameView::getInstance()->getSceneButton(cGameView::ManufactureScene)); },
     [] { return tipOf(cGameView::getInstance()->getSceneButton(cGameView::ManufactureScene)); }},
};

// The shipped scenario's levels in order: whether each is a lesson.
std::vector<bool> lessonsOfTheScenario()
{
    Engine::iXML* root = Engine::iResourceManager::getInstance()->getXML(cGameplay::kFileName);
    cGameplay timeline(*root);
    root->release();
    std::vector<bool> lessons;
    for (const auto& event : timeline.getEvents())
        if (event->type == sBaseEvent::kLevelAvailable)
        {
            const auto& level = static_cast<const sLevelAvailableEvent&>(*event);
            EXPECT_EQ(level.level_number, static_cast<std::int32_t>(lessons.size())) << "levels are numbered in order";
            lessons.push_back(level.tutorial_type >= 0 && level.tutorial_type <= sLevelAvailableEvent::kLastLessonType);
        }
    return lessons;
}

std::wstring ordinal(int n)
{
    static const wchar_t* const kOrdinals[] = {L"first", L"second", L"third", L"fourth", L"fifth",
                                               L"sixth", L"seventh", L"eighth", L"ninth", L"tenth"};
    return n >= 1 && n <= 10 ? kOrdinals[n - 1] : std::to_wstring(n) + L"th";
}

// How the player names the letter of the level: the nth lesson, or the nth task after the lessons.
std::wstring letterAsCounted(const std::vector<bool>& lessons, std::size_t level)
{
    int same_kind = 0;
    for (std::size_t n = 0; n <= level; ++n)
        same_kind += lessons[n] == lessons[level] ? 1 : 0;
    return lessons[level] ? L"with the " + ordinal(same_kind) + L" lesson"
                          : L"with the " + ordinal(same_kind) + L" task after the lessons";
}

// The level whose letter the prepared game waits on.
std::int32_t g_waiting_level = 0;
// The scenario's levels, read while no game runs (a running game holds the one timeline).
std::vector<bool> g_kinds;

// The scenario played up to the level's letter, every earlier level completed; the lessons' steps all
// behind the player (no bubble comes between), and the mowing lesson's sheaves in the warehouse.
void untilTheWaitingLetter()
{
    if (g_kinds.empty())
        g_kinds = lessonsOfTheScenario();
    TutorialLessons::playScenarioIntoLevel(g_waiting_level);
    state().m_level_accepted = 0;
    TutorialLessons::markStepsDone(0, cTutorialManager::kStepCount - 1);
    state().m_products[0].stock = 3;
}

class OpeningWords : public test::TutorialRoadTest<>
{
};

TEST_F(OpeningWords, ALockedButtonNamesTheLetterThatOpensItAsTheNewcomerCountsThem)
{
    g_kinds.clear();
    g_waiting_level = 0;
    ASSERT_NO_FATAL_FAILURE(startPreparedGame(untilTheWaitingLetter));
    const std::vector<bool> kinds = g_kinds;
    ASSERT_FALSE(kinds.empty());
    std::vector<std::wstring> words(std::size(kLockedButtons));
    std::vector<int> opened_by(std::size(kLockedButtons), -1);
    for (std::size_t level = 0; level < kinds.size(); ++level)
    {
        SCOPED_TRACE("level " + std::to_string(level));
        g_waiting_level = static_cast<std::int32_t>(level);
        if (level > 0)
        {
            // The game left and the next one started, as a player resumes his save.
            closeGameLater();
            ProgramRoad::frame();
            ASSERT_EQ(cGame::getInstance(), nullptr);
            untilTheWaitingLetter();
            ASSERT_TRUE(saveGame());
            state().reset(true);
            loadGame();
            new cGame;
            ASSERT_TRUE(ProgramRoad::runUntil([] { return cGame::getInstance() && cFarm::getInstance(); }));
            road.moveMouse(TutorialLessons::kRest);
        }
        std::vector<bool> locked;
        for (std::size_t b = 0; b < std::size(kLockedButtons); ++b)
        {
            locked.push_back(kLockedButtons[b].button()->isGreyed());
            if (locked.back())
                words[b] = kLockedButtons[b].words();
        }
        ASSERT_NO_FATAL_FAILURE(lessons->acceptLevel());
        // The level's first events come on its clock.
        ProgramRoad::runSeconds(2.0f);
        bool any_locked = false;
        for (std::size_t b = 0; b < std::size(kLockedButtons); ++b)
        {
            const bool still = kLockedButtons[b].button()->isGreyed();
            if (locked[b] && !still && opened_by[b] < 0)
                opened_by[b] = static_cast<int>(level);
            any_locked = any_locked || opened_by[b] < 0;
        }
        if (!any_locked)
            break;
    }
    for (std::size_t b = 0; b < std::size(kLockedButtons); ++b)
    {
        SCOPED_TRACE(kLockedButtons[b].name);
        ASSERT_GE(opened_by[b], 0) << "no letter opened it";
        const std::wstring letter = letterAsCounted(kinds, std::size_t(opened_by[b]));
        EXPECT_NE(words[b].find(letter), std::wstring::npos)
            << "its words \"" << wideToUtf8(words[b]) << "\" do not say it opens " << wideToUtf8(letter);
    }
}

} // namespace opening_words
