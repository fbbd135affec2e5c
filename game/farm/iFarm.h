#pragma once

#include <cstdint>

#include "engine/kernel/cSingleton.h"

// What the simulation asks of the farm scene when hotbeds and sprinklers start working and break.
// The farm scene implements it; while it does not exist (iFarm::getInstance() is null) the objects
// age on the game state alone.
class iFarm : public Engine::cSingleton<iFarm>
{
public:
    virtual ~iFarm() = default;

    // The hotbed covers the plots under it; the sprinkler waters the plots in its reach.
    virtual void startObjectWorking(std::int32_t uid) = 0;
    // A broken hotbed uncovers its plots; for a broken sprinkler the sprinkled plots are found again.
    virtual void stopObjectWorking(std::int32_t uid) = 0;
    virtual void playInstrumentBrokenSound() = 0;
    // The object's area leaves the farm, and its record and the tasks aimed at it go
    // (sGameState::removeObject).
    virtual void removeObject(std::int32_t uid) = 0;

protected:
    iFarm() = default;
};
