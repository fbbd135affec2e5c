#pragma once

#include "engine/kernel/Vector2.h"
#include "engine/ui/cPicture.h"

class cTailEffect;

// One spark of a comet tail: a picture that drifts with its velocity under a gravity shared by every
// spark, shrinks to width 0 at the end of its life, stays opaque for the first half of it and fades out
// over the second, then deletes itself. It belongs to no view: it stays where it was born while its tail
// moves on, and outlives the tail.
//
// File keys, besides the picture's: "Speed" (start velocity, replaced by the tail), "LiveTime" (min, max
// seconds: the life is drawn between them) and "Gravity" (units a second squared; each file loaded sets it
// for every spark alive).
class cTailParticle : public Engine::cPicture
{
public:
    explicit cTailParticle(Engine::cView* parent = nullptr);
    // The picture, the velocity and the life of the source; a fresh age, no shrinking, alive, and tied to
    // no tail.
    cTailParticle(const cTailParticle& other);
    // Tells its tail, if it still has one, that it is gone.
    ~cTailParticle() override;

    void load(const Engine::iXML& node) override;
    void update() override;

    virtual const Vector2& getSpeed() const { return m_velocity; }
    virtual void setSpeed(const Vector2& velocity) { m_velocity = velocity; }
    virtual float getLifeTime() const { return m_life; }
    // A life of 0 or less is taken as the shortest life a particle has.
    virtual void setLifeTime(float life);
    virtual float getShrinkRate() const { return m_shrink_rate; }
    virtual void setShrinkRate(float units_per_second) { m_shrink_rate = units_per_second; }

    bool isDead() const { return m_dead; }
    float getAge() const { return m_age; }

    static const Vector2& getGravity() { return s_gravity; }
    static void setGravity(const Vector2& gravity) { s_gravity = gravity; }

    // The tail that lists this spark (none when the tail went first).
    void setTail(cTailEffect* tail) { m_tail = tail; }
    cTailEffect* getTail() const { return m_tail; }

private:
    Vector2 m_velocity;
    bool m_dead = false;
    float m_life = 0.0f;
    float m_age = 0.0f;
    float m_shrink_rate = 0.0f;
    cTailEffect* m_tail = nullptr;

    static Vector2 s_gravity;
};
