#pragma once

#include <string>

#include "engine/kernel/Vector2.h"
#include "engine/kernel/cSingleton.h"

namespace Engine
{
class cView;
}

// The tutorial: it exists while a game is being played (cTutorialManager::getInstance answers null
// otherwise) and shows one step at a time. Widgets that must keep still while a step explains the
// screen (tooltips) ask it whether a step is showing.
//
// So far the object holds only the current step; the step table, the arrows and the windows join it
// with the progression.
class cTutorialManager : public Engine::cSingleton<cTutorialManager>
{
public:
    // Reads whether the tutorial is on (the constant "Tutorial"/"enable").
    cTutorialManager();
    ~cTutorialManager() = default;

    // The step on screen, or -1 while none is.
    int getCurrentStep() const { return m_current_step; }
    void setCurrentStep(int step) { m_current_step = step; }
    // True while a step is displayed.
    bool isStepShowing() const { return m_current_step != -1; }

    // Whether the tutorial is on for this game.
    bool isEnabled() const { return m_enabled; }
    // Step n's saved state (sGameState::m_tutorial_states) is 2; false for a step out of range.
    static bool isStepDone(int step);
    // Whether step n should be shown now. No step has a countdown yet, so none is due.
    bool isStepDue(int /*step*/) const { return false; }
    // Marks step n done (its saved state 2); ignored for a step out of range.
    static void setStepDone(int step);
    // Marks step n not done (its saved state 0); ignored for a step out of range.
    static void resetStep(int step);
    // Reloads step n's countdown; no step has one yet.
    void restartStepTimer(int /*step*/) {}
    // Shows step n as a tooltip with an arrow at the target; nothing to show until the steps exist.
    void showActionStep(int /*step*/, Engine::cView* /*target*/, const Vector2& /*offset*/, bool /*flag*/) {}
    // Shows step n as an information tooltip; nothing to show until the steps exist.
    void showInfoStep(int /*step*/, Engine::cView* /*target*/, const Vector2& /*offset*/, bool /*flag*/) {}

    // Shows the scenario's comics tooltip: its text, smiley, personage offset and position. The
    // tooltips join with the tutorial's windows; until then nothing shows and no step is reported,
    // so nothing waits for it.
    void showScenarioTooltip(const std::wstring& /*text*/, int /*smiley*/, const Vector2& /*personage_offset*/,
                             const Vector2& /*position*/)
    {
    }

private:
    bool m_enabled = false;
    int m_current_step = -1;
};

// Whether a game is running and its tutorial shows a step; false while no game runs.
bool isTutorialStepShowing();
