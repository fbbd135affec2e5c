#pragma once

#include "engine/kernel/Vector2.h"
#include "engine/ui/cPicture.h"

// A picture that flies in a straight line from a start point towards a target with constant
// acceleration from rest, and deletes itself when its flight time is up (flying product and money
// icons). Owners load one as a prototype and fly copies of it.
class cFlyControl : public Engine::cPicture
{
public:
    explicit cFlyControl(Engine::cView* parent = nullptr);
    // A copy of the prototype; it has not flown yet.
    cFlyControl(const cFlyControl& other);
    ~cFlyControl() override;

    // The picture's keys, then Accel (units per second squared).
    void load(const Engine::iXML& node) override;
    // Moves the picture along its flight; hides and deletes it when the flight time is up.
    void update() override;

    // Starts a flight from one point to another and puts the picture at the start.
    void flyTo(const Vector2& from, const Vector2& to);

    float getAccel() const { return m_accel; }
    float getFlightTime() const { return m_flight_time; }

private:
    Vector2 m_start;
    Vector2 m_target;
    float m_accel = 100.0f;
    float m_flight_time = 0.0f;
    Vector2 m_direction;
    float m_elapsed = 0.0f;
};
