/*
 * Fills and runs the common part of a contract window: it shows one customer's record, explains
 * its fields through sensors and holds the game paused. The dialog keeps the customer's id, not
 * the record, and looks the record up whenever it is needed. fillCommon writes the fields and
 * gives each hoverable sensor a key; onSensorEnter reads that key back and sends the text of
 * sensorText to the contract tip. fadeIn takes the pause and onFadedOut gives it back, while
 * presses beside the window are listened to only between onFadedIn and onFadedOut.
 */
#include "game/economy/cKontraktDialog.h"

#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cButton.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cTextMoney.h"
#include "game/controls/LayoutFile.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/play/cWindowOpenings.h"
#include "game/state/sGameState.h"
#include "game/economy/ShopSlots.h"
#include "game/economy/cKontraktTip.h"
#include "game/effects/RefusalWords.h"
#include "game/tutorial/cTutorialManager.h"
#include "game/state/sTimeOfDay.h"

namespace
{

enum SensorIndex : std::size_t
{
    ProductSensor = 0,
    MoneySensor = 1,
    LevelTimeSensor = 2,
    MoneyAvailSensor = 3,
    StarsSensor = 4,
};

} // namespace

// The three names are kept as bare pointers, so the strings must outlive the dialog, as string
// literals do. The layout is not loaded here: the widgets exist, but stay unfilled until load
// runs.
cKontraktDialog::cKontraktDialog(Engine::cView* parent, const char* layout_file, const char* yes_name,
                                 const char* no_name)
    : Engine::cAlphaBack(parent), m_layout_file(layout_file), m_yes_name(yes_name), m_no_name(no_name)
{
    m_yes = new Engine::cTextAnimButton(this);
    m_no = new Engine::cTextAnimButton(this);
    m_money = new Engine::cTextMoney(this);
    m_avail_money = new Engine::cTextMoney(this);
    m_stars = new Engine::cTextMoney(this);
    m_icon = new Engine::cPicture(this);
    m_count = new Engine::cTextLine(this);
    m_level_time = new Engine::cTextLine(this);
    // Each sensor lies inside the widget it explains.
    m_sensors[ProductSensor] = new Engine::cButton(m_icon);
    m_sensors[MoneySensor] = new Engine::cButton(m_money);
    m_sensors[LevelTimeSensor] = new Engine::cButton(m_level_time);
    m_sensors[MoneyAvailSensor] = new Engine::cButton(m_avail_money);
    m_sensors[StarsSensor] = new Engine::cButton(m_stars);
    // The loop ends before StarsSensor, which therefore gets no hover callbacks; fillCommon hides
    // the stars field it lies in.
    for (std::size_t i = ProductSensor; i <= MoneyAvailSensor; ++i)
    {
        m_sensors[i]->setHoverCallback(&cKontraktDialog::onSensorEnter);
        m_sensors[i]->setUnhoverCallback(&cKontraktDialog::onSensorLeave);
    }
}

cKontraktDialog::~cKontraktDialog() = default;

void cKontraktDialog::load(const Engine::iXML& node)
{
    Engine::cAlphaBack::load(node);
    Engine::loadChild(node, m_yes_name, *m_yes);
    Engine::loadChild(node, m_no_name, *m_no);
    Engine::loadChild(node, "Money", *m_money);
    Engine::loadChild(node, "AvailMoney", *m_avail_money);
    Engine::loadChild(node, "Stars", *m_stars);
    Engine::loadChild(node, "Icon", *m_icon);
    Engine::loadChild(node, "Count", *m_count);
    Engine::loadChild(node, "LevelTime", *m_level_time);
    Engine::loadChild(node, "ProductSensor", *m_sensors[ProductSensor]);
    Engine::loadChild(node, "MoneySensor", *m_sensors[MoneySensor]);
    Engine::loadChild(node, "LevelTimeSensor", *m_sensors[LevelTimeSensor]);
    Engine::loadChild(node, "MoneyAvailSensor", *m_sensors[MoneyAvailSensor]);
    m_money_text = node.getAttribute(L"MoneyText");
    m_level_time_text = node.getAttribute(L"LevelTimeText");
    m_player_text = node.getAttribute(L"PlayerText");
    m_money_avail_text = node.getAttribute(L"MoneyAvailText");
    m_stars_text = node.getAttribute(L"StarsText");
    m_no_limit_text = node.getAttribute(L"NoLimitText");
}

// The record is looked up anew on each call and must not be kept across frames, since a customer
// who leaves takes it along. Callers have to check for null.
sCustomerState* cKontraktDialog::customer() const
{
    return sGameState::instance()->findCustomerOrNull(m_customer_id);
}

std::wstring cKontraktDialog::minutesAndSeconds(float seconds)
{
    sTimeOfDay time;
    time.setSeconds(seconds);
    return time.toText(true);
}

std::wstring cKontraktDialog::timeText(const sCustomerState& record) const
{
    return record.hasNoTimeLimit() ? m_no_limit_text : minutesAndSeconds(record.time_left);
}

