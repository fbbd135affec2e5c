/*
 * Shows how far the player has come in three areas and what a level makes available. load fills
 * the ladders, the slots and one flat table of looks; initLadders and refreshProgress bring in
 * rows and points, and do nothing until a cGame exists. Pointing at a row leads through onRowHover
 * to showLevelUnlocks, which has levelUnlocks collect items as look index and count and writes
 * them into the slots with fillSlot. m_pause is held from the end of the fade-in to the end of the
 * fade-out.
 */
#include "game/levels/cExperienceInfo.h"

#include <string>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextLine.h"
#include "game/controls/LayoutFile.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/play/GameViewLinks.h"

namespace
{

// Where each list of unlock looks starts among the 52 looks, and how long it is.
struct sLookList
{
    const char* name;
    std::size_t first;
    std::size_t count;
};
// Together with kSingleLooks these ranges fill the table without gap or overlap: 0 to 37 here, 38
// to 43 there, 44 to 51 here again. The fourth seed entry (i = 3) lands at 18 + 3 = 21. A changed
// length shifts the later ranges and the constants below with it.
constexpr sLookList kLookLists[] = {
    {"DepotStates", 0, 18},  {"SeedStates", 18, 13},     {"ScytheStates", 31, 4},
    {"SpadeStates", 35, 3},  {"WarehouseState", 44, 5}, {"WatersourceState", 49, 3},
};
struct sSingleLook
{
    const char* name;
    std::size_t index;
};
// The names are looked up as they stand among the layout's child elements, so a spelling changed
// here alone leaves its look unloaded.
constexpr sSingleLook kSingleLooks[] = {
    {"CounterUpState", 38}, {"ShelfState", 39},           {"CounterPlaceState", 40},
    {"FieldUpState", 41},   {"ManufacurePlaceState", 42}, {"HotbedState", 43},
};

// These repeat positions from the two tables above and must change with them. For a list the
// constant is its first look, to which levelUnlocks adds a model, kind or row.
constexpr int kCounterUpLook = 38;
constexpr int kCounterPlaceLook = 40;
constexpr int kFieldUpLook = 41;
constexpr int kManufacturePlaceLook = 42;
constexpr int kHotbedLook = 43;
constexpr int kWarehouseLook = 44;
constexpr int kWaterSourceLook = 49;
constexpr int kSpadeLook = 35;
constexpr int kScytheLook = 31;
constexpr int kSeedLook = 18;

void loadLook(cExperienceInfo::sUnlockLook& look, const Engine::iXML& node)
{
    Engine::loadChild(node, "state", look.look);
    parseVector2(look.offset, node.getAttribute(L"Offset"));
    parseVector3(look.scale, node.getAttribute(L"Scale"));
    look.name = node.getAttribute(L"Name");
}

// One counted item for the rows in [first, last] whose level is key; none when no row matches.
template <class Level> void addCounted(std::vector<cExperienceInfo::sUnlockItem>& items, int look, int first,
                                       int last, int key, Level&& level_of)
{
    int count = 0;
    for (int row = first; row <= last; ++row)
        if (level_of(row) == key)
            ++count;
    // A range with last below first adds nothing, as for a warehouse with a single level. level_of
    // runs once per row in rising order, which callers use to note the last match.
    if (count > 0)
        items.push_back({look, count});
}

// The point totals, row counts and ladders of the three areas.
struct sAreaProgress
{
    int points = 0;
    const std::vector<sExperienceLevel>* ladder = nullptr;
};

} // namespace

cExperienceInfo::cExperienceInfo(Engine::cView* parent)
    : Engine::cAlphaBack(parent), m_exit_button(new Engine::cAnimButton(this)),
      m_market_veget(new Engine::cPicture(this)), m_farm_veget(new Engine::cPicture(this)),
      m_manufacture_veget(new Engine::cPicture(this))
{
    for (sLevelLadder& ladder : m_ladders)
        ladder.create(*this);
    for (sUnlockSlot& slot : m_slots)
    {
        slot.picture = new Engine::cPicture(this);
        slot.text = new Engine::cTextLine(this);
        slot.text_name = new Engine::cTextLine(this);
    }
    loadLayoutFile(kFile, [this](const Engine::iXML& root) { load(root); });
    m_exit_button->setClickCallback(&cExperienceInfo::onExitClick);
    // Set after load, so that the window starts transparent whatever the layout gives.
    setAlpha(0.0f);
}

