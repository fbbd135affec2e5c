/*
 * Makes sparkles whose look comes from a table indexed by product and growth stage. loadEffectKeys
 * and loadStages fill the table, setup picks the entry and the centre, and createParticle builds
 * each sparkle from them. The emission time ties the rest together: beforeEmission advances it,
 * createParticle stops at the life time, and isFinished compares the two, so setup must come
 * before the effect starts.
 */
#include "game/effects/cGrowEffect.h"

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/TextUtils.h"
#include "game/state/Angles.h"
#include "game/simulation/GameRandom.h"

namespace
{

bool validIndex(int value, int count)
{
    return value >= 0 && value < count;
}
} // namespace

cGrowEffect::cGrowEffect(Engine::cView* parent, const std::string& file_name) : cParticleEffect(parent)
{
    loadFromFile(file_name);
}

cGrowEffect::cGrowEffect(const cGrowEffect& other)
    : cParticleEffect(other), m_configs(other.m_configs), m_product(other.m_product), m_stage(other.m_stage),
      m_effectLifeTime(other.m_effectLifeTime)
{
}

void cGrowEffect::loadEffectKeys(const Engine::iXML& node)
{
    // A life time that is not finite becomes 0, which ends the emission at once; otherwise the
    // comparison with the emission time might never come true.
    m_effectLifeTime = finiteOrZero(parseFloat(m_effectLifeTime, node.getAttribute(L"EffectLifeTime")));
    Engine::iXML* configs = nullptr;
    if (!node.getChild("Configs", configs) || !configs)
        return;
    for (std::size_t i = 0; i < configs->getChildCount(); ++i)
    {
        Engine::iXML* product_node = nullptr;
        if (!configs->getChildAt(i, product_node) || !product_node)
            continue;
        // Starts outside the table, so a child that gives no product is reported instead of
        // filling row 0.
        int product = -1;
        parseInt(product, product_node->getAttribute(L"Product"));
        if (!validIndex(product, kProductCount))
        {
            Engine::logErrorLine("Growth sparkles: a configuration names the product \"" +
                                 wideToUtf8(product_node->getAttribute(L"Product")) +
                                 "\", outside 0 to 68; it is skipped.");
            continue;
        }
        loadStages(*product_node, m_configs[static_cast<std::size_t>(product)]);
    }
}

// A stage is known by its place among the children: the third one fills index 2 of every array.
void cGrowEffect::loadStages(const Engine::iXML& product_node, sGrowConfig& config)
{
    Engine::iXML* stages = nullptr;
    if (!product_node.getChild("Stages", stages) || !stages)
        return;
    if (stages->getChildCount() > sGrowConfig::kStageCount)
        Engine::logErrorLine("Growth sparkles: a product gives more than five stages; the rest are skipped.");
    for (std::size_t i = 0; i < stages->getChildCount() && i < sGrowConfig::kStageCount; ++i)
    {
        Engine::iXML* stage = nullptr;
        if (!stages->getChildAt(i, stage) || !stage)
            continue;
        parseFloat(config.Radius[i], stage->getAttribute(L"Radius"));
        parseFloat(config.RadiusSpeed[i], stage->getAttribute(L"RadiusSpeed"));
        parseDXColor(config.Color[i], stage->getAttribute(L"Color"));
        parseDXColor(config.TargetColor[i], stage->getAttribute(L"TargetColor"));
        parseVector2(config.Live[i], stage->getAttribute(L"Live"));
    }
}

// Stores the values even when they are out of range, which is why createParticle checks them again
// before indexing. A valid setup does not reset the emission time.
void cGrowEffect::setup(int product, int stage, const Vector3& centre)
{
    m_product = product;
    m_stage = stage;
    m_centre = centre;
    if (!validIndex(product, kProductCount) || !validIndex(stage, sGrowConfig::kStageCount))
    {
        Engine::logErrorLine("Growth sparkles were set up for product " + std::to_string(product) + ", stage " +
                             std::to_string(stage) + ", outside the table; they make no sparkle.");
        // Spent at once: no sparkle, and the owner finds it finished.
        m_emissionTime = m_effectLifeTime;
    }
}

// Both tests are needed: before the first sparkle the count alone would pass, and once the time is
// spent several sparkles may still be alive.
bool cGrowEffect::isFinished() const
{
    return getParticleCount() <= 1 && m_effectLifeTime <= m_emissionTime;
}

void cGrowEffect::beforeEmission(float dt)
{
    if (isEmitting())
        m_emissionTime += dt;
}

cGrowParticle* cGrowEffect::createParticle()
{
    // Reaching the life time exactly already stops the emission: at 1.5 of 1.5 s no sparkle is
    // made.
    if (m_effectLifeTime <= m_emissionTime)
        return nullptr;
    if (!validIndex(m_product, kProductCount) || !validIndex(m_stage, sGrowConfig::kStageCount))
        return nullptr;
    const sGrowConfig& config = m_configs[static_cast<std::size_t>(m_product)];
    const auto s = static_cast<std::size_t>(m_stage);
    cGrowParticle* sparkle = copyPrototype();
    // Drawn once and used twice, so the colour change is given the same duration as the sparkle's
    // life.
    const float life = randomFloatInRange(config.Live[s].x, config.Live[s].y);
    sparkle->setLifeTime(life);
    sparkle->setCentre(m_centre);
    sparkle->setColors(config.Color[s], config.TargetColor[s], life);
    sparkle->setRadius(config.Radius[s]);
    sparkle->setRadiusSpeed(config.RadiusSpeed[s]);
    // A random angle over the full turn spreads the sparkles round the centre, although they share
    // the stage's radius.
    sparkle->setOrbitAngle(randomFloatInRange(0.0f, kTwoPi));
    return release(sparkle);
}
