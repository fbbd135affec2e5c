#pragma once

#include "engine/kernel/cSingleton.h"
#include "game/screens/cProgressScreen.h"

// The progress screen for connecting ("UI/Connecting.xml"). The game plays offline, so nothing opens it yet.
class cConnecting : public Engine::cSingleton<cConnecting>, public cProgressScreen
{
public:
    static constexpr const char* kLayout = "UI/Connecting.xml";

    // Throws "Object already exist." while another one lives.
    explicit cConnecting(Engine::cView* parent = nullptr) : cProgressScreen(parent, kLayout) {}
};
