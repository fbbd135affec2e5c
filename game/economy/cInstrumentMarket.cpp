/*
 * Runs a sliding shop panel that sells scythes, spades, sprinklers and hotbeds from pages of
 * cards. The layout file is read once in the constructor, which builds every card; open() then
 * fills the cards from the game state and slides the panel in, with the game paused until the
 * panel is out again. Cards carry a number made of page and slot, and the static button callbacks
 * fetch the shop through getInstance() and turn that number back into a purchase. Tools replace
 * the farm's current one on the spot, while sprinklers and hotbeds are created at the cursor. Each
 * finished purchase ends in close(), and the marks for new goods are wiped once the panel has slid
 * out.
 */
#include "game/economy/cInstrumentMarket.h"

#include <algorithm>

#include "engine/devices/iInput.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cButton.h"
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
#include "game/state/sPlacedObject.h"
#include "game/economy/cInstrumentTip.h"
#include "game/controls/SceneSound.h"
#include "game/farm/cActionArea.h"
#include "game/farm/cFarm.h"
#include "game/farm/cInstrument.h"
#include "game/farm/cPerson.h"
#include "game/awards/AwardRules.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// The lesson that shows the shop; until it is done the shop only explains itself.
constexpr int kToolShopLesson = 33;
// Worker states while the farmer digs (0 to 2) or mows (3 to 6).
constexpr std::int32_t kLastDigMode = 2;
constexpr std::int32_t kFirstMowMode = 3;
constexpr std::int32_t kLastMowMode = 6;
// The water source's level that brings sprinklers.
constexpr std::int32_t kSprinkleWaterLevel = 2;
// Carried tool codes: spade model + 2, scythe model + 5.
constexpr std::int32_t kSpadeJobBase = 2;
constexpr std::int32_t kScytheJobBase = 5;



// Switches all controls of a card together, whatever prepareSlot() or a fill method showed before.
// Hiding the substrate also takes the card out of the turning and the lesson's search in update(),
// which both test its visibility.
void setSlotShown(cInstrumentMarket::sShopSlot& slot, bool shown)
{
    for (Engine::cView* control : std::initializer_list<Engine::cView*>{
             slot.text, slot.picture, slot.sensor, slot.substrate, slot.price_text, slot.stars_text, slot.new_pic,
             slot.level_text, slot.owned_text})
        if (control)
            control->setVisible(shown);
}

const std::wstring& emptyText()
{
    // A static string, because getDescription() returns a reference and a temporary would be gone
    // by the time the caller reads it.
    static const std::wstring empty;
    return empty;
}

} // namespace

// The cancel button must exist before the layout is loaded, since load() dereferences it. The
// panel starts hidden and disabled and stays so until open().
cInstrumentMarket::cInstrumentMarket(Engine::cView* parent) : Engine::cMovableBack(parent)
{
    m_cancel_button = new Engine::cTextAnimButton(getBackPicture());
    loadLayoutFile(kLayoutFile, [this](const Engine::iXML& root) { load(root); });
    m_cancel_button->setClickCallback(&cInstrumentMarket::onCancelClick);
    hide();
    disable();
}

// The press listener holds a raw pointer to this shop, so it has to be taken off before the object
// goes away.
cInstrumentMarket::~cInstrumentMarket()
{
    releaseSceneSound(m_buy_sound);
    listenToPresses(false);
}

// ---- layout ----------------------------------------------------------------------------------------

