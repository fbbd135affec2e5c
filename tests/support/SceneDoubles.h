#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/state/sGameState.h"
#include "game/economy/iManufacture.h"
#include "game/farm/iFarm.h"
#include "game/farm/iWareHouse.h"
#include "tests/support/CallRecorder.h"

// Doubles of the scenes the simulation reaches, recording what they were asked; each is its seam's
// singleton, so create at most one of each at a time. A shared log, when given, receives the calls
// of all of them in order.
namespace test
{

class RecordingManufacture : public iManufacture, public CallRecorder
{
public:
    using CallRecorder::CallRecorder;

    bool isHouseHolding(std::int32_t place) override
    {
        record("isHouseHolding " + std::to_string(place));
        return holding[place];
    }
    void clearLoadedFlag(std::int32_t place) override { holding[place] = false; }
    void advanceHouseAnimation(std::int32_t place, float) override { ++animation_steps[place]; }
    void restartHouseAnimation(std::int32_t place) override { ++animation_restarts[place]; }
    void refreshHouse(std::int32_t) override {}
    void refreshHouseProcessGauge(std::int32_t) override {}
    void playHouseJobDoneSound(std::int32_t place) override { record("jobDone " + std::to_string(place)); }
    void refresh() override {}
    std::int32_t getProductExperience(std::int32_t) override { return experience_per_unit; }
    void showUnitMade(std::int32_t place, std::int32_t product, std::int32_t) override
    {
        record("unitMade " + std::to_string(place) + " " + std::to_string(product));
    }

    std::array<bool, kPlaceCount> holding{};
    std::array<int, kPlaceCount> animation_steps{};
    std::array<int, kPlaceCount> animation_restarts{};
    std::int32_t experience_per_unit = 3;
};

class RecordingFarm : public iFarm, public CallRecorder
{
public:
    using CallRecorder::CallRecorder;

    void startObjectWorking(std::int32_t uid) override { record("startObjectWorking " + std::to_string(uid)); }
    void stopObjectWorking(std::int32_t uid) override { record("stopObjectWorking " + std::to_string(uid)); }
    void playInstrumentBrokenSound() override { record("InstrumentBrokenSound"); }
    void removeObject(std::int32_t uid) override
    {
        record("removeObject " + std::to_string(uid));
        sGameState::instance()->removeObject(uid);
    }

};

// A warehouse of a fixed capacity that takes products straight out of the game state.
class FixedWareHouse : public iWareHouse
{
public:
    explicit FixedWareHouse(std::int32_t capacity) : capacity(capacity) {}

    std::int32_t getCapacity() override { return capacity; }
    void takeProducts(std::int32_t product, std::int32_t count) override
    {
        sGameState::instance()->m_products[product].stock -= count;
    }

    std::int32_t capacity = 0;
};

} // namespace test
