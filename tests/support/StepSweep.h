#pragma once

#include <functional>
#include <vector>

#include "engine/kernel/Vector2.h"
#include "tests/support/PressAnswers.h"

namespace Engine
{
class cView;
} // namespace Engine

namespace test
{

class ProgramRoad;

// Presses points of the screen while a lesson's step shows its bubble, and brings the step back after
// each press: awards answered, windows the press opened closed, the farmer's orders dropped, the scene
// and the step shown again.
class StepSweep
{
public:
    explicit StepSweep(ProgramRoad& road);

    // Presses each point in turn (on the places that only show, and on the places passed over as the
    // press comes, none) with the step's bubble up; the scene and the windows on screen now are those
    // the step is brought back to.
    sSweep sweep(int step, const std::vector<Vector2>& points, const std::vector<sShowOnly>& passed_over = {});

    // Back to the step's bubble after a press; false when it does not come back.
    bool backToStep(int step);

    // Undoes what a press that did the step's bidding changed beyond the step, if anything.
    std::function<void()> undo;

private:
    ProgramRoad& m_road;
    // The scene the step shows over.
    int m_scene = -1;
    // The windows the step shows over (a shop the lesson opened).
    std::vector<const Engine::cView*> m_windows;
    // The production place chosen when the sweep began, whose panel the step may speak of.
    int m_chosen_place = -1;
};

} // namespace test
