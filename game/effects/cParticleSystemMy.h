#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/Vector2.h"
#include "engine/ui/cControl.h"
#include "game/controls/ViewDeletion.h"
#include "game/effects/EffectSupport.h"

// The game's particle emitter: a control that owns a list of particles, each an ordinary picture view
// (a P, child of the system) that moves, grows and fades in its own update and raises its own finished
// flag. The system emits particles at a fixed period, keeps them in creation order and reaps those that
// the destroy-verification predicate reports finished (each is deleted after the frame). The engine
// updates and draws the particles like any other view, in depth order with everything else; the system
// itself draws nothing.
//
// Emission runs endless (start or startCounted with 0), counted (startCounted with n: n particles) or
// timed (start with t: until the emitted periods add up to t). The first particle comes in the update
// after a start. A long frame catches up on every whole period gathered; the rest stays in the clock.
//
// Limits that keep a bad file from freezing the frame: at most kMaxParticles live particles per system
// and kMaxBirthsPerUpdate births per update; a frequency of 0 or below (or not a number) emits nothing
// and is reported.
template <class P> class cParticleSystemMy : public Engine::cControl
{
public:
    enum Mode : int
    {
        ModeCounted = 0,
        ModeTimed = 1,
    };
    using CreateCallback = std::function<P*(const Vector2& position)>;
    using DestroyVerification = std::function<bool(P* particle)>;

    static constexpr std::size_t kMaxParticles = 4096;
    static constexpr std::size_t kMaxBirthsPerUpdate = 1024;
    static constexpr float kCopyFrequency = 15.0f;

    cParticleSystemMy(Engine::cView* parent, CreateCallback create, DestroyVerification verify, float frequency)
        : Engine::cControl(parent), m_createCallback(std::move(create)), m_destroyVerification(std::move(verify))
    {
        setFrequency(frequency);
    }

    // The control's copy with the source's count limit, emitting flag, callbacks and mode; a fresh
    // clock, no particles, not endless, and the period of 15 particles a second.
    cParticleSystemMy(const cParticleSystemMy& other)
        : Engine::cControl(other), m_amount(other.m_amount), m_emitting(other.m_emitting),
          m_createCallback(other.m_createCallback), m_destroyVerification(other.m_destroyVerification),
          m_mode(other.m_mode)
    {
        setFrequency(kCopyFrequency);
    }

    // The particles are children: they go with the view.
    ~cParticleSystemMy() override { m_particles.clear(); }

    // The count limit of ModeCounted.
    virtual std::uint32_t* getAmount() { return &m_amount; }
    virtual void setAmount(std::uint32_t amount) { m_amount = amount; }
    // A new particle or none: the creation callback at the system's position, none without one.
    virtual P* createParticle() { return m_createCallback ? m_createCallback(getPosition()) : nullptr; }

    // Particles per second. 0 or below (or not a number) stops emission: reported, nothing comes.
    void setFrequency(float frequency)
    {
        if (frequency > 0.0f && std::isfinite(frequency))
            m_period = 1.0f / frequency;
        else
        {
            m_period = std::numeric_limits<float>::infinity();
            Engine::logErrorLine("A particle effect was given the frequency " + std::to_string(frequency) +
                                 "; it emits nothing.");
        }
    }
    float getPeriod() const { return m_period; }

    // Timed emission for length seconds (0: endless); the next update emits at once.
    void start(float length)
    {
        m_mode = ModeTimed;
        m_endless = length == 0.0f;
        m_emissionLength = length;
        m_emitting = true;
        m_clock = m_period;
        m_emissionElapsed = 0.0f;
    }
    // Counted emission of count particles (0: endless); the next update emits at once.
    void startCounted(std::uint32_t count)
    {
        m_mode = ModeCounted;
        m_endless = count == 0;
        m_amount = count;
        m_emitting = true;
        m_clock = m_period;
        m_emittedCount = 0;
    }
    // Particles already out live on.
    void stopEmitting() { m_emitting = false; }
    // Back to the last mode and limits; the clock keeps what it held.
    void resumeEmitting() { m_emitting = true; }
    bool isEmitting() const { return m_emitting; }
    bool isEndless() const { return m_endless; }
    int getMode() const { return m_mode; }
    std::uint32_t getEmittedCount() const { return m_emittedCount; }
    std::size_t getParticleCount() const { return m_particles.size(); }
    const std::vector<P*>& getParticles() const { return m_particles; }
    float getClock() const { return m_clock; }

    // Deletes every particle after the frame and empties the list; emission goes on as it was.
    void clearParticles()
    {
        for (P* particle : m_particles)
            deleteViewLater(particle);
        m_particles.clear();
    }

    // An effect draws only through its particles: the system itself joins no draw set.
    void onShow() override { Engine::cView::onShow(); }

    // The template update: emission, then reaping; a system whose list a reap empties deletes itself.
    void update() override
    {
        emissionStep(frameTime());
        checkDestroyVerification();
        reapFinished(true);
    }

protected:
    // Emits what the clock owes (see the class comment).
    void emissionStep(float dt)
    {
        if (!m_emitting)
            return;
        m_clock += dt;
        emitOwed();
    }

    // The clock alone, for an effect whose update advances it before its own work.
    void advanceClock(float dt)
    {
        if (m_emitting)
            m_clock += dt;
    }

    // The emission loop without advancing the clock (for effects that advance it themselves).
    void emitOwed()
    {
        if (!m_emitting || !(m_period > 0.0f) || !std::isfinite(m_period))
            return;
        std::size_t births = 0;
        while (m_period <= m_clock)
        {
            if (births >= kMaxBirthsPerUpdate)
            {
                // A frame that owes more than the cap drops the rest rather than carrying it on.
                m_clock = 0.0f;
                return;
            }
            ++births;
            if (m_endless)
            {
                m_clock -= m_period;
                append(makeParticle());
            }
            else if (m_mode == ModeCounted)
            {
                P* particle = makeParticle();
                if (!particle)
                    return; // nothing came: the period waits for the next frame
                append(particle);
                m_clock -= m_period;
                ++m_emittedCount;
                if (m_emittedCount >= m_amount)
                {
                    m_emitting = false;
                    return;
                }
            }
            else if (m_mode == ModeTimed)
            {
                append(makeParticle());
                m_clock -= m_period;
                m_emissionElapsed += m_period;
                if (m_emissionElapsed >= m_emissionLength)
                    m_emitting = false;
            }
            else
                return;
        }
    }

    void checkDestroyVerification() const
    {
        if (!m_destroyVerification)
            throw "Not set destroy verification function.";
    }

    // Removes the finished particles (deleted after the frame), keeping the order of the rest. With
    // delete_self_when_emptied, a system whose list this empties is deleted after the frame too.
    void reapFinished(bool delete_self_when_emptied)
    {
        reapWhere([this](P* particle) { return m_destroyVerification(particle); }, delete_self_when_emptied);
    }

    // reapFinished with the test given directly, for a system whose destroy verification is known to be
    // that test: the check of thousands of particles a frame then costs no call through the function.
    template <class Finished> void reapWhere(Finished finished, bool delete_self_when_emptied)
    {
        if (m_particles.empty())
            return;
        std::size_t kept = 0;
        for (P* particle : m_particles)
        {
            if (finished(particle))
                deleteViewLater(particle);
            else
                m_particles[kept++] = particle;
        }
        if (kept == m_particles.size())
            return;
        m_particles.resize(kept);
        if (delete_self_when_emptied && m_particles.empty())
            deleteViewLater(this);
    }

    // Takes a particle off the list without deleting it (it is gone or going by itself).
    void unlist(P* particle)
    {
        const auto it = std::find(m_particles.begin(), m_particles.end(), particle);
        if (it != m_particles.end())
            m_particles.erase(it);
    }

    // Appends a particle made outside the emission loop (a burst).
    void append(P* particle)
    {
        if (particle)
            m_particles.push_back(particle);
    }

    // createParticle, unless the system already holds its cap of particles.
    P* makeParticle() { return m_particles.size() < kMaxParticles ? createParticle() : nullptr; }

    bool hasRoomForParticles() const { return m_particles.size() < kMaxParticles; }

private:
    float m_clock = 0.0f;
    std::uint32_t m_amount = 0;
    std::uint32_t m_emittedCount = 0;
    std::vector<P*> m_particles;
    float m_period = 1.0f / kCopyFrequency;
    float m_emissionLength = 0.0f;
    float m_emissionElapsed = 0.0f;
    bool m_emitting = false;
    bool m_endless = false;
    CreateCallback m_createCallback;
    DestroyVerification m_destroyVerification;
    int m_mode = ModeCounted;
};
