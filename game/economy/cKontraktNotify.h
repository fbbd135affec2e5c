#pragma once

#include <array>
#include <string>

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cBack.h"

namespace Engine
{
class cButtonPrototype;
class cMultilineText;
class cTextAnimButton;
} // namespace Engine

// A notice about contracts with an OK button, pausing the game while it is up. Nothing in the game
// opens it yet.
//
// Layout: "UI/KontraktNotify.xml" (OkButton, Text, and up to five texts in Texts, attribute s).
class cKontraktNotify : public Engine::cBack, public Engine::cSingleton<cKontraktNotify>
{
public:
    static constexpr const char* kLayoutFile = "UI/KontraktNotify.xml";
    static constexpr std::size_t kTextCount = 5;
    using Callback = void (*)();

    // Pauses the game; throws "Object already exist." for a second notice.
    explicit cKontraktNotify(Engine::cView* parent = nullptr);
    // Resumes the game and re-applies the HUD.
    ~cKontraktNotify() override;

    void load(const Engine::iXML& node) override;
    // Called by OK after the notice has begun to go.
    void setCallback(Callback callback) { m_callback = callback; }
    const std::wstring& getText(std::size_t index) const { return m_texts[index]; }
    Engine::cTextAnimButton* getOkButton() const { return m_ok; }
    Engine::cMultilineText* getTextView() const { return m_text; }

    static void onOk(Engine::cButtonPrototype* button);

private:
    Engine::cTextAnimButton* m_ok;
    Engine::cMultilineText* m_text;
    std::array<std::wstring, kTextCount> m_texts;
    Callback m_callback = nullptr;
    bool m_holds_pause = false;
};
