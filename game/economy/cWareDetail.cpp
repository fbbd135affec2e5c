/*
 * Shows which market products are in stock, and how many of each, on a panel that slides in and
 * out. The constructor reads the layout, which gives a fixed set of lines and one look per
 * product; after that refreshList() only rewrites, shows and hides those lines. cWareButton drives
 * it, with open() on hover and startHideCountdown() when the cursor leaves. m_is_open gates both
 * the refill and the timed close, which depends on update() being called.
 */
#include "game/economy/cWareDetail.h"

#include <algorithm>
#include <string>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextLine.h"
#include "game/state/GameSizes.h"
#include "game/controls/LayoutFile.h"
#include "game/simulation/cGameTables.h"
#include "game/state/sGameState.h"
#include "game/controls/FrameTime.h"

namespace
{

// In effect no countdown while the cursor stays on the button.
constexpr float kWhileHovered = 1000000000.0f;

} // namespace

void sProductInfoSlot::load(const Engine::iXML* node)
{
    if (!node)
        return;
    if (icon)
        Engine::loadChild(*node, "Icon", *icon);
    if (text)
        Engine::loadChild(*node, "Text", *text);
}

cWareDetail::cWareDetail(Engine::cView* parent) : Engine::cMovableBack(parent), m_looks(kProductCount)
{
    loadLayoutFile(kLayoutFile, [this](const Engine::iXML& root) { load(root); });
    getBackPicture()->setPosition(getHiddenPlace());
    hide();
}

cWareDetail::~cWareDetail() = default;

void cWareDetail::load(const Engine::iXML& node)
{
    Engine::cMovableBack::load(node);
    parseFloat(m_visible_time, node.getAttribute(L"VisibleTime"));

    Engine::iXML* icons = nullptr;
    if (node.getChild("ProductIcons", icons) && icons)
        for (std::size_t k = 0; k < icons->getChildCount(); ++k)
        {
            Engine::iXML* entry = nullptr;
            if (!icons->getChildAt(k, entry) || !entry)
                continue;
            // Starts out of range, so an entry whose index is never set is logged and left out
            // instead of changing product 0.
            int index = -1;
            parseInt(index, entry->getAttribute(L"index"));
            if (index < 0 || static_cast<std::size_t>(index) >= kProductCount)
            {
                Engine::logErrorLine(std::string("\"") + kLayoutFile + "\": a product look with index " +
                                     std::to_string(index) + " (products are 0 to 68) is left out.");
                continue;
            }
            m_looks[static_cast<std::size_t>(index)].load(*entry);
        }

    Engine::iXML* info = nullptr;
    // A missing ProductInfo counts as 0 lines and is refused below, so info is not null in the
    // code after the check.
    node.getChild("ProductInfo", info);
    const std::size_t lines = info ? std::min(info->getChildCount(), kMaxLines) : 0;
    if (lines < kLeastLines)
        Engine::failWithError(std::string("\"") + kLayoutFile + "\" needs 18 ProductInfo lines, one for each market product.");
    // Loading again renews the looks and the visible time but keeps the controls already built,
    // which would otherwise be doubled.
    if (!m_lines.empty())
        return;
    // Every line's controls exist before any is loaded: a line that fails to load leaves none without.
    m_lines.resize(lines);
    for (sProductInfoSlot& line : m_lines)
    {
        line.icon = new Engine::cPicture(getBackPicture());
        line.text = new Engine::cTextLine(getBackPicture());
    }
    for (std::size_t i = 0; i < lines; ++i)
    {
        Engine::iXML* entry = nullptr;
        info->getChildAt(i, entry);
        m_lines[i].load(entry);
        // Lines stay out of sight until refreshList() has a product for them.
        m_lines[i].icon->hide();
        m_lines[i].text->hide();
    }
}

void cWareDetail::open()
{
    // At this size a float moves in steps of 64, so taking off an ordinary frame time leaves the
    // countdown where it is.
    m_hide_countdown = kWhileHovered;
    // Set before refreshList(), which does nothing while the list is closed.
    m_is_open = true;
    refreshList();
    // The slide starts from wherever the panel stands, so opening during a slide out turns it
    // round without a jump.
    slide(SlideIn, getBackPicture()->getPosition(), getWorkPlace());
}

void cWareDetail::startHideCountdown()
{
    // Each call starts the full time again. A visible time of 0 or less closes the list at the
    // next update().
    m_hide_countdown = m_visible_time;
}

void cWareDetail::close()
{
    m_is_open = false;
    slide(SlideOut, getBackPicture()->getPosition(), getHiddenPlace());
}

void cWareDetail::refreshList()
{
    if (!m_is_open)
        return;
    const sGameState& state = *sGameState::instance();
    std::size_t line = 0;
    // Stocked products close up without gaps: stocks of 0, 5 and 12 give "x5" on the first line
    // and "x12" on the second.
    for (const int product : cGameTables::getMarketProducts())
    {
        const std::int32_t stock = state.m_products[static_cast<std::size_t>(product)].stock;
        if (stock == 0)
            continue;
        // Never past the lines the layout gave.
        if (line >= m_lines.size())
            break;
        sProductInfoSlot& slot = m_lines[line++];
        slot.text->setText(L"x" + std::to_wstring(stock));
        const Engine::cState& look = m_looks[static_cast<std::size_t>(product)];
        // The icon is reassigned and redrawn only when the line now shows another product, not on
        // every change of stock.
        if (look.isDifferent(*slot.icon))
        {
            slot.icon->assign(look);
            slot.icon->invalidate(false);
        }
        slot.icon->show();
        slot.text->show();
    }
    // Lines left over from a longer list are hidden, or they would go on showing products that
    // have run out.
    for (; line < m_lines.size(); ++line)
    {
        m_lines[line].icon->hide();
        m_lines[line].text->hide();
    }
}

void cWareDetail::update()
{
    Engine::cMovableBack::update();
    m_hide_countdown -= frameTime();
    // The countdown runs on below zero after closing; without the m_is_open test each later frame
    // would start the slide out anew.
    if (m_hide_countdown <= 0.0f && m_is_open)
        close();
}
