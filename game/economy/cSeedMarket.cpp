/*
 * Runs the seed shop from its layout to the purchase. The constructor builds the controls, and
 * load() lays out each slot from one prototype. open() lists the allowed seeds through refresh()
 * and slides the panel in; update() animates the pictures once it stands still. Clicks, hovers and
 * presses arrive in static callbacks, which reach the shop through its singleton or the registered
 * pointer; those that buy or close do nothing while the panel moves. The tutorial steps decide
 * whether the first card is free and whether the shop may close.
 */
#include "game/economy/cSeedMarket.h"

#include <algorithm>

#include "engine/devices/iInput.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cButton.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cTextMoney.h"
#include "game/controls/FilledText.h"
#include "game/controls/LayoutFile.h"
#include "game/controls/ViewDeletion.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/state/sGameState.h"
#include "game/controls/SceneSound.h"
#include "game/economy/cSeedTip.h"
#include "game/farm/cFarm.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// Tutorial steps of the seed lesson: the shop is open, a seed is bought, seeds cost money again.
constexpr int kShopOpenStep = 20;
constexpr int kSeedBoughtStep = 21;
constexpr int kSeedsPaidStep = 22;


template <class Control> void setControlShown(Control* control, bool shown)
{
    if (control)
        control->setVisible(shown);
}


} // namespace

cSeedMarket::cSeedMarket(Engine::cView* parent) : Engine::cMovableBack(parent)
{
    Engine::cPicture* back = getBackPicture();
    m_cancel_button = new Engine::cTextAnimButton(back);
    m_shop_button = new Engine::cTextAnimButton(back);
    m_cargo_button = new cScaleEffect<Engine::cTextAnimButton>(back);
    // Only the first 7 of the 12 slots get controls; the pointers of the others stay null, so
    // every loop over controls must stop at kListedCount.
    for (std::size_t i = 0; i < kListedCount; ++i)
    {
        sSeedSlot& slot = m_slots[i];
        slot.text = new Engine::cMultilineText(back);
        slot.picture = new Engine::cAnimButton(back);
        slot.substrate = new Engine::cAnimButton(back);
        slot.sensor = new Engine::cButton(back);
        slot.price_text = new Engine::cTextMoney(back);
        slot.stars_text = new Engine::cTextMoney(back);
        slot.count_text = new Engine::cTextLine(back);
        slot.new_pic = new Engine::cPicture(back);
        // This text hangs on the picture, not on the back, and load() therefore leaves it out when
        // it shifts the slot's controls to their place.
        slot.req_text = new Engine::cTextMoney(slot.picture);
    }
    // load() writes into the controls through their pointers, so it has to run after all of them
    // are created.
    loadLayoutFile(kLayoutFile, [this](const Engine::iXML& root) { load(root); });
    m_cancel_button->setClickCallback(&cSeedMarket::onCancelClick);
    for (std::size_t i = 0; i < kListedCount; ++i)
    {
        m_slots[i].substrate->setClickCallback(&cSeedMarket::onBuyClick);
        m_slots[i].substrate->setGreyedPressCallback(&cSeedMarket::onGreyedCardPress);
        m_slots[i].sensor->setHoverCallback(&cSeedMarket::onItemHover);
        m_slots[i].sensor->setUnhoverCallback(&cSeedMarket::onItemUnhover);
    }
    hide();
    disable();
}

cSeedMarket::~cSeedMarket()
{
    releaseSceneSound(m_buy_sound);
    // The press handler was registered with this object's address, so it must be gone before the
    // object is.
    listenToPresses(false);
}

