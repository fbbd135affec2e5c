#pragma once

#include "engine/kernel/Vector2.h"
#include "game/controls/cFlyControl.h"

namespace Engine
{
class cState;
}

// A picture that flies in a straight line at constant speed from one point to another, trailing a tail
// ("GameUI/FlyAvatarTail.xml"), and deletes itself, tail and all, on arrival. Its look comes from its
// creator, its speed from "GameUI/FlyAvatar.xml" ("LinearSpeed", units a second, besides the keys of
// cFlyControl). Until it is sent it stays where it was loaded. Nothing in the game sends one yet, and its
// two files are not shipped.
class cFlyAvatar : public cFlyControl
{
public:
    static constexpr const char* kFile = "GameUI/FlyAvatar.xml";
    static constexpr const char* kTailFile = "GameUI/FlyAvatarTail.xml";

    cFlyAvatar(Engine::cView* parent, const Engine::cState& look);

    void load(const Engine::iXML& node) override;
    // Moves on at its speed; deletes itself when the flight time is up.
    void update() override;

    // Starts a flight with a new tail. A linear speed of 0 or below, or a flight from a point to itself,
    // has nowhere to go: the avatar is deleted at once, as if it had arrived.
    void flyTo(const Vector2& from, const Vector2& to);

    float getLinearSpeed() const { return m_linear_speed; }
    float getFlightTimeLeft() const { return m_flight_time_left; }
    const Vector2& getVelocity() const { return m_velocity; }

private:
    float m_flight_time_left = 0.0f;
    float m_linear_speed = 0.0f;
    Vector2 m_velocity;
};
