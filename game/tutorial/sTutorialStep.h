#pragma once

#include <functional>
#include <string>

#include "engine/kernel/Vector2.h"

namespace Engine
{
class iXML;
class cView;
}

// What closes an action step by itself: called each frame with the tooltip's target control (or null).
using tStepCondition = std::function<bool(Engine::cView* target)>;

// One tutorial step as "Tutorial/Tutorial.xml" describes it, with its countdown.
struct sTutorialStep
{
    int index = -1;
    std::wstring text;
    // Where an action step points when its raiser gives no point.
    Vector2 centre;
    Vector2 tooltip_position;
    Vector2 personage_offset;
    // Which personage look the bubble shows.
    int smiley = 0;
    // -1: the tooltip's own text multiplier and interlinear.
    float text_multiplier = -1.0f;
    float text_interlinear = -1.0f;
    tStepCondition condition;
    // The countdown runs.
    bool armed = false;
    // Seconds from the first asking until the step is due.
    float timer = 0.0f;
    float countdown = 0.0f;

    // Step number `position` from its row: the row's keys over the defaults, countdown = timer. A bad
    // number keeps its default (a non-finite timer reads as 0) and is logged.
    void load(const Engine::iXML& row, int position);
};
