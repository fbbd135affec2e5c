/*
 * Shows wide text in a fixed window of a control by joining a text layout to a scroll box. Loading
 * hands fonts and settings from XML to the layout before the text is laid out. Text and scroll
 * changes go to the layout, which places the glyph pictures; update runs a clip still due. Moves
 * shift m_corner and the layout's origin by the same whole-pixel step.
 */
#include "game/controls/cTextPage.h"

#include <cmath>

#include "engine/devices/graphics/cFont.h"
#include "engine/devices/graphics/cTexture.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cScrollBox.h"

cTextPage::cTextPage(Engine::cView* parent)
    : Engine::cControl(parent), m_layout(this), m_scrollBox(new Engine::cScrollBox(this))
{
}

cTextPage::~cTextPage() = default;

void cTextPage::update()
{
    Engine::cControl::update();
    // Checked after the base update, so a scroll that arrives during it is clipped in the same
    // frame.
    if (m_layout.needsClip())
        m_layout.clip();
}

// The entry carries one reference on each resource, which the caller must hand on, as load does
// through addFont. Without a resource manager both pointers stay null.
sTextFont cTextPage::readFont(const Engine::iXML& node)
{
    sTextFont entry;
    entry.m_alias = node.getAttribute(L"alias");
    entry.m_texturePath = wideToUtf8(node.getAttribute(L"texture"));
    parseInt(entry.m_interlinear, node.getAttribute(L"interlinear"));
    parseInt(entry.m_edge, node.getAttribute(L"edge"));
    parseFloat(entry.m_multiplier, node.getAttribute(L"multiplier"));
    parseInt(entry.m_spaceWidth, node.getAttribute(L"spaceWidth"));
    parseInt(entry.m_spaceHeight, node.getAttribute(L"spaceHeight"));
    Engine::iResourceManager* resources = Engine::iResourceManager::getInstance();
    if (!resources)
        return entry;
    entry.m_texture = Engine::cTexture::get(*resources, entry.m_texturePath);
    try
    {
        entry.m_font = Engine::cFont::get(*resources, wideToUtf8(node.getAttribute(L"font")));
    }
    catch (...)
    {
        // The caller gets no entry on this path, so the texture's reference is given back here.
        entry.m_texture->decRef();
        throw;
    }
    return entry;
}

void cTextPage::load(const Engine::iXML& node)
{
    Engine::cControl::load(node);
    Engine::iXML* fonts = nullptr;
    // Fonts must be in the layout before setDefaultFont looks up its alias; an unknown alias makes
    // the build in setText fail.
    if (node.getChild("FontList", fonts))
    {
        Engine::iXML* child = nullptr;
        for (std::size_t i = 0; fonts->getChildAt(i, child); ++i)
            m_layout.addFont(readFont(*child));
    }
    m_pageSize = PointI::fromVector2(getSize());
    parseInt(m_password, node.getAttribute(L"password"));
    Engine::iXML* scroll = nullptr;
    if (m_scrollBox && node.getChild("Scroll", scroll))
        m_scrollBox->load(*scroll);
    // The position is the control's centre: at (400, 300) with size (200, 100) the window starts
    // at (300, 250).
    m_layout.setOrigin(getPosition().x - getSize().x / 2, getPosition().y - getSize().y / 2);
    m_layout.setScroll(0, 0);
    m_layout.setPassword(m_password);
    m_layout.setSelectionTexture(wideToUtf8(node.getAttribute(L"backOfSelect")));
    int align = cTextLayout::kAlignLeft;
    parseInt(align, node.getAttribute(L"defaultTextAlign"));
    const std::wstring& font = node.getAttribute(L"defaultTextFont");
    parseFloat(m_selectScrollSpeed, node.getAttribute(L"selectScrollSpeed"));
    std::wstring text;
    node.getChildText("Text", text);
    m_layout.setKeepSpaces(m_keepSpaces);
    m_layout.setSingleLine(m_singleLine);
    m_layout.setReserved(m_reserved);
    m_layout.setMarkup(m_markup);
    DXColor colour(1, 1, 1, 1);
    parseDXColor(colour, node.getAttribute(L"defaultTextColor"));
    m_layout.setDefaultColour(colour.toARGB());
    m_layout.setDefaultAlign(align);
    m_layout.setDefaultFont(font);
    m_layout.setSize(float(m_pageSize.x), float(m_pageSize.y));
    const PointI centre = PointI::fromVector2(getPosition());
    m_corner = PointI(centre.x - m_pageSize.x / 2, centre.y - m_pageSize.y / 2);
    // Forced, because a text equal to m_text would return early and leave the new settings without
    // a layout.
    setText(text, 1);
    if (m_scrollBox)
        m_scrollBox->setValueCallback(&cTextPage::onScroll);
}

void cTextPage::onShow()
{
    Engine::cView::onShow();
}

void cTextPage::setPosition(const Vector2& position)
{
    const Vector2 delta = position - getPosition();
    Engine::cControl::setPosition(position);
    // The window keeps to whole pixels.
    const PointI step = PointI::fromVector2(delta);
    m_corner = PointI(m_corner.x + step.x, m_corner.y + step.y);
    const Vector2& origin = m_layout.getOrigin();
    m_layout.setOrigin(origin.x + float(step.x), origin.y + float(step.y));
}

void cTextPage::setText(const std::wstring& text, int force)
{
    if (text == m_text && !force)
        return;
    m_text = text;
    m_layout.setText(text, 1, force);
    m_layout.clip();
    if (!m_scrollBox)
        return;
    const float content = m_layout.getContentHeight();
    if (content <= float(m_pageSize.y))
    {
        m_scrollBox->hide();
        return;
    }
    m_scrollBox->show();
    // The range ends where the text's bottom meets the window's: content 500 in a window of 300
    // gives 0 to 200.
    m_scrollBox->setValueAndRange(0, 0, content - float(m_pageSize.y));
}

void cTextPage::setText(const wchar_t* text, int force)
{
    cTextPage::setText(std::wstring(text ? text : L""), force);
}

std::wstring cTextPage::getText()
{
    // Edits change the layout's text, not m_text, so the copy that setText compares against is
    // refreshed here.
    m_text = m_layout.getText();
    return m_text;
}

bool cTextPage::isTextEmpty()
{
    return getText().empty();
}

bool cTextPage::hasSelection() const
{
    if (m_selectionMade == 1)
        return true;
    // Equal carets can still enclose an item: start before item 3 (flag 1) and end after it (flag
    // 0) selects item 3.
    return m_selecting == 1 &&
           (!(m_selectionStart == m_selectionEnd) || m_selectionStartBefore != m_selectionEndBefore);
}

void cTextPage::setKeepSpaces(int keep)
{
    if (keep == m_keepSpaces)
        return;
    m_keepSpaces = keep;
    m_layout.setKeepSpaces(keep);
}

void cTextPage::scrollTo(float value)
{
    m_layout.setScroll(0, value);
    m_layout.clip();
}

void cTextPage::onScroll(Engine::cScrollBox* box, float value)
{
    // The page is found as the box's parent; a null box or another parent is ignored. Unlike
    // scrollTo, this leaves clipping to update.
    if (auto* page = dynamic_cast<cTextPage*>(box ? box->getParent() : nullptr))
        page->m_layout.setScroll(0, value);
}
