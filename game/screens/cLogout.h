#pragma once

#include "engine/kernel/cSingleton.h"
#include "game/screens/cProgressScreen.h"

// The progress screen for logging out ("UI/Logout.xml"). The game plays offline, so nothing opens it yet.
class cLogout : public Engine::cSingleton<cLogout>, public cProgressScreen
{
public:
    static constexpr const char* kLayout = "UI/Logout.xml";

    // Throws "Object already exist." while another one lives.
    explicit cLogout(Engine::cView* parent = nullptr) : cProgressScreen(parent, kLayout) {}
};
