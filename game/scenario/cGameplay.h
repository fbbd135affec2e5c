#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/kernel/cSingleton.h"
#include "game/scenario/sBaseEvent.h"

struct sLevelAvailableEvent;

namespace Engine
{
class iXML;
}

// The scenario timeline of a game, read from "Gameplay.xml": timed events sorted by time that fire
// one at a time against the scenario clock (sGameState::m_scenario_clock, saved with the game). It
// exists while a game is being played; cGame::update runs one step per frame while no level is
// announced. After the last event the clock starts again at 0 and the whole list runs again.
class cGameplay : public Engine::cSingleton<cGameplay>
{
public:
    static constexpr const char* kFileName = "Gameplay.xml";

    // Loads "Gameplay.xml" through the resource manager (an empty timeline when there is none) and
    // resumes after the saved scenario clock.
    cGameplay();
    // The same from a tree already read.
    explicit cGameplay(const Engine::iXML& root);
    ~cGameplay() = default;

    // Reads "FailCoefs" and "Events". Events are sorted by time, equal times keeping their document
    // order; an unknown "Type" is skipped, a level beyond the hundredth is dropped with a log. A
    // malformed time is logged naming the file and the event, then thrown.
    void load(const Engine::iXML& root);
    // One frame of the frame clock's length (Engine::iTime::getDelta).
    void update();
    // One frame of dt seconds: the clock moves on; the next event fires when it is due (at most one
    // a frame, a backlog at its own times), unless the tutorial holds a level back.
    void update(float dt);

    // Seconds the tutorial holds the level of that number back, 0 when it may fire now.
    static float levelHoldTime(std::int32_t level_number);

    const std::vector<std::unique_ptr<sBaseEvent>>& getEvents() const { return m_events; }
    std::size_t getNextIndex() const { return m_next; }
    const sTimeOfDay& getLength() const { return m_length; }
    const std::vector<float>& getFailCoefficients() const { return m_fail_coefficients; }

private:
    // Next = the first event later than the saved clock.
    void resumeAfterClock();
    // The saved clock, made to agree with the saved level's place in this scenario (see the definition).
    float clockAgreeingWithLevel(float clock) const;
    // The scenario's level of that number, or null.
    const sLevelAvailableEvent* findLevel(std::int32_t level_number) const;

    sTimeOfDay m_length;
    float m_length_seconds = 0.0f;
    std::vector<std::unique_ptr<sBaseEvent>> m_events;
    std::size_t m_next = 0;
    std::vector<float> m_fail_coefficients;
};
