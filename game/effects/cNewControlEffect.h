#pragma once

#include <string>

#include "engine/kernel/RectF.h"
#include "engine/ui/cView.h"

// Sparkles round a control that has just become available. This least form draws nothing and leaves
// at the end of the frame.
class cNewControlEffect : public Engine::cView
{
public:
    cNewControlEffect(Engine::cView* parent, const RectF& /*rect*/, float /*depth*/, const std::string& /*file_name*/)
        : Engine::cView(parent)
    {
        destroyLater(this);
    }
};
