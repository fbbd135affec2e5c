#pragma once

#include "engine/kernel/Vector2.h"
#include "engine/ui/cPicture.h"

// A picture that grows at a constant rate from its loaded size for a set time and then deletes itself
// (the growing product icon of a harvest). Owners load one as a prototype and start copies of it.
class cScaleControl : public Engine::cPicture
{
public:
    explicit cScaleControl(Engine::cView* parent = nullptr);
    // A copy of the prototype, at scale 1.
    cScaleControl(const cScaleControl& other);
    ~cScaleControl() override;

    // The picture's keys (the size loaded becomes the base size), then InitialTime (seconds of life)
    // and ScaleSpeed (growth of the scale factor per second).
    void load(const Engine::iXML& node) override;
    // Grows the picture; hides and deletes it when its time is up.
    void update() override;

    // Starts the growth at a position with a look (taken over when it differs), and shows the picture.
    // The scale factor goes on from where it is. Without a positive InitialTime it deletes itself instead.
    void start(const Vector2& position, const Engine::cState& look);

    float getScaleFactor() const { return m_scale; }
    float getInitialTime() const { return m_initial_time; }

private:
    Vector2 m_base_size;
    float m_initial_time = 0.0f;
    float m_scale_speed = 0.0f;
    float m_elapsed = 0.0f;
    float m_scale = 1.0f;
};