void cInstrumentMarket::load(const Engine::iXML& node)
{
    // The base class reads its part first; the shop's own texts, sounds and pages follow from the
    // same node.
    Engine::cMovableBack::load(node);
    Engine::loadChild(node, "CancelButton", *m_cancel_button);
    readShopTurnSettings(node, kLayoutFile, m_turn);
    releaseSceneSound(m_buy_sound);
    m_buy_sound = loadSceneSound(node.getAttribute(L"BuySound"), kLayoutFile);
    m_short_tip_text = node.getAttribute(L"ShortTipText");
    m_owned_tip_text = node.getAttribute(L"OwnedTipText");
    m_full_tip_text = node.getAttribute(L"FullTipText");
    m_owned_card_text = node.getAttribute(L"OwnedCardText");
    m_better_owned_card_text = node.getAttribute(L"BetterOwnedCardText");

    Engine::iXML* pages = nullptr;
    if (node.getChild("Pages", pages) && pages)
    {
        // Pages beyond kPageCount are ignored, as m_pages has no room for them. A page missing
        // from the layout simply keeps no slots, which the fill methods allow for.
        const std::size_t count = std::min<std::size_t>(pages->getChildCount(), kPageCount);
        for (std::size_t i = 0; i < count; ++i)
        {
            Engine::iXML* page = nullptr;
            if (pages->getChildAt(i, page) && page)
                buildPage(int(i), *page);
        }
    }

    // Copies the "text" attribute of the list's children into an array, in order. Surplus children
    // are ignored, and entries without a child keep the text they had. A single string is passed
    // as an array of one.
    const auto readTexts = [&](const char* name, std::wstring* texts, std::size_t count)
    {
        Engine::iXML* list = nullptr;
        if (!node.getChild(name, list) || !list)
            return;
        for (std::size_t i = 0; i < count && i < list->getChildCount(); ++i)
        {
            Engine::iXML* child = nullptr;
            if (list->getChildAt(i, child) && child)
                texts[i] = child->getAttribute(L"text");
        }
    };
    readTexts("ScytheDesc", m_scythe_desc.data(), m_scythe_desc.size());
    readTexts("SpadeDesc", m_spade_desc.data(), m_spade_desc.size());
    readTexts("WaterDesc", &m_water_desc, 1);
    readTexts("HotbedDesc", &m_hotbed_desc, 1);

    // The panel waits at its hidden place, so the first open() slides it in from there.
    getBackPicture()->setPosition(getHiddenPlace());
    getContentControl()->setPosition(getHiddenPlace());
}

// Reads one page's places and item configs and creates a card for each item from the page's shared
// prototype. Cards are created once and reused: later refreshes only change what they show.
void cInstrumentMarket::buildPage(int index, const Engine::iXML& node)
{
    sToolShopPage& page = m_pages[std::size_t(index)];
    Engine::iXML* list = nullptr;
    readShopPlaces(node.getChild("ItemPlace", list) ? list : nullptr, 100, kLayoutFile, page.places);
    list = nullptr;
    readShopConfigs(node.getChild("ItemConfig", list) ? list : nullptr, 100, kLayoutFile, page.configs);
    if (page.places.size() < page.configs.size())
    {
        // A slot needs a place: the items beyond the places are left out.
        Engine::logErrorLine("\"" + std::string(kLayoutFile) + "\": page " + std::to_string(index) + " has " +
                             std::to_string(page.configs.size()) + " items but " + std::to_string(page.places.size()) +
                             " places; the items without a place are left out.");
        // From here on places[i] exists for every config, which the positioning below relies on.
        // Spare places stay unused.
        page.configs.resize(page.places.size());
    }
    Engine::iXML* proto = nullptr;
    // Without a prototype the page has configs but no slots, so code that fills a page must check
    // slots.size() and not only configs.size().
    if (!node.getChild("ItemProto", proto) || !proto)
        return;
    Engine::cPicture* back = getBackPicture();
    for (std::size_t i = 0; i < page.configs.size(); ++i)
    {
        sShopSlot& slot = page.slots.emplace_back();
        slot.text = new Engine::cTextLine(back);
        slot.picture = new Engine::cAnimButton(back);
        slot.sensor = new Engine::cButton(back);
        slot.substrate = new Engine::cAnimButton(back);
        slot.price_text = new Engine::cTextMoney(back);
        slot.stars_text = new Engine::cTextMoney(back);
        slot.new_pic = new Engine::cPicture(back);
        // The level text is a child of the picture, unlike the other controls, which hang on the
        // panel's back.
        slot.level_text = new Engine::cTextMoney(slot.picture);
        slot.owned_text = new Engine::cTextLine(back);
        Engine::loadChild(*proto, "BuyButton", *slot.picture);
        Engine::loadChild(*proto, "Sensor", *slot.sensor);
        Engine::loadChild(*proto, "Substrate", *slot.substrate);
        Engine::loadChild(*proto, "PriceText", *slot.price_text);
        Engine::loadChild(*proto, "StarsText", *slot.stars_text);
        Engine::loadChild(*proto, "Text", *slot.text);
        Engine::loadChild(*proto, "NewPic", *slot.new_pic);
        Engine::loadChild(*proto, "LevelText", *slot.level_text);
        Engine::loadChild(*proto, "OwnedText", *slot.owned_text);
        slot.owned_text->hide();
        // Kept before anything turns the picture, so that open() can put it back to the layout's
        // angle.
        slot.turn.initial_yaw = slot.picture->getYaw();
        // The prototype gives offsets within a card and the place shifts the whole card. The level
        // text is left out because it belongs to the picture, which is already shifted.
        for (Engine::cControl* control : std::initializer_list<Engine::cControl*>{
                 slot.picture, slot.sensor, slot.substrate, slot.text, slot.new_pic, slot.price_text, slot.stars_text,
                 slot.owned_text})
            control->setPosition(control->getPosition() + page.places[i]);
        // Page 3, slot 1 becomes 301; dividing by 100 gives the page and the remainder the slot.
        // This works only with fewer than 101 slots on a page. The substrate and the sensor share
        // the number, so clicks and hovers lead to the same item.
        const int id = index * 100 + int(i);
        setItemId(*slot.substrate, id);
        setItemId(*slot.sensor, id);
        // The substrate takes the presses, buyable or greyed, and the sensor only the hovering, so
        // a greyed card can still show its tip.
        slot.substrate->setClickCallback(&cInstrumentMarket::onItemClick);
        slot.substrate->setGreyedPressCallback(&cInstrumentMarket::onGreyedItemPress);
        slot.sensor->setHoverCallback(&cInstrumentMarket::onItemHover);
        slot.sensor->setUnhoverCallback(&cInstrumentMarket::onItemUnhover);
    }
}

