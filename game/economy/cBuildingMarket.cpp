/*
 * Runs the building shop: a sliding panel with a card per building type, where the player hovers
 * to see production links and presses to buy. The layout fills places, looks and arrows by type,
 * and the same type number indexes slots, configs and new marks and is the item id on the buttons.
 * refresh() works out every card's state from the game tables and player state; it runs on opening
 * and again once the panel has slid in. Static button callbacks find the shop through
 * getInstance(), and update() drives lesson bubbles, card growth and the delayed highlight.
 */
#include "game/economy/cBuildingMarket.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/devices/iInput.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iStringManager.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cButton.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextMoney.h"
#include "game/controls/FilledText.h"
#include "game/controls/LayoutFile.h"
#include "game/simulation/ProductionRecipes.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/state/sGameState.h"
#include "game/economy/ShopSlots.h"
#include "game/economy/cArrowControl.h"
#include "game/economy/cBuildingTip.h"
#include "game/economy/cManufacture.h"
#include "game/controls/SceneSound.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// The layout gives yaw and pitch in degrees while the previews are turned by values multiplied
// with this: 90 becomes about 1.5708.
constexpr float kShopDegreesToRadians = 3.1415927f / 180.0f;
// A dependency has developed once its product's building level is above this.
constexpr std::int32_t kUndevelopedLevel = 1;



// A missing key is logged and leaves the value as it was, so the caller's current value serves as
// the default.
void readFloat(const Engine::iXML& node, const wchar_t* key, float& value)
{
    const std::wstring& text = node.getAttribute(key);
    if (text.empty())
    {
        Engine::logErrorLine("\"" + std::string(cBuildingMarket::kLayoutFile) + "\": " + wideToUtf8(key) +
                             " is missing; " + std::to_string(value) + " is used.");
        return;
    }
    parseFloat(value, text);
}

// The first level of a type, which the shop sells; a type the tables give no level is not offered.
const sDepotLevelInfo* firstLevel(const cGame& game, int type)
{
    // Levels count from 0, so a maximum level below 0 means there is no row to point at. Callers
    // must test for null before reading the price or the needed level.
    return game.getDepotMaxLevel(type) >= 0 ? &game.getDepotInfo(type, 0) : nullptr;
}

// Without a string manager the result is the argument itself, not a copy. Use it within the same
// expression or copy it, as the callers here do.
const std::wstring& translated(const std::wstring& text)
{
    Engine::iStringManager* strings = Engine::iStringManager::getInstance();
    return strings ? strings->translate(text) : text;
}

} // namespace

// Switches the arrows as a whole. Which pieces of an arrow are in use was settled by its connect()
// when the slots were built.
void sBuildingShopSlot::setArrowsVisible(bool visible)
{
    for (cArrowControl* arrow : arrows)
        arrow->setVisible(visible);
}

// ---- construction -------------------------------------------------------------------------------------

cBuildingMarket::cBuildingMarket(Engine::cView* parent, int target_place)
    : Engine::cMovableBack(parent), m_target_place(target_place)
{
    // Cards and the cancel button are children of the back picture, the one open() and close()
    // slide, so they travel with it.
    Engine::cPicture* back = getBackPicture();
    m_cancel_button = new Engine::cTextAnimButton(back);
    for (sBuildingShopSlot& slot : m_slots)
    {
        slot.preview = new Engine::cAnimButton(back);
        slot.additional_preview = new Engine::cAnimButton(back);
        slot.substrate = new Engine::cAnimButton(back);
        slot.mask_area = new Engine::cButton(back);
        slot.price_text = new Engine::cTextMoney(back);
        slot.text = new Engine::cMultilineText(back);
        // A child of the preview, not of the back picture, so it goes where the preview goes.
        slot.new_pic = new Engine::cPicture(slot.preview);
        slot.border = new Engine::cPicture(back);
        slot.shade = new Engine::cPicture(back);
        slot.stars_text = new Engine::cTextMoney(back);
        slot.note = new Engine::cMultilineText(back);
        slot.note->hide();
    }
    // load() writes straight into the buttons, texts and pictures of the slots, so all of them
    // must have been created by now.
    loadLayoutFile(kLayoutFile, [this](const Engine::iXML& root) { load(root); });
    m_cancel_button->setClickCallback(&cBuildingMarket::onCancelClick);
    for (int type = 0; type < kTypeCount; ++type)
    {
        // The callbacks receive nothing but the button, so the type travels as its item id.
        // Preview and card area carry the same id because either can lead to a purchase or a
        // refusal.
        sBuildingShopSlot& slot = m_slots[std::size_t(type)];
        slot.preview->setClickCallback(&cBuildingMarket::onBuyClick);
        slot.preview->setGreyedPressCallback(&cBuildingMarket::onGreyedCardPress);
        setItemId(*slot.preview, type);
        setItemId(*slot.mask_area, type);
        slot.mask_area->setHoverCallback(&cBuildingMarket::onItemHover);
        slot.mask_area->setUnhoverCallback(&cBuildingMarket::onItemUnhover);
        slot.mask_area->setClickCallback(&cBuildingMarket::onCardAreaClick);
    }
    // The pointer is not kept: the shop reaches the tip through cBuildingTip::getInstance() and
    // tests it for null each time.
    new cBuildingTip(this);
    hide();
    disable();
}

