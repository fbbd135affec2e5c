/*
 * Runs a paged table of players with tabs for its categories. A tab or paging click selects the
 * category, sets the page and records a request in m_request, with m_request_pending set and the
 * progress picture shown; nothing is sent from here. The answer comes in through showPage, which
 * fills the rows and ends the wait, while cancelRequest ends it without data and restorePage
 * returns to the previous page number. The page rows come from createRows, the heading and the
 * player's own line from load. The button callbacks are static and find the window through
 * getInstance.
 */
#include "game/levels/cRating.h"

#include <algorithm>
#include <string>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cButton.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cPriceText.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextLine.h"
#include "game/controls/LayoutFile.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/play/GameViewLinks.h"
#include "game/controls/FrameTime.h"

namespace
{

// Indexed by tab number in load, so the order must follow the tab values. Changing one without the
// other would give buttons each other's layout.
constexpr const char* kTabNames[cRating::TabCount] = {
    "WealthButton",      "MoneyButton", "ExpButton",     "RecordButton", "TownButton",  "MarketButton", "FarmButton",
    "ManufactureButton", "PoorButton",  "AverageButton", "RichButton",   "TodayButton", "CommonButton",
};
// Same order as the Caption values below: load fills m_captions by position, and setCaption reads
// it by those names.
constexpr const wchar_t* kCaptionKeys[] = {L"IndexText",  L"NameText",  L"FarmText",  L"MoneyText",
                                           L"CapitalText", L"DateText",  L"StarsText", L"SpeedText",
                                           L"ExpFarmText", L"ExpMarketText", L"ExpManufText"};
enum Caption
{
    IndexCaption,
    NameCaption,
    FarmCaption,
    MoneyCaption,
    CapitalCaption,
    DateCaption,
    StarsCaption,
    SpeedCaption,
    ExpFarmCaption,
    ExpMarketCaption,
    ExpManufCaption
};
// Rows a page may have.
constexpr int kMaxPageSize = 100;

// A line's Info button: nothing happens yet.
void onInfoClick(Engine::cButtonPrototype* /*button*/) {}

} // namespace

cRating::cRating(Engine::cView* parent)
    : Engine::cAlphaBack(parent), m_cancel_button(new Engine::cTextAnimButton(this)),
      m_progress_back(new Engine::cPicture(this)), m_progress(new Engine::cPicture(m_progress_back)),
      m_progress_text(new Engine::cTextLine(m_progress_back)), m_self_button(new Engine::cButton(this)),
      m_left_button(nullptr), m_right_button(nullptr), m_index_text(nullptr)
{
    for (Engine::cTextAnimButton*& tab : m_tabs)
    {
        tab = new Engine::cTextAnimButton(this);
        tab->setClickCallback(&cRating::onTabClick);
    }
    m_left_button = new Engine::cAnimButton(this);
    m_right_button = new Engine::cAnimButton(this);
    m_index_text = new Engine::cTextLine(this);
    // All widgets must exist by now, because load dereferences each of them.
    loadLayoutFile(kFile, [this](const Engine::iXML& root) { load(root); });
    m_cancel_button->setClickCallback(&cRating::onCancelClick);
    m_left_button->setClickCallback(&cRating::onLeftClick);
    m_right_button->setClickCallback(&cRating::onRightClick);
    m_self_button->setClickCallback(&cRating::onSelfClick);
    // Done after the layout is loaded, so that it has the last word on these tabs' visibility.
    m_tabs[Town]->hide();
    m_tabs[Record]->hide();
    m_self_button->hide();
    selectCategory(-1, -1);
}

cRating::~cRating() = default;

