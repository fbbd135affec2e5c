#pragma once

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cMovableBack.h"

// The production area, the HUD's third scene. This is its least form until the production area joins
// the game: a sliding scene with no places and no buildings; it builds nothing and carries nothing.
class cManufacture : public Engine::cMovableBack, public Engine::cSingleton<cManufacture>
{
public:
    using Engine::cSingleton<cManufacture>::getInstance;

    // Throws "Object already exist." for a second production area.
    explicit cManufacture(Engine::cView* parent);

    // The area is shown (again): its offers and marks follow the game state.
    void onEnterScene() {}
    // The buildings and the selected place's panel follow the game state.
    void refresh() {}
    // Puts a building of the type and level on the place.
    void buildOnPlace(int /*place*/, int /*type*/, int /*level*/) {}
    // A bought building follows the cursor to an empty place (-1: none).
    void setCarriedBuilding(int /*type*/) {}
    int getCarriedBuilding() const { return -1; }
};