cBuildingMarket::~cBuildingMarket()
{
    // The press listener was registered with this shop's address. Left in place, it would call
    // onMousePress() with a pointer to a destroyed object.
    listenToPresses(false);
    releaseSceneSound(m_buy_sound);
}

// Order matters here: buildSlots() uses both the places and the configs, so it has to come after
// the two lists are read.
void cBuildingMarket::load(const Engine::iXML& node)
{
    Engine::cMovableBack::load(node);
    Engine::loadChild(node, "CancelButton", *m_cancel_button);
    readFloat(node, L"MaxSelectScale", m_max_select_scale);
    readFloat(node, L"ScaleSpeed", m_scale_speed);
    readFloat(node, L"ShowArrowsTimer", m_show_arrows_timer);
    m_demand_string = node.getAttribute(L"DemandString");
    m_demand_divider = node.getAttribute(L"DemandDivider");
    m_short_tip_text = node.getAttribute(L"ShortTipText");
    // An empty or missing key keeps the text the member already has, so the gift wording does not
    // vanish when the layout leaves it out.
    if (const std::wstring free_once = node.getAttribute(L"FreeOnceText"); !free_once.empty())
        m_free_once_text = free_once;
    if (const std::wstring free = node.getAttribute(L"FreeText"); !free.empty())
        m_free_text = free;
    // The handle is about to be overwritten, so the sound held so far is let go first.
    releaseSceneSound(m_buy_sound);
    m_buy_sound = loadSceneSound(node.getAttribute(L"BuySound"), kLayoutFile);

    Engine::iXML* list = nullptr;
    std::vector<Vector2> places;
    readShopPlaces(node.getChild("OfflineItemPlace", list) ? list : nullptr, kTypeCount, kLayoutFile, places);
    // A short list is reported but not fatal: the types beyond it keep the place already in
    // m_places.
    if (places.size() < std::size_t(kTypeCount))
        Engine::logErrorLine("\"" + std::string(kLayoutFile) + "\": OfflineItemPlace gives " +
                             std::to_string(places.size()) + " places for 18 building types; the others stand at no offset.");
    std::copy(places.begin(), places.end(), m_places.begin());

    list = nullptr;
    if (node.getChild("ItemConfig", list) && list)
    {
        // A child's position in the list is its type number, so reordering the layout's entries
        // gives the configs to other buildings. Entries beyond the number of types are ignored.
        const std::size_t count = std::min<std::size_t>(list->getChildCount(), kTypeCount);
        for (std::size_t type = 0; type < count; ++type)
        {
            Engine::iXML* child = nullptr;
            if (list->getChildAt(type, child) && child)
                loadConfig(int(type), *child);
        }
    }
    Engine::iXML* proto = nullptr;
    buildSlots(node.getChild("ItemProto", proto) ? proto : nullptr);
    // open() slides from wherever the back picture stands, so it has to start at the hidden place
    // for the first slide to come in from outside.
    getBackPicture()->setPosition(getHiddenPlace());
    getContentControl()->setPosition(getHiddenPlace());
}

// Arrows are appended to the type's config, so reading the same type twice would list its arrows
// twice. An absent section leaves that part of the config at its defaults.
void cBuildingMarket::loadConfig(int type, const Engine::iXML& node)
{
    sBuildingShopConfig& config = m_configs[std::size_t(type)];
    Engine::iXML* element = nullptr;
    if (node.getChild("Arrows", element) && element)
        for (std::size_t i = 0; i < element->getChildCount(); ++i)
        {
            Engine::iXML* arrow = nullptr;
            if (!element->getChildAt(i, arrow) || !arrow)
                continue;
            // The reference points into the vector and holds only until the next emplace_back, so
            // the entry is filled completely within this pass.
            sBuildingShopArrow& entry = config.arrows.emplace_back();
            parseVector2(entry.from, arrow->getAttribute(L"From"));
            parseVector2(entry.to, arrow->getAttribute(L"To"));
            parseBool(entry.vertical, arrow->getAttribute(L"Vertical"));
        }
    if (node.getChild("State", element) && element)
    {
        config.look.load(*element);
        parseVector2(config.size, element->getAttribute(L"Size"));
        parseVector2(config.offset, element->getAttribute(L"Offset"));
        float degrees = 0.0f;
        config.yaw = parseFloat(degrees, element->getAttribute(L"yaw")) * kShopDegreesToRadians;
        // Reset so that the pitch is parsed from a start of zero and not from the yaw just read.
        degrees = 0.0f;
        config.pitch = parseFloat(degrees, element->getAttribute(L"pitch")) * kShopDegreesToRadians;
        parseVector3(config.scale, element->getAttribute(L"scale"));
    }
    if (node.getChild("AdditionalState", element) && element)
    {
        config.additional_look.load(*element);
        // The flag, not the look itself, tells placePreview() and refresh() whether the second
        // picture takes part.
        config.has_additional_look = true;
    }
}