// The index is a model number for scythes and spades and is checked against the loaded texts; out
// of range gives the empty text. Sprinklers and hotbeds have one text each and ignore the index.
const std::wstring& cInstrumentMarket::getDescription(int kind, int index) const
{
    switch (kind)
    {
    case ScythePage:
        return index >= 0 && index < int(m_scythe_desc.size()) ? m_scythe_desc[std::size_t(index)] : emptyText();
    case SpadePage:
        return index >= 0 && index < int(m_spade_desc.size()) ? m_spade_desc[std::size_t(index)] : emptyText();
    case SprinklePage:
        return m_water_desc;
    default:
        return m_hotbed_desc;
    }
}

// ---- opening and closing -----------------------------------------------------------------------------

void cInstrumentMarket::listenToPresses(bool listen)
{
    ::listenToPresses(&cInstrumentMarket::onMousePress, this, listen, m_listening);
}

// Fills the cards before the slide starts, so the panel never comes in with the contents of the
// last visit. The slide begins at the current position rather than the hidden place, so it doesn't
// jump.
void cInstrumentMarket::open()
{
    enable();
    refresh();
    if (!cInstrumentTip::getInstance())
        new cInstrumentTip(this);
    listenToPresses(true);
    // Comes after refresh(), so every picture starts the visit at its layout angle, whatever angle
    // refresh() left it with.
    for (sToolShopPage& page : m_pages)
        for (sShopSlot& slot : page.slots)
            slot.picture->setYaw(slot.turn.initial_yaw);
    slide(SlideIn, getBackPicture()->getPosition(), getWorkPlace());
}

// Stops listening first, so that presses during the slide out no longer reach onMousePress(). The
// game stays paused until onSlidOut().
void cInstrumentMarket::close()
{
    listenToPresses(false);
    slide(SlideOut, getBackPicture()->getPosition(), getHiddenPlace());
    deleteViewLater(cInstrumentTip::getInstance());
}

// The pause is set here, at the start of the slide, and lifted in onSlidOut(), so farm time stands
// still during both slides as well as the visit.
void cInstrumentMarket::onSlideInStart()
{
    if (cGame* game = cGame::getInstance())
        game->setPause(true);
    if (cGameView* view = cGameView::getInstance())
        view->refreshScene();
}