void cRating::load(const Engine::iXML& node)
{
    Engine::cAlphaBack::load(node);
    Engine::loadChild(node, "CancelButton", *m_cancel_button);
    Engine::loadChild(node, "ProgresBack", *m_progress_back);
    Engine::loadChild(node, "Progres", *m_progress);
    Engine::loadChild(node, "ProgresText", *m_progress_text);
    Engine::loadChild(node, "SelfButton", *m_self_button);
    for (int tab = 0; tab < TabCount; ++tab)
        Engine::loadChild(node, kTabNames[tab], *m_tabs[static_cast<std::size_t>(tab)]);
    Engine::loadChild(node, "LeftButton", *m_left_button);
    Engine::loadChild(node, "RightButton", *m_right_button);
    Engine::loadChild(node, "IndexText", *m_index_text);
    parseFloat(m_progress_speed, node.getAttribute(L"ProgressSpeed"));
    parseVector2(m_user_line_origin, node.getAttribute(L"UserLineOrg"));
    parseVector2(m_caption_origin, node.getAttribute(L"CaptionOrg"));
    parseVector2(m_line_origin, node.getAttribute(L"LineOrg"));
    parseVector2(m_line_step, node.getAttribute(L"LineDelta"));
    parseDXColor(m_user_color, node.getAttribute(L"UserColor"));
    parseDXColor(m_player_color, node.getAttribute(L"PlayerColor"));
    parseDXColor(m_caption_color, node.getAttribute(L"CaptionColor"));
    for (std::size_t i = 0; i < m_captions.size(); ++i)
        m_captions[i] = node.getAttribute(kCaptionKeys[i]);

    Engine::iXML* line = nullptr;
    // The heading and the player's line are built once, together. A second load refreshes the
    // other widgets and values but keeps these rows, and without "VisState" both stay unbuilt,
    // which setCaption and showPage check for.
    if (!node.getChild("VisState", line) || !line || m_user_row.isBuilt())
        return;
    m_user_row.build(*this, *line, m_user_line_origin);
    m_user_row.setVisible(false, 0);
    // The player's own line uses m_player_color; m_user_color is for the other players' rows, as
    // in showPage.
    m_user_row.setColor(m_player_color);
    m_user_row.info->setClickCallback(&onInfoClick);
    m_caption_row.build(*this, *line, m_caption_origin);
    m_caption_row.setVisible(false, 0);
    m_caption_row.setColor(m_caption_color);
    for (Engine::cTextLine* text : {m_caption_row.index, m_caption_row.name, m_caption_row.farm_name,
                                    static_cast<Engine::cTextLine*>(m_caption_row.value),
                                    static_cast<Engine::cTextLine*>(m_caption_row.value1),
                                    static_cast<Engine::cTextLine*>(m_caption_row.value2), m_caption_row.time,
                                    m_caption_row.length})
        text->setLocalized(true);
}

// Sets the page size, held between 0 and 100, and adds the rows still missing. Rows are never
// removed: going from 10 to 15 adds rows 10 to 14, and going back to 10 leaves five spare rows
// that showPage keeps hidden.
void cRating::createRows(int page_size)
{
    if (page_size > kMaxPageSize)
    {
        Engine::logErrorLine("The rating was asked for " + std::to_string(page_size) + " rows a page: it shows " +
                             std::to_string(kMaxPageSize) + ".");
        page_size = kMaxPageSize;
    }
    m_page_size = std::max(page_size, 0);
    // The layout is read again because the line template is not kept after load; each new row is
    // built from it.
    loadLayoutFile(kFile, [this](const Engine::iXML& root) {
        Engine::iXML* line = nullptr;
        if (!root.getChild("VisState", line) || !line)
            return;
        for (int i = static_cast<int>(m_rows.size()); i < m_page_size; ++i)
        {
            sRatingRow row;
            // Row i lies i steps from the origin, so rows added by a later call continue the same
            // column.
            row.build(*this, *line, m_line_origin + m_line_step * static_cast<float>(i));
            row.setVisible(false, m_category);
            row.info->setClickCallback(&onInfoClick);
            m_rows.push_back(row);
        }
    });
}

void cRating::update()
{
    Engine::cAlphaBack::update();
    if (!m_request_pending)
        return;
    // Scaled by the frame time, so the turning speed does not depend on the frame rate.
    m_progress->setAngle(m_progress->getAngle() - frameTime() * m_progress_speed);
}

