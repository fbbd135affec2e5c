#pragma once

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cView.h"

// The tip that tells a contract's terms over a waiting task customer. It stays hidden until the
// market's customers ask for it.
class cKontraktTip : public Engine::cView, public Engine::cSingleton<cKontraktTip>
{
public:
    using Engine::cSingleton<cKontraktTip>::getInstance;

    explicit cKontraktTip(Engine::cView* parent) : Engine::cView(parent) {}
};
