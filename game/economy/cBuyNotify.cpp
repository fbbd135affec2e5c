/*
 * Shows one of the texts read from the layout with an OK button, and on OK starts its own removal
 * before it tells its creator through the callback.
 */
#include "game/economy/cBuyNotify.h"

#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/controls/LayoutFile.h"

cBuyNotify::cBuyNotify(Engine::cView* parent) : Engine::cBack(parent)
{
    m_ok_button = new Engine::cTextAnimButton(this);
    m_text = new Engine::cMultilineText(this);
    m_ok_button->setClickCallback(&cBuyNotify::onOk);
    loadLayoutFile(kLayoutFile, [this](const Engine::iXML& root) { load(root); });
}

cBuyNotify::~cBuyNotify() = default;

void cBuyNotify::load(const Engine::iXML& node)
{
    Engine::cBack::load(node);
    Engine::loadChild(node, "OkButton", *m_ok_button);
    Engine::loadChild(node, "Text", *m_text);
    Engine::iXML* texts = nullptr;
    if (!node.getChild("Texts", texts) || !texts)
        return;
    // Bounded on both sides: four children fill texts 0 to 3 and leave the others empty, and
    // children past kTextCount are ignored.
    for (std::size_t i = 0; i < std::min(texts->getChildCount(), kTextCount); ++i)
    {
        Engine::iXML* entry = nullptr;
        if (texts->getChildAt(i, entry) && entry)
            m_texts[i] = entry->getAttribute(L"s");
    }
}

void cBuyNotify::setText(int index)
{
    const bool known = index >= 0 && static_cast<std::size_t>(index) < kTextCount;
    m_text->setText(known ? m_texts[std::size_t(index)] : std::wstring(), true);
}

void cBuyNotify::onOk(Engine::cButtonPrototype*)
{
    cBuyNotify* self = getInstance();
    if (!self)
        return;
    // The callback is read from the notice after this call, so the deletion must wait for the fade
    // and not happen at once.
    self->fadeOutAndDestroy();
    if (self->m_close_callback)
        self->m_close_callback(self);
}
