#pragma once

#include "engine/kernel/Vector2.h"
#include "engine/ui/cControl.h"

class cTailEffect;

// One comet of the award celebration (cAwardEffect): a small picture that flies off with its velocity and
// a constant acceleration, trailing a tail ("Effects/AwardTail.xml"), until its show time is over; then
// it asks its award effect to remove it.
//
// File keys, besides the control's: "number" (its place among the comets), "show_time" (seconds),
// "speed_vector" and "accel_vector" (units a second, and a second squared).
class cComet : public Engine::cControl
{
public:
    static constexpr const char* kTailFile = "Effects/AwardTail.xml";

    explicit cComet(Engine::cView* parent = nullptr);

    void load(const Engine::iXML& node) override;
    void update() override;

    // Starts the tail at the point, for the comet's show time.
    void launch(const Vector2& point);
    // The acceleration keeps its length and takes the direction (a unit vector).
    void setAccelDirection(const Vector2& direction);

    int getNumber() const { return m_number; }
    void setNumber(int number) { m_number = number; }
    float getShowTime() const { return m_show_time; }
    const Vector2& getVelocity() const { return m_velocity; }
    const Vector2& getAcceleration() const { return m_acceleration; }
    cTailEffect* getTail() const { return m_tail; }

private:
    // Asks the award effect above to remove the comet (a comet without one removes itself).
    void reportDone();

    int m_number = -1;
    float m_show_time = 0.0f;
    Vector2 m_velocity;
    Vector2 m_acceleration;
    cTailEffect* m_tail = nullptr;
};
