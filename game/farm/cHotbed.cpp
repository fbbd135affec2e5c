/*
 * Carries a hotbed from the hand to the ground and through its install. canPlaceAt leaves the plot
 * it found in m_sensed_plot and setDragState reads it at set-down, so the fit test must have run
 * for the final point first. The marks on the plots live in the game state's fields: hotbed holds
 * the holder's id, and under_hotbed tells a covered plot from a reserved one. Set-down reserves,
 * coverFields covers and uncoverFields clears both marks.
 */
#include "game/farm/cHotbed.h"

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cProgressFloat.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/farm/DraggedInstrument.h"
#include "game/farm/PlacedObjectDescriptions.h"
#include "game/farm/cFarmField.h"

namespace
{

constexpr float kHotbedBarFull = 100.0f;

// The hotbed's geometry comes from the first hotbed row; its install time and price from its model's.
const sHotbedInfo* hotbedRow(int model)
{
    const cGame* game = cGame::getInstance();
    if (!game || model < 0 || model >= game->getHotbedModelCount())
        return nullptr;
    return &game->getHotbedInfo(model);
}

} // namespace

cHotbed::cHotbed(int uid, Engine::cView* parent, int drag_state) : cInstrument(uid, parent, drag_state, kHotbed)
{
    m_anchor_ghost = new Engine::cPicture(this);
    m_install_bar = new Engine::cProgressFloat(this);
    m_look = std::make_unique<sLookRow>();
    // load writes into the ghost, the bar and m_look, so the three must exist before this call.
    loadDescription(kLayoutFile);
    // A hotbed from the save senses the plot it is anchored to, so that setting it down where it
    // stands keeps its plots and its install.
    const sPlacedObject* record = getRecord();
    // The upper bound counts only plots with a view, because standingPointOf uses the view
    // unchecked.
    if (record && record->hotbed_anchor >= 0 &&
        record->hotbed_anchor < static_cast<int>(plotsOnFarm().size()))
        m_sensed_plot = record->hotbed_anchor;
    setColor(getNormalColor());
    setDragState(drag_state);
    refreshLook();
}

void cHotbed::load(const Engine::iXML& node)
{
    cInstrument::load(node);
    m_sense_radius = readHotbedSenseRadius(node);
    Engine::loadChild(node, "Ghost", *m_anchor_ghost);
    Engine::loadChild(node, "InstallTime", *m_install_bar);
    // cInstrument::load has already moved the hotbed to its record's position, so the bar is
    // shifted by it here. The ghost needs no shift: refreshLook places it outright.
    m_install_bar->setPosition(m_install_bar->getPosition() + getPosition());
    Engine::iXML* rows = nullptr;
    Engine::iXML* row = nullptr;
    if (node.getChild("States", rows) && rows && rows->getChildCount() > 0 && rows->getChildAt(0, row) && row)
    {
        Engine::loadChild(*row, "State", m_look->state);
        Engine::loadChild(*row, "GhostState", m_look->ghost);
        m_look->size = readHotbedLookSize(node);
    }
    m_anchor_ghost->hide();
    m_install_bar->hide();
}

std::vector<sHotbedPlot> cHotbed::plotsOnFarm()
{
    const sGameState& state = *sGameState::instance();
    std::vector<sHotbedPlot> plots;
    for (const sFieldState& field : state.m_fields)
    {
        // Stopping instead of skipping keeps an index in this list equal to the index in m_fields.
        if (!field.view)
            break;
        plots.push_back({field.view->getPosition(), field.hotbed, field.under_hotbed != 0, field.view->isOwned()});
    }
    return plots;
}

Vector2 cHotbed::standingPointOf(int plot) const
{
    const sHotbedInfo* geometry = hotbedRow(0);
    const cFarmField* view = sGameState::instance()->m_fields[static_cast<std::size_t>(plot)].view;
    // The offset is taken off: a plot at (300, 200) with an offset of (10, -20) gives (290, 220).
    return view->getPosition() - (geometry ? geometry->offset : Vector2());
}

bool cHotbed::canPlaceAt(const Vector2& point)
{
    // Cleared before any return, so a failed test leaves no anchor from an earlier point. Each
    // call therefore changes what the next set-down will use.
    m_sensed_plot = -1;
    const sHotbedInfo* geometry = hotbedRow(0);
    if (!geometry || !cInstrument::canPlaceAt(point))
        return false;
    m_sensed_plot = fitHotbed(plotsOnFarm(), point, geometry->size, geometry->offset, m_sense_radius, getId());
    return m_sensed_plot >= 0;
}

std::wstring cHotbed::whyUnfitAt(const Vector2& point)
{
    std::wstring why = cInstrument::whyUnfitAt(point);
    if (why.empty() && !canPlaceAt(point))
        why = L"A hotbed goes over four of your plots";
    return why;
}

