/*
 * Builds the credits page from its layout and, on return, fades it out for good while the main
 * menu fades back in.
 */
#include "game/screens/cCredits.h"

#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/controls/LayoutFile.h"
#include "game/screens/cMainMenu.h"

cCredits::cCredits() : Engine::cBack(nullptr), m_return_button(new Engine::cTextAnimButton(this))
{
    loadLayoutFile(kLayout, [this](const Engine::iXML& node) { load(node); });
    m_return_button->setClickCallback(&onReturn);
}

cCredits::~cCredits() = default;

void cCredits::load(const Engine::iXML& node)
{
    Engine::cBack::load(node);
    // The button exists since the constructor's initializer list, before the layout is loaded into
    // it; load() relies on that.
    Engine::loadChild(node, "ReturnButton", *m_return_button);
}

void cCredits::onReturn(Engine::cButtonPrototype*)
{
    if (cCredits* self = getInstance())
        self->fadeOutAndDestroy();
    if (cMainMenu* menu = cMainMenu::getInstance())
    {
        menu->fadeIn();
        menu->enable();
    }
}
