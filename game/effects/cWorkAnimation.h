#pragma once

#include <string>

#include "engine/kernel/Vector2.h"
#include "engine/ui/cPicture.h"

// An animation over a plot while the farmer works it, its look from its effect file, drawn one deep
// above the plot. It does not end by itself: the farmer's job removes it.
class cWorkAnimation : public Engine::cPicture
{
public:
    cWorkAnimation(Engine::cView* parent, const std::string& file_name, const Vector2& position, float deep);
};