void cInstrumentMarket::onSlidOut()
{
    if (cGame* game = cGame::getInstance())
        game->setPause(false);
    sGameState& state = *sGameState::instance();
    // The marks are wiped only after the panel is out, so the pictures for new goods stay on the
    // cards for the whole visit. The end of the range is exclusive, hence the + 1 to include the
    // hotbed mark.
    auto& marks = state.m_new_marks;
    // The scythe, spade, sprinkler and hotbed marks lie side by side.
    std::fill(marks.begin() + sGameState::kMarkScythes, marks.begin() + sGameState::kMarkHotbed + 1, 0);
    state.m_tools_flag = 0;
    if (cGameView* view = cGameView::getInstance())
        view->refreshScene();
    Engine::cMovableBack::onSlidOut();
}

// ---- listing ------------------------------------------------------------------------------------------

std::wstring cInstrumentMarket::getTipText(int id) const
{
    const int page = id / 100;
    const int index = id % 100;
    // Numbers that match no slot give an empty text. The index needs its own test below zero: -1 /
    // 100 is 0, a valid page, while -1 % 100 is -1.
    if (page < 0 || page >= kPageCount || index < 0 || std::size_t(index) >= m_pages[std::size_t(page)].slots.size())
        return {};
    const sShopSlot& slot = m_pages[std::size_t(page)].slots[std::size_t(index)];
    // The models' descriptions start with the farm's first tool: a slot shows the model after it.
    std::wstring text = slot.name + L"\n" + getDescription(page, index + 1);
    if (!slot.reason.empty())
        text += L"\n" + slot.reason;
    return text;
}

// Says why an item can't be bought, or nothing if it can. Ownership or a full farm is checked
// before money, so an owned tool is never reported as too dear. The short text is given the full
// cost, not the missing amount: at cost 500 with 300 in hand it gets 500. Having exactly the cost
// is enough.
std::wstring cInstrumentMarket::reasonFor(std::int32_t cost, bool allowed, bool placed) const
{
    if (!allowed)
        return placed ? m_full_tip_text : m_owned_tip_text;
    if (cost > sGameState::instance()->getMoney())
        return fillNumbers(m_short_tip_text, {{L"{price}", cost}});
    return {};
}

// Brings a reused card back to a known state for a new item. Price, stars and owned text all start
// hidden, so a caller has to show those it wants afterwards.
void cInstrumentMarket::prepareSlot(sShopSlot& slot, const sShopItemConfig& config)
{
    slot.name = config.name;
    slot.reason.clear();
    slot.text->setText(config.name);
    slot.picture->assign(config.look);
    slot.picture->invalidate(true);
    for (Engine::cView* control : std::initializer_list<Engine::cView*>{slot.text, slot.picture, slot.substrate, slot.sensor})
        control->show();
    slot.price_text->hide();
    slot.stars_text->hide();
    slot.owned_text->hide();
}

// Sets whether a card can be bought and stores the reason for its tip; an enabled card drops any
// reason passed in. With with_price false the price text keeps its look even when the card is
// greyed.
void cInstrumentMarket::setOfferEnabled(sShopSlot& slot, bool enabled, bool with_price, const std::wstring& reason)
{
    slot.reason = enabled ? std::wstring() : reason;
    setEnabled(slot.picture, enabled);
    setCardBuyable(*slot.substrate, enabled);
    if (with_price)
        setEnabled(slot.price_text, enabled);
    if (!enabled)
    {
        // update() steps the picture only while the card is clickable, so a greyed one must be put
        // to rest here or it would stop in the middle of a turn.
        slot.picture->setYaw(0.0f);
        slot.picture->setScale(Vector3(m_turn.min_scale, m_turn.min_scale, m_turn.min_scale));
    }
}

// Clears the tail of a page, which may still show items from an earlier refresh. With first at 0
// the whole page disappears.
void cInstrumentMarket::hideSlotsFrom(sToolShopPage& page, std::size_t first)
{
    for (std::size_t k = first; k < page.slots.size(); ++k)
        setSlotShown(page.slots[k], false);
}

namespace
{

// Whether the farm has the model (0), a better one (1) or neither (-1), its best tool of the kind given.
int ownership(int model, const sPlacedObject* best)
{
    if (!best || best->model < model)
        return -1;
    return best->model == model ? 0 : 1;
}

} // namespace

