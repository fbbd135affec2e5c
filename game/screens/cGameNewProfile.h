#pragma once

#include "engine/ui/cNewProfile.h"

// The engine's new-player dialog ("UI/NewUser.xml"), with one more step on confirming (OK or Enter):
// once the new player is current, and before the opener's continuation runs, the player gets a saved
// game of a new game when it has none.
class cGameNewProfile : public Engine::cNewProfile
{
public:
    // The engine dialog, OK disabled until a name is typed. The opener sets the continuation and shows
    // the dialog.
    cGameNewProfile();
    ~cGameNewProfile() override;

    // The continuation run after a confirmed name.
    void setOnOk(Callback callback) { setOkCallback(callback); }

protected:
    void onOk() override;
};
