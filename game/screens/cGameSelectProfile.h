#pragma once

#include "engine/ui/cSelectProfile.h"

// The engine's player selection dialog ("UI/SelectUser.xml"), with one more step on confirming (OK or
// Enter): once the chosen player is current, and before the opener's continuation runs, the player
// gets a saved game of a new game when it has none.
class cGameSelectProfile : public Engine::cSelectProfile
{
public:
    // The engine dialog, loaded at once; hide_exit as the engine dialog takes it.
    explicit cGameSelectProfile(bool hide_exit);
    ~cGameSelectProfile() override;

protected:
    void onOk() override;
};
