#pragma once

#include "engine/kernel/Vector2.h"
#include "engine/ui/cPicture.h"

// A drop of water: a picture that flies with an acceleration, swells from its loaded size to "MaxScale"
// times it (absent: 3) and fades over a life. Fully opaque for the first half of its life, then fading
// to nothing at its end; finished on the first update after its age passes its life. The velocity
// changes first and the position follows with the new velocity. A drop whose numbers run away (not
// finite) is finished and hidden rather than drawn.
//
// Ballistic drops (the sprinkler's, the pot's, the fountain's) fly under their class's gravity, one for
// all drops of the class, set by the last file loaded for it; their files give "Speed" (where
// readsSpeed), "LiveTime" (min, max seconds: the life is drawn from it) and "Gravity". The hose's drops
// carry their own acceleration instead.
class cDropParticle : public Engine::cPicture
{
public:
    explicit cDropParticle(Engine::cView* parent);
    // Speed, growth, base size and life of the source; age 0, not finished.
    cDropParticle(const cDropParticle& other);

    void load(const Engine::iXML& node) override;
    void update() override;

    virtual Vector2* getSpeed() { return &m_speed; }
    virtual void setSpeed(const Vector2& speed) { m_speed = speed; }
    virtual float* getLifeTime() { return &m_lifeTime; }
    // A life below the least particle life is raised to it.
    virtual void setLifeTime(float life);

    bool isFinished() const { return m_finished; }
    float getAge() const { return m_age; }
    const Vector2& getBaseSize() const { return m_baseSize; }

protected:
    // The gravity of a ballistic drop's class; none for a drop with its own acceleration.
    virtual Vector2* gravitySlot() const { return nullptr; }
    // Whether the class reads "Speed" from its file (the pot's drops get theirs from the effect).
    virtual bool readsSpeed() const { return gravitySlot() != nullptr; }
    // The acceleration of this frame: the class's gravity.
    virtual Vector2 acceleration() const;

private:
    float m_growth = 2.0f;

    Vector2 m_speed;
    bool m_finished = false;
    Vector2 m_baseSize;
    float m_lifeTime = 0.0f;
    float m_age = 0.0f;
};