// Leaves the time field alone, so a caller sets it itself, for example from timeText. When the
// customer is gone nothing is written and the widgets keep their earlier contents.
sCustomerState* cKontraktDialog::fillCommon(std::int32_t customer_id)
{
    if (customer_id != -1)
        m_customer_id = customer_id;
    sCustomerState* record = customer();
    if (!record)
        return nullptr;
    // The price is widened before the multiplication: 50000 times 50000 is 2500000000, which a
    // 32-bit product could not hold.
    const std::int64_t sum = std::int64_t(record->task_price) * record->task_count;
    m_money->setText(std::to_wstring(record->task_price));
    m_avail_money->setText(std::to_wstring(sum));
    m_count->setText(L"x" + std::to_wstring(record->task_count));
    m_stars->hide();
    if (const cGame* game = cGame::getInstance(); game && record->product >= 0 && record->product < cGameTables::kProductCount)
    {
        m_icon->assign(game->getProductIcon(record->product));
        m_icon->invalidate(true);
    }
    // The product's own number is the key here, while the other sensors use the fixed keys from
    // 100 up. sensorText tests those fixed keys first and takes what is left as a product.
    setItemId(*m_sensors[ProductSensor], record->product);
    setItemId(*m_sensors[MoneySensor], MoneyKey);
    setItemId(*m_sensors[LevelTimeSensor], LevelTimeKey);
    setItemId(*m_sensors[MoneyAvailSensor], MoneyAvailKey);
    return record;
}

std::wstring cKontraktDialog::sensorText(int key) const
{
    switch (key)
    {
    case MoneyKey:
        return m_money_text;
    case MoneyAvailKey:
        return m_money_avail_text;
    case StarsKey:
        return m_stars_text;
    case PlayerKey:
        return m_player_text;
    case LevelTimeKey:
        return m_level_time_text;
    default:
        break;
    }
    const cGame* game = cGame::getInstance();
    // A key that is neither a fixed one nor a product in range, or a missing game, gives an empty
    // text.
    return game && key >= 0 && key < cGameTables::kProductCount ? game->getName(key) : std::wstring();
}

void cKontraktDialog::refuseClose(const wchar_t* why)
{
    refuseCloseAt(why, wordsPointOver(*m_no));
}

void cKontraktDialog::refuseCloseAt(const wchar_t* why, const Vector2& at)
{
    if (cGameView* view = cGameView::getInstance())
        view->playWrongActionSound();
    // While a tutorial step is showing, its own words replace the given reason, so the player
    // hears one instruction and not two.
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    showRefusalWords(this, tutorial && tutorial->isStepShowing() ? tutorial->refusalWords() : why, at);
}

void cKontraktDialog::onPressBeside(Engine::cBack& window, const Vector2& at)
{
    auto& self = static_cast<cKontraktDialog&>(window);
    if (!self.isFullyShown())
        return;
    // The lesson is asked before the fade starts: a refused press leaves the window open and
    // listening, and does not reach the HUD.
    if (const wchar_t* why = self.lessonKeepsOpen())
        return self.refuseCloseAt(why, at);
    self.fadeOut();
    if (cGameView* hud = cGameView::getInstance())
        hud->takeUpPressAfterPanel();
}

void cKontraktDialog::onSensorEnter(Engine::cButtonPrototype* sensor)
{
    cKontraktTip* tip = cKontraktTip::getInstance();
    if (!tip || !sensor)
        return;
    // The sensor lies in a widget of its dialog.
    Engine::cView* widget = sensor->getParent();
    // The parent chain is sensor, widget, dialog. The cast gives null for a sensor hung anywhere
    // else, and then no tip is shown.
    const auto* dialog = widget ? dynamic_cast<const cKontraktDialog*>(widget->getParent()) : nullptr;
    if (!dialog)
        return;
    const int key = getItemId(*sensor);
    tip->showFor(key, sensor->getPosition(), dialog->sensorText(key));
}

void cKontraktDialog::onSensorLeave(Engine::cButtonPrototype* sensor)
{
    if (cKontraktTip* tip = cKontraktTip::getInstance(); tip && sensor)
        tip->hideFor(getItemId(*sensor));
}

void cKontraktDialog::fadeIn()
{
    Engine::cAlphaBack::fadeIn();
    // Paused from the start, as the game's other windows: the scene beneath takes no press meant for the
    // window, and a press before its buttons act (the end of the fade-in) is told to come again.
    holdPause();
    if (cWindowOpenings* openings = cWindowOpenings::getInstance())
        openings->answerPressesWhileOpening(*this);
}

void cKontraktDialog::onFadedIn()
{
    Engine::cAlphaBack::onFadedIn();
    holdPause();
    m_press_beside->listen(true);
}

void cKontraktDialog::holdPause()
{
    // Called both at the start and at the end of the fade-in. The flag makes the second call skip
    // setPause, so one dialog raises the pause once and onFadedOut releases it once; the scene is
    // refreshed either way.
    cGame* game = cGame::getInstance();
    if (game && !m_holds_pause)
    {
        game->setPause(true);
        m_holds_pause = true;
    }
    if (cGameView* view = cGameView::getInstance())
        view->refreshScene();
}

void cKontraktDialog::onFadedOut()
{
    // Listening stops first, so no press can reach onPressBeside for a window that has gone. The
    // pause is released only if this dialog took it, and the scene is refreshed after that, so it
    // sees the released state. The tip is hidden last because the sensor under the cursor may go
    // without an unhover.
    m_press_beside->listen(false);
    Engine::cAlphaBack::onFadedOut();
    cGame* game = cGame::getInstance();
    if (game && m_holds_pause)
        game->setPause(false);
    m_holds_pause = false;
    if (cGameView* view = cGameView::getInstance())
        view->refreshScene();
    if (cKontraktTip* tip = cKontraktTip::getInstance())
        tip->hide();
}