void cSeedMarket::load(const Engine::iXML& node)
{
    Engine::cMovableBack::load(node);
    Engine::loadChild(node, "ShopButton", *m_shop_button);
    Engine::loadChild(node, "CargoButton", *m_cargo_button);
    Engine::loadChild(node, "CancelButton", *m_cancel_button);
    readShopTurnSettings(node, kLayoutFile, m_turn);
    Engine::iXML* look = nullptr;
    if (node.getChild("fixButton", look) && look)
        m_fix_look.load(*look);
    if (node.getChild("unfixButton", look) && look)
        m_unfix_look.load(*look);
    // A second load gives up the sound of the first before it takes a new one.
    releaseSceneSound(m_buy_sound);
    m_buy_sound = loadSceneSound(node.getAttribute(L"BuySound"), kLayoutFile);
    m_tip_title = node.getAttribute(L"TipTitle");
    m_tip_text = node.getAttribute(L"TipText");
    m_short_tip_text = node.getAttribute(L"ShortTipText");
    // A missing or empty attribute keeps the default wording set in the class; the same holds for
    // the free text below.
    if (const std::wstring free_once = node.getAttribute(L"FreeOnceText"); !free_once.empty())
        m_free_once_text = free_once;
    if (const std::wstring free = node.getAttribute(L"FreeText"); !free.empty())
        m_free_text = free;

    Engine::iXML* list = nullptr;
    readShopPlaces(node.getChild("ItemPlace", list) ? list : nullptr, kListedCount, kLayoutFile, m_places);
    list = nullptr;
    readShopConfigs(node.getChild("ItemConfig", list) ? list : nullptr, kListedCount, kLayoutFile, m_configs);
    if (m_places.size() < kListedCount)
        Engine::logErrorLine("\"" + std::string(kLayoutFile) + "\": ItemPlace gives " + std::to_string(m_places.size()) +
                             " places for " + std::to_string(kListedCount) + " slots; the others stand at no offset.");

    Engine::iXML* proto = nullptr;
    if (node.getChild("ItemProto", proto) && proto)
    {
        for (std::size_t i = 0; i < kListedCount; ++i)
        {
            sSeedSlot& slot = m_slots[i];
            Engine::loadChild(*proto, "BuyButton", *slot.picture);
            Engine::loadChild(*proto, "Substrate", *slot.substrate);
            Engine::loadChild(*proto, "Sensor", *slot.sensor);
            Engine::loadChild(*proto, "PriceText", *slot.price_text);
            Engine::loadChild(*proto, "StarsText", *slot.stars_text);
            Engine::loadChild(*proto, "Text", *slot.text);
            Engine::loadChild(*proto, "TextCount", *slot.count_text);
            Engine::loadChild(*proto, "NewPic", *slot.new_pic);
            Engine::loadChild(*proto, "ReqText", *slot.req_text);
            // All slots load the same prototype positions and are then moved by their own place: a
            // control at (10, 20) with place (100, 0) ends at (110, 20). This relies on the
            // positions having just been reloaded, or the offsets would add up.
            const Vector2 place = i < m_places.size() ? m_places[i] : Vector2();
            for (Engine::cControl* control :
                 std::initializer_list<Engine::cControl*>{slot.picture, slot.substrate, slot.sensor, slot.price_text,
                                                          slot.stars_text, slot.text, slot.count_text, slot.new_pic})
                control->setPosition(control->getPosition() + place);
            // The layout's yaw is kept as the resting angle, to which open() returns the picture.
            slot.turn.initial_yaw = slot.picture->getYaw();
        }
    }
    getBackPicture()->setPosition(getHiddenPlace());
    getContentControl()->setPosition(getHiddenPlace());
}

// ---- opening and closing ------------------------------------------------------------------------

void cSeedMarket::listenToPresses(bool listen)
{
    ::listenToPresses(&cSeedMarket::onMousePress, this, listen, m_listening);
}

// Lists the seeds before the panel moves, so that it slides in with current prices. The slide
// starts from where the panel is now, so opening it halfway through a slide out causes no jump.
void cSeedMarket::open()
{
    enable();
    listenToPresses(true);
    setMode(true);
    refresh();
    if (!cSeedTip::getInstance())
        new cSeedTip(this);
    for (std::size_t i = 0; i < kListedCount; ++i)
        m_slots[i].picture->setYaw(m_slots[i].turn.initial_yaw);
    slide(SlideIn, getBackPicture()->getPosition(), getWorkPlace());
}

// Only starts the way out: presses are no longer heard from here on, but the pause and the "new"
// marks last until onSlidOut().
void cSeedMarket::close()
{
    listenToPresses(false);
    deleteViewLater(cSeedTip::getInstance());
    slide(SlideOut, getBackPicture()->getPosition(), getHiddenPlace());
}

