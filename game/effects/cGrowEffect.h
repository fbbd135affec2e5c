#pragma once

#include <array>
#include <string>

#include "engine/kernel/DXColor.h"
#include "engine/kernel/Vector3.h"
#include "game/effects/cGrowParticle.h"
#include "game/effects/cParticleEffect.h"

// The look of one product's growth sparkles, per growth stage: start radius and its speed, start and
// end colour, and the life range (min, max seconds).
struct sGrowConfig
{
    static constexpr int kStageCount = 5;

    std::array<float, kStageCount> Radius{};
    std::array<float, kStageCount> RadiusSpeed{};
    std::array<DXColor, kStageCount> Color{};
    std::array<DXColor, kStageCount> TargetColor{};
    std::array<Vector2, kStageCount> Live{};
};

// The sparkles that spiral round a plot whose crop reaches a growth stage. The farm keeps one prototype
// (never started); a plot copies it, sets it up with its crop, the stage index (0 to 4) and the centre
// (x, y, depth) and starts it endless. The copy emits 15 sparkles a second until it has emitted for
// "EffectLifeTime" seconds, then makes no more; once at most one sparkle is left it is finished and the
// plot deletes it.
//
// File keys: the effect's and the sparkle's, "Frequency", "EffectLifeTime" (absent: 1.5 s) and
// "Configs": children with "Product" (0 to 68), each with "Stages": up to five children with "Radius",
// "RadiusSpeed", "Color", "TargetColor" (hex colours) and "Live" (min, max). A product outside the
// table, or a stage past the fifth, is skipped and reported.
class cGrowEffect : public cParticleEffect<cGrowParticle>
{
public:
    static constexpr const char* kFile = "Effects/GrowEffect.xml";
    static constexpr int kProductCount = 69;
    static constexpr float kDefaultEffectLifeTime = 1.5f;

    cGrowEffect(Engine::cView* parent, const std::string& file_name);
    // The effect copy with the table, product, stage and life time; the centre at 0 and a fresh clock.
    cGrowEffect(const cGrowEffect& other);

    cGrowParticle* createParticle() override;
    void setup(int product, int stage, const Vector3& centre);
    // At most one sparkle left and the emission time spent.
    bool isFinished() const;

    const sGrowConfig& getConfig(int product) const { return m_configs[static_cast<std::size_t>(product)]; }
    int getProduct() const { return m_product; }
    int getStage() const { return m_stage; }
    float getEffectLifeTime() const { return m_effectLifeTime; }
    float getEmissionTime() const { return m_emissionTime; }
    const Vector3& getCentre() const { return m_centre; }

protected:
    void loadEffectKeys(const Engine::iXML& node) override;
    void beforeEmission(float dt) override;

private:
    void loadStages(const Engine::iXML& product_node, sGrowConfig& config);

    Vector3 m_centre;
    std::array<sGrowConfig, kProductCount> m_configs{};
    int m_product = 0;
    int m_stage = 0;
    float m_effectLifeTime = kDefaultEffectLifeTime;
    float m_emissionTime = 0.0f;
};
