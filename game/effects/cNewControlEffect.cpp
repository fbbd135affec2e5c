/*
 * Surrounds a rectangle with sprinkle emitters and then waits for them to run dry. The constructor
 * does all the building in a fixed order: load reads and caps the counts, placeEmitters spreads
 * points along the border, and buildEmitters makes one emitter for each point. After that, update
 * just checks the emitters and asks for the view's deletion when all are done. The emitters belong
 * to the view as its children; the vector merely points at them.
 */
#include "game/effects/cNewControlEffect.h"

#include <algorithm>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cControl.h"
#include "game/simulation/GameRandom.h"
#include "game/controls/ViewDeletion.h"
#include "game/effects/EffectSupport.h"
#include "game/effects/cSprinkleEffect.h"
#include "game/controls/SceneSound.h"

namespace
{
// The drops all emitters together may be asked for: one effect's cap.
constexpr unsigned long kMaxParticlesInAll = cSprinkleEffect::kMaxParticles;
} // namespace

cNewControlEffect::cNewControlEffect(Engine::cView* parent, const RectF& rect, float deep, const std::string& file_name)
    : Engine::cView(parent), m_rect(rect)
{
    // Without its file, or hidden or disabled by it, it would never be updated and so never end: it
    // goes at once, with no emitters made.
    if (!loadEffectFile(file_name, [this](const Engine::iXML& root) { load(root); }) ||
        isLeftOutOfUpdates(*this))
    {
        // Deletion has to be deferred: the constructor is still running and the caller has yet to
        // receive the pointer.
        deleteViewLater(this);
        return;
    }
    placeEmitters();
    buildEmitters(deep, file_name);
}

cNewControlEffect::~cNewControlEffect()
{
    // The emitters are children: they go with the view.
    m_emitters.clear();
    m_emitterPoints.clear();
}

void cNewControlEffect::load(const Engine::iXML& node)
{
    Engine::cView::load(node);
    // The counts are parsed into wide locals and narrowed after capping, so a huge number in the
    // file cannot wrap round to a small one.
    unsigned long emitters = m_emittersCount;
    parseULong(emitters, node.getAttribute(L"EmittersCount"));
    parseFloat(m_speedModule, node.getAttribute(L"SpeedModule"));
    unsigned long particles = m_particlesCount;
    parseULong(particles, node.getAttribute(L"ParticlesCount"));
    parseFloat(m_frequency, node.getAttribute(L"Frequency"));
    const unsigned long emitter_cap = std::min(emitters, kMaxEmitters);
    // The emitters share one budget of drops: if it were 1000, 4 emitters could have 250 each and
    // 3 could have 333. The max keeps the division valid when there are no emitters.
    const unsigned long particle_cap = kMaxParticlesInAll / std::max(emitter_cap, 1ul);
    if (emitters > kMaxEmitters || particles > particle_cap)
        Engine::logErrorLine("New-item sparkles ask for " + std::to_string(emitters) + " emitters of " +
                             std::to_string(particles) + " drops; they make at most " + std::to_string(emitter_cap) +
                             " of " + std::to_string(particle_cap) + ".");
    m_emittersCount = static_cast<std::uint32_t>(emitter_cap);
    m_particlesCount = static_cast<std::uint32_t>(std::min(particles, particle_cap));

    const std::wstring sound_name = node.getAttribute(L"Sound");
    if (!sound_name.empty())
    {
        Engine::cSound* sound = loadSceneSound(sound_name, "new-item sparkles");
        playSceneSound(sound);
        // The view keeps no pointer to the sound, so it is released here as soon as it has been
        // started.
        releaseSceneSound(sound);
    }
}

