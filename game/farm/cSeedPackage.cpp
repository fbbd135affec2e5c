/*
 * Builds a seed package on the farm and keeps its picture and stock bar in step with its saved
 * record. The constructor makes the widgets, reads the layout into them and then picks the look;
 * refreshLook does the same later from the record. Placement and its refusal words search the same
 * covered areas, and a hover brings up the bar and the crop's name.
 */
#include "game/farm/cSeedPackage.h"

#include <algorithm>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "game/controls/cProgressDiscrete.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/farm/DraggedInstrument.h"
#include "game/farm/PlacedObjectDescriptions.h"
#include "game/farm/cFarm.h"

namespace
{
// The tip's second text line names the crop.
constexpr std::size_t kCropNameLine = 1;
} // namespace

cSeedPackage::cSeedPackage(int uid, Engine::cView* parent, int seed_kind, int drag_state, int /*uses_left*/,
                           int /*max_uses*/)
    : cInstrument(uid, parent, drag_state, kSeedPackage)
{
    m_stock_bar = new cProgressDiscrete(this);
    // load and setLook use these states without a null check, so each slot gets one, even if the
    // description has no row for it.
    for (std::size_t i = 0; i < kLookCount; ++i)
    {
        m_looks[i] = std::make_unique<Engine::cState>();
        m_carried_looks[i] = std::make_unique<Engine::cState>();
    }
    loadDescription(kLayoutFile);
    setColor(getNormalColor());
    setDragState(drag_state);
    setLook(seed_kind);
    refreshStock();
}

void cSeedPackage::load(const Engine::iXML& node)
{
    cInstrument::load(node);
    Engine::loadChild(node, "Use", *m_stock_bar);
    Engine::iXML* info = nullptr;
    if (node.getChild("Info", info) && info)
        parseFloat(m_collision_radius, info->getAttribute(L"CollisionRadius"));
    // The row number is the seed kind. Slots past the last row keep their default state.
    const std::vector<const Engine::iXML*> looks = infoRows(node, "Icons", kLookCount);
    for (std::size_t i = 0; i < looks.size(); ++i)
        m_looks[i]->load(*looks[i]);
    const std::vector<const Engine::iXML*> carried = infoRows(node, "GhostIcons", kLookCount);
    for (std::size_t i = 0; i < carried.size(); ++i)
        m_carried_looks[i]->load(*carried[i]);
    // The layout gives the bar's place relative to the package: an offset of (5, 20) on a package
    // at (300, 200) becomes (305, 220).
    m_stock_bar->setPosition(m_stock_bar->getPosition() + getPosition());
    m_stock_bar->hide();
}

void cSeedPackage::setLook(int seed_kind)
{
    // A kind outside the looks (a damaged record) shows the first look rather than reading past them.
    const std::size_t kind = seed_kind >= 0 && seed_kind < static_cast<int>(kLookCount)
                                 ? static_cast<std::size_t>(seed_kind)
                                 : 0;
    assign(isCarried() ? *m_carried_looks[kind] : *m_looks[kind]);
    rebuild();
}

void cSeedPackage::refreshStock()
{
    const sPlacedObject* record = getRecord();
    if (!record)
        return;
    // The maximum is limited first and the uses are then held within it, so neither cast sees a
    // negative number. A record with 110 of 120 uses shows 99 of 99 steps; a negative maximum
    // gives 0 of 0.
    const int steps = std::clamp(record->max_uses, 0, kMaxStockSteps);
    m_stock_bar->setMaxValue(static_cast<unsigned>(steps));
    m_stock_bar->setValue(static_cast<unsigned>(std::clamp(record->uses_left, 0, steps)));
    m_stock_bar->layout();
}

void cSeedPackage::refreshLook()
{
    // Without a record the first look is shown and the bar keeps its last values.
    const sPlacedObject* record = getRecord();
    setLook(record ? record->seed_kind : 0);
    refreshStock();
}

void cSeedPackage::setHighlighted(bool on)
{
    if (on)
    {
        // The values are read again before the bar appears, so it doesn't open on an old count.
        refreshStock();
        m_stock_bar->show();
    }
    else
        m_stock_bar->hide();
    cInstrument::setHighlighted(on);
}

bool cSeedPackage::canPlaceAt(const Vector2& point)
{
    return cInstrument::canPlaceAt(point) && !findCoveredArea(point, kToolOrPlotMask);
}

std::wstring cSeedPackage::whyUnfitAt(const Vector2& point)
{
    // The base reason comes first, so the areas are searched only when it has none.
    std::wstring why = cInstrument::whyUnfitAt(point);
    if (!why.empty())
        return why;
    // A tool is drawn over the plot it may lie on: it is named first.
    const cActionArea* covered = findCoveredArea(point, kToolMask);
    if (!covered)
        covered = findCoveredArea(point, kPlot);
    if (!covered)
        return L"";
    switch (covered->getType())
    {
    case kPlot: return L"Seeds can't lie on a plot";
    case kScythe: return L"Not on the scythe";
    case kSpade: return L"Not on the spade";
    case kSprinkle: return L"Not on the sprinkler";
    case kHotbed: return L"Not on the hotbed";
    case kSeedPackage: return L"Not on other seeds";
    default: return L"";
    }
}

void cSeedPackage::onMouseEnter()
{
    cInstrument::onMouseEnter();
    // Where tools overlap, only the topmost under the cursor goes on to name its crop, and none
    // does during a drag.
    const cFarm* farm = cFarm::getInstance();
    const sPlacedObject* record = getRecord();
    const cGame* game = cGame::getInstance();
    if (!farm || !record || !game || isInstrumentDragged() || farm->findTopArea(cursor(), kToolMask) != this)
        return;
    // The kind comes from the record, so it is checked before it is used to look up a name.
    if (record->seed_kind >= 0 && record->seed_kind < cGameTables::kProductCount)
        setTipText(kCropNameLine, game->getName(record->seed_kind));
}