// Serves the scythe, spade and hotbed pages: it first collects the models with their level, cost
// and mark, then lays them out by one common rule. Any index other than the two tool pages is
// treated as hotbeds.
void cInstrumentMarket::fillModelPage(int index)
{
    const cGame& game = *cGame::getInstance();
    sGameState& state = *sGameState::instance();
    sToolShopPage& page = m_pages[std::size_t(index)];
    const std::int32_t level = state.getFarmLevel();
    const std::int32_t money = state.getMoney();

    struct sModel
    {
        int model;
        std::int32_t needed_level;
        std::int32_t cost;
        bool allowed;
        std::size_t mark;
        // The model the farm has (0), a better one (1), or neither (-1).
        int owned = -1;
    };
    std::vector<sModel> models;
    if (index == ScythePage)
    {
        const sPlacedObject* best = state.findBestScythe();
        // Model 0 is not for sale, so the list starts at 1 and model m uses config m - 1. Only
        // models above the farm's best are allowed.
        for (int m = 1; m < cGameTables::kScytheModelCount; ++m)
            models.push_back({m, game.getScytheInfo(m).level, game.getScytheInfo(m).cost,
                              !best || m > best->model, sGameState::kMarkScythes + std::size_t(m), ownership(m, best)});
    }
    else if (index == SpadePage)
    {
        const sPlacedObject* best = state.findBestSpade();
        for (int m = 1; m < cGameTables::kSpadeModelCount; ++m)
            models.push_back({m, game.getSpadeInfo(m).level, game.getSpadeInfo(m).cost, !best || m > best->model,
                              sGameState::kMarkSpades + std::size_t(m), ownership(m, best)});
    }
    else if (game.getHotbedModelCount() > 0)
        models.push_back({1, game.getHotbedInfo(0).level, game.getHotbedInfo(0).cost,
                          state.m_hotbed_count < game.getMaxHotbedCount(), sGameState::kMarkHotbed});

    std::size_t k = 0;
    for (const sModel& model : models)
    {
        const std::size_t config = std::size_t(model.model - 1);
        // For a needed level of 5, a farm at level 3 gets no slot, at level 4 an empty one and at
        // level 5 the offer. Skipped models don't advance k, while a click takes slot + 1 as the
        // tool's model. Slots and models therefore agree only as long as needed levels don't fall
        // from one model to the next.
        if (level < model.needed_level - 1 || k >= page.slots.size() || config >= page.configs.size())
            continue;
        sShopSlot& slot = page.slots[k];
        prepareSlot(slot, page.configs[config]);
        if (level < model.needed_level)
        {
            // One level away: the slot is kept for it, empty.
            slot.picture->disable();
            setSlotShown(slot, false);
        }
        else
        {
            slot.level_text->hide();
            slot.stars_text->hide();
            // Hotbeds leave the price text out of the greying, and reasonFor() is told they are
            // placed objects, so a farm at its limit gets the "full" text instead of the "owned"
            // one.
            const bool with_price = index != HotbedPage;
            setOfferEnabled(slot, model.cost <= money && model.allowed, with_price,
                            reasonFor(model.cost, model.allowed, index == HotbedPage));
            // An owned model is never above the best one, so it is not allowed and its card is
            // already greyed. Its price stays hidden as prepareSlot() left it. Hotbeds keep the
            // default of -1 and always show a price.
            if (model.owned >= 0)
            {
                // The farm has it: the card says so rather than offer it for a price, and nothing is new.
                slot.owned_text->setText(model.owned == 0 ? m_owned_card_text : m_better_owned_card_text);
                slot.owned_text->show();
                slot.new_pic->hide();
            }
            else
            {
                slot.price_text->setText(std::to_wstring(model.cost));
                slot.price_text->show();
                slot.new_pic->setVisible(state.m_new_marks[model.mark] != 0);
            }
        }
        ++k;
    }
    hideSlotsFrom(page, k);
}