cExperienceInfo::~cExperienceInfo() = default;

void cExperienceInfo::load(const Engine::iXML& node)
{
    Engine::cAlphaBack::load(node);
    Engine::loadChild(node, "ExitButton", *m_exit_button);
    Engine::loadChild(node, "MarketVeget", *m_market_veget);
    Engine::loadChild(node, "FarmVeget", *m_farm_veget);
    Engine::loadChild(node, "ManufactureVeget", *m_manufacture_veget);
    // These indices are the area numbers that initLadders, refreshProgress and levelUnlocks use: 0
    // market, 1 farm, 2 manufacture.
    Engine::loadChild(node, "MarketInfo", m_ladders[0]);
    Engine::loadChild(node, "FarmInfo", m_ladders[1]);
    Engine::loadChild(node, "ManufactureInfo", m_ladders[2]);
    loadSlots(node);
    loadLooks(node);
}

void cExperienceInfo::loadSlots(const Engine::iXML& node)
{
    Engine::iXML* places = nullptr;
    if (!node.getChild("places", places) || !places)
        return;
    for (std::size_t i = 0; i < kSlotCount; ++i)
    {
        Engine::iXML* place = nullptr;
        if (!places->getChildAt(i, place) || !place)
            break;
        sUnlockSlot& slot = m_slots[i];
        Engine::loadChild(*place, "Picture", *slot.picture);
        Engine::loadChild(*place, "Text", *slot.text);
        Engine::loadChild(*place, "TextName", *slot.text_name);
        // The layout's place is kept because fillSlot adds each look's own offset to it; adding to
        // the current position would let offsets pile up from one hover to the next.
        slot.picture_position = slot.picture->getPosition();
        slot.text_position = slot.text->getPosition();
        slot.name_position = slot.text_name->getPosition();
        slot.picture_scale = slot.picture->getScale();
    }
}

void cExperienceInfo::loadLooks(const Engine::iXML& node)
{
    for (const sLookList& list : kLookLists)
    {
        Engine::iXML* element = nullptr;
        if (!node.getChild(list.name, element) || !element)
            continue;
        for (std::size_t i = 0; i < list.count; ++i)
        {
            Engine::iXML* entry = nullptr;
            // Entries are matched by position alone, so a short list leaves its last looks as they
            // were while later lists keep their places.
            if (!element->getChildAt(i, entry) || !entry)
                break;
            loadLook(m_looks[list.first + i], *entry);
        }
    }
    for (const sSingleLook& single : kSingleLooks)
    {
        Engine::iXML* element = nullptr;
        if (node.getChild(single.name, element) && element)
            loadLook(m_looks[single.index], *element);
    }
}

void cExperienceInfo::initLadders()
{
    const cGame* game = cGame::getInstance();
    if (!game)
        return;
    const sGameState& state = *sGameState::instance();
    const int levels[] = {state.getMarketLevel(), state.getFarmLevel(), state.getManufactureLevel()};
    const int counts[] = {game->getMarketLevelCount(), game->getFarmLevelCount(), game->getManufactureLevelCount()};
    for (int area = 0; area < 3; ++area)
        m_ladders[static_cast<std::size_t>(area)].build(counts[area], levels[area], area, &cExperienceInfo::onRowHover,
                                                        &cExperienceInfo::onRowUnhover, &cExperienceInfo::onRowHover);
}

