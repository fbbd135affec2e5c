#pragma once

#include "engine/ui/cNewProfile.h"

// The engine's new-player dialog ("UI/NewUser.xml"), with one more step on confirming (OK or Enter):
// once the new player is current, and before the opener's continuation runs, the player gets a saved
// game of a new game when it has none. Without a name, OK (greyed) and Enter say in words over OK that
// the name comes first.
class cGameNewProfile : public Engine::cNewProfile
{
public:
    static constexpr const wchar_t* kNameNeeded = L"Type your name first";

    // The engine dialog, OK greyed until a name is typed. The opener sets the continuation and shows
    // the dialog.
    cGameNewProfile();
    ~cGameNewProfile() override;

    // The continuation run after a confirmed name.
    void setOnOk(Callback callback) { setOkCallback(callback); }

protected:
    void onOk() override;

private:
    void sayNameNeeded();
    static void onGreyedOk(Engine::cButtonPrototype* button);
};
