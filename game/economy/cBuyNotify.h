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

// The notice of the buying window: one of six texts and OK, which fades it out (it deletes itself) and
// then calls the close callback its creator gave.
//
// Layout "UI/BuyNotify.xml": "OkButton", "Text", and "Texts", whose first six children give the texts in
// their attribute "s". A text number outside 0 to 5 shows an empty text.
class cBuyNotify : public Engine::cBack, public Engine::cSingleton<cBuyNotify>
{
public:
    static constexpr const char* kLayoutFile = "UI/BuyNotify.xml";
    static constexpr std::size_t kTextCount = 6;
    using CloseCallback = void (*)(cBuyNotify* notice);

    using Engine::cSingleton<cBuyNotify>::getInstance;

    // Throws "Object already exist." for a second notice.
    explicit cBuyNotify(Engine::cView* parent);
    ~cBuyNotify() override;

    void load(const Engine::iXML& node) override;

    void setText(int index);
    void setCloseCallback(CloseCallback callback) { m_close_callback = callback; }
    const std::wstring& getNoticeText(std::size_t index) const { return m_texts[index]; }
    Engine::cMultilineText* getText() const { return m_text; }
    Engine::cTextAnimButton* getOkButton() const { return m_ok_button; }

    static void onOk(Engine::cButtonPrototype* button);

private:
    std::array<std::wstring, kTextCount> m_texts{};
    Engine::cTextAnimButton* m_ok_button;
    Engine::cMultilineText* m_text;
    CloseCallback m_close_callback = nullptr;
};