// Every slot loads the same prototype and is then shifted by its type's place. A control at (10,
// 20) in the prototype with a place of (200, 0) ends at (210, 20). The shift adds to the current
// position, so it must follow the prototype's load and happen once per load.
void cBuildingMarket::buildSlots(const Engine::iXML* proto)
{
    for (int type = 0; type < kTypeCount; ++type)
    {
        sBuildingShopSlot& slot = m_slots[std::size_t(type)];
        const Vector2 place = m_places[std::size_t(type)];
        if (proto)
        {
            Engine::loadChild(*proto, "BuyButton", *slot.preview);
            Engine::loadChild(*proto, "BuyAdditionalButton", *slot.additional_preview);
            Engine::loadChild(*proto, "Substrate", *slot.substrate);
            Engine::loadChild(*proto, "BuyMask", *slot.mask_area);
            Engine::loadChild(*proto, "PriceText", *slot.price_text);
            Engine::loadChild(*proto, "StarsText", *slot.stars_text);
            Engine::loadChild(*proto, "Text", *slot.text);
            Engine::loadChild(*proto, "Border", *slot.border);
            Engine::loadChild(*proto, "Mask", *slot.shade);
            Engine::loadChild(*proto, "NewPic", *slot.new_pic);
            Engine::loadChild(*proto, "NoteText", *slot.note);
        }
        // The new mark is left out on purpose of this list: as the preview's child it is placed
        // relative to the preview, and shifting it too would count the place twice.
        for (Engine::cControl* control : std::initializer_list<Engine::cControl*>{
                 slot.preview, slot.additional_preview, slot.substrate, slot.mask_area, slot.text, slot.border,
                 slot.shade, slot.price_text, slot.stars_text, slot.note})
            control->setPosition(control->getPosition() + place);
        // Taken after the shift, so these already include the type's place. placePreview() adds
        // the config's offset to them on each refresh.
        slot.preview_place = slot.preview->getPosition();
        slot.additional_place = slot.additional_preview->getPosition();

        Engine::iXML* arrow_proto = nullptr;
        const bool has_proto = proto && proto->getChild("ArrowProto", arrow_proto) && arrow_proto;
        for (const sBuildingShopArrow& entry : m_configs[std::size_t(type)].arrows)
        {
            // Arrows belong to the shop and not to the back picture, and their end points are used
            // as the layout gives them, without the slot's place.
            auto* arrow = new cArrowControl(this);
            if (has_proto)
                arrow->load(*arrow_proto);
            // Comes after load(), which creates the five pictures that connect() lays out and
            // hides.
            arrow->connect(entry.from, entry.to, entry.vertical);
            slot.arrows.push_back(arrow);
        }
    }
}

// ---- opening and closing --------------------------------------------------------------------------------

void cBuildingMarket::listenToPresses(bool listen)
{
    ::listenToPresses(&cBuildingMarket::onMousePress, this, listen, m_listening);
}

// Both ways into a purchase are switched together, since a press on the card area is passed on to
// the preview's callbacks.
void cBuildingMarket::setBuyEnabled(bool enabled)
{
    for (sBuildingShopSlot& slot : m_slots)
    {
        setEnabled(slot.preview, enabled);
        setEnabled(slot.mask_area, enabled);
    }
}

// Prepares the cards and starts the slide. refresh() may make previews buyable, so the loop that
// disables them has to follow it; otherwise a card could be bought while the panel is still
// moving. onSlidIn() refreshes again to give the cards their real state.
void cBuildingMarket::open()
{
    enable();
    m_hovered_type = -1;
    refresh();
    listenToPresses(true);
    for (sBuildingShopSlot& slot : m_slots)
    {
        slot.preview->setFrame(0);
        slot.additional_preview->setFrame(0);
        slot.animating = false;
        slot.preview->disable();
    }
    slide(SlideIn, getBackPicture()->getPosition(), getWorkPlace());
}

// The common way out for buying, cancelling and pressing beside the panel. Buying is shut off
// before the slide starts, so a second press on a card cannot buy again while the panel leaves.
void cBuildingMarket::close()
{
    listenToPresses(false);
    setBuyEnabled(false);
    // Nothing of the last hover may come back at the next opening.
    clearHighlight();
    // Must follow clearHighlight(), which needs the old index to find the arrows to hide.
    m_hovered_type = -1;
    if (cBuildingTip* tip = cBuildingTip::getInstance())
    {
        tip->hide();
        tip->setAlpha(0.0f);
    }
    slide(SlideOut, getBackPicture()->getPosition(), getHiddenPlace());
}

// The game stays paused from here until onSlidOut(), so both slides and the whole visit fall
// within the pause.
void cBuildingMarket::onSlideInStart()
{
    if (cGame* game = cGame::getInstance())
        game->setPause(true);
    if (cGameView* view = cGameView::getInstance())
        view->refreshScene();
    setBuyEnabled(false);
}