// Fills at most one card. Sprinklers are on offer only while the water source limit equals exactly
// kSprinkleWaterLevel; at any other value the page is hidden completely.
void cInstrumentMarket::fillSprinklePage()
{
    cGame& game = *cGame::getInstance();
    sGameState& state = *sGameState::instance();
    sToolShopPage& page = m_pages[SprinklePage];
    std::size_t k = 0;
    const bool offered = state.m_upgrade_limits[sGameState::kWaterSourceLimit].second == kSprinkleWaterLevel;
    if (offered && !page.slots.empty() && !page.configs.empty())
    {
        sShopSlot& slot = page.slots[0];
        prepareSlot(slot, page.configs[0]);
        slot.level_text->hide();
        const sSprinkleInfo& row = game.getSprinkleInfo();
        slot.price_text->setText(std::to_wstring(row.cost));
        slot.price_text->show();
        // Room is counted against the maximum in the sprinkler table, so the card greys with the
        // "full" text once the count reaches it.
        const bool room = state.m_sprinkle_count < row.max_count;
        setOfferEnabled(slot, row.cost <= state.getMoney() && room, false, reasonFor(row.cost, room, true));
        slot.new_pic->setVisible(state.m_new_marks[sGameState::kMarkSprinkle] != 0);
        k = 1;
    }
    hideSlotsFrom(page, k);
}

// Recomputes all cards from the current money, level and possessions. It runs on opening, so
// anything that changes these during a visit would need to call it again.
void cInstrumentMarket::refresh()
{
    if (!cGame::getInstance())
        return;
    fillModelPage(ScythePage);
    fillModelPage(SpadePage);
    fillSprinklePage();
    fillModelPage(HotbedPage);
    // No fill method serves page 4, so any cards the layout gives it are kept hidden.
    hideSlotsFrom(m_pages[4], 0);
}

// ---- buying -------------------------------------------------------------------------------------------

bool cInstrumentMarket::isLessonDone()
{
    // Without the tutorial there is no lesson to wait for.
    return !enabledTutorial() || cTutorialManager::isStepDone(kToolShopLesson);
}

// Creates the new tool, takes the money and puts the tool in the old one's role: its spot, the
// farmer's hands and queued tasks. It expects a model that the page offers as buyable, as the cost
// is not compared with the money here.
void cInstrumentMarket::buyTool(std::int32_t kind, int model)
{
    cGame& game = *cGame::getInstance();
    sGameState& state = *sGameState::instance();
    cFarm* farm = cFarm::getInstance();
    const bool scythe = kind == sPlacedObject::kScythe;
    sPlacedObject* best = scythe ? state.findBestScythe() : state.findBestSpade();
    // Copied before the new record is created, because the steps after it still need to know which
    // tool was the best until now.
    const std::int32_t old_uid = best ? best->uid : -1;
    const int old_model = best ? best->model : -1;
    cActionArea* old_view = farm && best ? farm->findArea(old_uid) : nullptr;
    // A farm without its tool (a repaired save) gets the new one at the new-game spot.
    const Vector2 spot = old_view ? old_view->getPosition()
                         : best   ? best->position
                                  : (scythe ? sGameState::kStartScythePlace : sGameState::kStartSpadePlace);

    sPlacedObject record = scythe ? game.makeScytheRecord(model, spot, sPlacedObject::kLying, true)
                                  : game.makeSpadeRecord(model, spot, sPlacedObject::kLying, true);
    const std::int32_t new_uid = farm ? farm->createObject(record, false) : -1;
    checkFarmFullyEquipped();
    const std::int32_t cost = scythe ? game.getScytheInfo(model).cost : game.getSpadeInfo(model).cost;
    state.setMoney(state.getMoney() - cost, true);
    cActionArea* new_view = farm ? farm->findArea(new_uid) : nullptr;
    // A dynamic_cast of null gives null, so the test on new_tool also covers a missing farm or
    // view.
    auto* new_tool = dynamic_cast<cInstrument*>(new_view);
    if (new_tool)
        new_tool->playPurchaseSound();

    if (old_model > model)
    {
        // A better tool is kept; the new one waits out of sight.
        if (new_view)
        {
            new_view->hideWithTip();
            new_view->disable();
        }
        return;
    }
    // The old tool's view is only hidden and disabled; its record stays on the farm. A used-up
    // scythe is the exception, handled further down.
    if (old_view)
    {
        old_view->hideWithTip();
        old_view->disable();
    }
    // Only a tool in the farmer's hands needs a swap; otherwise the new one just lies at the old
    // one's spot. The test for -1 keeps a farm that had no old tool from matching a carried value
    // of -1.
    if (old_uid != -1 && state.m_carried_object == old_uid)
    {
        const std::int32_t mode = state.m_person_mode;
        const bool at_work = scythe ? (mode >= kFirstMowMode && mode <= kLastMowMode) : (mode >= 0 && mode <= kLastDigMode);
        // In the middle of digging or mowing the carried tool must not change, so the new one is
        // only noted as the next object. The modes tested depend on the kind: 0 to 2 for a spade,
        // 3 to 6 for a scythe.
        if (at_work)
            state.m_next_object = new_uid;
        else
        {
            state.m_carried_object = new_uid;
            // Scythe model 2 becomes job 7 and spade model 2 becomes job 4. The carried object and
            // the job are set before the animation is refreshed, so it starts from the new tool.
            state.m_job_kind = model + (scythe ? kScytheJobBase : kSpadeJobBase);
            cPerson* farmer = cPerson::getInstance();
            if (farmer)
                farmer->refreshAnimation(false);
            if (scythe)
            {
                // The load moves to the new scythe; the old one may be used up.
                sPlacedObject* old_record = state.findObjectOrNull(old_uid);
                sPlacedObject* new_record = state.findObjectOrNull(new_uid);
                if (old_record && new_record)
                {
                    std::int32_t load = 0;
                    // Moves each crop over and clears it in the old record, so nothing is counted
                    // twice. With 3 and 2 units in the old scythe and an empty new one, load ends
                    // at 5, which the sign shows against the new capacity.
                    for (std::size_t crop = 0; crop < new_record->harvest.size(); ++crop)
                    {
                        new_record->harvest[crop] += old_record->harvest[crop];
                        old_record->harvest[crop] = 0;
                        load += new_record->harvest[crop];
                    }
                    if (new_tool)
                        new_tool->refreshLook();
                    if (farmer)
                        farmer->showLoadSign(load != 0, load, new_record->capacity);
                    // Comes after the load has moved, since removing the old scythe takes its
                    // record with it. Model 0 is never removed here, even with no uses left.
                    if (farm && old_record->model != 0 && old_record->uses_left == 0)
                    {
                        farm->removeObject(old_uid);
                        farm->playInstrumentBrokenSound();
                    }
                }
            }
        }
    }
    if (old_view && new_view)
        state.retargetTasks(old_view, new_view);
}