void cNewControlEffect::placeEmitters()
{
    m_emitterPoints.clear();
    // Zero emitters would make the step below a division by zero. With no points no emitters are
    // built, and the first update deletes the view.
    if (m_emittersCount == 0)
        return;
    const float perimeter = 2.0f * (m_rect.width() + m_rect.height());
    const float start = randomFloatInRange(0.0f, perimeter);
    const float step = perimeter / static_cast<float>(m_emittersCount);
    // Distances may run past one full round: a 60 by 40 rectangle has perimeter 200, and 4
    // emitters starting at 170 ask for 170, 220, 270 and 320. pointOnPerimeter has to wrap them.
    for (std::uint32_t i = 0; i < m_emittersCount; ++i)
        m_emitterPoints.push_back(m_rect.pointOnPerimeter(start + static_cast<float>(i) * step));
}

void cNewControlEffect::buildEmitters(float deep, const std::string& file_name)
{
    if (m_emitterPoints.empty())
        return;
    // The file is read once into this hidden template and each emitter is copied from it. It is
    // deleted after the loop, when no more copies are needed.
    auto* emitter_template = new cSprinkleEffect(this, file_name);
    emitter_template->hide();
    emitter_template->setDeep(deep);
    const Vector2 centre((m_rect.left + m_rect.right) / 2.0f, (m_rect.top + m_rect.bottom) / 2.0f);
    emitter_template->setPosition(centre);

    float farthest = 0.0f;
    for (const Vector2& point : m_emitterPoints)
        farthest = std::max(farthest, (point - centre).length());

    for (const Vector2& point : m_emitterPoints)
    {
        auto* emitter = new cSprinkleEffect(*emitter_template);
        emitter->setParent(this);
        emitter->setDeep(deep);
        emitter->setFrequency(m_frequency);
        // The template was hidden, so each copy is shown and enabled explicitly before it starts.
        emitter->show();
        emitter->enable();
        emitter->startCounted(m_particlesCount);
        emitter->setAlpha(0.0f);
        emitter->setPosition(centre);
        // All points on the centre (a rectangle of no size) give drops no speed.
        Vector2 velocity = point - centre;
        // Speed is proportional to distance: with SpeedModule 200, points 50 and 30 from the
        // centre get 200 and 120, and both distances take 0.25 s.
        const float length = farthest > 0.0f ? velocity.length() / farthest * m_speedModule : 0.0f;
        // A zero vector has no direction to stretch, so it is left as it is.
        if (velocity.x != 0.0f || velocity.y != 0.0f)
            velocity.setLength(length);
        setEmitterSpeed(emitter, isFiniteVector(velocity) ? velocity : Vector2());
        m_emitters.push_back(emitter);
    }
    deleteViewLater(emitter_template);
}

void cNewControlEffect::setEmitterSpeed(cSprinkleEffect* emitter, const Vector2& velocity)
{
    // The speed goes to the prototype, from which the emitter's drops take it. This relies on each
    // emitter having a prototype of its own; a shared one would send all the drops towards the
    // last point.
    emitter->getPrototype()->setSpeed(velocity);
}

bool cNewControlEffect::isEmitterDone(cSprinkleEffect* emitter)
{
    // Both tests are needed: a fresh emitter also holds few drops, and without the emitted count
    // the view could delete itself on its first update.
    return emitter->getParticleCount() <= 1 && emitter->getEmittedCount() >= *emitter->getAmount();
}

void cNewControlEffect::update()
{
    Engine::cView::update();
    for (cSprinkleEffect* emitter : m_emitters)
        if (!isEmitterDone(emitter))
            return;
    deleteViewLater(this);
}

cNewControlEffect* sparkleOverControl(Engine::cView* parent, const Engine::cControl& control)
{
    // The control's position is its centre: at (100, 50) with size 40 by 20, the rectangle spans x
    // 80 to 120 and y 40 to 60.
    const Vector2 half = control.getSize() * 0.5f;
    const RectF rect = RectF::fromPoints(control.getPosition() - half, control.getPosition() + half);
    return new cNewControlEffect(parent, rect, control.getDeep() + 0.01f, cNewControlEffect::kFile);
}
