#pragma once

#include <string>

#include "engine/kernel/Vector2.h"
#include "engine/ui/cPicture.h"

// An animated picture played once at a spot: its whole look comes from its effect file, it is moved to
// the position and removes itself once its file's "anim_length" of frames has passed (an
// "anim_length" of 0 ends it in its first update). Nothing keeps a pointer to it.
class cOneShotPicture : public Engine::cPicture
{
public:
    cOneShotPicture(Engine::cView* parent, const std::string& file_name, const Vector2& position);

    void update() override;

    float getLifeTime() const { return m_life_time; }

private:
    float m_life_time = 0.0f;
};
