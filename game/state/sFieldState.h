#pragma once

#include <cstdint>

class cFarmField;

// One field plot of the farm.
struct sFieldState
{
    // Growth states.
    static constexpr std::int32_t kSprout = 0;
    static constexpr std::int32_t kLastGrowingStage = 2;
    // A legal state of its own that the growth step turns back into the last growing stage.
    static constexpr std::int32_t kBackToLastStage = 3;
    static constexpr std::int32_t kRipe = 5;
    static constexpr std::int32_t kDry = 6;
    static constexpr std::int32_t kDug = 7;
    static constexpr std::int32_t kNoCrop = -1;

    // Water in the plot, 0 to the field's water capacity.
    float water = 0.0f;
    float fertiliser = 0.0f;
    // 0, 1, 2 growing; 3 back to 2 at the next growth step; 5 ripe; 6 dry; 7 dug (empty).
    std::int32_t state = kDry;
    // Crop kind 0 to 12 (0 grass), -1 none.
    std::int32_t crop = 0;
    // Seconds in the current stage (or, when dug, since digging).
    float stage_timer = 0.0f;
    float growth_time = 0.0f;
    // Water and fertiliser used per second.
    float water_use = 0.0f;
    float fertiliser_use = 0.0f;
    // Uid of the hotbed covering the plot, -1 none.
    std::int32_t hotbed = -1;
    std::uint8_t under_hotbed = 0;
    // A working sprinkler reaches the plot.
    std::uint8_t sprinkled = 0;
    // The plot's view, set when the farm is built; never saved.
    cFarmField* view = nullptr;

    bool operator==(const sFieldState& other) const = default;

    // Every state the growth step takes: 0 to 3 and 5 to 7.
    static bool isKnownState(std::int32_t value)
    {
        return (value >= kSprout && value <= kBackToLastStage) || (value >= kRipe && value <= kDug);
    }
};
