#pragma once

#include "engine/ui/cPicture.h"

// The one-shot wither animation over a crop that dried out ("Effects/DieEffect.xml"). The creator adds
// the plot's position and deep to the loaded ones. It runs in the absolute-update pass (the file sets
// "AbsoluteEnable" and "PlayAnimation") and removes itself once its animation time reaches
// "anim_length"; without "PlayAnimation" it stays until its parent goes.
class cDieEffect : public Engine::cPicture
{
public:
    static constexpr const char* kFile = "Effects/DieEffect.xml";

    explicit cDieEffect(Engine::cView* parent);

    void absoluteUpdate() override;

private:
    bool m_ended = false;
};
