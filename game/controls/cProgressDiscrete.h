#pragma once

#include <vector>

#include "engine/kernel/Vector2.h"
#include "engine/ui/cControl.h"

namespace Engine
{
class cPicture;
}

// A bar of separate step pictures in a row: as many in the "on" look as the value says, the rest in
// the "off" look, the row squeezed to fit a maximum length (the tools' uses and the farmer's energy).
// The bar itself is never drawn, only its step pictures and its lid.
class cProgressDiscrete : public Engine::cControl
{
public:
    explicit cProgressDiscrete(Engine::cView* parent = nullptr);
    // A copy of a prototype: its value, steps and templates, a copy of its lid; no step pictures yet.
    cProgressDiscrete(const cProgressDiscrete& other);
    ~cProgressDiscrete() override;

    // The control's keys, then ProgressMaxValue (the number of steps), ProgressCurrentValue, DeepStep,
    // Step, MaxLength and the PictureOn, PictureOff and Lid elements. A bar whose ProgressMaxValue is
    // absent or 0 is reported to the "error" log and has no steps.
    void load(const Engine::iXML& node) override;
    // The bar leaves the draw set as soon as it is shown.
    void onShow() override;

    // Makes or removes step pictures until there are n, then lays the row out; nothing when there
    // already are n.
    void setMaxValue(unsigned n);
    // Gives every step picture the look of its template and its place in the row. Owners change the
    // value and call this.
    void layout();

    // The longest the row may be; a longer row is squeezed to it by the next layout.
    void setMaxLength(float length) { m_max_length = length; }
    float getMaxLength() const { return m_max_length; }
    unsigned getValue() const { return m_value; }
    void setValue(unsigned value) { m_value = value; }
    const Vector2& getStep() const { return m_step; }
    const std::vector<Engine::cPicture*>& getStepPictures() const { return m_pictures; }
    Engine::cPicture* getLid() const { return m_lid; }

private:
    unsigned m_value = 0;
    float m_deep_step = 0.0f;
    Vector2 m_step;
    float m_max_length = 0.0f;
    Engine::cPicture* m_lid = nullptr;
    Engine::cPicture* m_on_template;
    Engine::cPicture* m_off_template;
    std::vector<Engine::cPicture*> m_pictures;
};
