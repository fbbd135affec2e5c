#pragma once

#include "engine/kernel/Vector2.h"
#include "engine/ui/cPicture.h"

// The soft glow a comet tail leaves on the spot in every frame it emits: a picture from
// "Effects/GlowEffect.xml" that shrinks to nothing over its show time at full opacity and then deletes
// itself. It belongs to no view. A glow that its file leaves hidden or disabled would never end: it is
// deleted at once, and so is one whose file cannot be read.
class cGlowEffect : public Engine::cPicture
{
public:
    static constexpr const char* kFile = "Effects/GlowEffect.xml";

    // At the position plus the file's position, of the given size.
    cGlowEffect(Engine::cView* parent, const Vector2& position, float show_time, const Vector2& size);
    ~cGlowEffect() override;

    void update() override;

    float getTimeLeft() const { return m_time_left; }
    float getShrinkRate() const { return m_shrink_rate; }

private:
    float m_time_left = 0.0f;
    float m_shrink_rate = 0.0f;
};
