/*
 * Runs one place of the production area as a view: a plot for sale, an owned empty plot, or a
 * building with its stock widgets. The view holds an index, and the facts live in that place's
 * record in the game state; refresh() turns the record into looks, texts and visible widgets.
 * Buying, loading and unloading write the record first and refresh afterwards, so the screen
 * follows the state. Presses go through one decision in onMouseDown, while the stock buttons feed
 * a shared click streak that sets how many units a click asks for. The tutorial can refuse some of
 * these actions and points its first job step at the load button.
 */
#include "game/economy/cPHouse.h"

#include <algorithm>
#include <cwctype>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/kernel/DXColor.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cProgressFloat.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cTextMoney.h"
#include "engine/ui/cYesNo.h"
#include "game/controls/FilledText.h"
#include "game/controls/LayoutFile.h"
#include "game/controls/cFlyControl.h"
#include "game/effects/RefusalWords.h"
#include "game/simulation/ProductionRecipes.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/economy/StockLoading.h"
#include "game/economy/ProductionLesson.h"
#include "game/economy/ProductionTables.h"
#include "game/economy/WarehouseTransfer.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cProductButton.h"
#include "game/farm/CachedLayout.h"
#include "game/controls/SceneSound.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// Frames of the closed look: for sale now, not yet affordable.
constexpr unsigned kClosedForSale = 0;
constexpr unsigned kClosedTooDear = 1;
// Overlay: drawn as a plain additive quad a little larger than the building.
constexpr unsigned kOverlayRenderType = 9;
// Added once to the width and once to the height, so a building of 200 by 150 gets an overlay of
// 300 by 250.
constexpr float kOverlayMargin = 100.0f;
// The additional picture is put at the view's depth plus 1.0; the extra 0.001 keeps the overlay
// from sharing that depth.
constexpr float kOverlayDepth = 1.001f;
// Turns the layout's degrees into the radians the view takes: 90 becomes 1.57 and 180 becomes
// 3.14.
constexpr float kRoughDegreesToRadians = 3.14f / 180.0f;

bool housePaused()
{
    return isGamePaused();
}

// Showing a shown view runs its show hooks again; only a change is made.
void setHouseViewShown(Engine::cView* view, bool visible)
{
    // A null view is passed over, so callers need not test for one.
    if (view && view->isShown() != visible)
        view->setVisible(visible);
}

// The stock buttons change only when their visibility does, so that a tip that is showing stays.
void setButtonShown(cProductButton* button, bool visible)
{
    if (visible && !button->isShown())
        button->show();
    else if (!visible && button->isShown())
        button->hideWithTip();
}

// Same rule as for the stock buttons: nothing is done unless the visibility changes, and a sensor
// is hidden through hideWithTip instead of a plain hide.
void setSensorShown(cPHouse::TipSensor* sensor, bool visible)
{
    if (visible && !sensor->isShown())
        sensor->show();
    else if (!visible && sensor->isShown())
        sensor->hideWithTip();
}

// Gives the product's name for use inside a sentence. A negative product, such as the -1 that
// stands for a missing recipe input, gives an empty string instead of a table lookup. The lowering
// goes character by character and follows the current C locale.
std::wstring lowerCaseName(std::int32_t product)
{
    std::wstring name = product >= 0 ? productionTables().getName(product) : std::wstring();
    std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return std::towlower(c); });
    return name;
}

// A count of 12 reads "x12".
std::wstring countText(std::int32_t count)
{
    return L"x" + intToWString(count);
}

// Fills one image slot of a building type from its layout node. The angles are read as degrees and
// stored as radians. The Additional child is optional, and has_additional is what showBuilt asks
// before it shows the second picture.
void readLookSlot(const Engine::iXML& node, cPHouse::sLookSlot& slot)
{
    slot.look.load(node);
    parseVector2(slot.size, node.getAttribute(L"Size"));
    parseVector2(slot.offset, node.getAttribute(L"Offset"));
    float yaw = 0.0f;
    float pitch = 0.0f;
    parseFloat(yaw, node.getAttribute(L"yaw"));
    parseFloat(pitch, node.getAttribute(L"pitch"));
    slot.yaw = yaw * kRoughDegreesToRadians;
    slot.pitch = pitch * kRoughDegreesToRadians;
    parseVector3(slot.scale, node.getAttribute(L"scale"));
    Engine::iXML* additional = nullptr;
    if (node.getChild("Additional", additional) && additional)
    {
        slot.additional.load(*additional);
        slot.has_additional = true;
    }
}

// A building the tables know: a type 0 to 17 at one of its levels.
bool houseBuilt(const sProductionPlace& record)
{
    // Levels count from 0 and the highest level is itself valid, hence the <= at the end. The type
    // is tested first, so the tables are asked for a maximum level only with a type in range.
    return record.type >= 0 && record.type < cGameTables::kBuildingTypeCount && record.level >= 0 &&
           record.level <= productionTables().getDepotMaxLevel(record.type);
}

bool hasTwoInputs(const sProductionPlace& record)
{
    // The flag true asks for the second input; -1 means the recipe has none. The type must be a
    // known one, so test houseBuilt first, as setInputsVisible does.
    return getRecipeInput(record.type, true) != -1;
}

} // namespace

