/*
 * Shows a tip made of a board, an arrow and a text, placed against an anchor point for whichever
 * key asked last. A layout file fills the parts and two offsets, which showFor hands to placeTip;
 * the remembered key then decides which hide request counts.
 */
#include "game/economy/cPointerTip.h"

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cPicture.h"
#include "game/controls/LayoutFile.h"
#include "game/economy/TipPlacement.h"

cPointerTip::cPointerTip(Engine::cView* parent, const char* layout_file, OffsetOrder order)
    : Engine::cAlphaBack(parent), m_order(order)
{
    // The parts must exist before the layout is loaded, because load() dereferences all three.
    m_back = new Engine::cPicture(this);
    m_arrow = new Engine::cPicture(this);
    m_desc = new Engine::cMultilineText(m_back);
    loadLayoutFile(layout_file, [this](const Engine::iXML& root) { load(root); });
    hide();
    setAlpha(0.0f);
}

cPointerTip::~cPointerTip() = default;

void cPointerTip::load(const Engine::iXML& node)
{
    Engine::cAlphaBack::load(node);
    Engine::loadChild(node, "BackPic", *m_back);
    Engine::loadChild(node, "ArrowPic", *m_arrow);
    Engine::loadChild(node, "Desc", *m_desc);
    parseVector2(m_large_arrow_offset, node.getAttribute(L"LargeArrowOffset"));
    parseVector2(m_large_pointed_offset, node.getAttribute(L"LargePointedOffset"));
}

void cPointerTip::onHide()
{
    Engine::cAlphaBack::onHide();
    // Forgetting the key here keeps a later hideFor() with the old key from matching.
    m_shown_key = -1;
}

void cPointerTip::setDescription(const std::wstring& text)
{
    // Empty text hides only the text control, not the board or arrow.
    if (text.empty())
    {
        m_desc->hide();
        return;
    }
    m_desc->setText(text, true);
    m_desc->show();
}

void cPointerTip::showFor(int key, const Vector2& anchor, const std::wstring& text)
{
    m_shown_key = key;
    // Key -1 means no owner: it is recorded, but text and placement stay as they were.
    if (key == -1)
        return;
    setDescription(text);
    // The order chosen at construction only swaps which offset is passed first.
    if (m_order == OffsetOrder::BoardByPointedOffset)
        placeTip(*this, *m_back, *m_arrow, anchor, m_large_pointed_offset, m_large_arrow_offset);
    else
        placeTip(*this, *m_back, *m_arrow, anchor, m_large_arrow_offset, m_large_pointed_offset);
}

void cPointerTip::hideFor(int key)
{
    // After showFor(3) and showFor(5), a late hideFor(3) is ignored; hideFor(5) fades the tip.
    if (key != m_shown_key)
        return;
    m_shown_key = -1;
    fadeOut();
}

void cPointerTip::dismissAny()
{
    m_shown_key = -1;
    fadeOut();
}