void cRating::fadeIn()
{
    Engine::cAlphaBack::fadeIn();
    // Needed besides selectCategory, which returns early, without hiding rows, when no category
    // was selected already.
    hideAllRows();
    selectCategory(-1, -1);
    m_caption_row.setVisible(false, m_category);
    m_self_button->hide();
}

void cRating::onFadedIn()
{
    Engine::cAlphaBack::onFadedIn();
    // The pause starts only when the fade-in has ended and lasts until the fade-out has ended.
    m_pause.raise();
    refreshGameViewScene();
}

void cRating::onFadedOut()
{
    Engine::cAlphaBack::onFadedOut();
    m_pause.release();
    refreshGameViewScene();
}

// Hides the page rows and the player's own line. The heading is left alone; setCaption and fadeIn
// control it.
void cRating::hideAllRows()
{
    for (sRatingRow& row : m_rows)
        row.setVisible(false, m_category);
    m_user_row.setVisible(false, m_category);
}

void cRating::enablePaging(bool enabled)
{
    for (Engine::cAnimButton* button : {m_left_button, m_right_button})
        if (enabled)
            button->enable();
        else
            button->disable();
}

// Makes a category and sub-category current and resets the tabs, the paging and the rows to match.
// It requests nothing; callers do that afterwards, since requests read the selection stored here.
// Category -1 means none, and selecting the current pair again changes nothing.
void cRating::selectCategory(int category, int sub_category)
{
    if (category == m_category && sub_category == m_sub_category)
        return;
    m_category = category;
    m_sub_category = sub_category;
    // The selected main tab is disabled, which marks it and blocks a second click on it. Values
    // above Record all count as Town, and -1 leaves every main tab enabled.
    const int selected_main = category < 0 ? -1 : (category <= Record ? category : Town);
    for (int tab = Wealth; tab <= Town; ++tab)
        if (tab == selected_main)
            m_tabs[static_cast<std::size_t>(tab)]->disable();
        else
            m_tabs[static_cast<std::size_t>(tab)]->enable();
    // The sub-tabs of the category: shown, the selected one pressed.
    auto showGroup = [this](int first, int last, int selected) {
        // The sub-category is the position within the group: with first at Poor, selected 2
        // disables Rich. The tabs of a group must therefore have consecutive values.
        for (int tab = first; tab <= last; ++tab)
        {
            Engine::cTextAnimButton* button = m_tabs[static_cast<std::size_t>(tab)];
            button->show();
            if (tab - first == selected)
                button->disable();
            else
                button->enable();
        }
    };
    // Every sub-tab goes first, including Today and Common, so that nothing of the former category
    // remains; then the new group is shown.
    for (int tab = Market; tab <= Common; ++tab)
        m_tabs[static_cast<std::size_t>(tab)]->hide();
    if (category == Exp)
        showGroup(Market, Manufacture, sub_category);
    else if (category == Record)
        showGroup(Poor, Rich, sub_category);
    // Exp and Record start with paging off. onTabClick turns it on again once the request is
    // complete: for Exp at once, for Record after a period is chosen.
    enablePaging(category != -1 && category != Exp && category != Record);
    m_index_text->setText(L"");
    hideAllRows();
}