// open() left the previews disabled, and refresh() decides anew which can be bought. It shows and
// hides card areas but does not enable them, so that is done here.
void cBuildingMarket::onSlidIn()
{
    refresh();
    for (sBuildingShopSlot& slot : m_slots)
        slot.mask_area->enable();
}

void cBuildingMarket::onSlidOut()
{
    if (cGame* game = cGame::getInstance())
        game->setPause(false);
    sGameState& state = *sGameState::instance();
    // The new marks are cleared when the panel has gone, not when it opens, so they stay on the
    // cards for the whole visit. The range is the one refresh() reads: kMarkBuildings plus the
    // type.
    std::fill_n(state.m_new_marks.begin() + sGameState::kMarkBuildings, kTypeCount, 0);
    state.m_building_shop_flag = 0;
    if (cGameView* view = cGameView::getInstance())
        view->refreshScene();
    Engine::cMovableBack::onSlidOut();
}

void cBuildingMarket::playBuySound()
{
    playSceneSound(m_buy_sound);
}

// ---- listing -------------------------------------------------------------------------------------------

bool cBuildingMarket::isBlocked(int type)
{
    // A building is blocked while none of the buildings it depends on has developed; a single
    // developed one is enough to free it. No dependencies means not blocked, and no game means
    // blocked. A list holding nothing but invalid types also ends as blocked, because such entries
    // are skipped.
    const cGame* game = cGame::getInstance();
    if (!game)
        return true;
    const sGameState& state = *sGameState::instance();
    const std::vector<int>& dependencies = game->getDepotDepList(type);
    if (dependencies.empty())
        return false;
    for (int dependency : dependencies)
    {
        if (dependency < 0 || dependency >= kTypeCount)
            continue;
        const std::int32_t product = getRecipeOutput(dependency);
        // A dependency with no product, or one beyond the experience table, counts as having 0
        // points.
        const std::int32_t points =
            product >= 0 && std::size_t(product) < state.m_product_experience.size() ? state.m_product_experience[std::size_t(product)] : 0;
        const sExperienceLevel* row = game->findProdBuildingLevel(points);
        // Points without a matching row are taken as level 2. That is above kUndevelopedLevel, so
        // the dependency then counts as developed and frees the building.
        const std::int32_t level = row ? row->number : 2;
        if (level > kUndevelopedLevel)
            return false;
    }
    return true;
}

// A result of 0 has several causes: no game, no first level, a lesson gift or a building that
// costs nothing. Callers that need to tell a gift apart also look at the row's upgrade_cost.
std::int32_t cBuildingMarket::buildingPrice(int type)
{
    const cGame* game = cGame::getInstance();
    if (!game)
        return 0;
    const sDepotLevelInfo* row = firstLevel(*game, type);
    if (!row || isLessonGift())
        return 0;
    return row->upgrade_cost;
}

bool cBuildingMarket::isLessonGift()
{
    // Holds for all types alike until the placing step is done. The price therefore changes the
    // moment that step completes, which is why buyers must read it beforehand.
    return enabledTutorial() && !cTutorialManager::isStepDone(kPlaceBuildingStep);
}

// Resets the preview's scale to the config's, so a card that had grown under the cursor loses that
// growth on a refresh.
void cBuildingMarket::placePreview(int type)
{
    const sBuildingShopConfig& config = m_configs[std::size_t(type)];
    sBuildingShopSlot& slot = m_slots[std::size_t(type)];
    slot.preview->setSize(config.size);
    slot.preview->setYaw(config.yaw);
    slot.preview->setPitch(config.pitch);
    slot.preview->setScale(config.scale);
    // From the slot's own place, so that refreshing again leaves the preview where it is.
    slot.preview->setPosition(slot.preview_place + config.offset);
    if (config.has_additional_look)
    {
        slot.additional_preview->setYaw(config.yaw);
        slot.additional_preview->setPitch(config.pitch);
        slot.additional_preview->setScale(config.scale);
        slot.additional_preview->setPosition(slot.additional_place + config.offset);
    }
}

