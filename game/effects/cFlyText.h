#pragma once

#include <string>

#include "game/effects/cTimedEffect.h"

// A money or star change flying up over the HUD as a text, made from its effect file; it runs from
// its construction and removes itself. It draws nothing yet: it keeps its file and its text.
class cFlyText : public cTimedEffect
{
public:
    static constexpr float kLifeTime = 1.5f;

    cFlyText(Engine::cView* parent, const std::string& effect_file);

    void setText(const std::wstring& text) { m_text = text; }
    const std::wstring& getText() const { return m_text; }
    const std::string& getEffectFile() const { return m_effect_file; }

private:
    std::string m_effect_file;
    std::wstring m_text;
};
