#pragma once

#include "engine/ui/cAnimButton.h"

// A letter of the letter box: a button that stands for a control of the game and shows its look. The
// control is the letter's user data.
class cAddLetter : public Engine::cAnimButton
{
public:
    explicit cAddLetter(Engine::cView* parent);
    // A letter made from the prototype.
    cAddLetter(const cAddLetter& other);
    ~cAddLetter() override;
};
