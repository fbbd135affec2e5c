#pragma once

#include "engine/ui/cAnimButton.h"

// An animated button whose frame is set directly by its owner: hover and press never change it (a
// crop's shadow, one frame per growth stage).
class cShadowButton : public Engine::cAnimButton
{
public:
    explicit cShadowButton(Engine::cView* parent = nullptr) : Engine::cAnimButton(parent) {}

    void applyState(int /*state*/) override {}
};