void cExperienceInfo::refreshProgress()
{
    const cGame* game = cGame::getInstance();
    if (!game)
        return;
    const sGameState& state = *sGameState::instance();
    const sAreaProgress areas[] = {{state.m_market_experience, &game->getMarketLevels()},
                                   {state.m_farm_experience, &game->getFarmLevels()},
                                   {state.m_manufacture_experience, &game->getManufactureLevels()}};
    for (std::size_t area = 0; area < 3; ++area)
    {
        const std::vector<sExperienceLevel>& ladder = *areas[area].ladder;
        const int points = areas[area].points;
        const int count = static_cast<int>(ladder.size());
        // These values stand when no threshold lies above the points, so a finished or empty
        // ladder shows 100 percent.
        int level = count;
        float percent = 100.0f;
        // The first threshold above the points marks the level in progress, which needs rows in
        // rising order; points equal to a threshold already count for the next row.
        for (const sExperienceLevel& row : ladder)
            if (row.threshold > points)
            {
                level = row.number;
                const int span = row.threshold - row.previous_threshold;
                // With previous_threshold 100, threshold 300 and 150 points this gives 50 * 100 /
                // 200 = 25 percent. A span of 0 cannot be divided by and counts as full.
                percent = span > 0 ? static_cast<float>(points - row.previous_threshold) * 100.0f / span : 100.0f;
                break;
            }
        m_ladders[area].setProgress(level, count, percent);
    }
}

// A count of -1 means that no number is shown, as fillSlot hides the text for a negative count.
// Without a cGame the list is empty, and showLevelUnlocks then hides the slots.
std::vector<cExperienceInfo::sUnlockItem> cExperienceInfo::levelUnlocks(int area, int key)
{
    std::vector<sUnlockItem> items;
    cGame* game = cGame::getInstance();
    if (!game)
        return items;
    switch (area)
    {
    case 0:
        addCounted(items, kCounterUpLook, 1, 2, key, [&](int row) { return game->getCounterUpInfo(row).level; });
        addCounted(items, kCounterPlaceLook, 1, 5, key,
                   [&](int row) { return game->getCounterPlaceBuyInfo(row).level; });
        break;
    case 1:
    {
        addCounted(items, kFieldUpLook, 1, game->getFieldUpgradeCount() - 1, key,
                   [&](int row) { return game->getFieldUpgradeInfo(row).level; });
        if (const cWareHouse* warehouse = cWareHouse::getInstance())
        {
            // last ends as the highest row that needs this level. It is set exactly when
            // addCounted has pushed an item, so items.back() below is the warehouse's own, and the
            // look 0 passed in is replaced before use.
            int last = -1;
            addCounted(items, 0, 1, warehouse->getLevelCount() - 1, key, [&](int row) {
                if (warehouse->getLevel(row).farm_level == key)
                    last = row;
                return warehouse->getLevel(row).farm_level;
            });
            if (last >= 0)
                items.back().look = kWarehouseLook + warehouse->getLevel(last).picture_row;
        }
        if (const cWaterSource* water = cWaterSource::getInstance())
        {
            int last = -1;
            addCounted(items, 0, 1, water->getLevelCount() - 1, key, [&](int row) {
                if (water->getLevel(row).farm_level == key)
                    last = row;
                return water->getLevel(row).farm_level;
            });
            // The list starts with row 1, so rows 1, 2 and 3 give looks 49, 50 and 51.
            if (last >= 0)
                items.back().look = kWaterSourceLook + last - 1;
        }
        // Each matching model gets an item of its own instead of a count; spade 2 takes look 35 +
        // 2 = 37.
        for (int model = 1; model <= 2; ++model)
            if (game->getSpadeInfo(model).level == key)
                items.push_back({kSpadeLook + model, -1});
        for (int model = 1; model <= 3; ++model)
            if (game->getScytheInfo(model).level == key)
                items.push_back({kScytheLook + model, -1});
        if (game->getHotbedModelCount() > 0 && game->getHotbedInfo(0).level == key)
            items.push_back({kHotbedLook, -1});
        for (int kind = 1; kind <= 11; ++kind)
            if (game->getSeedInfo(kind).level == key)
                items.push_back({kSeedLook + kind, -1});
        break;
    }
    case 2:
        addCounted(items, kManufacturePlaceLook, 1, 9, key,
                   [&](int row) { return game->getManufacturePlaceBuyInfo(row).level; });
        // DepotStates starts at look 0, so the type serves as the look directly. The maximum level
        // is tested before row 0 is read.
        for (int type = 0; type < 10; ++type)
            if (game->getDepotMaxLevel(type) >= 0 && game->getDepotInfo(type, 0).level == key)
                items.push_back({type, 1});
        break;
    default:
        break;
    }
    return items;
}

