#pragma once

#include "engine/kernel/Vector2.h"
#include "engine/ui/cPicture.h"

// A copy of a picture that flies from one point to another and then deletes itself: the level
// bonuses flying to the HUD and the wares of the stall window. For now it flies in a straight line at
// its speed; the swing along a sine wave, the delay, the animation and the finish callback are the
// flying effects' to add.
class cSinusMoveEffect : public Engine::cPicture
{
public:
    using FinishCallback = void (*)(void* data);

    // A copy of the prototype at the start point under the parent, enabled; the creator shows it.
    cSinusMoveEffect(Engine::cView* parent, const Engine::cPicture& prototype, const Vector2& from, const Vector2& to,
                     float speed, float amplitude, float phase, float wavelength, FinishCallback on_finish,
                     void* finish_data, float delay, bool animate);
    ~cSinusMoveEffect() override;

    // Moves toward the end point by speed x the frame time; deletes itself (after the frame) on arrival.
    void update() override;

    const Vector2& getTarget() const { return m_to; }

private:
    Vector2 m_to;
    float m_speed;
    bool m_finished = false;
};