void cSeedMarket::setMode(bool shop_mode)
{
    m_mode = shop_mode;
    // The tab of the current list wears the fix look and the other tab the unfix look, so the two
    // are always assigned as a pair.
    m_shop_button->assign(shop_mode ? m_fix_look : m_unfix_look);
    m_cargo_button->assign(shop_mode ? m_unfix_look : m_fix_look);
}

void cSeedMarket::onSlideInStart()
{
    if (cGame* game = cGame::getInstance())
        game->setPause(true);
    if (cGameView* view = cGameView::getInstance())
        view->refreshScene();
    Engine::cMovableBack::onSlideInStart();
}

void cSeedMarket::onSlidOut()
{
    if (cGame* game = cGame::getInstance())
        game->setPause(false);
    auto& marks = sGameState::instance()->m_new_marks;
    // The marks are cleared only now, so the cards keep them for as long as the panel is in sight.
    // The range covers all 12 seed kinds, not just the 7 that are sold.
    std::fill_n(marks.begin() + sGameState::kMarkSeeds, kSlotCount, 0);
    if (cGameView* view = cGameView::getInstance())
        view->refreshScene();
    Engine::cMovableBack::onSlidOut();
}

// ---- listing ---------------------------------------------------------------------------------------

std::int32_t cSeedMarket::seedPrice(int seed_index, int slot)
{
    // The gift depends on the card's position, not on the seed: during the lesson a seed costing
    // 40 is free in slot 0 and costs 40 in slot 1. Without a game the price is 0.
    const cGame* game = cGame::getInstance();
    if (!game)
        return 0;
    // The lesson's first seed is a gift until the player has learnt to sow.
    if (slot == 0 && enabledTutorial() && !cTutorialManager::isStepDone(kSeedsPaidStep))
        return 0;
    return game->getSeedInfo(seed_index).cost;
}

bool cSeedMarket::isLessonGift(int seed_index)
{
    const cGame* game = cGame::getInstance();
    if (!game || !enabledTutorial() || cTutorialManager::isStepDone(kSeedsPaidStep))
        return false;
    // The first card shows the first seed the farm level allows (refresh lists them in order).
    const std::int32_t farm_level = sGameState::instance()->getFarmLevel();
    // The loop answers at the first allowed seed and looks no further. With seed levels 5, 3, 1
    // and farm level 4, index 0 is passed over and index 1 decides, so only seed 1 is the gift,
    // although seed 2 is allowed too.
    for (int j = 0; j < int(kListedCount); ++j)
        if (game->getSeedInfo(j).level <= farm_level)
            return j == seed_index;
    return false;
}

void cSeedMarket::sendTheLessonBackToTheShop()
{
    cTutorialManager* tutorial = enabledTutorial();
    if (!tutorial || cTutorialManager::isStepDone(kSeedsPaidStep))
        return;
    // "Put the seed package down" would wait for a package no longer there.
    if (tutorial->getCurrentStep() == kSeedsPaidStep)
        tutorial->withdrawStep();
    // Both steps are taken back together: update() shows the buying step only after the opening
    // step is done, and mayClose() can hold the shop only while the buying step is not done.
    tutorial->resetStep(kShopOpenStep);
    tutorial->resetStep(kSeedBoughtStep);
}

void cSeedMarket::hideSlot(sSeedSlot& slot)
{
    setControlShown(slot.text, false);
    setControlShown(slot.picture, false);
    setControlShown(slot.substrate, false);
    setControlShown(slot.sensor, false);
    setControlShown(slot.price_text, false);
    setControlShown(slot.stars_text, false);
    setControlShown(slot.count_text, false);
    setControlShown(slot.new_pic, false);
    setControlShown(slot.req_text, false);
}

