/*
 * Runs a sprinkler from its placing to its watering. Setting it down snaps it to a pose and, for a
 * new place, starts the install timer in its record; the sprinkler counts as working only while
 * that timer is exactly zero. waterFields then marks the plots in reach and starts the water, and
 * update switches between water and pause. The marks live in the shared game state and are worked
 * out again from the working sprinklers at each set-down.
 */
#include "game/farm/cSprinkle.h"

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cProgressFloat.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/effects/cSprinkleEffect.h"
#include "game/farm/DraggedInstrument.h"
#include "game/farm/PlacedObjectDescriptions.h"
#include "game/farm/SprinkleReach.h"
#include "game/farm/cFarmField.h"
#include "game/controls/FrameTime.h"

namespace
{

// The water rises a little above the sprinkler's foot, just in front of it.
const Vector2 kEffectOffset(0.0f, -10.0f);
constexpr float kEffectDepthStep = 1.0f;
constexpr float kSprinkleBarFull = 100.0f;

// Without a game a default row is returned, so callers need no null check.
sSprinkleInfo sprinkleRow()
{
    cGame* game = cGame::getInstance();
    return game ? game->getSprinkleInfo() : sSprinkleInfo();
}

// The centres of the plots that have views, in index order.
std::vector<Vector2> plotCentres()
{
    std::vector<Vector2> centres;
    for (const sFieldState& field : sGameState::instance()->m_fields)
    {
        // Stopping here, rather than skipping the plot, keeps each centre at the same index as its
        // field. The callers use that index to write back into m_fields.
        if (!field.view)
            break;
        centres.push_back(field.view->getPosition());
    }
    return centres;
}

// Every plot's sprinkled mark from the working sprinklers, leaving out the excluded view.
void markFromWorkingSprinklers(const cActionArea* excluded)
{
    // A null excluded view leaves no working sprinkler out.
    sGameState& state = *sGameState::instance();
    std::vector<Vector2> sprinklers;
    for (const sPlacedObject& object : state.m_objects)
        if (object.kind == sPlacedObject::kSprinkle && object.expand_timer == 0.0f &&
            (!excluded || object.uid != excluded->getId()))
            sprinklers.push_back(object.position);
    const std::vector<Vector2> centres = plotCentres();
    std::vector<std::uint8_t> sprinkled;
    markSprinkledPlots(centres, sprinklers, sprinkleRow().radius, sprinkled);
    // The new result replaces the old marks instead of adding to them, so a plot can lose its mark
    // here.
    for (std::size_t i = 0; i < sprinkled.size(); ++i)
        state.m_fields[i].sprinkled = sprinkled[i];
}

} // namespace

cSprinkle::cSprinkle(int uid, Engine::cView* parent, int drag_state) : cInstrument(uid, parent, drag_state, kSprinkle)
{
    m_pose_ghost = new Engine::cPicture(this);
    m_install_bar = new Engine::cProgressFloat(this);
    loadDescription(kLayoutFile);
    // setDragState uses the effect without a null check, so it is made before that call.
    m_water_effect = new cSprinkleEffect(this, kEffectFile);
    m_water_effect->setPosition(getPosition() + kEffectOffset);
    m_water_effect->setDeep(getDeep() + kEffectDepthStep);
    const sPlacedObject* record = getRecord();
    // A sprinkler already installed runs at once; one still installing, or just bought, starts
    // dry.
    if (record && record->expand_timer == 0.0f && drag_state != sPlacedObject::kNewlyBought)
        m_water_effect->start(0.0f);
    setColor(getNormalColor());
    setDragState(drag_state);
    refreshLook();
}

void cSprinkle::load(const Engine::iXML& node)
{
    cInstrument::load(node);
    Engine::loadChild(node, "Ghost", *m_pose_ghost);
    Engine::loadChild(node, "InstallTime", *m_install_bar);
    m_install_bar->setPosition(m_install_bar->getPosition() + getPosition());
    parseFloat(m_idle_period, node.getAttribute(L"IdlePeriod"));
    parseFloat(m_active_period, node.getAttribute(L"ActivePeriod"));
    m_poses = readSprinklePoses(node);
    m_pose_ghost->hide();
    m_install_bar->hide();
}

int cSprinkle::findNearestPose(const Vector2& point) const
{
    // The leading :: reaches the free function, which the member of the same name would otherwise
    // hide.
    return ::findNearestPose(m_poses, point, sprinkleRow().radius);
}

bool cSprinkle::canPlaceAt(const Vector2& point)
{
    if (!cInstrument::canPlaceAt(point))
        return false;
    const int pose = findNearestPose(point);
    if (pose < 0)
        return false;
    // Exact equality works because a sprinkler set down is moved to the pose's own coordinates.
    // Its own record is skipped, so it may go back where it stood.
    const Vector2& at = m_poses[static_cast<std::size_t>(pose)];
    for (const sPlacedObject& object : sGameState::instance()->m_objects)
        if (object.kind == sPlacedObject::kSprinkle && object.uid != getId() && object.position == at)
            return false;
    return true;
}

