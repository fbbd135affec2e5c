#include "game/scenario/cGameplay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iXML.h"
#include "game/state/sGameState.h"
#include "game/play/GameViewLinks.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cTutorialManager.h"
#include "game/scenario/sLevelAvailableEvent.h"
#include "game/controls/FrameTime.h"

namespace
{

// Tutorial steps the gate asks about.
constexpr int kMarketLessonStep = 19;
// The steps whose arrows send the player to the tool shop and to production the first time they open.
constexpr int kToolShopArrowStep = 32;
constexpr int kProductionArrowStep = 34;

bool stepRunning(int started, int finished)
{
    return cTutorialManager::isStepDone(started) && !cTutorialManager::isStepDone(finished);
}

// A clock that is negative or no number counts as 0.
float saneClock(float clock)
{
    return std::isfinite(clock) && clock > 0.0f ? clock : 0.0f;
}

} // namespace

cGameplay::cGameplay()
{
    if (Engine::iResourceManager* resources = Engine::iResourceManager::getInstance())
    {
        Engine::iXML* root = resources->getXML(kFileName);
        load(*root);
        root->release();
    }
    else
        Engine::logErrorLine(std::string("There is no resource manager to read \"") + kFileName +
                             "\": the scenario is empty.");
    resumeAfterClock();
}

cGameplay::cGameplay(const Engine::iXML& root)
{
    load(root);
    resumeAfterClock();
}

void cGameplay::load(const Engine::iXML& root)
{
    Engine::iXML* coefs = nullptr;
    if (root.getChild("FailCoefs", coefs))
        for (const auto& [name, child] : coefs->getChildMap())
        {
            float coef = 0.0f;
            m_fail_coefficients.push_back(parseFloat(coef, child->getAttribute(L"coef")));
        }

    Engine::iXML* list = nullptr;
    if (root.getChild("Events", list))
    {
        std::size_t position = 0;
        std::int32_t level_count = 0;
        for (const auto& [name, child] : list->getChildMap())
        {
            ++position;
            int kind = -1;
            std::unique_ptr<sBaseEvent> event = sBaseEvent::create(parseInt(kind, child->getAttribute(L"Type")));
            if (!event)
                continue;
            try
            {
                event->load(*child);
            }
            catch (...)
            {
                Engine::logErrorLine(std::string("\"") + kFileName + "\": event " + std::to_string(position) +
                                     " (kind " + std::to_string(kind) + "): " + Engine::currentExceptionText());
                throw;
            }
            if (kind == sBaseEvent::kLevelAvailable && ++level_count > sLevelAvailableEvent::kMaxLevels)
            {
                Engine::logErrorLine(std::string("\"") + kFileName + "\": event " + std::to_string(position) +
                                     " is a level beyond the hundredth and was dropped.");
                continue;
            }
            const auto later = std::upper_bound(m_events.begin(), m_events.end(), event->time,
                                                [](const sTimeOfDay& time, const std::unique_ptr<sBaseEvent>& other)
                                                { return time.isEarlier(other->time); });
            m_events.insert(later, std::move(event));
        }
    }
    if (m_events.empty())
        return;
    m_length = m_events.back()->time;
    m_length_seconds = m_length.toSeconds();
    std::int32_t level_number = 0;
    for (std::size_t i = 0; i < m_events.size(); ++i)
    {
        m_events[i]->index = static_cast<std::int32_t>(i);
        if (auto* level = dynamic_cast<sLevelAvailableEvent*>(m_events[i].get()))
            level->level_number = level_number++;
    }
}

void cGameplay::resumeAfterClock()
{
    sGameState& state = *sGameState::instance();
    state.m_scenario_clock = clockAgreeingWithLevel(saneClock(state.m_scenario_clock));
    sTimeOfDay saved;
    saved.setSeconds(state.m_scenario_clock);
    m_next = 0;
    while (m_next < m_events.size() && !m_events[m_next]->time.isLater(saved))
        ++m_next;
    if (m_next == m_events.size())
        m_next = 0;
}