// Writes the column headings of a category. Anything outside Wealth to Record, such as the -1
// passed by onTabClick, hides the heading row.
void cRating::setCaption(int category)
{
    sRatingRow& row = m_caption_row;
    if (!row.isBuilt())
        return;
    if (category < 0 || category > Record)
    {
        row.setVisible(false, category);
        return;
    }
    row.setVisible(true, category);
    // The heading stands for no player, so it has no Info button. This follows setVisible, so the
    // button ends up hidden whatever that call did.
    row.info->hide();
    row.index->setText(m_captions[IndexCaption]);
    row.name->setText(m_captions[NameCaption]);
    row.farm_name->setText(m_captions[FarmCaption]);
    const std::wstring none;
    // Every column starts with the empty text, and the switch replaces only those the category
    // uses, so no heading of a former category survives.
    const std::wstring* values[3] = {&none, &none, &none};
    const std::wstring* time = &none;
    const std::wstring* length = &none;
    switch (category)
    {
    case Wealth: values[0] = &m_captions[CapitalCaption]; break;
    case Money: values[0] = &m_captions[MoneyCaption]; break;
    case Exp:
        values[0] = &m_captions[ExpFarmCaption];
        values[1] = &m_captions[ExpMarketCaption];
        values[2] = &m_captions[ExpManufCaption];
        break;
    // The range check above leaves only Record for this branch.
    default:
        values[0] = &m_captions[StarsCaption];
        time = &m_captions[DateCaption];
        length = &m_captions[SpeedCaption];
        break;
    }
    row.value->setText(*values[0]);
    row.value1->setText(*values[1]);
    row.value2->setText(*values[2]);
    row.time->setText(*time);
    row.length->setText(*length);
}

void cRating::requestPage(int category, int sub_category, int page, int period)
{
    // The period counts only for Record; other categories carry -1, whatever period was chosen
    // earlier.
    m_request = {category, sub_category, page, category == Record ? period : -1};
    m_request_pending = 1;
    m_progress_back->show();
    // The button returns in showPage, once the answer has told the player's place.
    m_self_button->hide();
}

void cRating::turnTo(int page)
{
    // Kept so that restorePage can go back if the new page does not arrive.
    m_previous_page = m_page;
    m_page = page;
    requestPage(m_category, m_sub_category, m_page, m_period);
}

// Takes the answer to a request: fills one row per entry, hides the rest, and shows the player's
// own line unless player_place is -1. The value parameters belong to that line.
void cRating::showPage(const std::vector<sRatingEntry>& entries, int player_place, int value, int value1,
                       int value2)
{
    m_request_pending = 0;
    m_player_place = player_place;
    m_entries = entries;
    // Entries beyond the page size are kept in m_entries but not shown.
    const std::size_t shown = std::min(static_cast<std::size_t>(m_page_size), m_entries.size());
    const std::string& nick = sGameState::instance()->getNick();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
    {
        if (i >= shown)
        {
            m_rows[i].setVisible(false, m_category);
            continue;
        }
        sRatingEntry& entry = m_entries[i];
        // The place is computed from the page, replacing whatever the entry held: on page 3 with
        // 10 rows, the first entry gets 2 * 10 + 0 + 1 = 21.
        entry.place = (m_page - 1) * m_page_size + static_cast<int>(i) + 1;
        m_rows[i].fill(entry, m_category);
        m_rows[i].setVisible(true, m_category);
        // The player is recognised by nick, so the own entry stands out within the page as well.
        m_rows[i].setColor(entry.nick == nick ? m_player_color : m_user_color);
    }
    if (player_place == -1)
    {
        m_user_row.setVisible(false, m_category);
        m_self_button->hide();
    }
    else if (m_user_row.isBuilt())
    {
        const sGameState& state = *sGameState::instance();
        // The own line is put together from the game state and the passed values, because the
        // player's entry need not be on this page.
        sRatingEntry own;
        own.place = player_place;
        own.name = state.getText4();
        own.farm_name = state.getText5();
        own.value = value;
        own.value1 = value1;
        own.value2 = value2;
        own.nick = nick;
        m_user_row.fill(own, m_category);
        m_user_row.setVisible(true, m_category);
        m_self_button->show();
    }
    m_progress_back->hide();
    writePageRange();
}

// Ends the wait without an answer. The rows stay as they were, and the page number is left for
// restorePage to put back.
void cRating::cancelRequest()
{
    m_request_pending = 0;
    m_progress_back->hide();
    m_self_button->hide();
}

void cRating::restorePage()
{
    m_page = m_previous_page;
    writePageRange();
}

void cRating::writePageRange()
{
    // Page 2 with 10 rows reads "11-20". The range follows the page size, not the number of
    // entries received, so a shorter page shows the full range too.
    const int first = (m_page - 1) * m_page_size + 1;
    const int last = m_page * m_page_size;
    m_index_text->setText(std::to_wstring(first) + L"-" + std::to_wstring(last));
}

