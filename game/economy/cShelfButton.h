#pragma once

#include "game/economy/cWarePlaceButton.h"

// A shelf of a trade window: a button whose press gives way to its price arrows (as the substrate's
// does), and which dismisses the product tip when it is disabled, so that a tip shown for a shelf
// fades out when the shelf empties.
class cShelfButton : public Engine::cAnimButton
{
public:
    using Companions = cWarePlaceButton::Companions;

    explicit cShelfButton(Engine::cView* parent, const Companions& companions = {});
    ~cShelfButton() override;

    void onDisable() override;
    bool answersPressAt(const Vector2& point) const override;
    void onMouseDown() override;

private:
    Companions m_companions;
};
