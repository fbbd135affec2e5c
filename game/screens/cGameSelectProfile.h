#pragma once

#include "engine/ui/cSelectProfile.h"

// The engine's player selection dialog ("UI/SelectUser.xml"), with one more step on confirming (OK or
// Enter): once the chosen player is current, and before the opener's continuation runs, the player
// gets a saved game of a new game when it has none. Without a name, OK (greyed) and Enter say in words
// over OK that a player or a name comes first; the row of the player chosen already, pressed again, says
// over it that OK goes on.
class cGameSelectProfile : public Engine::cSelectProfile
{
public:
    static constexpr const wchar_t* kNameNeeded = L"Choose a player or type a name first";
    static constexpr const wchar_t* kChosenAlready = L"Chosen already: click OK to play";

    // The engine dialog, loaded at once; hide_exit as the engine dialog takes it.
    explicit cGameSelectProfile(bool hide_exit);
    ~cGameSelectProfile() override;

protected:
    void onOk() override;
    void onProfileSelected(unsigned index, Engine::cListBox* list) override;

private:
    void sayNameNeeded();
    static void onGreyedOk(Engine::cButtonPrototype* button);
};
