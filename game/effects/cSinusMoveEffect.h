#pragma once

#include "engine/kernel/Vector2.h"
#include "engine/ui/cPersonage.h"
#include "engine/ui/cPicture.h"

// A copy of a picture that flies from one point to another along a sine wave, then deletes itself: the
// level bonuses flying to the HUD and the wares of the stall window. The swing grows from nothing at the
// start to the full amplitude half way and back to nothing at the end, so the flight leaves and lands on
// the straight line. The flight is the copy's one task (Engine::cPersonage).
//
// It waits out its delay at the start point, then flies the distance at the given speed. The wave has
// "wavelength" units of path per radian and starts at the phase (radians). A speed of 0 or below, or a
// start on the end point, ends the flight in its first frame after the delay; a wavelength of 0 or below
// flies straight. It does not snap to the end point: the last frame leaves it where its last step put it.
class cSinusMoveEffect : public Engine::cPicture, public Engine::cPersonage
{
public:
    using FinishCallback = void (*)(void* data);

    // A copy of the prototype at the start point under the parent, enabled; the creator shows it. The
    // callback, when given, is called with the data once the flight is over. With animate, the copy's
    // animation is played as it flies.
    cSinusMoveEffect(Engine::cView* parent, const Engine::cPicture& prototype, const Vector2& from, const Vector2& to,
                     float speed, float amplitude, float phase, float wavelength, FinishCallback on_finish,
                     void* finish_data, float delay, bool animate);
    ~cSinusMoveEffect() override;

    // The picture's keys only.
    void load(const Engine::iXML& node) override;
    // Advances the clock (and the animation) and runs the flight's step.
    void update() override;

    const Vector2& getTarget() const { return m_end; }
    const Vector2& getStart() const { return m_start; }
    float getDuration() const { return m_duration; }
    float getElapsed() const { return m_elapsed; }

private:
    // One step of the flight; answers true when it is over.
    static bool step(void* self);
    static void onFinish(void* self);
    bool moveAlong();

    Vector2 m_end;
    Vector2 m_start;
    // Unit vector from the start to the end point (zero when they coincide) and its quarter turn.
    Vector2 m_direction;
    Vector2 m_normal;
    float m_speed;
    FinishCallback m_finish_callback;
    void* m_finish_data;
    float m_amplitude;
    float m_phase;
    float m_wavelength;
    float m_elapsed;
    float m_duration = 0.0f;
    float m_length = 0.0f;
    bool m_animate;
};