// The order here matters: the child widgets are created first because load() writes into them,
// then the layout is read, then the widgets are moved to their anchor, and refresh() comes last
// because it needs the looks, the texts and the positions.
cPHouse::cPHouse(Engine::cView* panel, int place) : cTips<cFieldObject<Engine::cAnimButton>>(panel), m_place(place)
{
    m_overlay = new Engine::cPicture(this);
    m_additional = new Engine::cPicture(this);
    m_level_back = new Engine::cPicture(this);
    m_level_text = new Engine::cTextLine(this);
    m_take_icon = new Engine::cButtonPrototype(this);
    m_given_icon = new Engine::cButtonPrototype(this);
    m_warehouse_qty_tag = new Engine::cTextLine(this);
    m_loaded_qty_tag = new Engine::cTextLine(this);
    m_loaded_float = new Engine::cProgressFloat(this);
    m_loaded_subst = new Engine::cPicture(this);
    m_add_stock_button = new cProductButton(this);
    m_add_depot_button = new cProductButton(this);
    m_process_float = new Engine::cProgressFloat(this);
    m_process_subst = new Engine::cPicture(this);
    m_warehouse_qty_tag00 = new Engine::cTextLine(this);
    m_warehouse_qty_tag01 = new Engine::cTextLine(this);
    m_add_stock_button00 = new cProductButton(this);
    m_take_icon00 = new Engine::cButtonPrototype(this);
    m_take_icon01 = new Engine::cButtonPrototype(this);
    m_cost_text = new Engine::cTextMoney(this);
    m_stars_text = new Engine::cTextMoney(this);
    m_level_req_text = new Engine::cTextLine(this);
    m_fly_proto = new cFlyControl(this);
    m_warehouse_qty_sensor = new TipSensor(this);
    m_loaded_qty_sensor = new TipSensor(this);

    loadCachedLayout(*this, kLayoutFile);
    // Must run once and after the layout: it adds the anchor to each widget's present position, so
    // a second run would shift them all again.
    placeWidgets();
    // This control is only the pattern that flyProduct copies; it stays hidden itself.
    m_fly_proto->hide();
    setHouseViewShown(m_overlay, false);
    // The buttons carry the place's index as a number packed into the pointer, so the value must
    // be cast back and not dereferenced.
    for (cProductButton* button : {m_add_stock_button, m_add_depot_button, m_add_stock_button00})
        button->setUserData(reinterpret_cast<void*>(static_cast<std::intptr_t>(place)));
    // Loading has one button for both recipe kinds. Unloading has two, one for each widget layout,
    // and both lead to the same handler.
    m_add_depot_button->setClickCallback(&cPHouse::onLoadClick);
    m_add_stock_button->setClickCallback(&cPHouse::onUnloadClick);
    m_add_stock_button00->setClickCallback(&cPHouse::onUnloadClick);
    // These parts lie over or beside the building, so a press on one is answered as a press on the
    // building itself.
    for (Engine::cButtonPrototype* part : std::initializer_list<Engine::cButtonPrototype*>{
             m_warehouse_qty_sensor, m_loaded_qty_sensor, m_take_icon, m_given_icon, m_take_icon00,
             m_take_icon01})
        part->setClickCallback(&cPHouse::onPanelPartClick);
    refresh();
}

cPHouse::~cPHouse()
{
    // An open question holds a raw pointer to this view as its user data, so it has to go together
    // with the view. With no question held, the delete gets null and does nothing.
    delete m_buy_question.get();
    releaseSceneSound(m_job_done_sound);
    releaseSceneSound(m_click_building_sound);
    releaseSceneSound(m_destroy_building_sound);
    m_loaded_flag = false;
}

void cPHouse::load(const Engine::iXML& node)
{
    // The base goes first because the overlay below is measured from the size, position and depth
    // it loads.
    cTips<cFieldObject<Engine::cAnimButton>>::load(node);
    parseFloat(m_click_timer_length, node.getAttribute(L"click_timer"));
    loadGivenTexts(node, {{L"BuildConfirmMessage", &m_build_confirm_message},
                          {L"GetAccessMessage", &m_get_access_message},
                          {L"BuildingPlaceString", &m_building_place_string},
                          {L"PlacePriceString", &m_place_price_string},
                          {L"PlaceLevelString", &m_place_level_string},
                          {L"PlaceLevelSign", &m_place_level_sign},
                          {L"BuildingLevelSign", &m_building_level_sign},
                          {L"ShortTipText", &m_short_tip_text}});

    Engine::iXML* overlay = nullptr;
    if (node.getChild("Overlay", overlay) && overlay)
    {
        m_overlay->load(*overlay);
        // The starting colour is a dark grey, 32 of 255 or about 0.125 in each channel, which the
        // layout's OverlayColor can replace.
        DXColor colour(32.0f / 255.0f, 32.0f / 255.0f, 32.0f / 255.0f, 1.0f);
        parseDXColor(colour, overlay->getAttribute(L"OverlayColor"));
        m_overlay->setColor(colour);
        m_overlay->setRenderType(kOverlayRenderType);
        m_overlay->setSize(getSize() + Vector2(kOverlayMargin, kOverlayMargin));
        m_overlay->setPosition(getPosition());
        m_overlay->setDeep(getDeep() + kOverlayDepth);
    }

    Engine::loadChild(node, "FlyProto", *m_fly_proto);
    Engine::loadChild(node, "Additional", *m_additional);
    Engine::loadChild(node, "TakeIcon", *m_take_icon);
    Engine::loadChild(node, "GivenIcon", *m_given_icon);
    Engine::loadChild(node, "WarehouseQtyTag", *m_warehouse_qty_tag);
    Engine::loadChild(node, "LoadedQtyTag", *m_loaded_qty_tag);
    Engine::loadChild(node, "LoadedFloat", *m_loaded_float);
    Engine::loadChild(node, "AddStockButton", *m_add_stock_button);
    Engine::loadChild(node, "AddDepotButton", *m_add_depot_button);
    Engine::loadChild(node, "LoadedSubst", *m_loaded_subst);
    Engine::loadChild(node, "ProcessFloat", *m_process_float);
    Engine::loadChild(node, "ProcessSubst", *m_process_subst);
    Engine::loadChild(node, "WarehouseQtyTag00", *m_warehouse_qty_tag00);
    Engine::loadChild(node, "WarehouseQtyTag01", *m_warehouse_qty_tag01);
    Engine::loadChild(node, "AddStockButton00", *m_add_stock_button00);
    Engine::loadChild(node, "TakeIcon00", *m_take_icon00);
    Engine::loadChild(node, "TakeIcon01", *m_take_icon01);
    Engine::loadChild(node, "LevelBack", *m_level_back);
    Engine::loadChild(node, "LevelText", *m_level_text);
    Engine::loadChild(node, "StarsText", *m_stars_text);
    Engine::loadChild(node, "CostText", *m_cost_text);
    Engine::loadChild(node, "LevelReqText", *m_level_req_text);
    Engine::loadChild(node, "WarehouseQtySensor", *m_warehouse_qty_sensor);
    Engine::loadChild(node, "LoadedQtySensor", *m_loaded_qty_sensor);
    loadLooks(node);

    // The sounds held from an earlier load are released before the pointers are overwritten; on
    // the first load there is nothing to give back yet.
    releaseSceneSound(m_job_done_sound);
    releaseSceneSound(m_click_building_sound);
    releaseSceneSound(m_destroy_building_sound);
    m_job_done_sound = loadSceneSound(node.getAttribute(L"JobDoneSound"), kLayoutFile);
    m_click_building_sound = loadSceneSound(node.getAttribute(L"ClickBuildingSound"), kLayoutFile);
    m_destroy_building_sound = loadSceneSound(node.getAttribute(L"DestroyBuildingSound"), kLayoutFile);
}