std::wstring cSprinkle::whyUnfitAt(const Vector2& point)
{
    std::wstring why = cInstrument::whyUnfitAt(point);
    if (!why.empty() || canPlaceAt(point))
        return why;
    // With no reason from the base, the pose tells the rest apart: -1 means none in reach, an
    // index means one already taken.
    return findNearestPose(point) < 0 ? L"No sprinkler place here" : L"Another sprinkler stands there";
}

void cSprinkle::setDragState(int state)
{
    sPlacedObject* record = getRecord();
    if (record && state == sPlacedObject::kNewlyBought)
        m_water_effect->stopEmitting();
    // The record's state is compared before the base call at the end, so this runs only on the
    // change to lying. A sprinkler built from a record that already lies there doesn't install
    // again.
    if (record && state == sPlacedObject::kLying && record->drag_state != sPlacedObject::kLying)
    {
        const int pose = findNearestPose(getPosition());
        if (pose >= 0)
        {
            // A new sprinkler always installs, whatever anchor its fresh record carries.
            if (record->sprinkle_anchor == pose && record->paid)
                m_water_effect->start(0.0f);
            else
            {
                // The anchor lets the next set-down tell a return from a move. A paid sprinkler
                // lifted from pose 3 and put back on 3 waters at once; on pose 5 it stores 5 and
                // waits the full install time.
                record->sprinkle_anchor = pose;
                record->expand_timer = sprinkleRow().expand_time;
            }
            moveTo(m_poses[static_cast<std::size_t>(pose)]);
        }
        // This comes after the timer and the move, since the marks depend on both. A sprinkler
        // that has just begun installing no longer counts for the plots around it.
        markFromWorkingSprinklers(nullptr);
        m_pose_ghost->hide();
        // The snap may have carried the sprinkler away from the cursor, so the hover is tested at
        // its new place.
        const bool hovered = hitTest(cursor());
        setState(hovered ? StateHover : StateNormal);
        setHighlighted(hovered);
    }
    cInstrument::setDragState(state);
}

void cSprinkle::waterFields()
{
    sGameState& state = *sGameState::instance();
    const cGame* game = cGame::getInstance();
    std::vector<std::size_t> reached;
    collectPlotsInReach(plotCentres(), getPosition(), sprinkleRow().radius, reached);
    for (std::size_t i : reached)
    {
        sFieldState& field = state.m_fields[i];
        field.sprinkled = 1;
        // A plot without a valid crop is still marked as sprinkled but gets no new water use.
        if (game && field.crop >= 0 && field.crop < cGameTables::kCropCount)
            field.water_use = game->randomWaterAbsorb(field.crop);
    }
    m_water_effect->start(0.0f);
    refreshLook();
}

void cSprinkle::recomputeSprinkled(const cActionArea* excluded)
{
    markFromWorkingSprinklers(excluded);
}

void cSprinkle::refreshLook()
{
    const int pose = getDraggedInstrument() == this ? findNearestPose(getPosition()) : -1;
    if (pose >= 0)
    {
        const Vector2& at = m_poses[static_cast<std::size_t>(pose)];
        m_pose_ghost->setPosition(at);
        // The pose is tested rather than the cursor's point, because that is where the sprinkler
        // would land.
        if (canPlaceAt(at))
            m_pose_ghost->show();
        else
            m_pose_ghost->hide();
    }
    else
        m_pose_ghost->hide();
    const sPlacedObject* record = getRecord();
    const float install_time = sprinkleRow().expand_time;
    // Without an install time there is nothing to show falling.
    if (record && record->expand_timer != 0.0f && install_time > 0.0f)
    {
        // The bar falls from 100 to 0: with 5 left of an install time of 20 it stands at 25.
        m_install_bar->setValue(record->expand_timer * kSprinkleBarFull / install_time);
        m_install_bar->show();
    }
    else
        m_install_bar->hide();
}

void cSprinkle::update()
{
    // The base update may end this object's life, so the check is taken beforehand and members are
    // touched afterwards only if it still lives.
    const sLifeCheck self = lifeCheck();
    cInstrument::update();
    if (!self.alive())
        return;
    // The test below reads whether the install bar is shown, which this call decides.
    refreshLook();
    if (m_install_bar->isShown() || getDragState() == sPlacedObject::kNewlyBought)
        return;
    // The clock stands still during an install. Each switch sets it back to zero, so any time past
    // the period is dropped.
    m_phase_clock += frameTime();
    if (m_idle_phase && m_phase_clock >= m_idle_period)
    {
        m_phase_clock = 0.0f;
        m_idle_phase = false;
        m_water_effect->start(0.0f);
    }
    else if (!m_idle_phase && m_phase_clock >= m_active_period)
    {
        m_phase_clock = 0.0f;
        m_idle_phase = true;
        m_water_effect->stopEmitting();
    }
}
