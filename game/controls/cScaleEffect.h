#pragma once

#include <cmath>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/Vector2.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cView.h"
#include "game/controls/FrameTime.h"

// Makes a control's size swell and shrink around its loaded size along a sine wave while it is
// active; used to draw attention to a button, a picture or a gauge. T is any control class.
//
// The optional child element ScaleEffect sets max_scale and min_scale (factors per axis at the top and
// the bottom of the wave) and period (seconds of one wave). The size at the end of load is the base
// size that the pulse scales.
template <class T> class cScaleEffect : public T
{
public:
    // Bit of the RenderType flags that asks for anisotropic filtering of the scaled texture.
    static constexpr unsigned kAnisotropicFlag = 0x80;

    explicit cScaleEffect(Engine::cView* parent = nullptr) : T(parent) {}
    ~cScaleEffect() override = default;

    void load(const Engine::iXML& node) override
    {
        T::load(node);
        Engine::iXML* effect = nullptr;
        if (node.getChild("ScaleEffect", effect) && effect)
        {
            parseVector2(m_max_scale, effect->getAttribute(L"max_scale"));
            parseVector2(m_min_scale, effect->getAttribute(L"min_scale"));
            float period = m_period;
            parseFloat(period, effect->getAttribute(L"period"));
            if (period > 0)
                m_period = period;
        }
        m_base_size = T::getSize();
    }

    void update() override
    {
        T::update();
        if (!m_active)
            return;
        m_pulse_time += frameTime();
        if (m_period <= m_pulse_time)
            m_pulse_time -= m_period;
        const float phase = 2.0f * 3.1415927f * m_pulse_time / m_period;
        const Vector2 mid = (m_max_scale + m_min_scale) * 0.5f;
        const Vector2 amplitude = m_max_scale - mid;
        const float wave = std::sin(phase);
        m_scale = Vector2(mid.x + amplitude.x * wave, mid.y + amplitude.y * wave);
        T::setSize(Vector2(m_base_size.x * m_scale.x, m_base_size.y * m_scale.y));
    }

    // On: keeps the RenderType flags and adds anisotropic filtering (switching on twice keeps the
    // first flags, so switching off never leaves the filter bit behind). Off: the base size and the
    // kept flags come back. The pulse time stays, so a pulse switched on again continues its wave.
    void setActive(bool active)
    {
        if (active && !m_active)
        {
            m_saved_flags = T::getRenderType();
            m_flags_saved = true;
            T::setRenderType(m_saved_flags | kAnisotropicFlag);
        }
        else if (!active)
        {
            T::setSize(m_base_size);
            if (m_flags_saved)
                T::setRenderType(m_saved_flags);
        }
        m_active = active;
    }

    bool isActive() const { return m_active; }
    const Vector2& getBaseSize() const { return m_base_size; }
    const Vector2& getScaleFactors() const { return m_scale; }

private:
    bool m_active = false;
    Vector2 m_max_scale{1.2f, 1.2f};
    Vector2 m_min_scale{0.8f, 0.8f};
    float m_period = 0.5f;
    Vector2 m_base_size;
    Vector2 m_scale{1.0f, 1.0f};
    float m_pulse_time = 0.0f;
    unsigned m_saved_flags = 0;
    bool m_flags_saved = false;
};