// Fills the table of looks by position, not by name: the first child of DepotList is building type
// 0, the second type 1, and within a type the children of Ups are slots 0, 1 and 2. Reordering the
// layout therefore changes which building gets which image.
void cPHouse::loadLooks(const Engine::iXML& node)
{
    Engine::iXML* list = nullptr;
    if (node.getChild("DepotList", list) && list)
    {
        // The smaller of the two counts is used, so surplus entries in the layout are ignored and
        // a short list leaves the remaining types with their default looks.
        const std::size_t types = std::min(list->getChildCount(), m_looks.size());
        for (std::size_t type = 0; type < types; ++type)
        {
            Engine::iXML* entry = nullptr;
            Engine::iXML* ups = nullptr;
            // An entry without Ups is skipped but still uses up its type number, so the entries
            // after it keep their own types.
            if (!list->getChildAt(type, entry) || !entry || !entry->getChild("Ups", ups) || !ups)
                continue;
            const std::size_t slots = std::min<std::size_t>(ups->getChildCount(), kSlotCount);
            for (std::size_t slot = 0; slot < slots; ++slot)
            {
                Engine::iXML* slot_node = nullptr;
                if (ups->getChildAt(slot, slot_node) && slot_node)
                    readLookSlot(*slot_node, m_looks[type][slot]);
            }
        }
    }
    // The looks of the closed and the open plot are read the same way; an element the layout lacks
    // leaves its look and size as they were.
    for (auto [name, look, size] : {std::tuple{"FieldClose", &m_field_close, &m_field_close_size},
                                    std::tuple{"FieldOpen", &m_field_open, &m_field_open_size}})
    {
        Engine::iXML* element = nullptr;
        if (node.getChild(name, element) && element)
        {
            look->load(*element);
            parseVector2(*size, element->getAttribute(L"Size"));
        }
    }
}

// The widgets hang below the view's foot: each one's loaded position is an offset from that anchor.
// They are the view's children, so they move with it when the area puts it on its place.
void cPHouse::placeWidgets()
{
    // For a view 200 high the anchor lies 200 / 4 + 16 = 66 below its position. A widget loaded at
    // (10, 5) then stands 10 to the right of that anchor and 5 below it.
    const Vector2 anchor = getPosition() + Vector2(0.0f, getSize().y / 4.0f + 16.0f);
    // The additional picture is the building's second layer, so it takes the view's own position
    // and not the anchor.
    m_additional->setPosition(getPosition());
    for (Engine::cControl* widget :
         std::initializer_list<Engine::cControl*>{m_level_back, m_level_text, m_take_icon, m_given_icon,
                                                  m_warehouse_qty_tag, m_loaded_qty_tag, m_loaded_float,
                                                  m_loaded_subst, m_add_stock_button, m_add_depot_button,
                                                  m_process_float, m_process_subst, m_warehouse_qty_tag00,
                                                  m_warehouse_qty_tag01, m_add_stock_button00, m_take_icon00,
                                                  m_take_icon01, m_cost_text, m_stars_text, m_level_req_text,
                                                  m_fly_proto, m_warehouse_qty_sensor, m_loaded_qty_sensor})
        widget->setPosition(anchor + widget->getPosition());
}

// Gives a reference into the game state, not a copy, so whatever a caller writes is at once the
// place's state. The game state must exist and m_place must be a valid index, since neither is
// checked here.
sProductionPlace& cPHouse::getRecord() const
{
    return sGameState::instance()->m_places[static_cast<std::size_t>(m_place)];
}

const cPHouse::sLookSlot& cPHouse::getLookSlot(int type, int slot) const
{
    // A level's image outside the three slots shows the nearest slot.
    const std::size_t row = static_cast<std::size_t>(std::clamp(type, 0, static_cast<int>(m_looks.size()) - 1));
    // Both indices are clamped, so a row and a slot are found for whatever is passed: type -1
    // reads row 0, and with three slots image 5 reads slot 2.
    return m_looks[row][static_cast<std::size_t>(std::clamp(slot, 0, kSlotCount - 1))];
}

// ---- showing the place ------------------------------------------------------------------------------

void cPHouse::refresh()
{
    // The offer is refreshed before the look because showBuilt hides the cost text: on a built
    // place that is not owned, the price that refreshPurchaseOffer has just shown must give way.
    const sProductionPlace& record = getRecord();
    setInputsVisible(record.state == sProductionPlace::kPlayersPlace);
    refreshPurchaseOffer();
    if (houseBuilt(record))
        showBuilt(record);
    else
        showEmpty(record);
    refreshProcessGauge();
}

// Goes through the guarded helper, so the many refreshes of a view already on screen do not run
// its show hooks again.
void cPHouse::showOnce()
{
    setHouseViewShown(this, true);
}

// The look is assigned only when it differs from the present one, since refresh() runs on each
// enter and leave of an owned place. The size is kept beside the look and not inside it, so it is
// set in either case.
void cPHouse::showLook(const Engine::cState& look, const Vector2& size)
{
    if (look.isDifferent(*this))
    {
        assign(look);
        invalidate(true);
    }
    setSize(size);
}