// Packs the allowed seeds into the front slots: j walks the seeds, next the slots. With seed
// levels 1, 9, 2 and farm level 3, seeds 0 and 2 land in slots 0 and 1, and the remaining slots
// are hidden.
void cSeedMarket::refresh()
{
    const cGame* game = cGame::getInstance();
    if (!game)
        return;
    const sGameState& state = *sGameState::instance();
    const std::int32_t farm_level = state.getFarmLevel();
    std::size_t next = 0;
    for (std::size_t j = 0; j < kListedCount; ++j)
    {
        if (game->getSeedInfo(int(j)).level > farm_level)
            continue;
        if (j >= m_configs.size())
        {
            // A seed without its item in the layout has no name or picture to sell it by.
            Engine::logErrorLine("\"" + std::string(kLayoutFile) + "\": seed " + std::to_string(j) +
                                 " has no ItemConfig and is not offered.");
            continue;
        }
        sSeedSlot& slot = m_slots[next];
        const sShopItemConfig& config = m_configs[j];
        slot.text->setText(config.name, false);
        slot.text->show();
        slot.picture->assign(config.look);
        slot.picture->invalidate(true);
        slot.picture->show();
        slot.substrate->show();
        slot.sensor->show();
        // The two ids differ in meaning: the plate carries the seed index, which onBuyClick()
        // hands to the farm, while the sensor carries the slot number, with which onItemHover()
        // looks up the tip. They part as soon as a seed is skipped.
        setItemId(*slot.substrate, int(j));
        setItemId(*slot.sensor, int(next));
        slot.count_text->hide();
        slot.req_text->hide();
        slot.stars_text->hide();
        const std::int32_t price = seedPrice(int(j), int(next));
        const std::int32_t usual = game->getSeedInfo(int(j)).cost;
        // The lesson's gift reads as one on its card: a bare 0 read as a price.
        slot.price_text->setText(price == 0 && usual > 0 ? m_free_text : std::to_wstring(price));
        slot.price_text->show();
        const bool affordable = price <= state.getMoney();
        // At most one of the two prices is given. With 30 in money and a cost of 50 the call gets
        // 50 and -1, for a gift of that seed -1 and 50, and for a seed within reach -1 and -1.
        slot.tip = tipText(config, affordable ? -1 : price, price == 0 && usual > 0 ? usual : -1);
        setEnabled(slot.picture, affordable);
        setEnabled(slot.price_text, affordable);
        setCardBuyable(*slot.substrate, affordable);
        slot.new_pic->setVisible(state.m_new_marks[sGameState::kMarkSeeds + j] != 0);
        // update() turns only pictures whose plate is clickable, so a greyed picture is put to
        // rest here instead of staying at the angle it had.
        if (!affordable)
            restShopPicture(*slot.picture, slot.turn, m_turn.min_scale);
        ++next;
    }
    for (; next < kListedCount; ++next)
    {
        // Slots beyond the last listed seed may still hold a card from an earlier listing, so
        // their buttons are disabled and their tip is emptied as well as hidden.
        m_slots[next].substrate->disable();
        m_slots[next].picture->disable();
        m_slots[next].tip.clear();
        hideSlot(m_slots[next]);
    }
}

std::wstring cSeedMarket::tipText(const sShopItemConfig& config, std::int32_t price, std::int32_t usual_price) const
{
    std::wstring title = m_tip_title;
    // Replaces the first {name} only; 6 is the length of that marker. A title "{name} seeds" and
    // the name "Carrot" give "Carrot seeds", and a title without the marker stays as it is.
    if (const std::size_t at = title.find(L"{name}"); at != std::wstring::npos)
        title.replace(at, 6, config.name);
    std::wstring text = title + L"\n" + fillNumbers(m_tip_text, {{L"{uses}", cFarm::kSeedPackageUses}});
    if (price >= 0)
        text += L"\n" + fillNumbers(m_short_tip_text, {{L"{price}", price}});
    else if (usual_price >= 0)
        text += L"\n" + fillNumbers(m_free_once_text, {{L"{price}", usual_price}});
    return text;
}

void cSeedMarket::onItemHover(Engine::cButtonPrototype* sensor)
{
    cSeedMarket* self = getInstance();
    cSeedTip* tip = cSeedTip::getInstance();
    if (!self || !sensor || !tip)
        return;
    const int slot = getItemId(*sensor);
    if (slot < 0 || std::size_t(slot) >= kListedCount)
        return;
    // The key is the slot number, the same one onItemUnhover() passes, so leaving slot 2 after
    // slot 3 has been entered does not take down the tip of slot 3.
    tip->showFor(slot, sensor->getPosition(), self->m_slots[std::size_t(slot)].tip);
}

