#pragma once

#include <cmath>
#include <functional>
#include <string>

#include "engine/kernel/Vector2.h"
#include "game/controls/FrameTime.h"

namespace Engine
{
class cControl;
class cView;
class iXML;
} // namespace Engine

// Small helpers shared by the particle effects.


// Reads the effect file through the resource manager and hands its root to load. A file that is
// missing or damaged (or a load that throws) is reported to the "error" log, naming the file, and
// answers false: the effect stays as constructed, inert. Never throws.
bool loadEffectFile(const std::string& file_name, const std::function<void(const Engine::iXML&)>& load);

// True when the effect's file left it hidden or disabled. The engine's update pass, the only place where
// a self-ending effect counts its time down, would then never reach it, and it would stay (unseen, or
// frozen) for as long as its parent lives: such an effect ends at once instead.
bool isLeftOutOfUpdates(const Engine::cView& effect);

// The shortest life a particle is given: a life of 0 would divide by zero in its update.
constexpr float kLeastParticleLife = 0.01f;
inline float atLeastLeastLife(float life)
{
    // Also catches NaN.
    return life >= kLeastParticleLife ? life : kLeastParticleLife;
}

// Both components finite: a particle whose numbers ran away is finished rather than drawn. Inline, as
// every particle asks it every frame.
inline bool isFiniteVector(const Vector2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}
// The value when it is finite, else 0.
float finiteOrZero(float value);

// One frame of a straight flight: counts the time left down and moves the view by velocity x the frame
// time, or queues it for deletion once the time is up. Nothing once no time is left.
void stepStraightFlight(Engine::cControl& view, float& time_left, const Vector2& velocity);

// Degrees to radians, as the effects' files give their angular speeds in degrees.
constexpr float kDegreesToRadians = 0.017453292f;

// A copy of v rotated by the angle in degrees (Vector2::rotate keeps its argument).
Vector2 rotated(Vector2 v, float degrees);
