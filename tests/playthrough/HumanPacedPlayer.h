#pragma once

// A player at a person's pace, over the sensible scripted player's hands, matched to two tries of a new
// player through the first hour (the lessons in 10.5 and 12 minutes, production open after about 41, and
// after the lessons 7.5 clicks a minute, four in five of them chores). He takes in every window at a
// glance and reads it at a new player's pace (a tutorial bubble by its words, a letter, level window, award
// or contract for six to twelve seconds), and before each thing he does he looks over the screen and
// chooses for a few seconds. He clicks at most once a second, moving and pressing in one go as a hand
// does, so each click on a ware moves one unit onto the stall, and he restocks his stall at most every
// three minutes. Now and then, once the level's crop is seen to, he spends two minutes watching the
// market while the farm goes on without him; a window that comes up meanwhile he still answers. What he
// does on the farm he learns from what the screen shows (bubbles, signs over the plots, the windows'
// buttons), as the scripted player does.
//
// He also watches for a game that cannot go on: when neither the tutorial's step, the level, the money,
// the stocks nor his own stall change over four minutes of game time in which he keeps clicking, the run
// stops and says where it stood. Time in which he only reads, watches the market or waits with nothing to do
// (a crop growing, a letter on its way) is the game's own and does not count.
//
// Given a straying manner, he does not always do at once what a lesson's arrow asks: before he obeys a
// step he sometimes makes one of the mistakes people make (see StrayingHand), now and then he strays in
// between the lessons too, presses a window still fading in, and a bubble he cannot follow has him press
// about every few seconds, as a person stuck does.

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/playthrough/ScriptedPlayer.h"
#include "tests/playthrough/StrayingHand.h"

namespace test
{

class ProgramRoad;

// How often he strays, and a mistake he makes for sure at one step (a row that strays on purpose).
struct Straying
{
    // Chance that he strays once before he obeys a step of the lessons (each step showing once).
    float before_a_step = 0.0f;
    // Chance, each time he would do something of his own accord, that he strays instead.
    float in_between = 0.0f;
    // Chance that he presses a window as soon as it begins to fade in.
    float on_a_fade_in = 0.0f;
    // At this step he makes this mistake, once it fits; -1 for none.
    int step = -1;
    StrayingHand::Mistake mistake = StrayingHand::Mistake::Sibling;
    // The building card a sibling mistake presses in the building shop (-1: any but the first).
    int building_card = -1;
};

class HumanPacedPlayer
{
public:
    // Game seconds with nothing changing, while he acts, after which the game counts as locked.
    // Four minutes, so that a trap stops the road within five minutes of being laid.
    static constexpr float kLockedAfter = 4.0f * 60.0f;
    // He counts as acting while his last click is at most this many game seconds behind.
    static constexpr float kActingWindow = 10.0f;

    // Unpaced, he is the scripted player himself (no reading, no market trips, clicks as fast as the
    // hands go), still watched for a locked game: the same road at the sensible player's speed.
    HumanPacedPlayer(ProgramRoad& road, unsigned seed, bool paced = true);

    // Plays frames until the condition holds; false, with the report, when the game clock moved the
    // given seconds on without it or the game stood locked.
    bool playUntil(const std::function<bool()>& condition, float seconds, const std::string& what);
    // One look at the screen: read on, go to the market, or let the hands do the next thing.
    void act();
    const std::string& report() const { return m_report; }
    // Whether the last failed wait was a locked game.
    bool sawLock() const { return m_locked; }
    // What he grows, sells and builds: the level's goals tell him (see ScriptedPlayer).
    ScriptedPlayer& hands() { return m_hands; }
    // His hands set to the level's goals, read as a person reads them: the crop asked for, whether the
    // market is open to sell, and production once it opens.
    void planForTheLevel();
    // Market trips taken so far.
    int marketTrips() const { return m_trips; }
    // From now on he strays in that manner (paced only).
    void setStraying(const Straying& straying);
    // The straying row's own mistake has been made.
    bool madeThePlannedMistake() const { return m_planned_made; }
    const StrayingHand& strayingHand() const { return m_straying_hand; }

private:
    // The window a person would be reading now, named; empty when none is in front.
    static std::string windowInFront();
    // What counts as the game going on: the tutorial's step and lessons, the level, the money, the stocks,
    // his own stall and production; never what changes without him (the other sellers' stalls).
    static std::string progressMark();
    // The level's crop ripe, nearly ripe or showing its drop, a dug plot, a loaded scythe or a seed
    // package in hand: the farm is seen to before he leaves it for the market.
    bool farmNeedsHim() const;
    // Starts a two-minute look at the market when one is due and nothing else asks for him.
    bool takeMarketTrip();
    float uniform(float low, float high);
    // Seconds he reads the window in front: a tutorial bubble by its words, any other window a while.
    float readingTime();
    // One of his mistakes instead of what he was about to do; true when he made one.
    bool stray();
    bool strayOneOf(const std::vector<StrayingHand::Mistake>& mistakes);
    // Prints the progress and the state as the road goes, when asked to (see the source).
    void traceProgress(float now, const std::string& mark);

    ProgramRoad& m_road;
    ScriptedPlayer m_hands;
    bool m_paced = true;
    std::mt19937 m_random;
    std::string m_report;
    bool m_locked = false;
    std::string m_front;
    float m_read_until = 0.0f;
    // Game time before which he is still choosing his next action.
    float m_think_until = 0.0f;
    float m_trip_until = -1.0f;
    float m_next_trip = 0.0f;
    // Game time since which a due trip waits for the farm; negative while none waits.
    float m_put_off_since = -1.0f;
    int m_trips = 0;
    std::string m_last_mark;
    // Game seconds of his clicking since the game last moved on.
    float m_standstill = 0.0f;
    // Game seconds between two printed states of a traced road, and when the next is due.
    static constexpr float kStateTraceEvery = 30.0f;
    float m_next_state_trace = 0.0f;
    StrayingHand m_straying_hand{m_road, m_random};
    bool m_straying = false;
    Straying m_manner;
    // The step he last decided about straying before, and whether the row's mistake is behind him.
    int m_step_strayed_at = -1;
    bool m_planned_made = false;
    int m_planned_tries = 0;
    // Game time of his last press, for a stuck player's impatience.
    float m_last_press_time = 0.0f;
    long m_presses_seen = 0;
    int m_resumes = 0;
};

} // namespace test