void cSeedMarket::onItemUnhover(Engine::cButtonPrototype* sensor)
{
    if (cSeedTip* tip = cSeedTip::getInstance(); tip && sensor)
        tip->hideFor(getItemId(*sensor));
}

// ---- player's actions ---------------------------------------------------------------------------------

bool cSeedMarket::mayClose()
{
    // The lesson keeps the shop open until a seed is bought.
    const cTutorialManager* tutorial = enabledTutorial();
    // The shop is held only while the buying step is not done and the tutorial is showing a step;
    // without an enabled tutorial it may always close.
    return !(tutorial && !cTutorialManager::isStepDone(kSeedBoughtStep) && tutorial->isStepShowing());
}

void cSeedMarket::onBuyClick(Engine::cButtonPrototype* substrate)
{
    cSeedMarket* self = getInstance();
    // close() starts the slide out, so a second click during it stops at this check and cannot
    // create another package.
    if (!self || self->isMoving() || !substrate)
        return;
    const int seed_index = getItemId(*substrate);
    self->close();
    playSceneSound(self->m_buy_sound);
    if (cFarm* farm = cFarm::getInstance())
        farm->createSeedPackage(seed_index + 1);
    if (enabledTutorial())
        cTutorialManager::setStepDone(kSeedBoughtStep);
}

void cSeedMarket::onGreyedCardPress(Engine::cButtonPrototype* substrate)
{
    cSeedMarket* self = getInstance();
    if (!self || self->isMoving())
        return;
    // The card is found by its plate's address, because the plate's id is a seed index and cannot
    // serve as a slot number.
    for (const sSeedSlot& slot : self->m_slots)
        if (slot.substrate == substrate)
            refuseGreyedCard(*self, *substrate, slot.tip);
}

void cSeedMarket::onCancelClick(Engine::cButtonPrototype*)
{
    cSeedMarket* self = getInstance();
    if (!self || self->isMoving())
        return;
    if (!mayClose())
        return sayTheLessonKeepsTheShop(*self);
    self->close();
}

void cSeedMarket::onMousePress(void* shop)
{
    auto* self = static_cast<cSeedMarket*>(shop);
    // Presses over the panel belong to its own buttons; only a press beside it counts as a wish to
    // leave.
    if (self->isMoving() || !self->isEnabled() || isCursorOverPanel(*self))
        return;
    if (!mayClose())
        return sayTheLessonKeepsTheShop(*self);
    self->close();
    // A press on the HUD's buttons does what the button says once the shop is gone.
    if (cGameView* hud = cGameView::getInstance())
        hud->takeUpPressAfterPanel();
}

// ---- every frame ---------------------------------------------------------------------------------------

void cSeedMarket::update()
{
    Engine::cMovableBack::update();
    cTutorialManager* tutorial = enabledTutorial();
    // The step waits until the panel stands still, so its bubble is aimed at a card in its final
    // position.
    if (tutorial && !isMoving() && cTutorialManager::isStepDone(kShopOpenStep) && tutorial->isStepDue(kSeedBoughtStep))
    {
        // The package lies on the card that buys it, under the card's hover area.
        tutorial->countWithNextTarget(m_slots[0].substrate);
        tutorial->countWithNextTarget(m_slots[0].sensor);
        // "Pick a seed package": the bubble leaves the other packages in sight, and the tab naming them.
        tutorial->keepNextBubbleClearOf(m_shop_button);
        for (std::size_t i = 1; i < kListedCount; ++i)
            tutorial->keepNextBubbleClearOf(m_slots[i].substrate);
        tutorial->showActionStep(kSeedBoughtStep, m_slots[0].picture, Vector2(), false);
    }
    if (isMoving())
        return;
    const float dt = frameTime();
    for (std::size_t i = 0; i < kListedCount; ++i)
    {
        sSeedSlot& slot = m_slots[i];
        if (slot.substrate && slot.substrate->isVisible() && slot.substrate->isClickable())
            stepShopPicture(*slot.picture, *slot.substrate, slot.turn, m_turn, dt);
    }
}
