#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/ui/cAlphaBack.h"
#include "game/play/cPressBesideWindow.h"

namespace Engine
{
class cButton;
class cButtonPrototype;
class cPicture;
class cTextAnimButton;
class cTextLine;
class cTextMoney;
} // namespace Engine
struct sCustomerState;

// What the offer and delivery dialogs of a contract share: the customer they show (by id), the price,
// the sum, the count, the product's icon and the contract time, the sensors that explain them in the
// contract tip, and the pause from the end of the fade-in to the end of the fade-out. Their buttons act
// only while the dialog is fully shown; a press while it fades in is told to come again, as over the game's
// other windows. A press beside the fully shown dialog (on the square or the HUD) closes it as its close
// button does, and a HUD button pressed then does what it says; while the lesson keeps the dialog open,
// the words that say why rise where the press was made.
class cKontraktDialog : public Engine::cAlphaBack
{
public:
    // Hover keys of the sensors; any other key is a product.
    enum SensorKey : int
    {
        MoneyKey = 100,
        MoneyAvailKey = 101,
        StarsKey = 102,
        PlayerKey = 103,
        LevelTimeKey = 104,
    };

    cKontraktDialog(Engine::cView* parent, const char* layout_file, const char* yes_name, const char* no_name);
    ~cKontraktDialog() override;

    void load(const Engine::iXML& node) override;
    void fadeIn() override;
    void onFadedIn() override;
    void onFadedOut() override;

    std::int32_t getCustomerId() const { return m_customer_id; }
    // The text the tip shows for a sensor's key.
    std::wstring sensorText(int key) const;

    Engine::cTextAnimButton* getYesButton() const { return m_yes; }
    Engine::cTextAnimButton* getNoButton() const { return m_no; }
    Engine::cTextMoney* getMoney() const { return m_money; }
    Engine::cTextMoney* getAvailMoney() const { return m_avail_money; }
    Engine::cTextMoney* getStars() const { return m_stars; }
    Engine::cPicture* getIcon() const { return m_icon; }
    Engine::cTextLine* getCount() const { return m_count; }
    Engine::cTextLine* getLevelTime() const { return m_level_time; }
    Engine::cButton* getSensor(int index) const { return m_sensors[std::size_t(index)]; }

    static void onSensorEnter(Engine::cButtonPrototype* sensor);
    static void onSensorLeave(Engine::cButtonPrototype* sensor);
    // A press on the dialog's close button that the contract lesson refuses: a bubble on screen says its
    // own words over the button, else the given ones, with the wrong-action sound.
    void refuseClose(const wchar_t* why);
    // The same words over a point: where a press beside the dialog was made.
    void refuseCloseAt(const wchar_t* why, const Vector2& at);
    // Why the lesson keeps the dialog open: the words its close button says; null while it may close.
    virtual const wchar_t* lessonKeepsOpen() const { return nullptr; }
    // Minutes and seconds, each with two digits.
    static std::wstring minutesAndSeconds(float seconds);
    // What the time field says of the contract: the time left, or the layout's "NoLimitText" for a
    // contract whose clock stands (a figure there would never run).
    std::wstring timeText(const sCustomerState& record) const;

protected:
    // Pauses the game once while the dialog is up.
    void holdPause();
    static void onPressBeside(Engine::cBack& window, const Vector2& at);
    // Stores the id (-1 keeps the stored one) and fills the common fields; the record, or null when the
    // customer is gone.
    sCustomerState* fillCommon(std::int32_t customer_id);
    // The stored customer's record; null when the customer has left meanwhile.
    sCustomerState* customer() const;

    const char* m_layout_file;
    const char* m_yes_name;
    const char* m_no_name;
    std::int32_t m_customer_id = -1;
    Engine::cTextAnimButton* m_yes;
    Engine::cTextAnimButton* m_no;
    Engine::cTextMoney* m_money;
    Engine::cTextMoney* m_avail_money;
    Engine::cTextMoney* m_stars;
    Engine::cPicture* m_icon;
    Engine::cTextLine* m_count;
    Engine::cTextLine* m_level_time;
    // Product, money, level time, money available, stars.
    std::array<Engine::cButton*, 5> m_sensors{};
    std::wstring m_money_text;
    std::wstring m_level_time_text;
    std::wstring m_player_text;
    std::wstring m_money_avail_text;
    std::wstring m_stars_text;
    std::wstring m_no_limit_text;
    // The pause is held from the end of the fade-in; a dialog that never got there releases nothing.
    bool m_holds_pause = false;
    // A view of the window's own.
    cPressBesideWindow* m_press_beside = new cPressBesideWindow(*this, &cKontraktDialog::onPressBeside);
};