// Picks among four outcomes, in this order: a preview while a building is carried over the place,
// the open plot when owned, hidden when the place is still too many levels away, and the closed
// plot when it is or will soon be for sale.
void cPHouse::showEmpty(const sProductionPlace& record)
{
    setHouseViewShown(m_additional, false);
    setHouseViewShown(m_level_back, false);
    setHouseViewShown(m_level_text, false);
    // An empty place stands on its place, whatever offset the building it held had.
    if (getPosition() != record.position)
        setPosition(record.position);
    // A building may have turned, tilted or scaled the view through its look slot, so these go
    // back to neutral.
    setYaw(0.0f);
    setPitch(0.0f);
    setScale(Vector3(1.0f, 1.0f, 1.0f));

    const cManufacture* area = cManufacture::getInstance();
    const int carried = area ? area->getCarriedBuilding() : -1;
    const bool owned = record.state == sProductionPlace::kPlayersPlace;
    // Without a production area the carried building counts as -1, and this branch is passed over.
    if (carried >= 0 && hitTest(cursor()))
    {
        // The carried building previews on an owned place; over another place nothing changes.
        if (owned)
        {
            // Slot 0 is used for the preview, the first image of the carried type.
            const sLookSlot& slot = getLookSlot(carried, 0);
            showLook(slot.look, slot.size);
            showOnce();
        }
        return;
    }
    if (owned)
    {
        showLook(m_field_open, m_field_open_size);
        if (carried < 0)
            setFrame(0);
        showOnce();
        return;
    }
    const sUpgradeCost& offer = productionTables().getManufacturePlaceBuyInfo(m_place);
    // A place one level ahead is still shown, one further ahead is not. At production level 3, an
    // offer for level 4 gives 4 < 4, so the plot appears and refreshPurchaseOffer puts the level
    // sign on it; an offer for level 5 gives 4 < 5 and hides it.
    if (sGameState::instance()->getManufactureLevel() + 1 < offer.level)
    {
        hideWithTip();
        return;
    }
    showLook(m_field_close, m_field_close_size);
    // The frame is left alone while a building is carried, so the closed look changes with money
    // and level only when the hands are empty.
    if (carried < 0)
        setFrame(canBuyPlace() ? kClosedForSale : kClosedTooDear);
    showOnce();
}

void cPHouse::showBuilt(const sProductionPlace& record)
{
    setHouseViewShown(m_level_back, true);
    setHouseViewShown(m_level_text, true);
    // Written out as a level on its own plate: a figure on a round yellow badge read as a coin.
    m_level_text->setText(fillNumbers(m_building_level_sign, {{L"{level}", record.level + 1}}));

    // The tables turn the level into an image number, so the look is tied to that number and not
    // to the level itself.
    const sLookSlot& slot = getLookSlot(record.type, productionTables().getDepotImage(record.type, record.level));
    showLook(slot.look, slot.size);
    setYaw(slot.yaw);
    setPitch(slot.pitch);
    setScale(slot.scale);
    showOnce();
    // The offset is added to the record's position and not to the view's present one; otherwise
    // each refresh would move the building further.
    const Vector2 position = record.position + slot.offset;
    if (getPosition() != position)
        setPosition(position);
    if (slot.has_additional)
    {
        if (slot.additional.isDifferent(*m_additional))
        {
            m_additional->assign(slot.additional);
            m_additional->invalidate(true);
        }
        setHouseViewShown(m_additional, true);
        // The second layer copies the angles, the scale and the animation position of the first,
        // so that the two move as one picture. It lies one depth unit from the building.
        m_additional->setDeep(getDeep() + 1.0f);
        m_additional->setYaw(slot.yaw);
        m_additional->setPitch(slot.pitch);
        m_additional->setScale(slot.scale);
        m_additional->setAnimPosition(getAnimPosition());
    }
    else
        setHouseViewShown(m_additional, false);

    const std::int32_t input1 = getRecipeInput(record.type, false);
    const std::int32_t input2 = getRecipeInput(record.type, true);
    const std::int32_t output = getRecipeOutput(record.type);
    m_loaded_qty_tag->setText(countText(record.loaded));
    m_given_icon->assign(productionTables().getProductIcon(output));
    // The sets of widgets filled here match those setInputsVisible shows: one icon and tag for a
    // single input, the 00 and 01 pairs for two.
    if (input2 == -1)
    {
        m_take_icon->assign(productionTables().getProductIcon(input1));
        m_warehouse_qty_tag->setText(countText(warehouseStock(input1)));
    }
    else
    {
        m_take_icon00->assign(productionTables().getProductIcon(input1));
        m_take_icon01->assign(productionTables().getProductIcon(input2));
        m_warehouse_qty_tag00->setText(countText(warehouseStock(input1)));
        m_warehouse_qty_tag01->setText(countText(warehouseStock(input2)));
    }
    // The gauge counts units against the capacity at this level: 4 loaded of a capacity of 10
    // stands at 4 out of 10.
    m_loaded_float->setMaxValue(static_cast<float>(productionTables().getDepotInfo(record.type, record.level).capacity));
    m_loaded_float->setValue(static_cast<float>(record.loaded));
    setHouseViewShown(m_cost_text, false);
}

// The argument is only a wish: without a building nothing is shown, and the recipe then decides
// which set appears. The two sets exclude each other, so a switch from a one-input building to a
// two-input one hides the first set while showing the second.
void cPHouse::setInputsVisible(bool visible)
{
    const sProductionPlace& record = getRecord();
    const bool built = houseBuilt(record);
    const bool two = built && hasTwoInputs(record);
    const bool one_input = built && visible && !two;
    const bool two_inputs = built && visible && two;
    setHouseViewShown(m_take_icon, one_input);
    setHouseViewShown(m_warehouse_qty_tag, one_input);
    setButtonShown(m_add_stock_button, one_input);
    setHouseViewShown(m_take_icon00, two_inputs);
    setHouseViewShown(m_take_icon01, two_inputs);
    setHouseViewShown(m_warehouse_qty_tag00, two_inputs);
    setHouseViewShown(m_warehouse_qty_tag01, two_inputs);
    setButtonShown(m_add_stock_button00, two_inputs);
    const bool output = built && visible;
    for (Engine::cView* view :
         std::initializer_list<Engine::cView*>{m_given_icon, m_loaded_qty_tag, m_loaded_float, m_loaded_subst})
        setHouseViewShown(view, output);
    setButtonShown(m_add_depot_button, output);
    // One sensor serves both layouts of the warehouse counts, so it shows whenever either set
    // does.
    setSensorShown(m_warehouse_qty_sensor, one_input || two_inputs);
    setSensorShown(m_loaded_qty_sensor, output);
}

