#pragma once

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cView.h"

// The letter that tells which levels each area still needs. This is its least form until it joins
// the game: it stays hidden.
class cTaskLetter : public Engine::cView, public Engine::cSingleton<cTaskLetter>
{
public:
    using Engine::cSingleton<cTaskLetter>::getInstance;

    enum : int
    {
        Hidden = 0,
        FlyingIn = 1,
        Shown = 2,
    };

    explicit cTaskLetter(Engine::cView* parent) : Engine::cView(parent) {}

    int getState() const { return Hidden; }
    void refreshLevels() {}
};
