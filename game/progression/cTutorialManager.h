#pragma once

#include "engine/kernel/cSingleton.h"

// The tutorial: it exists while a game is being played (cTutorialManager::getInstance answers null
// otherwise) and shows one step at a time. Widgets that must keep still while a step explains the
// screen (tooltips) ask it whether a step is showing.
//
// So far the object holds only the current step; the step table, the arrows and the windows join it
// with the progression.
class cTutorialManager : public Engine::cSingleton<cTutorialManager>
{
public:
    cTutorialManager() = default;
    ~cTutorialManager() = default;

    // The step on screen, or -1 while none is.
    int getCurrentStep() const { return m_current_step; }
    void setCurrentStep(int step) { m_current_step = step; }
    // True while a step is displayed.
    bool isStepShowing() const { return m_current_step != -1; }

private:
    int m_current_step = -1;
};

// Whether a game is running and its tutorial shows a step; false while no game runs.
bool isTutorialStepShowing();
