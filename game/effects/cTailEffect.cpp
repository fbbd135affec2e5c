/*
 * Scatters coloured sparks round the tail's position and adds one glow in each update that begins
 * while emitting. Loading fills the prototype, the ranges and the colour table; start then sets
 * the base's emission clock going, and that clock calls createParticle for each spark owed. The
 * update reaps nothing itself, and each spark holds a pointer back to its tail.
 */
#include "game/effects/cTailEffect.h"

#include <cmath>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "game/state/Angles.h"
#include "game/simulation/GameRandom.h"
#include "game/effects/EffectSupport.h"
#include "game/effects/cGlowEffect.h"

namespace
{
const DXColor kWhite(1.0f, 1.0f, 1.0f, 1.0f);
} // namespace

cTailEffect::cTailEffect(Engine::cView* parent, const std::string& file_name)
    : cParticleSystemMy(parent, nullptr, &isParticleDead, 15.0f), m_prototype(new cTailParticle(nullptr))
{
    // The base was given a frequency of 15, so the flag, not the period, is what keeps a tail
    // without its file from starting.
    if (!loadEffectFile(file_name, [this](const Engine::iXML& root) { load(root); }))
        m_has_frequency = false;
    else if (!m_has_frequency)
        Engine::logErrorLine("Tail \"" + file_name + "\" gives no usable Frequency; it makes no sparks.");
    m_prototype->absoluteDisable();
    m_prototype->disable();
    m_prototype->hide();
}

cTailEffect::~cTailEffect()
{
    // The sparks are not children of the tail, so they may outlive it; clearing their pointer
    // keeps them from reaching a deleted tail.
    for (cTailParticle* particle : getParticles())
        particle->setTail(nullptr);
    // The prototype belongs to no view: the tail owns it.
    delete m_prototype;
}

void cTailEffect::load(const Engine::iXML& node)
{
    Engine::cView::load(node);
    m_prototype->load(node);
    parseVector2(m_life_range, node.getAttribute(L"LiveTime"));
    parseFloat(m_radius, node.getAttribute(L"Radius"));
    parseFloat(m_glow_show_time, node.getAttribute(L"GlowShowTime"));
    parseVector2(m_glow_size, node.getAttribute(L"GlowSize"));
    parseFloat(m_divergence, node.getAttribute(L"Divergence"));
    m_radius = finiteOrZero(m_radius);
    m_divergence = finiteOrZero(m_divergence);
    m_glow_show_time = finiteOrZero(m_glow_show_time);
    if (!isFiniteVector(m_glow_size))
        m_glow_size = Vector2(1.0f, 1.0f);

    Engine::iXML* table = nullptr;
    if (node.getChild("ColorTable", table) && table)
    {
        // A table in the file replaces the earlier colours, while a file without one keeps them.
        // An entry that cannot be fetched still takes its place, as white.
        m_color_table.clear();
        for (std::size_t i = 0; i < table->getChildCount() && i < kColorTableLimit; ++i)
        {
            Engine::iXML* entry = nullptr;
            DXColor colour = kWhite;
            if (table->getChildAt(i, entry) && entry)
                parseDXColor(colour, entry->getAttribute(L"Color"));
            m_color_table.push_back(colour);
        }
    }

    const std::wstring frequency_text = node.getAttribute(L"Frequency");
    m_has_frequency = !frequency_text.empty();
    if (m_has_frequency)
    {
        float frequency = 0.0f;
        setFrequency(parseFloat(frequency, frequency_text));
        // A frequency of 0 or below has no period: such a tail would emit glows but never a spark.
        m_has_frequency = std::isfinite(getPeriod());
    }
}

void cTailEffect::start(float duration)
{
    // Without a usable frequency the call does nothing, so the tail makes no glows either. A
    // duration of 0 emits until stopped.
    if (m_has_frequency)
        cParticleSystemMy::start(finiteOrZero(duration));
}

void cTailEffect::setDeep(float deep)
{
    cParticleSystemMy::setDeep(deep);
    // Later sparks are copied from the prototype and so take the new depth; those already out are
    // not changed here.
    m_prototype->setDeep(deep);
}

void cTailEffect::update()
{
    // Tested before the emission step, so the update in which a timed emission runs out still
    // makes its glow.
    if (isEmitting())
    {
        emissionStep(frameTime());
        new cGlowEffect(nullptr, getPosition(), m_glow_show_time, m_glow_size);
    }
    Engine::cControl::update();
}

cTailParticle* cTailEffect::createParticle()
{
    auto* spark = new cTailParticle(*m_prototype);
    spark->setParent(m_prototype->getParent());
    // Kept above a least value because the life divides the size below.
    const float life = atLeastLeastLife(randomFloatInRange(m_life_range.x, m_life_range.y));
    spark->setLifeTime(life);
    // The rate that uses up the width over the life: a spark 20 wide living 2 seconds shrinks by
    // 10 a second.
    spark->setShrinkRate(spark->getSize().x / life);
    if (m_color_table.empty())
        spark->setColor(kWhite);
    else
        spark->setColor(m_color_table[static_cast<std::size_t>(
            randomIntInRange(0, static_cast<std::int32_t>(m_color_table.size())))]);
    const float angle = randomFloatInRange(0.0f, kTwoPi);
    const float distance = randomFloatInRange(0.0f, m_radius);
    const Vector2 offset(std::cos(angle) * distance, std::sin(angle) * distance);
    spark->setPosition(getPosition() + offset);
    // Sparks fly straight out from the centre, faster the further out they start: an offset of (3,
    // 4) with a "Divergence" of 2 gives (6, 8). A negative value draws them inwards.
    spark->setSpeed(offset * m_divergence);
    // Undoes the three switches the constructor set on the prototype.
    spark->show();
    spark->enable();
    spark->absoluteEnable();
    spark->setTail(this);
    return spark;
}
