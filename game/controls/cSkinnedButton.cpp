/*
 * Reads a list of complete looks from XML and copies the chosen one onto the button on request.
 */
#include "game/controls/cSkinnedButton.h"

#include "engine/kernel/iXML.h"

cSkinnedButton::cSkinnedButton(Engine::cView* parent) : Engine::cTextAnimButton(parent) {}

cSkinnedButton::~cSkinnedButton() = default;

void cSkinnedButton::load(const Engine::iXML& node)
{
    Engine::cTextAnimButton::load(node);
    Engine::iXML* list = nullptr;
    if (!node.getChild("SkinList", list) || !list)
        return;
    const std::size_t count = list->getChildCount();
    m_skins.resize(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        // Looks that exist from an earlier load are loaded over. New slots are filled even when
        // their child can't be fetched, because setSkin() and getSkin() dereference entries
        // without a null check.
        if (!m_skins[i])
            m_skins[i] = std::make_unique<Engine::cState>();
        Engine::iXML* element = nullptr;
        if (list->getChildAt(i, element) && element)
            m_skins[i]->load(*element);
    }
}

void cSkinnedButton::setSkin(int index)
{
    if (index < 0 || std::size_t(index) >= m_skins.size())
        return;
    const Engine::cState& skin = *m_skins[std::size_t(index)];
    if (!isDifferent(skin))
        return;
    assign(skin);
    invalidate(false);
}