// Sorts each listed type into one of three states: out of reach and hidden, blocked with a note
// naming its chain, or offered with a price. Each state sets its own controls and the first two
// leave the pass early, so a control added to the card has to be handled in all three.
void cBuildingMarket::refresh()
{
    const cGame* game = cGame::getInstance();
    if (!game)
        return;
    const sGameState& state = *sGameState::instance();
    const std::int32_t level = state.getManufactureLevel();
    for (int type = 0; type < kListedTypeCount; ++type)
    {
        sBuildingShopSlot& slot = m_slots[std::size_t(type)];
        const sBuildingShopConfig& config = m_configs[std::size_t(type)];
        const sDepotLevelInfo* first = firstLevel(*game, type);
        // Without a level the type is out of reach at any manufacture level.
        const std::int32_t needed = first ? first->level : std::numeric_limits<std::int32_t>::max() / 2;
        placePreview(type);
        slot.note->hide();
        if (level < needed - 1)
        {
            slot.price_text->hide();
            slot.stars_text->hide();
        }
        else
        {
            slot.text->setText(game->getBuildingName(type), false);
            slot.text->show();
            // Looks are assigned only when the main one differs, so repeated refreshes do not
            // invalidate pictures that are already right. The additional look follows the same
            // test and has none of its own.
            if (slot.preview->isDifferent(config.look))
            {
                slot.preview->assign(config.look);
                slot.preview->invalidate(true);
                slot.additional_preview->assign(config.additional_look);
                slot.additional_preview->invalidate(true);
                slot.additional_preview->setVisible(config.has_additional_look);
            }
            slot.preview->show();
            slot.substrate->show();
            slot.price_text->hide();
            slot.stars_text->hide();
            slot.mask_area->show();
        }
        // The card area is hidden along with the rest, and the highlight code reads exactly that
        // as the sign that a card is not on the shelf.
        if (level < needed)
        {
            slot.preview->disable();
            slot.substrate->disable();
            for (Engine::cView* control : std::initializer_list<Engine::cView*>{
                     slot.new_pic, slot.price_text, slot.stars_text, slot.preview, slot.mask_area,
                     slot.additional_preview, slot.substrate, slot.text})
                control->hide();
            continue;
        }
        // Puts a card that cannot be bought back to scale 1 and the start of its animation at
        // once, instead of through the gradual shrinking in update(). It overrides the scale
        // placePreview() has just set.
        const auto rest = [&]
        {
            for (Engine::cAnimButton* preview : {slot.preview, slot.additional_preview})
            {
                preview->setScale(Vector3(1.0f, 1.0f, 1.0f));
                preview->setAnimPosition(0.0f);
            }
        };
        // The card area was shown above and stays so: a blocked card still answers hovering and
        // tells its reason when pressed.
        if (isBlocked(type))
        {
            setCardBuyable(*slot.preview, false);
            slot.substrate->disable();
            rest();
            slot.new_pic->hide();
            slot.price_text->hide();
            slot.stars_text->hide();
            // A greyed card without a price would not say why: it names the building its chain waits for.
            slot.note->setText(demandText(type), true);
            slot.note->show();
            continue;
        }
        const std::int32_t price = buildingPrice(type);
        // The lesson's gift reads as one on its card: a bare 0 read as a price.
        const bool gift = price == 0 && first && first->upgrade_cost > 0;
        slot.price_text->setText(gift ? translated(m_free_text) : std::to_wstring(price));
        slot.price_text->show();
        slot.stars_text->hide();
        // Having exactly the price is enough: 300 in hand buys a building for 300.
        const bool affordable = price <= state.getMoney();
        setCardBuyable(*slot.preview, affordable);
        setEnabled(slot.price_text, affordable);
        setEnabled(slot.substrate, affordable);
        if (!affordable)
            rest();
        slot.new_pic->setVisible(state.m_new_marks[sGameState::kMarkBuildings + std::size_t(type)] != 0);
    }
    // Types from kListedTypeCount on have slots but are not sold, so their controls are hidden
    // again at each refresh.
    for (int type = kListedTypeCount; type < kTypeCount; ++type)
    {
        sBuildingShopSlot& slot = m_slots[std::size_t(type)];
        for (Engine::cView* control : std::initializer_list<Engine::cView*>{
                 slot.text, slot.substrate, slot.preview, slot.additional_preview, slot.price_text, slot.stars_text,
                 slot.mask_area, slot.note})
            control->hide();
    }
}

// ---- hovering -------------------------------------------------------------------------------------------

void cBuildingMarket::clearHighlight()
{
    // Arrows are shown for the hovered type alone, so hiding that slot's arrows is sufficient.
    // This must run while m_hovered_type still names the old card.
    if (m_hovered_type >= 0)
        m_slots[std::size_t(m_hovered_type)].setArrowsVisible(false);
    for (int type = 0; type < kListedTypeCount; ++type)
    {
        sBuildingShopSlot& slot = m_slots[std::size_t(type)];
        slot.border->hide();
        // A card on the shelf loses its shade and keeps its name. For one not on the shelf the
        // name is hidden instead, as it has no card to stand on.
        if (slot.mask_area->isShown())
            slot.shade->hide();
        else
            slot.text->hide();
    }
}