void cHotbed::setDragState(int state)
{
    sPlacedObject* record = getRecord();
    // Only a change to lying counts, so a repeated call starts no second install. A plain click
    // also arrives here, from kDragged; a paid hotbed whose anchor is still the sensed plot just
    // snaps back.
    if (record && state == sPlacedObject::kLying && record->drag_state != sPlacedObject::kLying)
    {
        sGameState& game_state = *sGameState::instance();
        const sHotbedInfo* geometry = hotbedRow(0);
        // A new hotbed always installs, whatever anchor its fresh record carries.
        const bool new_anchor = record->hotbed_anchor != m_sensed_plot || !record->paid;
        if (new_anchor && m_sensed_plot >= 0 && geometry)
        {
            // The old plots are freed before the new ones are marked: the two blocks may share
            // plots, and freeing later would wipe the new marks.
            for (sFieldState& field : game_state.m_fields)
            {
                if (!field.view)
                    break;
                if (field.hotbed == getId())
                {
                    field.hotbed = -1;
                    field.under_hotbed = 0;
                }
            }
            record->hotbed_anchor = m_sensed_plot;
            const sHotbedInfo* model_row = hotbedRow(record->model);
            // A zero timer means that no install is running, which is also the result for a model
            // without a row.
            record->expand_timer = model_row ? model_row->expand_time : 0.0f;
            std::vector<std::size_t> under;
            // The position is still the point that setDownAtCursor tested and moved to; the snap
            // comes afterwards.
            collectPlotsUnderHotbed(plotsOnFarm(), getPosition(), geometry->size, under);
            for (std::size_t i : under)
            {
                game_state.m_fields[i].hotbed = getId();
                game_state.m_fields[i].under_hotbed = 0;
            }
        }
        if (m_sensed_plot >= 0)
            moveTo(standingPointOf(m_sensed_plot));
        m_anchor_ghost->hide();
        const bool hovered = hitTest(cursor());
        setState(hovered ? StateHover : StateNormal);
        setHighlighted(hovered);
    }
    // The base overwrites the drag state that the condition above compares, so it goes last.
    cInstrument::setDragState(state);
}

void cHotbed::coverFields()
{
    const sHotbedInfo* geometry = hotbedRow(0);
    if (geometry)
    {
        sGameState& state = *sGameState::instance();
        std::vector<std::size_t> under;
        collectPlotsUnderHotbed(plotsOnFarm(), getPosition(), geometry->size, under);
        for (std::size_t i : under)
        {
            state.m_fields[i].under_hotbed = 1;
            state.m_fields[i].hotbed = getId();
        }
    }
    refreshLook();
}

void cHotbed::uncoverFields()
{
    // Every plot it holds is freed, also one reserved by a move that never finished installing.
    for (sFieldState& field : sGameState::instance()->m_fields)
        if (field.hotbed == getId())
        {
            field.hotbed = -1;
            field.under_hotbed = 0;
        }
}

void cHotbed::refreshLook()
{
    // The dragged test comes first so that a hotbed on the ground keeps its sensed plot, which
    // canPlaceAt would replace.
    if (getDraggedInstrument() == this && canPlaceAt(getPosition()))
    {
        m_anchor_ghost->setPosition(standingPointOf(m_sensed_plot));
        m_anchor_ghost->show();
        if (m_look->ghost.isDifferent(*m_anchor_ghost))
        {
            m_anchor_ghost->assign(m_look->ghost);
            m_anchor_ghost->rebuild();
            m_anchor_ghost->setSize(m_look->size);
        }
    }
    else
        m_anchor_ghost->hide();
    const sPlacedObject* record = getRecord();
    const sHotbedInfo* model_row = record ? hotbedRow(record->model) : nullptr;
    // Without an install time there is nothing to show falling.
    if (record && record->expand_timer != 0.0f && model_row && model_row->expand_time > 0.0f)
    {
        // The bar shows the time left: 30 of 120 gives 30 * 100 / 120 = 25.
        m_install_bar->setValue(record->expand_timer * kHotbedBarFull / model_row->expand_time);
        m_install_bar->show();
    }
    else
        m_install_bar->hide();
    if (m_look->state.isDifferent(*this))
    {
        assign(m_look->state);
        rebuild();
        setSize(m_look->size);
    }
}

void cHotbed::update()
{
    // The base update may end this object's life, so its members are used again only after the
    // check.
    const sLifeCheck self = lifeCheck();
    cInstrument::update();
    if (self.alive())
        refreshLook();
}

void cHotbed::applyState(int state)
{
    showHoverMark(state == StateHover || state == StatePressed);
}
