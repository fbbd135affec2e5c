/*
 * Runs a one-off burst on its own clock. launch places it and fills it with bits, beforeEmission
 * advances the clock, and afterUpdate asks for deletion once isFinished holds. createParticle
 * refuses new bits as soon as the life time is spent, so the count can then run down.
 */
#include "game/effects/cMowProductEffect.h"

#include <algorithm>

#include "engine/kernel/ErrorReport.h"
#include "game/controls/ViewDeletion.h"

cMowProductEffect::cMowProductEffect(Engine::cView* parent, const std::string& file_name) : cParticleEffect(parent)
{
    loadFromFile(file_name);
}

cMowProductEffect::cMowProductEffect(const cMowProductEffect& other)
    : cParticleEffect(other), m_aEllipse(other.m_aEllipse), m_bEllipse(other.m_bEllipse), m_amount(other.m_amount),
      m_effectLifeTime(other.m_effectLifeTime)
{
}

void cMowProductEffect::loadEffectKeys(const Engine::iXML& node)
{
    parseInt(m_amount, node.getAttribute(L"Amount"));
    // Just the upper end is cut; with an amount of zero or below, the loop in launch makes no
    // bits.
    if (m_amount > kMaxAmount)
    {
        Engine::logErrorLine("The harvest burst asks for " + std::to_string(m_amount) + " bits; it makes " +
                             std::to_string(kMaxAmount) + ".");
        m_amount = kMaxAmount;
    }
    // With NaN or infinity the comparison with the clock would never hold and the burst would
    // never end; zero lets it end.
    m_effectLifeTime = finiteOrZero(parseFloat(m_effectLifeTime, node.getAttribute(L"EffectLifeTime")));
    parseFloat(m_aEllipse, node.getAttribute(L"a_ellipse"));
    parseFloat(m_bEllipse, node.getAttribute(L"b_ellipse"));
}

void cMowProductEffect::launch(const Vector2& position, float deep)
{
    // The position must be set before the bits are made, because createParticle passes it to each
    // bit as the centre of its ellipse.
    setPosition(position);
    setDeep(deep);
    // Hidden (by its file, or by a file that could not be read) or not enabled by its launcher, it
    // would never be updated and so never end: it goes at once.
    if (isLeftOutOfUpdates(*this))
    {
        deleteViewLater(this);
        return;
    }
    for (int i = 0; i < m_amount; ++i)
        append(makeParticle());
}

cMowProductParticle* cMowProductEffect::createParticle()
{
    if (m_effectLifeTime <= m_elapsed)
        return nullptr;
    cMowProductParticle* bit = copyPrototype();
    bit->start(m_aEllipse, m_bEllipse, getPosition());
    return release(bit);
}

bool cMowProductEffect::isFinished() const
{
    return getParticleCount() <= 1 && m_effectLifeTime <= m_elapsed;
}

void cMowProductEffect::beforeEmission(float dt)
{
    m_elapsed += dt;
}

void cMowProductEffect::afterUpdate()
{
    if (isFinished())
        deleteViewLater(this);
}
