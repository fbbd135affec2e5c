#pragma once

#include <string>
#include <vector>

#include "engine/kernel/DXColor.h"
#include "engine/kernel/Vector2.h"
#include "game/effects/cParticleSystemMy.h"
#include "game/effects/cTailParticle.h"

// The sparkling trail behind a moving picture (the award comets, the flying avatar). It is made a child
// of the picture so that it moves with it; while it emits it leaves sparks (cTailParticle) born in a
// disc round it, drifting outwards, and one glow (cGlowEffect) on the spot in every frame. Sparks and
// glows belong to no view: they stay where they were born and end by themselves, also after the tail is
// gone. The tail lists only the sparks still alive, and never deletes itself: it ends with its picture.
//
// The file's root holds the tail's view keys ("Visible" and "Enable" decide whether it is updated, and
// so whether it emits), the spark's keys (see cTailParticle) and: "LiveTime" (min, max seconds of a
// spark's life), "Frequency" (sparks a second), "Radius" (of the birth disc; absent 10), "GlowShowTime"
// (seconds), "GlowSize", "Divergence" (from a spark's birth offset to its start velocity; absent 1) and
// "ColorTable" (children with "Color", RRGGBB or AARRGGBB; each spark takes one at random). A file
// without "Frequency" gives a tail that never emits; without colours the sparks are white.
class cTailEffect : public cParticleSystemMy<cTailParticle>
{
public:
    static constexpr float kDefaultRadius = 10.0f;
    static constexpr float kDefaultDivergence = 1.0f;
    static constexpr std::size_t kColorTableLimit = 256;

    // Idle under its picture until started.
    cTailEffect(Engine::cView* parent, const std::string& file_name);
    // Lets the sparks still flying go on by themselves; deletes the prototype.
    ~cTailEffect() override;

    void load(const Engine::iXML& node) override;
    // Emission (and a glow in every frame that began emitting), then the control's update.
    void update() override;
    cTailParticle* createParticle() override;
    // The tail's deep and the deep of every spark it makes from now on.
    void setDeep(float deep) override;

    // Emits for duration seconds (0: until the tail is deleted), the first spark at once. A tail whose
    // file gives no frequency stays idle.
    void start(float duration);

    // A spark tells its tail that it is being deleted.
    void forgetParticle(cTailParticle* particle) { unlist(particle); }

    const cTailParticle* getPrototype() const { return m_prototype; }
    const Vector2& getLifeRange() const { return m_life_range; }
    float getRadius() const { return m_radius; }
    float getGlowShowTime() const { return m_glow_show_time; }
    const Vector2& getGlowSize() const { return m_glow_size; }
    float getDivergence() const { return m_divergence; }
    const std::vector<DXColor>& getColorTable() const { return m_color_table; }
    bool hasFrequency() const { return m_has_frequency; }

private:
    static bool isParticleDead(cTailParticle* particle) { return particle->isDead(); }

    cTailParticle* m_prototype;
    Vector2 m_life_range;
    float m_radius = kDefaultRadius;
    float m_glow_show_time = 0.0f;
    Vector2 m_glow_size{1.0f, 1.0f};
    float m_divergence = kDefaultDivergence;
    std::vector<DXColor> m_color_table;
    bool m_has_frequency = false;
};