void cBuildingMarket::showHighlight(int type)
{
    // Frames the buildings one step away from the hovered one in either direction and shades the
    // other cards. If type 3 depends on 1 and type 5 depends on 3, hovering 3 frames 5, 1 and 3
    // itself. The type must be a valid slot index, which onItemHover() checks before storing it.
    const cGame* game = cGame::getInstance();
    m_slots[std::size_t(type)].setArrowsVisible(true);
    std::vector<int> related;
    for (int other = 0; other < kListedTypeCount; ++other)
    {
        const std::vector<int>& list = game->getDepotDepList(other);
        if (std::find(list.begin(), list.end(), type) != list.end())
            related.push_back(other);
    }
    for (int dependency : game->getDepotDepList(type))
        related.push_back(dependency);
    related.push_back(type);

    // Shades every card on the shelf first; the loop after it lifts the shade from the related
    // ones. The other way round, the related cards would end up shaded too.
    for (int listed = 0; listed < kListedTypeCount; ++listed)
    {
        sBuildingShopSlot& slot = m_slots[std::size_t(listed)];
        if (slot.mask_area->isShown())
        {
            slot.border->hide();
            slot.shade->show();
        }
    }
    for (int other : related)
    {
        // Dependency entries were checked when the tables were read; a slot index must be one still.
        if (other < 0 || other >= kTypeCount)
            continue;
        sBuildingShopSlot& slot = m_slots[std::size_t(other)];
        // Only a card on the shelf is framed: a building not offered yet has no picture nor price there,
        // and its frame would stand as a blank card.
        if (!slot.mask_area->isShown())
            continue;
        slot.border->show();
        slot.text->setText(game->getBuildingName(other), false);
        slot.text->show();
        slot.shade->hide();
    }
    // The tip gives way once the arrows and frames appear.
    if (cBuildingTip* tip = cBuildingTip::getInstance())
        tip->hideFor(type);
}

// Empty unless the manufacture level is reached and the building is blocked, so tipText() can read
// an empty result as no chain to report. It names all valid dependencies, although developing one
// of them would already lift the block.
std::wstring cBuildingMarket::demandText(int type) const
{
    const cGame* game = cGame::getInstance();
    const std::int32_t level = sGameState::instance()->getManufactureLevel();
    const sDepotLevelInfo* row = game ? firstLevel(*game, type) : nullptr;
    if (!row || level < row->level || !isBlocked(type))
        return {};
    std::wstring text = translated(m_demand_string);
    bool first = true;
    for (int dependency : game->getDepotDepList(type))
    {
        if (dependency < 0 || dependency >= kTypeCount)
            continue;
        // The divider depends on a name having been added, not on the loop position, so a skipped
        // entry leaves no stray divider.
        if (!first)
            text += translated(m_demand_divider);
        text += translated(game->getBuildingName(dependency));
        first = false;
    }
    return text;
}

// The name comes first, followed by at most one reason on a new line: the chain it waits for, too
// little money, or the lesson's gift. Each later reason is tried only while none has been found.
std::wstring cBuildingMarket::tipText(int type) const
{
    const cGame* game = cGame::getInstance();
    if (!game || type < 0 || type >= kListedTypeCount)
        return {};
    std::wstring text = translated(game->getBuildingName(type));
    std::wstring reason = demandText(type);
    const std::int32_t price = buildingPrice(type);
    // isBlocked() is asked again because demandText() is also empty when the level is too low. A
    // blocked building below its level would otherwise be explained by its price.
    if (reason.empty() && !isBlocked(type) && price > sGameState::instance()->getMoney())
        reason = fillNumbers(translated(m_short_tip_text), {{L"{price}", price}});
    // The lesson's gift says it is one, and what the building costs after it.
    const sDepotLevelInfo* first = firstLevel(*game, type);
    // The text is filled with the real upgrade_cost, since the price at hand is 0 during the
    // lesson.
    if (reason.empty() && !isBlocked(type) && price == 0 && first && first->upgrade_cost > 0)
        reason = fillNumbers(translated(m_free_once_text), {{L"{price}", first->upgrade_cost}});
    if (!reason.empty())
        text += L"\n" + reason;
    return text;
}

void cBuildingMarket::onItemHover(Engine::cButtonPrototype* area)
{
    cBuildingMarket* self = getInstance();
    if (!self || !area)
        return;
    const int type = getItemId(*area);
    if (type < 0 || type >= kTypeCount)
        return;
    // The countdown restarts only on a change of card. Repeated hover calls for the same card let
    // it run on, and the highlight still appears.
    if (type != self->m_hovered_type)
    {
        self->clearHighlight();
        self->m_hovered_type = type;
        self->m_arrow_timer = self->m_show_arrows_timer;
    }
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    cBuildingTip* tip = cBuildingTip::getInstance();
    // While a lesson step is showing, the tip stays away, but the hovered type and its arrow
    // countdown have been set all the same.
    if (tip && !(tutorial && tutorial->isStepShowing()))
        tip->showFor(type, area->getPosition(), getRecipeInput(type, false), getRecipeInput(type, true), -1,
                     getRecipeOutput(type), self->tipText(type));
}

void cBuildingMarket::onItemUnhover(Engine::cButtonPrototype* area)
{
    cBuildingMarket* self = getInstance();
    if (!self || !area)
        return;
    const int type = getItemId(*area);
    if (cBuildingTip* tip = cBuildingTip::getInstance())
        tip->hideFor(type);
    // The cursor may have entered another card before this one reports leaving. That newer hover
    // must keep its highlight and countdown, so only the current card clears them.
    if (type != self->m_hovered_type)
        return;
    self->clearHighlight();
    self->m_hovered_type = -1;
}

// ---- buying and closing -----------------------------------------------------------------------------------

// A press the lesson holds back says so, unless it lies on the lesson's bubble: that press is the
// bubble's (its Continue), not the control's beneath it.
void cBuildingMarket::refuseUnlessOnBubble(cBuildingMarket& shop, const Engine::cControl& control)
{
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (tutorial && tutorial->isOnShownBubble(shopCursor()))
        return;
    refuseWhileBubbleShows(&shop, control);
}