void cRating::onTabClick(Engine::cButtonPrototype* button)
{
    cRating* window = getInstance();
    if (!window)
        return;
    const auto found = std::find(window->m_tabs.begin(), window->m_tabs.end(), button);
    if (found == window->m_tabs.end())
        return;
    const int tab = static_cast<int>(found - window->m_tabs.begin());
    // Asks for page 1 of the current selection. It must run after selectCategory, whose stored
    // category and sub-category it passes on.
    auto firstPage = [window] {
        window->m_previous_page = window->m_page;
        window->m_page = 1;
        window->requestPage(window->m_category, window->m_sub_category, 1, window->m_period);
    };
    switch (tab)
    {
    case Wealth:
    case Money:
        window->selectCategory(tab, 0);
        firstPage();
        window->setCaption(tab);
        break;
    case Exp:
    case Market:
    case Farm:
    case Manufacture:
        // The sub-tabs map to 0, 1 and 2 by their distance from Market; a click on Exp itself
        // opens sub-category 1, which is Farm.
        window->selectCategory(Exp, tab == Exp ? 1 : tab - Market);
        firstPage();
        window->setCaption(Exp);
        // Must follow selectCategory, which switches paging off for Exp.
        window->enablePaging(true);
        break;
    case Record:
    case Town:
        // No request yet, so the heading is hidden too.
        window->selectCategory(tab, 0);
        window->setCaption(-1);
        break;
    case Poor:
    case Average:
    case Rich:
        window->selectCategory(Record, tab - Poor);
        // Shown after selectCategory, which has just hidden them. Both are enabled because no
        // period is chosen yet; the request waits for a click on one of them.
        for (int period_tab : {Today, Common})
        {
            window->m_tabs[static_cast<std::size_t>(period_tab)]->show();
            window->m_tabs[static_cast<std::size_t>(period_tab)]->enable();
        }
        window->setCaption(-1);
        break;
    default:
        // Set before firstPage, which puts the period into the request: 0 for Today, 1 for Common.
        window->m_period = tab == Today ? 0 : 1;
        window->m_tabs[static_cast<std::size_t>(tab)]->disable();
        window->m_tabs[static_cast<std::size_t>(tab == Today ? Common : Today)]->enable();
        window->enablePaging(true);
        window->setCaption(Record);
        firstPage();
        break;
    }
}

void cRating::onLeftClick(Engine::cButtonPrototype* /*button*/)
{
    cRating* window = getInstance();
    // Clicks are ignored while an answer is awaited; otherwise a second turn would overwrite the
    // page restorePage goes back to. Page 1 is the lowest.
    if (window && !window->m_request_pending && window->m_page > 1)
        window->turnTo(window->m_page - 1);
}

void cRating::onRightClick(Engine::cButtonPrototype* /*button*/)
{
    cRating* window = getInstance();
    // There is no upper bound here; an answer without entries simply leaves all page rows hidden.
    if (window && !window->m_request_pending)
        window->turnTo(window->m_page + 1);
}

void cRating::onSelfClick(Engine::cButtonPrototype* /*button*/)
{
    cRating* window = getInstance();
    if (!window)
        return;
    // Without rows there is no page the player's place could be on.
    if (window->m_page_size <= 0 || window->m_player_place < 1)
        return;
    // Division rounded up: with 10 rows, place 20 gives 29 / 10 = 2 and place 21 gives 30 / 10 =
    // 3. If that page is current already, nothing is requested.
    const int target = (window->m_player_place + window->m_page_size - 1) / window->m_page_size;
    if (target != window->m_page)
        window->turnTo(target);
}

void cRating::onCancelClick(Engine::cButtonPrototype* /*button*/)
{
    cRating* window = getInstance();
    // Only a fully shown window can be cancelled, so clicks during a fade do nothing.
    if (window && window->isFullyShown())
        window->fadeOut();
}
