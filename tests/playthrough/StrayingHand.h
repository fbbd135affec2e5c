#pragma once

// The mistakes a new player makes on his way through the lessons, each pressed as a hand presses (the move
// and the press in one go, at a hand's pace): the thing beside the one the arrow points at, a string of
// orders that keeps the farmer busy, another scene or shop looked into and left, a press on a bubble's
// words, a press on a window still fading in, and the game left for the main menu (or lost, as a killed
// game is, with only what it saved during play) and started again. Which of them fits is read from the
// screen; the player chooses among them with his own random numbers.

#include <deque>
#include <random>
#include <string>

#include "engine/kernel/Vector2.h"

namespace Engine
{
class cControl;
}

namespace test
{

class ProgramRoad;

class StrayingHand
{
public:
    enum class Mistake
    {
        // Another free production place, another plot, shop card, ware or customer than the arrow's.
        Sibling,
        // Several plots (and the scythe first when he holds none) pressed in a row.
        QueueOfOrders,
        // Another scene or a shop opened, looked at, and left again.
        SceneOpenedAndLeft,
        // A press on the showing bubble's words, away from its Continue.
        BubbleBody,
        // A press on a window that is still fading in.
        PressWhileFadingIn,
        // Menu, Main menu, then Start again.
        LeftAndResumed,
        // As above, but the leave's own save is lost: the game comes back from its last save during play.
        KilledAndResumed,
    };
    static constexpr int kMistakeKinds = 7;
    static const char* name(Mistake mistake);

    StrayingHand(ProgramRoad& road, std::mt19937& random) : m_road(road), m_random(random) {}

    // Makes the mistake now, when the screen offers it; false, pressing nothing, when it does not fit.
    bool make(Mistake mistake);
    // Mistakes made so far, with their game times, the latest last (a few).
    const std::deque<std::string>& journal() const { return m_journal; }
    int made() const { return m_made; }
    // Sibling mistakes press this building card in the building shop when it is offered (-1: any).
    void setBuildingCard(int type) { m_building_card = type; }

private:
    bool pressSibling();
    bool queueOrders();
    bool openAndLeave();
    bool pressBubbleBody();
    bool pressFadingWindow();
    bool leaveAndResume(bool killed);

    void press(const Engine::cControl* control, const std::string& what);
    void pressAt(const Vector2& point, const std::string& what);
    void note(const std::string& what);
    template <class List> auto pick(const List& list) -> decltype(list[0]);

    ProgramRoad& m_road;
    std::mt19937& m_random;
    std::deque<std::string> m_journal;
    int m_made = 0;
    int m_building_card = -1;
};

} // namespace test