// Reached from a press on the picture and, through onCardAreaClick(), from one on the rest of the
// card. The shop closes before anything is built, and the lesson's buying step ends whether the
// building is placed at once or carried.
void cBuildingMarket::onBuyClick(Engine::cButtonPrototype* preview)
{
    cBuildingMarket* self = getInstance();
    if (!self || !preview)
        return;
    cTutorialManager* tutorial = enabledTutorial();
    // The lesson explains the shop before anything is bought; without the tutorial there is none.
    if (tutorial && !cTutorialManager::isStepDone(kBuildingShopInfoStep))
    {
        refuseUnlessOnBubble(*self, *preview);
        return;
    }
    const int type = getItemId(*preview);
    self->playBuySound();
    self->close();
    if (tutorial)
        tutorial->closeStep(kBuyBuildingStep);
    cManufacture* manufacture = cManufacture::getInstance();
    if (!manufacture)
        return;
    const int place = self->m_target_place;
    // With no target place the building is handed over to be carried, and this branch neither
    // builds nor takes money.
    if (place == -1)
    {
        manufacture->setCarriedBuilding(type);
        return;
    }
    // The price the card showed, taken before the building counts as placed.
    const std::int32_t price = buildingPrice(type);
    manufacture->buildOnPlace(place, type, 0);
    // The selection is dropped while the money is paid and then set to the place again, so the
    // purchase ends with the new building selected.
    manufacture->selectPlace(-1);
    sGameState& state = *sGameState::instance();
    state.setMoney(state.getMoney() - price, true);
    manufacture->selectPlace(place);
}

void cBuildingMarket::onCardAreaClick(Engine::cButtonPrototype* area)
{
    cBuildingMarket* self = getInstance();
    if (!self || !area || self->isMoving())
        return;
    const int type = getItemId(*area);
    if (type < 0 || type >= kTypeCount)
        return;
    Engine::cAnimButton& preview = *self->m_slots[std::size_t(type)].preview;
    // The building's picture answers a press on itself; around it the card answers as the picture does.
    if (!preview.isVisible() || preview.hitTest(shopCursor()))
        return;
    // A preview that is neither greyed nor enabled does nothing, which covers the time when the
    // cards are switched off.
    if (preview.isGreyed())
        onGreyedCardPress(&preview);
    else if (preview.isEnabled())
        onBuyClick(&preview);
}

void cBuildingMarket::onGreyedCardPress(Engine::cButtonPrototype* preview)
{
    cBuildingMarket* self = getInstance();
    if (!self || !preview || self->isMoving())
        return;
    // Uses the same text as the hover tip, so the press and the tip give the same reason.
    refuseGreyedCard(*self, *preview, self->tipText(getItemId(*preview)));
}

void cBuildingMarket::onCancelClick(Engine::cButtonPrototype*)
{
    cBuildingMarket* self = getInstance();
    if (!self || self->isMoving())
        return;
    // The lesson waits for a building to be bought, and its bubble says so.
    if (enabledTutorial() && cTutorialManager::isStepDone(kOpenBuildingShopStep) &&
        !cTutorialManager::isStepDone(kBuyBuildingStep))
    {
        // Refused only between opening the shop and buying; before or after those two steps the
        // button closes the shop as usual. onMousePress() applies the same condition, so change
        // both together.
        refuseUnlessOnBubble(*self, *self->m_cancel_button);
        return;
    }
    self->close();
}

// Closes the shop on a press beside the panel. The pointer is the shop given at registration in
// listenToPresses(). Presses over the panel are left to its own controls, and those during a slide
// are ignored, so a closing shop is not closed again.
void cBuildingMarket::onMousePress(void* shop)
{
    auto* self = static_cast<cBuildingMarket*>(shop);
    if (self->isMoving() || !self->isEnabled() || isCursorOverPanel(*self))
        return;
    if (enabledTutorial() && cTutorialManager::isStepDone(kOpenBuildingShopStep) &&
        !cTutorialManager::isStepDone(kBuyBuildingStep))
        return sayTheLessonKeepsTheShop(*self);
    self->close();
    // A press on the HUD's buttons does what the button says once the shop is gone.
    if (cGameView* hud = cGameView::getInstance())
        hud->takeUpPressAfterPanel();
}

// ---- every frame -------------------------------------------------------------------------------------------

void cBuildingMarket::countCardWithPreview(cTutorialManager& tutorial) const
{
    // The first card's preview is the lesson's target, and these parts are counted as belonging to
    // it. It applies to the next target, so it must be called before the step is shown.
    const sBuildingShopSlot& slot = m_slots[0];
    for (const Engine::cView* part : {static_cast<const Engine::cView*>(slot.substrate),
                                      static_cast<const Engine::cView*>(slot.additional_preview),
                                      static_cast<const Engine::cView*>(slot.mask_area)})
        tutorial.countWithNextTarget(part);
}

