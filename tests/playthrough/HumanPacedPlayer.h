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

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "tests/playthrough/ScriptedPlayer.h"

namespace test
{

class ProgramRoad;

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
    // Market trips taken so far.
    int marketTrips() const { return m_trips; }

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
};

} // namespace test