// Creates a sprinkler or hotbed at the cursor in the newly bought state. Unlike buyTool() it takes
// no money: the record goes out with paid at 0 and both anchors at -1, attached to nothing.
void cInstrumentMarket::buyPlacedObject(std::int32_t kind, int model)
{
    cGame& game = *cGame::getInstance();
    cFarm* farm = cFarm::getInstance();
    if (!farm)
        return;
    sPlacedObject record;
    record.uid = -1;
    record.kind = kind;
    record.model = model;
    record.position = shopCursor();
    record.drag_state = sPlacedObject::kNewlyBought;
    record.paid = 0;
    record.sprinkle_anchor = -1;
    record.hotbed_anchor = -1;
    record.expand_timer = 0.0f;
    // The lifetime comes from the sprinkler table or, for a hotbed, from its model's crash time.
    record.life_timer =
        kind == sPlacedObject::kSprinkle ? game.getSprinkleInfo().lifetime : game.getHotbedInfo(model).crash_time;
    farm->createObject(record, false);
}

// Ignores clicks while the panel slides, so a second click after close() has started the slide out
// doesn't buy again.
void cInstrumentMarket::onItemClick(Engine::cButtonPrototype* substrate)
{
    cInstrumentMarket* self = getInstance();
    if (!self || !substrate || self->isMoving() || !cGame::getInstance())
        return;
    // Until the lesson's bubble is read on, a card only says so where it was pressed.
    if (!isLessonDone())
    {
        refuseWhileBubbleShows(self, *substrate);
        return;
    }
    // Number 102 is page 1, slot 2, which on a tool page means model 3. Hotbeds use the slot
    // itself as the model, so slot 0 is model 0, the one fillModelPage() priced.
    const int id = getItemId(*substrate);
    const int page = id / 100;
    const int slot = id % 100;
    playSceneSound(self->m_buy_sound);
    switch (page)
    {
    case ScythePage:
        self->buyTool(sPlacedObject::kScythe, slot + 1);
        break;
    case SpadePage:
        self->buyTool(sPlacedObject::kSpade, slot + 1);
        break;
    case SprinklePage:
        self->buyPlacedObject(sPlacedObject::kSprinkle, 0);
        break;
    case HotbedPage:
        self->buyPlacedObject(sPlacedObject::kHotbed, slot);
        break;
    default:
        return;
    }
    self->close();
}