// Changes only whether the parts respond, not whether they are visible, and covers both input
// layouts, so the set that is hidden now is in the right state when it appears.
void cPHouse::enableInputs(bool enable)
{
    for (Engine::cView* view : std::initializer_list<Engine::cView*>{m_take_icon, m_given_icon, m_add_stock_button,
                                                                    m_add_depot_button, m_add_stock_button00,
                                                                    m_take_icon00, m_take_icon01})
    {
        if (enable)
            view->enable();
        else
            view->disable();
    }
}

void cPHouse::refreshPurchaseOffer()
{
    const sProductionPlace& record = getRecord();
    m_stars_text->hide(); // the places carry no star price
    if (record.state == sProductionPlace::kPlayersPlace)
    {
        setHouseViewShown(m_cost_text, false);
        setHouseViewShown(m_level_req_text, false);
        return;
    }
    // Three bands follow for a place not yet owned. At production level 3, an offer for level 4
    // shows the level sign, an offer for level 3 or lower shows the price, and an offer for level
    // 5 or higher shows neither, as showEmpty hides that plot.
    const sUpgradeCost& offer = productionTables().getManufacturePlaceBuyInfo(m_place);
    const std::int32_t level = sGameState::instance()->getManufactureLevel();
    if (offer.level == level + 1)
    {
        setHouseViewShown(m_cost_text, false);
        setHouseViewShown(m_level_req_text, true);
        m_level_req_text->setText(fillNumbers(m_place_level_sign, {{L"{level}", offer.level}}));
    }
    else if (level >= offer.level)
    {
        setHouseViewShown(m_level_req_text, false);
        setHouseViewShown(m_cost_text, true);
        m_cost_text->setText(intToWString(offer.cost));
        // The price is enabled only when a purchase could go through at once: enough coins and the
        // game not paused.
        if (sGameState::instance()->getMoney() >= offer.cost && !housePaused())
            m_cost_text->enable();
        else
            m_cost_text->disable();
    }
    else
    {
        setHouseViewShown(m_cost_text, false);
        setHouseViewShown(m_level_req_text, false);
    }
}

// The gauge appears only while units are loaded in a known building. When it is hidden its old
// value is left in it, and the next working refresh writes the record's progress before showing
// it.
void cPHouse::refreshProcessGauge()
{
    const sProductionPlace& record = getRecord();
    const bool working = record.loaded != 0 && houseBuilt(record);
    if (working)
        m_process_float->setValue(record.progress);
    setHouseViewShown(m_process_float, working);
    setHouseViewShown(m_process_subst, working);
}

// Both layers are set back together, as one alone would leave the pictures out of step.
void cPHouse::restartAnimation()
{
    setAnimPosition(0.0f);
    m_additional->setAnimPosition(0.0f);
}

// The same time step goes to both layers, for the same reason.
void cPHouse::advanceWorkAnimation(float dt)
{
    advanceAnimation(dt);
    m_additional->advanceAnimation(dt);
}

// Both limits are inclusive: a place for 500 coins can be bought with exactly 500. Ownership is
// not looked at, so callers rule out an owned place first.
bool cPHouse::canBuyPlace() const
{
    const sUpgradeCost& offer = productionTables().getManufacturePlaceBuyInfo(m_place);
    const sGameState& state = *sGameState::instance();
    return state.getManufactureLevel() >= offer.level && state.getMoney() >= offer.cost;
}

void cPHouse::refuseBuyingPlace() const
{
    const sUpgradeCost& offer = productionTables().getManufacturePlaceBuyInfo(m_place);
    const sGameState& state = *sGameState::instance();
    // When level and money are both lacking the level is named, since coins alone would not open
    // the place.
    cManufacture::refuseClick(state.getManufactureLevel() < offer.level
                                  ? L"Opens at production level " + std::to_wstring(offer.level)
                                  : L"You need " + std::to_wstring(offer.cost) + L" coins",
                              wordsPointOver(*this));
}

// ---- light ----------------------------------------------------------------------------------------

void cPHouse::highlight()
{
    setHouseViewShown(m_overlay, true);
    // The flag is added to the render type the look brought along, and the second layer takes the
    // whole result, so building and addition light up alike.
    setRenderType(getRenderType() | kHighlightFlag);
    m_additional->setRenderType(getRenderType());
}

void cPHouse::unhighlight()
{
    // Only the highlight bit is cleared; the rest of the render type stays as the look set it.
    setRenderType(getRenderType() & ~kHighlightFlag);
    m_additional->setRenderType(getRenderType());
    setHouseViewShown(m_overlay, false);
}

// The selected place stays lit in whatever button state and even during a pause. Otherwise
// hovering lights an owned or affordable place while the game runs; pressing lights an owned one
// even when paused, but one for sale only when it can be bought and the game runs.
bool cPHouse::wantsHighlight(int state) const
{
    const cManufacture* area = cManufacture::getInstance();
    if (area && area->getSelectedPlace() == m_place)
        return true;
    const bool owned = getRecord().state == sProductionPlace::kPlayersPlace;
    if (state == StateHover)
        return !housePaused() && (owned || canBuyPlace());
    if (state == StatePressed)
        return owned || (canBuyPlace() && !housePaused());
    return false;
}

void cPHouse::applyState(int state)
{
    if (wantsHighlight(state))
        highlight();
    else
        unhighlight();
}

// ---- the cursor -----------------------------------------------------------------------------------