void cBuildingMarket::keepBubbleClearOfOffers(cTutorialManager& tutorial) const
{
    // The lesson asks the player to choose among the offers: their pictures, names and prices stay in
    // sight.
    for (const sBuildingShopSlot& slot : m_slots)
        if (slot.substrate && slot.substrate->isVisible())
        {
            tutorial.keepNextBubbleClearOf(slot.substrate);
            tutorial.keepNextBubbleClearOf(slot.text);
            tutorial.keepNextBubbleClearOf(slot.price_text);
            if (slot.note->isVisible())
                tutorial.keepNextBubbleClearOf(slot.note);
        }
}

// The lesson comes first, then the cards' growth and animation, then the countdown to the
// highlight. All three wait while the panel is moving, so no bubble points at a travelling card
// and the countdown does not run down during a slide.
void cBuildingMarket::update()
{
    Engine::cMovableBack::update();
    cTutorialManager* tutorial = enabledTutorial();
    if (tutorial && isVisible() && !isMoving())
    {
        if (tutorial->isStepDue(kBuildingShopInfoStep))
        {
            keepBubbleClearOfOffers(*tutorial);
            countCardWithPreview(*tutorial);
            // The buildings it speaks of: the arrow on the first card, the one the lesson buys next.
            tutorial->showInfoStep(kBuildingShopInfoStep, m_slots[0].preview, Vector2(), false);
        }
        // The buying step waits for the explanation to be finished, as onBuyClick() refuses
        // purchases until then.
        if (cTutorialManager::isStepDone(kBuildingShopInfoStep) && tutorial->isStepDue(kBuyBuildingStep))
        {
            keepBubbleClearOfOffers(*tutorial);
            countCardWithPreview(*tutorial);
            tutorial->showActionStep(kBuyBuildingStep, m_slots[0].preview, Vector2(), false);
        }
    }
    if (isMoving())
        return;
    const float dt = frameTime();
    for (sBuildingShopSlot& slot : m_slots)
    {
        // Cards that are hidden or cannot be clicked are left as they are; refresh() brings those
        // it greys back to rest itself.
        if (!slot.preview->isVisible() || !slot.preview->isClickable())
            continue;
        const int state = slot.preview->getState();
        const bool held = state == Engine::cButtonPrototype::StateHover || state == Engine::cButtonPrototype::StatePressed;
        // One axis stands for all three, because growth and shrinking set them equal.
        const float scale = slot.preview->getScale().x;
        if (held)
        {
            slot.animating = true;
            // Worked out anew each frame, so a cursor returning midway turns shrinking into
            // growing from the current scale without a jump.
            slot.growing = scale != m_max_select_scale;
            slot.shrinking = false;
        }
        else
        {
            slot.shrinking = scale != 1.0f;
            slot.growing = false;
        }
        if (slot.animating)
        {
            const float length = slot.preview->getAnimLength();
            if (held)
            {
                slot.preview->advanceAnimation(dt);
                slot.additional_preview->advanceAnimation(dt);
            }
            else if (length <= 0.0f)
                // A look without length has no loop to finish.
                slot.animating = false;
            else
            {
                const float position = slot.preview->getAnimPosition();
                // The position within the current loop: with a length of 2 and a position of 5.3
                // it is 1.3. After the cursor leaves, the animation plays on until the next step
                // would reach the end. At 1.95 with a step of 0.1 it stops and both pictures
                // return to the start, so the loop is not cut off midway.
                const float in_loop = position - length * std::floor(position / length);
                if (length <= in_loop + dt)
                {
                    slot.animating = false;
                    slot.preview->setAnimPosition(0.0f);
                    slot.additional_preview->setAnimPosition(0.0f);
                }
                else
                {
                    slot.preview->advanceAnimation(dt);
                    slot.additional_preview->advanceAnimation(dt);
                }
            }
        }
        float next = scale;
        if (slot.shrinking)
        {
            // Clamped so a long frame cannot overshoot: from 1.03 at a speed of 0.5 and a frame of
            // 0.1 the sum gives 0.98, and 1 is used. Growing is held at the maximum in the same
            // way.
            next = std::max(1.0f, scale - m_scale_speed * dt);
            slot.shrinking = next > 1.0f;
        }
        else if (slot.growing)
        {
            next = std::min(m_max_select_scale, scale + m_scale_speed * dt);
            slot.growing = next < m_max_select_scale;
        }
        // Both pictures get the same scale, so the additional one stays in step with the building.
        if (next != scale)
            for (Engine::cAnimButton* preview : {slot.preview, slot.additional_preview})
                preview->setScale(Vector3(next, next, next));
    }

    // Zero means no countdown is running, so the highlight appears once per hover. Starting at 0.5
    // with frames of 0.2 it fires on the third. A ShowArrowsTimer of 0 therefore shows no arrows
    // at all.
    if (m_hovered_type != -1 && m_arrow_timer != 0.0f)
    {
        m_arrow_timer -= dt;
        if (m_arrow_timer <= 0.0f)
        {
            m_arrow_timer = 0.0f;
            showHighlight(m_hovered_type);
        }
    }
}