void cInstrumentMarket::onGreyedItemPress(Engine::cButtonPrototype* substrate)
{
    // Leaves the shop open and answers with the same text as the card's tip, which ends with the
    // reason it is greyed.
    cInstrumentMarket* self = getInstance();
    if (!self || !substrate || self->isMoving())
        return;
    // What the card waits for holds in the lesson too: the bubble's Continue would not make it buyable.
    refuseGreyedCard(*self, *substrate, self->getTipText(getItemId(*substrate)));
}

void cInstrumentMarket::onCancelClick(Engine::cButtonPrototype*)
{
    cInstrumentMarket* self = getInstance();
    if (!self || self->isMoving())
        return;
    if (!isLessonDone())
        return sayTheLessonKeepsTheShop(*self);
    self->close();
}

void cInstrumentMarket::onMousePress(void* shop)
{
    // The shop comes in through the pointer registered by listenToPresses(). A press outside the
    // panel closes it like the cancel button; presses on the panel are left to its own buttons.
    auto* self = static_cast<cInstrumentMarket*>(shop);
    if (self->isMoving() || !self->isEnabled() || isCursorOverPanel(*self))
        return;
    if (!isLessonDone())
        return sayTheLessonKeepsTheShop(*self);
    self->close();
    // A press on the HUD's buttons does what the button says once the shop is gone.
    if (cGameView* hud = cGameView::getInstance())
        hud->takeUpPressAfterPanel();
}

void cInstrumentMarket::onItemHover(Engine::cButtonPrototype* sensor)
{
    cInstrumentMarket* self = getInstance();
    cInstrumentTip* tip = cInstrumentTip::getInstance();
    if (!self || !sensor || !tip)
        return;
    // The text is built anew at each hover, so it follows what the last refresh() stored.
    const int id = getItemId(*sensor);
    tip->showFor(id, sensor->getPosition(), self->getTipText(id));
}

void cInstrumentMarket::onItemUnhover(Engine::cButtonPrototype* sensor)
{
    // Passes the number of the card being left, so the tip is told which card it should stop
    // showing.
    if (cInstrumentTip* tip = cInstrumentTip::getInstance(); tip && sensor)
        tip->hideFor(getItemId(*sensor));
}

// ---- every frame -----------------------------------------------------------------------------------------

void cInstrumentMarket::update()
{
    Engine::cMovableBack::update();
    cTutorialManager* tutorial = enabledTutorial();
    if (tutorial && isVisible() && !isMoving() && tutorial->isStepDue(kToolShopLesson))
    {
        // "Buy them here": the arrow on the first tool on sale, its card with the tool on it, where a
        // click buys it (a slot kept empty for a tool a level away shows nothing to point at).
        const sShopSlot* first = nullptr;
        // Takes the first card with a visible substrate, in page and slot order; the test on first
        // keeps later cards from replacing it. A greyed card counts too.
        for (const sToolShopPage& page : m_pages)
            for (const sShopSlot& slot : page.slots)
                if (!first && slot.substrate->isVisible())
                    first = &slot;
        if (first)
        {
            // Both calls must come before showInfoStep(), as they add to the target that the next
            // step sets. With no card visible the step is still shown, with no target.
            tutorial->countWithNextTarget(first->sensor);
            tutorial->countWithNextTarget(first->picture);
        }
        tutorial->showInfoStep(kToolShopLesson, first ? first->substrate : nullptr, Vector2(), false);
    }
    // The pictures stand still while the panel slides.
    if (isMoving())
        return;
    const float dt = frameTime();
    // Hidden and greyed cards are skipped: only what can be bought turns.
    for (sToolShopPage& page : m_pages)
        for (sShopSlot& slot : page.slots)
            if (slot.substrate->isVisible() && slot.substrate->isClickable())
                stepShopPicture(*slot.picture, *slot.substrate, slot.turn, m_turn, dt);
}
