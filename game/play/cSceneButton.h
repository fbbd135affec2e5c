#pragma once

#include "engine/kernel/Vector2.h"
#include "game/controls/cComplexButton.h"
#include "game/controls/cTips.h"

// A scene button of the HUD (farm, market, production). The task letter flies in over the HUD's bar,
// drawn over these buttons: where it is seen in flight the press is the letter's, and the button under
// it neither takes the press nor lights up.
class cSceneButton : public cTips<cComplexButton>
{
public:
    explicit cSceneButton(Engine::cView* parent = nullptr) : cTips<cComplexButton>(parent) {}

    bool hitTest(const Vector2& point) const override;
};