void cExperienceInfo::showLevelUnlocks(int area, int key)
{
    // Leaving a row clears the slots only if its level is the one shown. When the pointer goes
    // from row 3 to row 4 and the hover on 4 arrives first, m_shown_key is already 4 and the late
    // call for 3 leaves the new slots alone.
    if (area == kNoArea)
    {
        if (key == m_shown_key)
            for (sUnlockSlot& slot : m_slots)
            {
                slot.picture->hide();
                slot.text->hide();
                slot.text_name->hide();
            }
        return;
    }
    std::size_t filled = 0;
    for (const sUnlockItem& item : levelUnlocks(area, key))
    {
        if (filled == kSlotCount)
            break;
        // A look outside the table is skipped without using up a slot, so the next item takes its
        // place.
        if (item.look < 0 || static_cast<std::size_t>(item.look) >= kLookCount)
        {
            Engine::logErrorLine("The experience window has no picture " + std::to_string(item.look) +
                                 " for what a level makes available: it is left out.");
            continue;
        }
        fillSlot(m_slots[filled++], m_looks[static_cast<std::size_t>(item.look)], item.count);
    }
    for (; filled < kSlotCount; ++filled)
    {
        m_slots[filled].picture->hide();
        m_slots[filled].text->hide();
        m_slots[filled].text_name->hide();
    }
    m_shown_key = key;
    m_shown_area = area;
}

void cExperienceInfo::fillSlot(sUnlockSlot& slot, const sUnlockLook& look, int count)
{
    if (slot.picture->isDifferent(look.look))
    {
        slot.picture->assign(look.look);
        slot.picture->invalidate(false);
    }
    slot.picture->setPosition(slot.picture_position + look.offset);
    slot.picture->setScale(look.scale);
    slot.picture->show();
    if (count >= 0)
    {
        slot.text->setText(L"x" + std::to_wstring(count));
        slot.text->show();
    }
    else
        slot.text->hide();
    slot.text_name->setText(look.name);
    slot.text_name->show();
}

void cExperienceInfo::onFadedIn()
{
    Engine::cAlphaBack::onFadedIn();
    // Raised here and released in onFadedOut, so the two must stay paired; the scene is refreshed
    // after each change, under the new pause state.
    m_pause.raise();
    refreshGameViewScene();
}

void cExperienceInfo::onFadedOut()
{
    Engine::cAlphaBack::onFadedOut();
    m_pause.release();
    refreshGameViewScene();
}

// The row comes from the sensor's user data and the window from getInstance, since a static
// callback has no object. row->label is the level number that levelUnlocks compares.
void cExperienceInfo::onRowHover(Engine::cButtonPrototype* sensor)
{
    const auto* row = static_cast<const sLadderRow*>(sensor->getUserData());
    cExperienceInfo* window = getInstance();
    if (!row || !window)
        return;
    row->button_overlay->show();
    window->showLevelUnlocks(row->area, row->label);
}

void cExperienceInfo::onRowUnhover(Engine::cButtonPrototype* sensor)
{
    const auto* row = static_cast<const sLadderRow*>(sensor->getUserData());
    cExperienceInfo* window = getInstance();
    if (!row || !window)
        return;
    row->button_overlay->hide();
    window->showLevelUnlocks(kNoArea, row->label);
}

void cExperienceInfo::onExitClick(Engine::cButtonPrototype* /*button*/)
{
    cExperienceInfo* window = getInstance();
    // A click during a fade is ignored, so fadeOut starts here only from a fully shown window.
    if (window && window->isFullyShown())
        window->fadeOut();
}
