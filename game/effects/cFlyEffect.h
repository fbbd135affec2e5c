#pragma once

#include <array>
#include <cstdint>

#include "engine/kernel/Vector2.h"
#include "engine/kernel/cSingleton.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cState.h"

namespace Engine
{
class cSound;
}

// The tool flying home: when the farmer takes up something new while carrying a tool, the old tool is
// shown flying from him back to its place (the pot to the water source), speeding up along a straight
// line while it turns, and vanishes on arrival. One instance, made by the farm and reused for every
// flight.
//
// "Effects/FlyEffect.xml" gives the picture keys, "YawSpeed" and "PitchSpeed" (degrees a second),
// "Speed" (launch speed; absent: 240), "Accelerate" (absent: 600; 0 or below flies uniformly at Speed),
// "MoveSound" and "States": the looks by look index (0 pot, 1 to 3 spades, 4 to 7 scythes, 8 seed
// package). It needs "AbsoluteEnable": it flies in the absolute-update pass.
class cFlyEffect : public Engine::cPicture, public Engine::cSingleton<cFlyEffect>
{
public:
    static constexpr const char* kFile = "Effects/FlyEffect.xml";
    static constexpr int kLookCount = 9;
    static constexpr int kPotLook = 0;
    static constexpr int kFirstSpadeLook = 1;
    static constexpr int kFirstScytheLook = 4;
    static constexpr int kSeedPackageLook = 8;

    using Engine::cSingleton<cFlyEffect>::getInstance;

    // Throws "Object already exist." for a second one.
    explicit cFlyEffect(Engine::cView* parent);
    ~cFlyEffect() override;

    void load(const Engine::iXML& node) override;
    void absoluteUpdate() override;

    // The farmer is about to take up the object of this id: the object he carries flies home, unless
    // it is that object, he carries nothing, or he holds the hose.
    void flyTo(std::int32_t taken_id);

    bool isFlying() const { return m_remainingTime != 0.0f; }
    int getLookIndex() const { return m_lookIndex; }
    float getRemainingTime() const { return m_remainingTime; }
    const Vector2& getVelocity() const { return m_velocity; }
    const Vector2& getAcceleration() const { return m_acceleration; }
    float getSpeed() const { return m_speed; }
    float getAccelerate() const { return m_accelerate; }
    const Engine::cState& getLook(int index) const { return m_looks[static_cast<std::size_t>(index)]; }

private:
    // Starts the flight from start to destination with the look of the index.
    void launch(const Vector2& start, const Vector2& destination, int look_index);

    float m_yawSpeed = 60.0f;
    float m_pitchSpeed = 60.0f;
    std::array<Engine::cState, kLookCount> m_looks{};
    float m_speed = 240.0f;
    float m_accelerate = 600.0f;
    Engine::cSound* m_moveSound = nullptr;
    int m_lookIndex = 0;
    Vector2 m_velocity;
    Vector2 m_acceleration;
    float m_remainingTime = 0.0f;
};
