#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/kernel/RectF.h"
#include "engine/kernel/Vector2.h"

namespace Engine
{
class cButtonPrototype;
class cView;
} // namespace Engine

namespace test
{

class ProgramRoad;

// What a press brought that the player sees. Four of them are answers by themselves, and a press gives
// at most one: an order for the farmer, a window (opened or closed), a scene switch or refusal words. A change of the
// game's record that the player sees (money spent, a package picked up or set down, a stall built) is
// the answer of a press that gave none of the four; beside one of them it belongs to it (a refused
// package goes back to the shop as its words rise).
enum ePressAnswer : unsigned
{
    kNoAnswer = 0,
    kOrder = 1u << 0,
    kWindow = 1u << 1,
    kScene = 1u << 2,
    kWords = 1u << 3,
    kChange = 1u << 4,
};

// The answers in words, "order + words"; "nothing" for none.
std::string describeAnswers(unsigned answers);

// What the screen shows at one moment of the things a press may answer with.
struct sAnswerMarks
{
    // The scene on screen: 0 market, 1 farm, 2 production, -1 none.
    int scene = -1;
    // The game's windows that are shown and not on their way out.
    std::vector<const Engine::cView*> windows;
    // Those still in sight on their way out.
    std::vector<const Engine::cView*> closing;
    // The refusal words in sight: their serial, what they say and where their plate stands.
    struct sWords
    {
        std::uint64_t serial = 0;
        std::wstring text;
        RectF area;
    };
    std::vector<sWords> words;
    // The farmer's orders, the one in hand first: what each aims at, and where.
    std::vector<std::pair<const void*, Vector2>> orders;
    // The record's values a press changes and the game's clock leaves alone over a few frames.
    std::vector<std::int64_t> record;
};

sAnswerMarks readAnswerMarks();

// The answers the screen shows now over what it showed before; the words newly risen go to words, and
// where they first stood to words_area. Leaving the game is its scene switch alone: the windows over it
// go along, and the loading screen is the switch.
unsigned answersSince(const sAnswerMarks& before, const sAnswerMarks& now, std::wstring* words = nullptr,
                      RectF* words_area = nullptr);

// What one press brought.
struct sPressOutcome
{
    unsigned answers = kNoAnswer;
    // The refusal words it raised, if any, and where their plate stood as they rose.
    std::wstring words;
    RectF words_area;

    // Whether it gave exactly one answer: neither none nor two of the four.
    bool answeredOnce() const;
    std::string describe() const;
};

// The frames after the press (its release among them) in which its answer must come.
inline constexpr int kAnswerFrames = 5;

// Presses at the point as a hand does (the move and the press read by one poll, the release a frame
// later) and watches what the press brings over the next frames. An order the farmer carried out where
// he stood and refused in words counts as the words alone: that is all the player sees.
sPressOutcome pressAndWatch(ProgramRoad& road, const Vector2& point, int frames = kAnswerFrames);

// Whether a control shows the cursor on it at the point: a hover look of its own (another frame of
// its picture, the lit outline of a place on the ground or of a task customer) or a tip with words; a
// greyed one only by its tip. Controls that only show something while the cursor rests (the money's
// full amount, the warehouse's contents) are no controls the player presses.
bool reactsToPointerAt(const Engine::cButtonPrototype& control, const Vector2& point);
// The controls in sight that show the cursor at the point.
std::vector<Engine::cButtonPrototype*> controlsReactingAt(const Vector2& point);

// Every control in sight that a press at the point lands on, shown to the cursor or not.
std::vector<Engine::cButtonPrototype*> controlsAt(const Vector2& point);

// How far from the control pressed words may stand and still be read as its answer: the gap between
// their plate and the control.
inline constexpr float kWordsNextTo = 40.0f;
// The part of the screen the press landed on: the topmost control at the point, as far as it reaches
// around it (a control larger than the reach counts as that large), or the point itself on bare ground.
RectF pressedArea(const Vector2& point);
// Whether the words a press raised stand on or next to the place pressed (true without words).
::testing::AssertionResult wordsNextToPress(const sPressOutcome& outcome, const Vector2& point,
                                            const RectF& pressed);

// The points of a grid over the screen (step units apart, the first half a step in) at which some
// control in sight shows the cursor.
std::vector<Vector2> pointsOverReactingControls(float step);
// The points of a grid over the rectangle (left, top, right, bottom).
std::vector<Vector2> gridPoints(float step, float left, float top, float right, float bottom);

// A press that was not answered once (or whose words stood far from it), where it was made and what
// it brought.
struct sUnanswered
{
    Vector2 point;
    // The controls there, named by their class.
    std::string controls;
    sPressOutcome outcome;
    // Why its words do not count as its answer; empty when they do or there are none.
    std::string words_far;
};
std::string describe(const sUnanswered& press);

// Where a sweep presses: only over the controls that show the cursor when the press comes, or at every
// point it is given (the whole screen, as a player sees it).
enum class eSweepWhere
{
    OverControls,
    Everywhere,
};

// A place that only shows something (the money, a picture of the scene): a press on it has no answer
// to give. Each is named, with the reason why.
struct sShowOnly
{
    std::string name;
    std::string reason;
    std::function<bool(const Vector2&)> covers;
};

struct sSweep
{
    std::vector<sUnanswered> unanswered;
    std::size_t pressed = 0;
    // Points passed over: no control showed the cursor there any more.
    std::size_t passed_over = 0;
    // Points on places that only show something, by the place's name.
    std::vector<std::pair<std::string, std::size_t>> shown_only;
};

// Presses at each point in turn and collects those not answered once. Before each press `arrange`
// brings the game back to the state the sweep tests (it may run frames; it is told the answers of the
// press before). With PRESS_SWEEP_TRACE set in the environment every press and its answers are printed.
// Words must stand on or next to the place pressed (pressedArea) to answer it. A point on a place of
// shown_only (as the screen stands when the press comes) is not pressed.
sSweep sweepPresses(ProgramRoad& road, const std::vector<Vector2>& points,
                    const std::function<void(unsigned last_answers)>& arrange,
                    eSweepWhere where = eSweepWhere::OverControls, const std::vector<sShowOnly>& shown_only = {});

// Fails naming every press that was not answered once, and when none was made.
::testing::AssertionResult everyPressAnsweredOnce(const sSweep& sweep);

} // namespace test
