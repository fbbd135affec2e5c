#pragma once

// The tutorial's later lessons as a player takes them: the production lesson, the tool shop and the
// hints that come in a running game. Each lesson is one function that plays from where the previous
// one left the game, so a walk-through can chain them after the farm, market and contract lessons.
// The player does with the scripted mouse on the fake clock what each bubble asks, and clicks controls
// found by their element names in the shipped layouts; every step speaks its own text of the shipped
// steps file. Hints that come on the way (information steps the player only reads) are read on and
// remembered.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "engine/kernel/Vector2.h"

namespace Engine
{
class cControl;
}

namespace test
{

class ProgramRoad;

class TutorialLessons
{
public:
    // What a step says of the game, in the state in which the road shows it, and whether it holds.
    struct sStepClaim
    {
        int step;
        const char* shows_when;
        const char* claim;
        bool (*holds)();
    };
    // The table of the steps whose words claim something of the game.
    static const sStepClaim* claims(std::size_t& count);
    // The row of the step's claim; null for a step without one.
    static const sStepClaim* claimOf(int step);

    // A step whose arrow points somewhere, and the controls its words name there (as the game stands;
    // none for a step that points at free ground).
    struct sPointing
    {
        int step;
        const char* names;
        std::vector<const Engine::cControl*> (*named)();
        bool ground = false;
    };
    // The table of every step whose arrow points somewhere.
    static const sPointing* pointingSteps(std::size_t& count);

    // The closing words, once every lesson is done.
    static constexpr int kClosingStep = 55;

    // Away from the scenes' objects, where the cursor rests between clicks.
    static constexpr Vector2 kRest{790.0f, 590.0f};
    // The layout of the head-up display, whose buttons the player clicks by their element names.
    static constexpr const char* kHudLayout = "GameUI/GameView.xml";

    // Reads the steps' texts of the road's data folder.
    explicit TutorialLessons(ProgramRoad& road);

    // Fires the shipped scenario's events up to the clock on a new game, as a player who completed each
    // level on the way: the levels' own events run, their bonuses are paid and they count as completed.
    // The announcements of what the player has seen (market, seeds) are read. Needs the engine (for the
    // scenario file) and no running game.
    static void playScenarioUntil(float clock);
    // As playScenarioUntil, up to the level of that number, which is left announced and accepted (its
    // letter read, its window's OK clicked) with its level clock at 0.
    static void playScenarioIntoLevel(std::int32_t level_number);
    // Marks the steps from first to last done.
    static void markStepsDone(int first, int last);
    // Every other plot ripe grass, the others young grass whose water runs low before the farm's first
    // two minutes are over and runs out a little after them; none of them fertilised.
    static void growRipeAndThirstyGrass();
    // The mowing lesson with one sheaf cut: level 1 accepted, its steps up to the first cut done, the
    // grass grown as above and the starting scythe in hand with one unit of it.
    static void prepareMowingLessonsSecondCut();
    // Units the starting scythe carries, as the shipped tables say (0 when they cannot be read).
    static int firstScytheCapacity();
    // Production behind the player, the tool shop's lesson next: the lessons up to the contract's and the
    // production lesson done, a hay barn on the first place, with the money and the farm's level for the
    // spade and the hotbed beside the first scythe.
    static void prepareProductionBehind();
    // The selling lesson's level, the lessons before it behind the player, with the three sheaves of the
    // mowing lesson in the warehouse and the market open.
    static void prepareSellingLesson();

    // Frames until the step shows, reading on past scenario bubbles, hints and awards; then its text
    // must be the file's own.
    ::testing::AssertionResult waitForStep(int step, float seconds = 120.0f);
    // Frames until the step is done and its bubble gone.
    static ::testing::AssertionResult waitUntilDone(int step, float seconds = 60.0f);
    // Frames until no step shows, reading on past hints and scenario bubbles.
    ::testing::AssertionResult waitUntilQuiet(float seconds = 30.0f);
    // The showing bubble points at a control, and the player clicks at its arrow's tip (clickArrowTip).
    void clickTarget();
    // The step shows, the player clicks its target, and the step is done.
    void follow(int step, float seconds = 120.0f);
    // A click where a player sees the showing bubble's arrow: at its tip as the latest frame drew it.
    void clickArrowTip();
    // Continue on the showing information bubble.
    void readOn();
    // The announced level's letter clicked, its window's OK (a lesson's or a level's).
    void acceptLevel();
    // The lesson's completion window comes and its OK takes the bonus.
    void takeLessonCompletion();

    // The production lesson, from the letter of the level that opens production to the building bought,
    // placed and loaded, its first goods, the hints about its panel and the way back to the farm.
    // Between placing and loading it calls between(), where a walk-through may close and reload the game.
    void playProductionLesson(void (*between)(void*) = nullptr, void* context = nullptr);
    // The tool shop's lesson: the tool button while tools are newly available, the shop's hint, the shop
    // closed again.
    void playToolShopLesson();
    // The hints of a running game that the player meets: the full scythe sent to the warehouse, the
    // offers over the market's counters, the farm buildings' and plots' offers, the plot without
    // fertiliser, and the thirsty plot watered once the farm's first two minutes are over.
    void playFinalHints();

    // Once per step, as it shows: it must not close while it fades in, unseen; then what arrowAimsAt-
    // WhatItNames says, and its bubble, face, arrow and tips leave its target and the controls its text
    // names in sight. Every step waited for or read on the way is looked at.
    ::testing::AssertionResult lookAtPointing(int step);
    // In the latest drawn frame, the showing step's arrow: pointing at a control its row names, a click at
    // the tip or at the end of its bob reaching no control its words do not name, and the end of its bob
    // on its target's picture; then, frame by frame over a whole bob, its drawn tip inside the drawn
    // picture of its target (arrowTipOnItsTargetAllAlongTheBob). A step that points somewhere without a
    // row, or has a row and points nowhere while what it names is on screen, fails.
    ::testing::AssertionResult arrowAimsAtWhatItNames(int step);
    // The pointing steps looked at so far whose arrows aimed at what their words name and whose bubbles
    // left it in sight.
    const std::set<int>& pointingStepsChecked() const { return m_pointing_checked; }

    // The hints read on the way so far.
    const std::set<int>& hintsRead() const { return m_hints_read; }
    const std::wstring& text(int step) const { return m_texts[static_cast<std::size_t>(step)]; }

    // One look for what stands between the player and the awaited step (-1: any): an award answered, a
    // scenario bubble or a hint read on.
    void readOnPastInterruptions(int awaited);

private:
    // Whatever the step's words claim holds now (the table of claims).
    void checkWordsHold(int step);
    // The farmer holds the watering pot with water in it: fetched from the well unless he does.
    void fetchWater();
    // Frames until each hint has been read (on the way or now); a hint that does not come fails.
    void waitForHints(std::initializer_list<int> hints, float seconds = 60.0f);

    ProgramRoad& m_road;
    std::vector<std::wstring> m_texts;
    std::set<int> m_hints_read;
    std::set<int> m_looked_at;
    std::set<int> m_pointing_checked;
};

} // namespace test