void cPHouse::onEnable()
{
    // The base handler may lead to this view being deleted, so the check is taken before the call
    // and no member is touched afterwards until it says the view is alive. The other mouse
    // handlers and update() do the same.
    const sLifeCheck self = lifeCheck();
    cTips<cFieldObject<Engine::cAnimButton>>::onEnable();
    if (!self.alive())
        return;
    // The cursor can have moved on or off the view while it was disabled, so the hover state is
    // worked out again from where the cursor is now.
    if (hitTest(cursor()))
    {
        if (getState() != StateHover)
            setState(StateHover);
        refresh();
    }
    else if (getState() == StateHover)
        setState(StateNormal);
}

void cPHouse::onMouseEnter()
{
    const sLifeCheck self = lifeCheck();
    cTips<cFieldObject<Engine::cAnimButton>>::onMouseEnter();
    if (!self.alive())
        return;
    const sProductionPlace& record = getRecord();
    if (record.state == sProductionPlace::kPlayersPlace)
    {
        refresh();
        cManufacture* area = cManufacture::getInstance();
        // Over an owned place the carried building is previewed by the plot itself, so the icon
        // that stands for it is hidden; onMouseLeave shows it again.
        if (area && area->getCarriedBuilding() >= 0)
            area->setSelectIconVisible(false);
        if (houseBuilt(record))
            setInputsVisible(true);
    }
    refreshTipTexts();
}

// The first case that fits decides the tip: a building gives its name, an owned plot the place
// text, and a plot for sale the place text and price plus at most one line on what is missing.
void cPHouse::refreshTipTexts()
{
    const sProductionPlace& record = getRecord();
    if (houseBuilt(record))
    {
        setTipTexts({productionTables().getBuildingName(record.type)});
        return;
    }
    if (record.state == sProductionPlace::kPlayersPlace)
    {
        setTipTexts({m_building_place_string});
        return;
    }
    // A place for sale says what it costs, and what it waits for while it cannot be bought.
    const sUpgradeCost& offer = productionTables().getManufacturePlaceBuyInfo(m_place);
    const std::int32_t level = sGameState::instance()->getManufactureLevel();
    std::vector<std::wstring> lines{m_building_place_string, fillNumbers(m_place_price_string, {{L"{price}", offer.cost}})};
    // Level comes before money, in the same order as refuseBuyingPlace, so the tip and the refusal
    // name the same obstacle.
    if (level < offer.level)
        lines.push_back(fillNumbers(m_place_level_string, {{L"{level}", offer.level}}));
    else if (sGameState::instance()->getMoney() < offer.cost)
        lines.push_back(fillNumbers(m_short_tip_text, {{L"{price}", offer.cost}}));
    setTipTexts(lines);
}

void cPHouse::onMouseLeave()
{
    const sLifeCheck self = lifeCheck();
    cTips<cFieldObject<Engine::cAnimButton>>::onMouseLeave();
    if (!self.alive() || getRecord().state != sProductionPlace::kPlayersPlace)
        return;
    // With the cursor gone, showEmpty no longer takes its preview branch and puts the open plot
    // back.
    refresh();
    cManufacture* area = cManufacture::getInstance();
    if (area && area->getCarriedBuilding() >= 0)
        area->setSelectIconVisible(true);
}

// ---- presses --------------------------------------------------------------------------------------

void cPHouse::onMouseDown()
{
    const sLifeCheck self = lifeCheck();
    cTips<cFieldObject<Engine::cAnimButton>>::onMouseDown();
    cManufacture* area = cManufacture::getInstance();
    if (!self.alive() || !area || housePaused())
        return;
    const sProductionPlace& record = getRecord();
    // The order of the tests decides what a press means: a place not owned is bought or refused, a
    // building is chosen, a carried building is put down on an empty owned plot, and only then
    // does the building market open.
    if (record.state != sProductionPlace::kPlayersPlace)
    {
        if (canBuyPlace())
            askToBuy();
        else
            refuseBuyingPlace();
        return;
    }
    if (houseBuilt(record))
        return answerPressOnBuilding(*this);
    if (area->getCarriedBuilding() >= 0)
    {
        area->placeCarriedBuilding(m_place);
        return;
    }
    area->selectPlace(m_place);
    // The lesson's one building is free: no other is bought on a place until the lesson is over.
    if (cManufacture::isLessonBefore(kFreeBuildingStep))
        return cManufacture::refuseDuringLesson(*this);
    area->openBuildingMarket(m_place);
}

// Shared by a press on the building and a press on one of its panel parts. The pressed control is
// passed along so that a refusal can refer to the very thing that was clicked.
void cPHouse::answerPressOnBuilding(const Engine::cControl& pressed)
{
    cManufacture* area = cManufacture::getInstance();
    if (!area || housePaused() || !houseBuilt(getRecord()))
        return;
    // Must be read before selectPlace, after which this place would count as the selected one and
    // each press would look like a repeat.
    const bool newly_chosen = area->getSelectedPlace() != m_place;
    if (newly_chosen)
    {
        area->selectPlace(m_place);
        playClickSound();
    }
    // A chosen building has nothing more to give a press (its work starts from its stock buttons), and
    // in the production lesson choosing one does not do what the bubble asks: the bubble's words say so.
    if (!newly_chosen || cManufacture::isLessonBefore(kFreeBuildingStep))
        refuseWhileBubbleShows(area, pressed);
}

void cPHouse::onPanelPartClick(Engine::cButtonPrototype* part)
{
    // The part knows only its parent; the cast finds the house and ignores a part that hangs under
    // something else.
    if (auto* house = dynamic_cast<cPHouse*>(part->getParent()))
        house->answerPressOnBuilding(*part);
}

