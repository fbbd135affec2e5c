#pragma once

#include "engine/kernel/iTime.h"

namespace test
{

// The frame clock of a test: every frame lasts `delta` seconds, as the test sets it. Being the
// iTime singleton, create at most one at a time.
class FrameTime : public Engine::iTime
{
public:
    explicit FrameTime(float frame_seconds = 0.0f) : delta(frame_seconds) {}

    void update() override {}
    void reset() override {}
    float getDelta() const override { return delta; }
    float getRealDelta() const override { return delta; }
    float getSpeed() const override { return 1.0f; }
    void setSpeed(float) override {}
    float getMinFps() const override { return 0.0f; }
    void setMinFps(float) override {}
    float getFrameTime() const override { return delta; }
    float getFps() const override { return 0.0f; }
    float getTime() const override { return 0.0f; }
    bool takeFrameDue() override { return false; }
    bool setFrameDue(bool) override { return false; }

    float delta;
};

} // namespace test
