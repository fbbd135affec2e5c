#pragma once

#include <cstdint>

#include "engine/kernel/cSingleton.h"

// What the production step asks of the production area: the building on each of the ten places
// (0 to 9) shows the work that the game state holds. The production area implements it; while it does
// not exist (iManufacture::getInstance() is null) production runs on the game state alone and no
// building holds after a load.
class iManufacture : public Engine::cSingleton<iManufacture>
{
public:
    virtual ~iManufacture() = default;

    // The building still holds after the player loaded it; no place produces meanwhile.
    virtual bool isHouseHolding(std::int32_t place) = 0;
    // Ends the building's holding after a load.
    virtual void clearLoadedFlag(std::int32_t place) = 0;
    // Advances the building's working animation by dt seconds; restarts it at its first frame.
    virtual void advanceHouseAnimation(std::int32_t place, float dt) = 0;
    virtual void restartHouseAnimation(std::int32_t place) = 0;
    // The building shows its record again; its progress gauge; its job-done sound.
    virtual void refreshHouse(std::int32_t place) = 0;
    virtual void refreshHouseProcessGauge(std::int32_t place) = 0;
    virtual void playHouseJobDoneSound(std::int32_t place) = 0;
    // Every building and the selected place's panel show their records again.
    virtual void refresh() = 0;
    // Manufacture experience for making one unit of the product.
    virtual std::int32_t getProductExperience(std::int32_t product) = 0;
    // A unit of the product was made on the place: while the area is visible, its icon flies to the
    // warehouse button and the experience rises over the place.
    virtual void showUnitMade(std::int32_t place, std::int32_t product, std::int32_t experience) = 0;
    // Runs the buildings' load bursts on by dt seconds of unpaused play: a building stops holding once
    // its burst has ended.
    virtual void runLoadHolds(float /*dt*/) {}

protected:
    iManufacture() = default;
};