void cPHouse::askToBuy()
{
    // The pause lasts as long as the question: both answer handlers lift it, so a new way of
    // closing the dialog has to do so too.
    if (cGame* running = cGame::getInstance())
        running->setPause(true);
    auto* question = new Engine::cYesNo(nullptr);
    // Held so that the destructor can delete an open question and the answer handlers can tell the
    // current question from an old one.
    m_buy_question = sHeldView(question);
    question->setUserData(this);
    // The question names the price the answer yes takes.
    const sUpgradeCost& offer = productionTables().getManufacturePlaceBuyInfo(m_place);
    question->setText(fillNumbers(m_build_confirm_message, {{L"{price}", offer.cost}}));
    question->setYesCallback(&cPHouse::onBuyPlaceYes);
    question->setNoCallback(&cPHouse::onBuyPlaceNo);
    question->show();
    question->enable();
}

// The cast relies on askToBuy putting nothing but a cYesNo into the holder.
Engine::cYesNo* cPHouse::getBuyQuestion() const
{
    return static_cast<Engine::cYesNo*>(m_buy_question.get());
}

void cPHouse::onBuyPlaceYes(Engine::cYesNo* dialog)
{
    auto* house = static_cast<cPHouse*>(dialog->getUserData());
    // The dialog is still running its own callback here, so it is marked for later destruction and
    // not deleted on the spot.
    Engine::cView::destroyLater(dialog);
    if (cGame* running = cGame::getInstance())
        running->setPause(false);
    // Only the question the house currently holds may buy. Since the holder is emptied before the
    // purchase, a second answer from the same dialog ends here and cannot charge twice.
    if (!house || house->m_buy_question.get() != dialog)
        return;
    house->m_buy_question = sHeldView();
    sGameState& state = *sGameState::instance();
    sProductionPlace& record = house->getRecord();
    const sUpgradeCost& offer = productionTables().getManufacturePlaceBuyInfo(house->m_place);
    // The money may have gone while the question was open: a place is never bought on credit.
    if (record.state == sProductionPlace::kPlayersPlace || state.getMoney() < offer.cost)
    {
        // A place that has become owned in the meantime gets just the sound, since the words about
        // level and coins would not fit it.
        if (record.state == sProductionPlace::kPlayersPlace)
            cManufacture::playWrongActionSound();
        else
            house->refuseBuyingPlace();
        house->refresh();
        return;
    }
    // The cost is taken and the place handed over in one go, with no return in between. With 700
    // coins and a cost of 500, 200 remain. The job fields are then reset so that the new place
    // starts with nothing loaded and no progress.
    state.setMoney(state.getMoney() - offer.cost, true);
    record.state = sProductionPlace::kPlayersPlace;
    record.progress = 0.0f;
    record.loaded = 0;
    record.loaded2 = 0;
    record.spare = 0.0f;
    record.price = 0;
    record.spare_byte = 1;
    house->refresh();
}

void cPHouse::onBuyPlaceNo(Engine::cYesNo* dialog)
{
    auto* house = static_cast<cPHouse*>(dialog->getUserData());
    Engine::cView::destroyLater(dialog);
    if (cGame* running = cGame::getInstance())
        running->setPause(false);
    // The holder is emptied only if it still names this dialog, so an old question answered late
    // does not let go of a newer one.
    if (house && house->m_buy_question.get() == dialog)
        house->m_buy_question = sHeldView();
}

// ---- stock buttons --------------------------------------------------------------------------------

int cPHouse::countClick()
{
    // Quick clicks ask for more each time: the first asks for 1, the second for 2, the third for
    // 3, so three clicks ask for 6 units together. Each click restarts the timer, and loading and
    // unloading share the one count.
    ++m_click_count;
    m_click_timer = m_click_timer_length;
    return m_click_count;
}

// Ends the streak once no click has come for the whole timer length. With a length of 0.5 and
// steps of 0.2 the timer goes 0.3, 0.1, then below zero, and the third step resets it. The time
// step must be in the unit of the layout's click_timer.
void cPHouse::runClickTimer(float dt)
{
    if (m_click_timer <= 0.0f)
        return;
    m_click_timer -= dt;
    if (m_click_timer <= 0.0f)
    {
        m_click_timer = 0.0f;
        m_click_count = 0;
        // The flag that loadUnits and unloadUnits raise lasts as long as the streak, unless
        // clearLoadedFlag drops it sooner.
        m_loaded_flag = false;
    }
}

// Drops only the flag; the click count and its timer run on, so the next quick click still asks
// for more.
void cPHouse::clearLoadedFlag()
{
    m_loaded_flag = false;
}

// Visibility is part of the test because the stock button of the layout not in use keeps its
// position while hidden and would otherwise catch the point.
bool cPHouse::hitsProductButtons(const Vector2& point) const
{
    return (m_add_stock_button->isVisible() && m_add_stock_button->hitTest(point)) ||
           (m_add_stock_button00->isVisible() && m_add_stock_button00->hitTest(point)) ||
           (m_add_depot_button->isVisible() && m_add_depot_button->hitTest(point));
}

void cPHouse::flyProduct(int product, const Vector2& from, const Vector2& to)
{
    // A recipe input of -1 ends here, so callers may pass whatever the recipe gave.
    if (product < 0 || product >= cGameTables::kProductCount)
        return;
    auto* flight = new cFlyControl(*m_fly_proto);
    // The flight becomes a child of the house's parent, so it is not bound to the house's own
    // visibility or movement. The house keeps no pointer to it.
    flight->setParent(getParent());
    flight->assign(productionTables().getProductIcon(product));
    flight->show();
    flight->enable();
    flight->flyTo(from, to);
}

void cPHouse::onLoadClick(Engine::cButtonPrototype* button)
{
    if (auto* house = dynamic_cast<cPHouse*>(button->getParent()))
    {
        cManufacture* area = cManufacture::getInstance();
        // The house is selected before its stock moves, and only if it is not selected yet, so a
        // streak of clicks does not select it over and over.
        if (area && area->getSelectedPlace() != house->m_place)
            area->selectPlace(house->m_place);
        house->loadUnits(house->countClick());
    }
}

void cPHouse::onUnloadClick(Engine::cButtonPrototype* button)
{
    auto* house = dynamic_cast<cPHouse*>(button->getParent());
    if (!house)
        return;
    // Refused before the click is counted, so clicks during the lesson do not make a later one ask
    // for more. Loading has no such test, as it is what the lesson's first job asks for.
    if (cManufacture::isLessonBefore(kUnloadLessonStep))
        return cManufacture::refuseDuringLesson(*button);
    const int asked = house->countClick();
    cManufacture* area = cManufacture::getInstance();
    if (area && area->getSelectedPlace() != house->m_place)
        area->selectPlace(house->m_place);
    house->unloadUnits(asked);
}

