#pragma once

#include "engine/ui/cAnimButton.h"
#include "game/controls/cScaleEffect.h"

namespace Engine
{
class cPicture;
}

// An animated button that carries two pictures of its own: a sign (NewSign) that the game shows when
// something new waits behind the button, and an overlay (Pic) that can pulse and show any one frame of
// its animation.
//
// XML: the animated button's keys, then the child elements NewSign (picture keys) and Pic (picture keys
// and its ScaleEffect element). An absent element leaves its picture as constructed: hidden.
class cComplexButton : public Engine::cAnimButton
{
public:
    explicit cComplexButton(Engine::cView* parent = nullptr);
    ~cComplexButton() override;

    void load(const Engine::iXML& node) override;

    // Shows or hides the sign (its own visible flag: on a hidden button it is seen once the button is).
    void showNewSign(bool show);
    // Switches the overlay's pulse; off puts it back to its loaded size at once.
    void setPicPulse(bool pulse);
    // Puts the overlay's animation at the start of the frame.
    void setPicFrame(int frame);

    Engine::cPicture* getNewSign() const { return m_sign; }
    cScaleEffect<Engine::cPicture>* getPic() const { return m_pic; }

private:
    Engine::cPicture* m_sign;
    cScaleEffect<Engine::cPicture>* m_pic;
};
