#pragma once

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cBack.h"

namespace Engine
{
class cButtonPrototype;
class cTextAnimButton;
} // namespace Engine

// The credits page of the main menu ("UI/Credits.xml"): decorations only, and a return button that
// closes the page and brings the main menu back.
class cCredits : public Engine::cSingleton<cCredits>, public Engine::cBack
{
public:
    static constexpr const char* kLayout = "UI/Credits.xml";

    // No parent. Throws "Object already exist." while another credits page lives.
    cCredits();
    ~cCredits() override;

    // The view's keys and decorations, then "ReturnButton".
    void load(const Engine::iXML& node) override;

    Engine::cTextAnimButton* getReturnButton() const { return m_return_button; }

private:
    static void onReturn(Engine::cButtonPrototype* button);

    Engine::cTextAnimButton* m_return_button = nullptr;
};
