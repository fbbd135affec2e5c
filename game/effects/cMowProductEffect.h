#pragma once

#include <string>

#include "game/effects/cMowProductParticle.h"
#include "game/effects/cParticleEffect.h"

// The burst that greets a delivery counted against a level goal: "Amount" bits made at once round a
// point, circling and then spiralling outwards (cMowProductParticle). The game object keeps one
// prototype, always disabled; each launch is a copy that lives until "EffectLifeTime" seconds have
// passed and at most one bit is left, then deletes itself. Holders of a launched burst must check
// that it still exists (Engine::cView::exists) before touching it.
//
// File keys besides the effect's and the bit's: "Amount" (at most kMaxAmount), "EffectLifeTime",
// "a_ellipse" and "b_ellipse" (the ellipse's half-widths; absent: 1.2 s, 24 and 12).
class cMowProductEffect : public cParticleEffect<cMowProductParticle>
{
public:
    static constexpr int kDefaultAmount = 40;
    static constexpr int kMaxAmount = static_cast<int>(kMaxParticles);

    cMowProductEffect(Engine::cView* parent, const std::string& file_name);
    // The effect copy with the source's ellipse, Amount and life time, and a fresh clock.
    cMowProductEffect(const cMowProductEffect& other);

    // Places the burst (position, depth) and makes all its bits at once. A burst hidden or disabled
    // (its file hides it, or could not be read) deletes itself instead.
    void launch(const Vector2& position, float deep);
    cMowProductParticle* createParticle() override;
    // At most one bit left and the life time spent.
    bool isFinished() const;

    float getEffectLifeTime() const { return m_effectLifeTime; }
    int getAmount() const { return m_amount; }
    float getElapsed() const { return m_elapsed; }
    float getEllipseA() const { return m_aEllipse; }
    float getEllipseB() const { return m_bEllipse; }

protected:
    void loadEffectKeys(const Engine::iXML& node) override;
    void beforeEmission(float dt) override;
    void afterUpdate() override;

private:
    float m_aEllipse = 24.0f;
    float m_bEllipse = 12.0f;
    int m_amount = kDefaultAmount;
    float m_effectLifeTime = 1.2f;
    float m_elapsed = 0.0f;
};
