#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/kernel/RectF.h"
#include "engine/kernel/Vector2.h"
#include "engine/ui/cView.h"

namespace Engine
{
class cControl;
}
class cSprinkleEffect;

// The sparkles that greet something newly available: emitters placed evenly round a control's
// rectangle (from a random start on its border), each a copy of a sprinkle effect read from the same
// file, started counted, throwing its drops from the rectangle's centre towards its own point on the
// border; farther points throw faster, so drops of one life reach the border together. It plays its
// "Sound" when made and deletes itself once every emitter has thrown its count and holds at most one
// drop; without its file, or hidden or disabled by it, it deletes itself at once. Its creator keeps no
// pointer to it.
//
// File keys besides the sprinkle effect's: "EmittersCount" (decimal or "0x" hexadecimal, at most
// kMaxEmitters), "SpeedModule", "ParticlesCount" (0: endless), "Frequency" and "Sound".
class cNewControlEffect : public Engine::cView
{
public:
    static constexpr const char* kFile = "Effects/UpAvailEffect.xml";
    static constexpr unsigned long kMaxEmitters = 256;

    // rect: the control's rectangle; deep: the control's depth + 0.01, so the sparkles show just above it.
    cNewControlEffect(Engine::cView* parent, const RectF& rect, float deep, const std::string& file_name);
    ~cNewControlEffect() override;

    void load(const Engine::iXML& node) override;
    void update() override;

    // The emitter points, evenly spaced along the border from a random start.
    void placeEmitters();
    static void setEmitterSpeed(cSprinkleEffect* emitter, const Vector2& velocity);
    // At most one drop left and its count emitted.
    static bool isEmitterDone(cSprinkleEffect* emitter);

    const std::vector<cSprinkleEffect*>& getEmitters() const { return m_emitters; }
    const std::vector<Vector2>& getEmitterPoints() const { return m_emitterPoints; }
    const RectF& getRect() const { return m_rect; }
    float getSpeedModule() const { return m_speedModule; }
    std::uint32_t getEmittersCount() const { return m_emittersCount; }
    std::uint32_t getParticlesCount() const { return m_particlesCount; }
    float getFrequency() const { return m_frequency; }

private:
    void buildEmitters(float deep, const std::string& file_name);

    std::vector<cSprinkleEffect*> m_emitters;
    std::vector<Vector2> m_emitterPoints;
    RectF m_rect;
    float m_speedModule = 0.0f;
    std::uint32_t m_emittersCount = 0;
    std::uint32_t m_particlesCount = 10;
    float m_frequency = 300.0f;
};

// The sparkles over a control as every caller makes them: on the parent, round the control's rectangle
// (its position +- half its size), just above its depth, from kFile.
cNewControlEffect* sparkleOverControl(Engine::cView* parent, const Engine::cControl& control);
