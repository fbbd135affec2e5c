/*
 * Keeps one description board with an arrow and remembers the id it was last shown for. showFor
 * stores the id, fills the text and leaves the layout of board and arrow to placeTip. hideFor
 * fades the tip out only for that same id, so a late leave from one item cannot close the tip
 * already moved to the next. onHide forgets the id too, whichever way the view came to be hidden.
 */
#include "game/economy/cInstrumentTip.h"

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cPicture.h"
#include "game/core/LayoutFile.h"
#include "game/economy/TipPlacement.h"

cInstrumentTip::cInstrumentTip(Engine::cView* parent) : Engine::cAlphaBack(parent)
{
    m_back = new Engine::cPicture(this);
    m_arrow = new Engine::cPicture(this);
    m_desc = new Engine::cMultilineText(m_back);
    loadLayoutFile(kLayoutFile, [this](const Engine::iXML& root) { load(root); });
    hide();
    setAlpha(0.0f);
}

cInstrumentTip::~cInstrumentTip() = default;

void cInstrumentTip::load(const Engine::iXML& node)
{
    Engine::cAlphaBack::load(node);
    Engine::loadChild(node, "BackPic", *m_back);
    Engine::loadChild(node, "ArrowPic", *m_arrow);
    Engine::loadChild(node, "Desc", *m_desc);
    parseVector2(m_large_arrow_offset, node.getAttribute(L"LargeArrowOffset"));
    parseVector2(m_large_pointed_offset, node.getAttribute(L"LargePointedOffset"));
}

void cInstrumentTip::onHide()
{
    Engine::cAlphaBack::onHide();
    m_shown_id = -1;
}

void cInstrumentTip::setDescription(const std::wstring& text)
{
    if (text.empty())
    {
        m_desc->hide();
        return;
    }
    m_desc->setText(text, true);
    m_desc->show();
}

void cInstrumentTip::showFor(int id, const Vector2& position, const std::wstring& description)
{
    m_shown_id = id;
    // An id of -1 stands for no item: it is stored, so a later hideFor with a real id does
    // nothing, and the board keeps its text and place.
    if (id == -1)
        return;
    setDescription(description);
    placeTip(*this, *m_back, *m_arrow, position, m_large_pointed_offset, m_large_arrow_offset);
}

void cInstrumentTip::hideFor(int id)
{
    if (id != m_shown_id)
        return;
    m_shown_id = -1;
    fadeOut();
}
