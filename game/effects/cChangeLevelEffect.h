#pragma once

#include "engine/ui/cPicture.h"

// The one-shot flourish over the experience bar when a branch's level changes
// ("Effects/ChangeLevelEffect.xml", placed as loaded). It stays one frame after its file's
// "anim_length" has passed, then removes itself.
class cChangeLevelEffect : public Engine::cPicture
{
public:
    static constexpr const char* kFile = "Effects/ChangeLevelEffect.xml";

    explicit cChangeLevelEffect(Engine::cView* parent);

    // The picture's keys; the life time is the look's "anim_length".
    void load(const Engine::iXML& node) override;
    void update() override;

    float getLifeTime() const { return m_life_time; }

private:
    float m_life_time = 1.0f;
};