// Moves units from the warehouse into the building. unitsToLoad settles the amount from the
// request, the capacity and the stocks, and that amount applies to each input: 3 units of a
// two-input recipe take 3 of the first product and 3 of the second.
void cPHouse::loadUnits(int asked)
{
    sProductionPlace& record = getRecord();
    if (!houseBuilt(record))
        return;
    const std::int32_t input1 = getRecipeInput(record.type, false);
    const std::int32_t input2 = getRecipeInput(record.type, true);
    sStockLoad load;
    load.asked = asked;
    load.capacity = productionTables().getDepotInfo(record.type, record.level).capacity;
    load.loaded = record.loaded;
    load.stock1 = warehouseStock(input1);
    load.stock2 = warehouseStock(input2);
    load.two_inputs = input2 != -1;
    // When both inputs are the same product, stock1 and stock2 describe one and the same pile, and
    // each unit takes two from it, so the calculation has to be told.
    load.same_product = input1 == input2;
    const std::int32_t units = unitsToLoad(load);
    if (units <= 0)
    {
        // Said at the button: the building is full, or the warehouse lacks what it takes.
        std::int32_t short_input = load.stock1 < (load.same_product ? 2 : 1) ? input1 : input2;
        // A full building is named first. Otherwise the words name the product that is lacking:
        // the first input if there is none of it, or only one where the recipe takes the same
        // product twice, and the second input in the remaining case.
        cManufacture::refuseClick(load.loaded >= load.capacity
                                      ? m_building_full_words
                                      : fillWord(m_inputs_short_words, L"{product}", lowerCaseName(short_input)),
                                  wordsPointOver(*m_add_depot_button));
        return;
    }
    // The job has started: only a load that moved something answers the lesson.
    if (cManufacture::isTutorialOn())
        cTutorialManager::setStepDone(kFirstJobStep);
    record.loaded += units;
    takeFromWarehouse(input1, units);
    if (load.two_inputs)
    {
        record.loaded2 += units;
        takeFromWarehouse(input2, units);
    }
    // One flight of the first input stands for the whole load, however many units or inputs were
    // moved.
    flyProduct(input1, m_add_stock_button->getPosition(), m_add_depot_button->getPosition());
    m_loaded_flag = true;
    // The warehouse stock shown under other buildings has changed as well, so the refresh is asked
    // of the whole area where there is one, and of this view alone otherwise.
    if (cManufacture* area = cManufacture::getInstance())
        area->refresh();
    else
        refresh();
}

void cPHouse::unloadUnits(int asked)
{
    sProductionPlace& record = getRecord();
    if (!houseBuilt(record))
        return;
    const std::int32_t input1 = getRecipeInput(record.type, false);
    const std::int32_t input2 = getRecipeInput(record.type, true);
    const bool two_inputs = input2 != -1;
    // The free space and the number of inputs go in together because each unit of a two-input
    // recipe gives back two goods: 2 units need room for 4.
    const std::int32_t units =
        unitsToUnload(asked, sGameState::instance()->getFreeWarehouseSpace(), record.loaded, two_inputs);
    if (units > 0)
    {
        record.loaded -= units;
        putIntoWarehouse(input1, units);
        if (two_inputs)
        {
            record.loaded2 -= units;
            putIntoWarehouse(input2, units);
        }
    }
    // An empty building has no job, so its progress goes back to 0; progress left over would
    // otherwise count towards the next load.
    if (record.loaded == 0)
        record.progress = 0.0f;
    if (units > 0)
    {
        flyProduct(input1, m_add_depot_button->getPosition(), m_add_stock_button->getPosition());
        m_loaded_flag = true;
        if (cManufacture* area = cManufacture::getInstance())
            area->refresh();
        else
            refresh();
    }
    // Done after the refresh, so the look that has just been set is the one that starts from its
    // first position.
    if (record.loaded == 0)
        restartAnimation();
    // Nothing was moved, so the record's count is still what it was at the click: 0 means there
    // was nothing to take out, anything else is put down to a lack of room in the warehouse.
    if (units <= 0)
        cManufacture::refuseClick(record.loaded == 0 ? m_nothing_loaded_words : m_warehouse_full_words,
                                  wordsPointOver(*m_add_depot_button));
}

// ---- per frame and sounds -------------------------------------------------------------------------

void cPHouse::update()
{
    const sLifeCheck self = lifeCheck();
    cTips<cFieldObject<Engine::cAnimButton>>::update();
    cTutorialManager* tutorial = cTutorialManager::getInstance();
    // This runs for each house, so the tests narrow it to one: the place the lesson names, after
    // the step of placing a building is done and while the first job is due. loadUnits marks that
    // step done as soon as units have been moved.
    if (!self.alive() || !tutorial || !tutorial->isEnabled() || housePaused() ||
        !cTutorialManager::isStepDone(kPlaceBuildingStep) || ProductionLesson::buildingPlace() != m_place ||
        !tutorial->isStepDue(kFirstJobStep))
        return;
    // The first job starts whichever building the player chose.
    ProductionLesson::stockFirstJob(m_place);
    // The job starts from the load button under the building: an arrow lying on the building, which
    // does nothing when clicked, would seem to name it.
    tutorial->keepNextBubbleClearOf(this);
    // Comes after keepNextBubbleClearOf, which concerns the next bubble to be shown and would be
    // too late once this call has put it up.
    tutorial->showActionStep(kFirstJobStep, m_add_depot_button, Vector2(), false);
}

void cPHouse::playJobDoneSound()
{
    playSceneSound(m_job_done_sound);
}

void cPHouse::playClickSound()
{
    playSceneSound(m_click_building_sound);
}

void cPHouse::playDestroySound()
{
    playSceneSound(m_destroy_building_sound);
}
