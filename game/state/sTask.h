#pragma once

#include <cstdint>

#include "engine/kernel/Vector2.h"

class cActionArea;

namespace Engine
{
class cView;
}

// A farmer job: the action area to work at, held by id (a plot index 0 to 69, the warehouse -2, the
// water source -3, or a placed object's uid), and where its mark stands.
struct sTask
{
    static constexpr std::int32_t kNone = -1;
    static constexpr std::int32_t kWarehouse = -2;
    static constexpr std::int32_t kWaterSource = -3;

    // Whether this names a target (the current task: whether a task is in progress).
    bool isActive() const { return target != kNone; }

    std::int32_t target = kNone;
    // Runtime links, set by the farm scene; never saved.
    cActionArea* target_view = nullptr;
    // The task-mark picture, owned by the task.
    Engine::cView* mark = nullptr;
    Vector2 position;

    bool operator==(const sTask& other) const = default;
};