const sLevelAvailableEvent* cGameplay::findLevel(std::int32_t level_number) const
{
    for (const std::unique_ptr<sBaseEvent>& event : m_events)
        if (const auto* level = dynamic_cast<const sLevelAvailableEvent*>(event.get());
            level && level->level_number == level_number)
            return level;
    return nullptr;
}

float cGameplay::clockAgreeingWithLevel(float clock) const
{
    const sGameState& state = *sGameState::instance();
    const bool level_current = state.m_level_announced || state.m_level_accepted;
    if (state.m_completed_levels == 0 && !level_current)
    {
        // No level has come yet, so the clock stands before the first one: a save from a scenario whose
        // first level came later would otherwise pass the early levels by.
        const sLevelAvailableEvent* first = findLevel(0);
        const float first_time = first ? first->time.toSeconds() : 0.0f;
        return first && clock >= first_time ? std::max(0.0f, first_time - 1.0f) : clock;
    }
    // The save names its level but not the time it came at, so a save of an earlier timing is known by a
    // clock that lies where this scenario's timeline could not have stood. A level record that does not
    // agree with the count of completed levels (an empty one) tells nothing: the clock stays.
    const std::int32_t level_number = state.m_level.level_number;
    const sLevelAvailableEvent* same = findLevel(level_number);
    if (!same || level_number > state.m_completed_levels || state.m_completed_levels > level_number + 1)
        return clock;
    const float level_time = same->time.toSeconds();
    // While a level is announced or running the timeline stands at the level's own time.
    if (level_current)
        return level_time;
    // Between two levels the clock lies after the last one and before the next. Elsewhere it goes back
    // to just after the last level: the events after it come again, and they only offer what may be
    // on offer already, where a clock past the next level would pass levels and their unlocks by.
    const sLevelAvailableEvent* next = findLevel(level_number + 1);
    if (!next)
        return clock;
    return clock >= level_time && clock < next->time.toSeconds() ? clock : level_time;
}

float cGameplay::levelHoldTime(std::int32_t level_number)
{
    const sGameState& state = *sGameState::instance();
    if (level_number == 4 || level_number == 9)
        return cTutorialManager::isStepDone(kMarketLessonStep) ? 0.0f : 5.0f;
    if (level_number == 6)
        return cTutorialManager::isStepDone(kContractLessonEnd) ? 0.0f : 0.5f;
    // A newly available tool shop or production holds the level only while the lesson's arrow to it is
    // still to come: later a new tool or building marks them new again with no arrow, and a level held
    // then would wait unseen, with no letter, until the player happened to look there.
    const bool tools_lesson_due = state.m_tools_flag == 2 && !cTutorialManager::isStepDone(kToolShopArrowStep);
    const bool production_lesson_due =
        state.m_manufacture_flag == 2 && !cTutorialManager::isStepDone(kProductionArrowStep);
    const bool held = tools_lesson_due || stepRunning(kToolShopArrowStep, 33) || stepRunning(20, 26) ||
                      production_lesson_due || stepRunning(kProductionArrowStep, 42);
    return held ? 0.5f : 0.0f;
}

void cGameplay::update()
{
    update(frameTime());
}

void cGameplay::update(float dt)
{
    // A timeline without events has nothing to run.
    if (m_events.empty())
        return;
    sGameState& state = *sGameState::instance();
    float clock = saneClock(state.m_scenario_clock) + dt;
    state.m_scenario_clock = clock;

    sBaseEvent& next = *m_events[m_next];
    const float due = next.time.toSeconds();
    if (due <= clock)
    {
        clock = due;
        state.m_scenario_clock = clock;
        const cTutorialManager* tutorial = cTutorialManager::getInstance();
        if (next.type == sBaseEvent::kLevelAvailable && tutorial && tutorial->isEnabled())
        {
            const float hold = levelHoldTime(static_cast<sLevelAvailableEvent&>(next).level_number);
            if (hold > 0.0f)
            {
                // Held back: the level is due again once the clock has climbed back.
                state.m_scenario_clock = std::max(0.0f, due - hold);
                return;
            }
        }
        next.execute();
        m_next = (m_next + 1) % m_events.size();
    }
    if (m_length_seconds <= clock)
    {
        state.m_scenario_clock = 0.0f;
        m_next = 0;
    }
    tickGameViewScenario();
}
