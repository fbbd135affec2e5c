#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/kernel/DXColor.h"
#include "engine/kernel/Vector2.h"
#include "engine/kernel/cSingleton.h"
#include "engine/ui/cAlphaBack.h"
#include "game/controls/sPauseHold.h"
#include "engine/ui/cButtonPrototype.h"
#include "game/levels/sRatingRow.h"

namespace Engine
{
class cAnimButton;
class cButton;
class cPicture;
class cTextAnimButton;
class cTextLine;
}

// A paged table of players ranked by wealth, money, experience or records, with the player's own line
// below it ("gameUI/Rating.xml"). Every tab, page or self button asks for a page: the request is kept
// (getRequest), the wait picture turns, and the rows are filled when an answer is handed in
// (showPage) or the request is given up (cancelRequest). The game opens no rating and answers no
// request: nothing here talks to a network.
class cRating : public Engine::cAlphaBack, public Engine::cSingleton<cRating>
{
public:
    static constexpr const char* kFile = "gameUI/Rating.xml";

    // The tab buttons, in their order.
    enum Tab : int
    {
        Wealth,
        Money,
        Exp,
        Record,
        Town,
        Market,
        Farm,
        Manufacture,
        Poor,
        Average,
        Rich,
        Today,
        Common,
        TabCount
    };

    // The page asked for last.
    struct sRequest
    {
        int category = -1;
        int sub_category = -1;
        int page = -1;
        int period = -1;
    };

    // Builds the widgets and loads the layout (a missing or damaged file is logged and leaves the window
    // empty); no category is selected.
    explicit cRating(Engine::cView* parent);
    ~cRating() override;

    // The fade, and the wait picture turning while a request is pending.
    void update() override;
    void load(const Engine::iXML& node) override;
    // Fades in with every row hidden and no category selected.
    void fadeIn() override;
    void onFadedIn() override;
    void onFadedOut() override;

    // page_size rows from the layout's "VisState", each a line below the other.
    void createRows(int page_size);
    // The answer to the pending request: the page's entries, the player's place (-1: none) and values.
    void showPage(const std::vector<sRatingEntry>& entries, int player_place, int value, int value1, int value2);
    void cancelRequest();
    // The page before the last request, with its range text.
    void restorePage();
    const sRatingEntry& getEntry(std::size_t n) const { return m_entries[n]; }
    void enableWindow() { enable(); }

    void selectCategory(int category, int sub_category);
    void setCaption(int category);
    void requestPage(int category, int sub_category, int page, int period);

    bool isRequestPending() const { return m_request_pending != 0; }
    const sRequest& getRequest() const { return m_request; }
    int getCategory() const { return m_category; }
    int getSubCategory() const { return m_sub_category; }
    int getPage() const { return m_page; }
    int getPageSize() const { return m_page_size; }
    const std::vector<sRatingRow>& getRows() const { return m_rows; }
    const sRatingRow& getUserRow() const { return m_user_row; }
    const sRatingRow& getCaptionRow() const { return m_caption_row; }
    Engine::cTextAnimButton* getTab(Tab tab) const { return m_tabs[tab]; }
    Engine::cAnimButton* getLeftButton() const { return m_left_button; }
    Engine::cAnimButton* getRightButton() const { return m_right_button; }
    Engine::cButton* getSelfButton() const { return m_self_button; }
    Engine::cTextAnimButton* getCancelButton() const { return m_cancel_button; }
    Engine::cPicture* getProgressBack() const { return m_progress_back; }
    Engine::cPicture* getProgressPicture() const { return m_progress; }
    Engine::cTextLine* getIndexText() const { return m_index_text; }

    static void onTabClick(Engine::cButtonPrototype* button);
    static void onLeftClick(Engine::cButtonPrototype* button);
    static void onRightClick(Engine::cButtonPrototype* button);
    static void onSelfClick(Engine::cButtonPrototype* button);
    static void onCancelClick(Engine::cButtonPrototype* button);

private:
    void writePageRange();
    void hideAllRows();
    void enablePaging(bool enabled);
    // Moves to another page of the current category and asks for it.
    void turnTo(int page);

    Engine::cTextAnimButton* m_cancel_button;
    Engine::cPicture* m_progress_back;
    Engine::cPicture* m_progress;
    Engine::cTextLine* m_progress_text;
    Engine::cButton* m_self_button;
    std::array<Engine::cTextAnimButton*, TabCount> m_tabs{};
    Engine::cAnimButton* m_left_button;
    Engine::cAnimButton* m_right_button;
    Engine::cTextLine* m_index_text;
    int m_category = -2;
    int m_sub_category = 0;
    int m_page = -1;
    int m_player_place = -1;
    int m_previous_page = -1;
    int m_period = -1;
    std::uint8_t m_request_pending = 0;
    sRequest m_request;
    float m_progress_speed = 180.0f;
    Vector2 m_user_line_origin;
    Vector2 m_caption_origin;
    Vector2 m_line_origin;
    Vector2 m_line_step;
    int m_page_size = 0;
    std::vector<sRatingEntry> m_entries;
    std::vector<sRatingRow> m_rows;
    sRatingRow m_user_row;
    sRatingRow m_caption_row;
    DXColor m_user_color;
    DXColor m_player_color;
    DXColor m_caption_color;
    // Index, Name, Farm, Money, Capital, Date, Stars, Speed, ExpFarm, ExpMarket, ExpManuf.
    std::array<std::wstring, 11> m_captions;
    sPauseHold m_pause;
};
