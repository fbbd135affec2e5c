#pragma once

// A game over the shipped data with the level windows, the goal panel and the task letter made as the
// HUD makes them (the game object as their parent), and helpers to announce a level and to run the
// frames a window takes to fade.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

#include "engine/ui/cTextAnimButton.h"
#include "game/play/GameViewLinks.h"
#include "game/levels/cAim.h"
#include "game/levels/cLevelComplete.h"
#include "game/levels/cLevelInfo.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cLevelInfoTutorialLessonComplete.h"
#include "game/levels/cLevelStatus.h"
#include "game/levels/cLevelTip.h"
#include "game/levels/cTaskLetter.h"
#include "game/scenario/sLevelAvailableEvent.h"
#include "game/scenario/sMoneyChangeEvent.h"
#include "tests/game/awards/AwardsFixture.h"

namespace test
{

class LevelWindowsTest : public AwardsTest
{
protected:
    void TearDown() override
    {
        // A test may have stood in for the HUD.
        setGameViewLinks({});
        AwardsTest::TearDown();
    }

    // The game, whose HUD makes the goal panel, the task letter, the level windows and the experience
    // window; the cursor rests in a corner.
    cGame& startWithWindows()
    {
        cGame& game = startGame();
        EXPECT_NE(cLevelStatus::getInstance(), nullptr) << "the HUD makes the level windows";
        road.moveMouse(Vector2(2.0f, 2.0f));
        return game;
    }

    // A normal level (tutorial type -1) with the tasks {count, product} and the bonuses {kind, count}.
    static sLevelAvailableEvent makeLevel(std::initializer_list<std::pair<int, int>> tasks,
                                          std::initializer_list<std::pair<int, int>> bonuses = {})
    {
        sLevelAvailableEvent level;
        level.level_text = L"Grow something.";
        level.short_level_text = L"Grow.";
        std::size_t i = 0;
        for (const auto& [count, product] : tasks)
            level.tasks[i++] = {count, product};
        i = 0;
        for (const auto& [kind, count] : bonuses)
            level.bonuses[i++] = {kind, count};
        return level;
    }

    // A tutorial lesson of the type that runs on: an event due in ten hours keeps it from ending.
    static sLevelAvailableEvent makeLesson(int tutorial_type)
    {
        sLevelAvailableEvent lesson = makeLevel({});
        lesson.tutorial_type = tutorial_type;
        auto later = std::make_unique<sMoneyChangeEvent>();
        later->time = {10, 0, 0};
        lesson.nested_events.push_back(std::move(later));
        return lesson;
    }

    // The timeline's announcement of the level.
    static void announce(const sLevelAvailableEvent& level) { sLevelAvailableEvent(level).execute(); }

    // Announced and accepted, as the announcement window's OK leaves it.
    static void run(const sLevelAvailableEvent& level)
    {
        announce(level);
        sGameState::instance()->m_level_accepted = 1;
    }

    // Frames until the panel has finished its fade (at most five seconds), then one more.
    static void settle(const Engine::cAlphaBack& panel)
    {
        ProgramRoad::runUntil([&] { return panel.getFadeState() == Engine::cAlphaBack::Idle; }, 5.0f);
        ProgramRoad::frame();
    }

    void clickOk(cLevelInfoBase& window) { road.click(window.getOkButton()); }
};

} // namespace test
