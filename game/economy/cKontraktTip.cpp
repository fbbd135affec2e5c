/*
 * Shows a short explanation beside a field and remembers the key of that field. showFor stores the
 * key, sets the text and has placeTip arrange board and arrow; hideFor starts the fade-out only
 * when the key still matches. Moving from field 100 to field 101 may therefore report the leave of
 * 100 last without closing the tip of 101.
 */
#include "game/economy/cKontraktTip.h"

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cPicture.h"
#include "game/core/LayoutFile.h"
#include "game/economy/TipPlacement.h"

cKontraktTip::cKontraktTip(Engine::cView* parent) : Engine::cAlphaBack(parent)
{
    m_back = new Engine::cPicture(this);
    m_arrow = new Engine::cPicture(this);
    m_desc = new Engine::cMultilineText(m_back);
    loadLayoutFile(kLayoutFile, [this](const Engine::iXML& root) { load(root); });
    hide();
    setAlpha(0.0f);
}

cKontraktTip::~cKontraktTip() = default;

void cKontraktTip::load(const Engine::iXML& node)
{
    Engine::cAlphaBack::load(node);
    Engine::loadChild(node, "BackPic", *m_back);
    Engine::loadChild(node, "ArrowPic", *m_arrow);
    Engine::loadChild(node, "Desc", *m_desc);
    parseVector2(m_large_arrow_offset, node.getAttribute(L"LargeArrowOffset"));
    parseVector2(m_large_pointed_offset, node.getAttribute(L"LargePointedOffset"));
}

void cKontraktTip::onHide()
{
    Engine::cAlphaBack::onHide();
    // Forgotten on any way of hiding, also when the owner calls hide directly, so a hideFor that
    // comes later starts no fade on a hidden tip.
    m_shown_key = -1;
}

void cKontraktTip::setDescription(const std::wstring& text)
{
    // An empty text hides the text view, so the words of the field shown before do not stay on the
    // board.
    if (text.empty())
    {
        m_desc->hide();
        return;
    }
    m_desc->setText(text, true);
    m_desc->show();
}

void cKontraktTip::showFor(int key, const Vector2& anchor, const std::wstring& text)
{
    m_shown_key = key;
    if (key == -1)
        return;
    setDescription(text);
    // This tip measures the board from the anchor by the arrow offset and the pointer from the board by
    // the pointed offset.
    placeTip(*this, *m_back, *m_arrow, anchor, m_large_arrow_offset, m_large_pointed_offset);
}

void cKontraktTip::hideFor(int key)
{
    if (key != m_shown_key)
        return;
    m_shown_key = -1;
    fadeOut();
}
