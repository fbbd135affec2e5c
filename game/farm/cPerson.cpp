/*
 * Turns the shared game state into what the player sees of the farmer. The constructor creates the
 * child pictures, fills them and the look tables from the layout, and only then restores place,
 * facing, look and load sign, because each of those steps reads layout data or the result of an
 * earlier step. Later a look goes from the table of the current variant to the body or tool figure
 * and on to its back copy. Frame updates advance the animations by the clock, except with the
 * hose: there aimHose picks an animation position, updateHoseAim moves toward it, and the water
 * starts when the two are equal.
 */
#include "game/farm/cPerson.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/devices/graphics/cAnimation.h"
#include "engine/devices/graphics/iMesh.h"
#include "engine/devices/iGraphics.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/Matrix4.h"
#include "engine/kernel/iTime.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cProgressFloat.h"
#include "game/controls/cProgressDiscrete.h"
#include "game/state/Angles.h"
#include "game/controls/FrameTime.h"
#include "game/controls/LayoutFile.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/effects/cPotWaterEffect.h"
#include "game/farm/cActionArea.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cWaterSource.h"

namespace
{

// The hose sweeps a sixth of a turn, from straight down on the screen.
constexpr float kHoseSweepStart = 3.0f * kPi / 2.0f;
// The sweep therefore runs from 270 to 330 degrees; aimHose clamps directions outside that range
// to one of its ends.
constexpr float kHoseSweep = kPi / 3.0f;
// The lid bar is at most this wide; longer rows are squeezed by the bar itself.
constexpr float kLoadSignWidth = 50.0f;
// Icons of what a scythe may hold: crops 0 to 12.
constexpr int kCropKinds = 13;

// The farm's work sound of each worker state (none while idle; any other state plays the hose's).
int workSoundOf(int mode)
{
    switch (mode)
    {
    case 0: return 0;                       // shovel
    case 1: case 2: return 1;               // tractor
    case 3: return 5;                       // scythe
    case 4: case 5: case 6: return 6;       // mowing machine
    case sGameState::kModeSowing: return 4; // seeds
    case 8: return 2;                       // pot
    default: return 3;                      // hose
    }
}

// Gives null when the control has no animation or one of another kind, so callers must test the
// result before using it.
Engine::cAnimation* animationOf(const Engine::cControl& control)
{
    return dynamic_cast<Engine::cAnimation*>(control.getAnimation());
}

// Gives null for a look without a mesh, such as a plain picture.
const std::vector<Matrix4>* bonesOf(const Engine::cControl& control)
{
    const auto* mesh = dynamic_cast<const Engine::iMesh*>(control.getMesh());
    return mesh ? mesh->getBones() : nullptr;
}

// The back copy takes the look's animation and mesh and is drawn again.
void mirrorLook(Engine::cControl& back, const Engine::cState& look)
{
    // Only the animation length, animation and mesh are copied, so the rest of what the layout
    // gave the back copy stays as it was.
    back.setAnimLength(look.getAnimLength());
    back.setAnimation(look.getAnimation());
    back.setMesh(look.getMesh());
    back.invalidate(false);
}

// Asking again for the look already shown does nothing. The back copy is skipped then too, which
// is right only because it was mirrored when the figure last changed, so a look should reach the
// figure through here and not by a direct assign.
void showLookOn(Engine::cControl& figure, Engine::cControl& back, const Engine::cState& look)
{
    if (!figure.isDifferent(look))
        return;
    figure.assign(look);
    figure.invalidate(false);
    mirrorLook(back, look);
}

// The work position of a task's area, where the farmer faces to work.
Vector2 workPointOf(const cActionArea& area)
{
    // Without a game the offset is zero and the area's own work position is used unchanged.
    const cGame* game = cGame::getInstance();
    const Vector2 delta = game ? game->getAreaColPosDelta(area.getType()) : Vector2();
    return area.getWorkPosition() + delta;
}

} // namespace

// ---- construction and restore -----------------------------------------------------------------------

cPerson::cPerson(Engine::cView* parent) : cFieldObject<Engine::cAnimButton>(parent)
{
    // These must exist before the layout is loaded, since load writes straight into them. The
    // backing hangs on the load icon and not on the farmer.
    m_use_bar = new Engine::cProgressFloat(this);
    m_discrete_use_bar = new cProgressDiscrete(this);
    m_load_icon = new Engine::cPicture(this);
    m_load_icon_backing = new Engine::cPicture(m_load_icon);
    m_wish_icon = new Engine::cPicture(this);
    m_instrument = new Engine::cPicture(this);
    m_instrument_back = new Engine::cPicture(this);
    m_person_back = new Engine::cPicture(this);
    m_shadow = new Engine::cPicture(this);
    // The figure's looks play their animations, but the farmer advances them himself each frame (and
    // holds them while the game is paused or the hose aims), so they do not play by themselves.
    for (Engine::cPicture* figure : {static_cast<Engine::cPicture*>(this), m_instrument, m_instrument_back,
                                     m_person_back})
        figure->setAnimationDrivenByOwner(true);

    // The effect is started once and then stopped from emitting, so the farmer appears with a dry
    // pot until setPotWatering turns the stream on.
    m_pot_water_effect = new cPotWaterEffect(this, kPotWaterEffectFile);
    m_pot_water_effect->start(0.0f);
    m_pot_water_effect->setSpout(Vector2(0.0f, 0.0f), Vector2(-1.0f, 0.0f), false);
    m_pot_water_effect->stopEmitting();

    // Has to come before the restore below: the looks, the hose's base rotation and the lid size
    // used there are all read from this layout.
    loadLayoutFile(kLayoutFile, [this](const Engine::iXML& root) { load(root); });

    sGameState& s = gameState();
    // The order matters. The load sign is centred on the farmer's x, so he must be placed first,
    // and the immediate turn clears any turn under way, so restoreTurn has to come last to start a
    // new one.
    placeAt(s.m_person_position, true);
    turnTo(s.m_person_angle, false);
    refreshAnimation(true);
    restoreLoadSign();
    restoreTurn();
}

cPerson::~cPerson() = default;

void cPerson::restoreLoadSign()
{
    sGameState& s = gameState();
    const int kind = s.m_job_kind;
    // Four consecutive job kinds stand for a scythe in hand.
    if (kind >= sGameState::kHoldsFirstScythe && kind <= sGameState::kHoldsFirstScythe + 3)
    {
        if (const sPlacedObject* scythe = s.findObjectOrNull(s.m_carried_object))
        {
            int load = 0;
            // The load is the sum over all crops: 3 units of one and 2 of another with a capacity
            // of 10 show 5 of 10 lids. An empty scythe gives 0 and hides the sign.
            for (std::int32_t units : scythe->harvest)
                load += units;
            showLoadSign(load != 0, load, scythe->capacity);
        }
    }
    else if (kind == sGameState::kHoldsSeedPackage)
    {
        if (const sPlacedObject* package = s.findObjectOrNull(s.m_carried_object))
            showLoadSign(true, package->uses_left, package->max_uses);
    }
    else if (kind == sGameState::kHoldsPot)
    {
        // Water is shown as a share of the source's pot capacity, so 3 units of 12 give 25
        // percent. Without a water source the capacity counts as zero and the bar is hidden.
        const cWaterSource* source = cWaterSource::getInstance();
        const float capacity = source ? source->getPotCapacity() : 0.0f;
        // A pot without capacity has no share to show.
        if (capacity > 0.0f)
            showProgress(true, s.m_pot_water * 100.0f / capacity);
        else
            showProgress(false, 0.0f);
    }
}

void cPerson::restoreTurn()
{
    sGameState& s = gameState();
    const cActionArea* target = s.m_current_task.target_view;
    // Equal start and target mean there was no walk to resume. The hose is left out because its
    // facing is fixed by playIdleAnimation and aimHose, and a turn toward the work point would
    // override it.
    if (s.m_walk_start == s.m_walk_target || !target || s.m_job_kind == sGameState::kHoldsHose)
        return;
    Vector2 direction = workPointOf(*target) - s.m_person_position;
    const float distance = direction.length();
    // Standing on the point gives no direction to face.
    if (!(distance > 0.0f))
        return;
    direction = direction * (1.0f / distance);
    // The screen's y is scaled by the view pitch before the angle is taken, and half a turn is
    // added because the figure's zero faces left. At pitch 0 a point straight to the right gives
    // pi, and one straight below gives 3 pi / 2.
    turnTo(std::atan2((1.0f + std::sin(getPitch())) * direction.y, direction.x) + kPi, true);
}

void cPerson::load(const Engine::iXML& node)
{
    cFieldObject<Engine::cAnimButton>::load(node);
    readPersonNumbers(node, m_numbers, kLayoutFile);
    Engine::loadChild(node, "Use", *m_use_bar);
    Engine::loadChild(node, "DiscrUse", *m_discrete_use_bar);
    Engine::loadChild(node, "WotInScythSign", *m_load_icon);
    Engine::loadChild(node, "WotSubstrate", *m_load_icon_backing);
    Engine::loadChild(node, "WishIcon", *m_wish_icon);
    Engine::loadChild(node, "Instrument", *m_instrument);
    Engine::loadChild(node, "InstrumentBack", *m_instrument_back);
    Engine::loadChild(node, "PersonBack", *m_person_back);
    Engine::loadChild(node, "Shadow", *m_shadow);

    // Each row pairs a table with its own length. The reader gets a bare pointer, so a count
    // larger than the array would let it write past the end; job tables and carry tables differ in
    // size.
    const struct
    {
        const char* key;
        Engine::cState* looks;
        std::size_t count;
    } lists[] = {
        {"JobStates", m_plain.job.data(), kPersonJobLookCount},
        {"MoveStates", m_plain.move.data(), kPersonCarryLookCount},
        {"IdleStates", m_plain.idle.data(), kPersonCarryLookCount},
        {"JobInstrumentStates", m_plain.job_instrument.data(), kPersonJobLookCount},
        {"MoveInstrumentStates", m_plain.move_instrument.data(), kPersonCarryLookCount},
        {"IdleInstrumentStates", m_plain.idle_instrument.data(), kPersonCarryLookCount},
        {"JobWStates", m_w.job.data(), kPersonJobLookCount},
        {"MoveWStates", m_w.move.data(), kPersonCarryLookCount},
        {"IdleWStates", m_w.idle.data(), kPersonCarryLookCount},
        {"JobInstrumentWStates", m_w.job_instrument.data(), kPersonJobLookCount},
        {"MoveInstrumentWStates", m_w.move_instrument.data(), kPersonCarryLookCount},
        {"IdleInstrumentWStates", m_w.idle_instrument.data(), kPersonCarryLookCount},
    };
    for (const auto& list : lists)
        readPersonLooks(node, list.key, list.looks, list.count);

    Engine::iXML* wishes = nullptr;
    if (node.getChild("WishStates", wishes) && wishes)
    {
        // Rows and columns beyond the table are ignored, and cells that the layout lacks keep
        // their default state.
        const std::size_t rows = std::min(wishes->getChildCount(), kPersonWishRows);
        for (std::size_t row = 0; row < rows; ++row)
        {
            Engine::iXML* entry = nullptr;
            if (!wishes->getChildAt(row, entry) || !entry)
                continue;
            const std::size_t columns = std::min(entry->getChildCount(), kPersonWishRows);
            for (std::size_t column = 0; column < columns; ++column)
            {
                Engine::iXML* look = nullptr;
                if (entry->getChildAt(column, look) && look)
                    m_wish_states[row][column].load(*look);
            }
        }
    }
    // Passes the position just read through the ground object's setter, which also settles the
    // view's depth.
    cFieldObject<Engine::cAnimButton>::setPosition(getPosition());
}

// ---- per frame -----------------------------------------------------------------------------------------

void cPerson::update()
{
    Engine::cButtonPrototype::update();
    const sGameState& s = gameState();
    // Either sign of the hose is enough, the worker state or the thing in hand. The clock must not
    // advance the figures then, because their animation position is the hose's aim and
    // updateHoseAim moves it.
    const bool hose = s.m_person_mode == sGameState::kModeWateringHose || s.m_job_kind == sGameState::kHoldsHose;
    if (!hose && !isGamePaused())
    {
        const float dt = frameTime();
        advanceAnimation(dt);
        m_instrument->advanceAnimation(dt);
        m_person_back->advanceAnimation(dt);
        m_instrument_back->advanceAnimation(dt);
    }
    // The spout moves with the tool, so the stream's ends are computed anew each frame while it
    // emits, even when the game is paused.
    if ((s.m_person_mode == 8 || s.m_job_kind == sGameState::kHoldsPot) && m_pot_water_effect->isEmitting())
        updatePotWaterStream();
}

void cPerson::onDisable()
{
    m_pot_water_effect->clearParticles();
}

// ---- place and looks ----------------------------------------------------------------------------------

void cPerson::placeAt(const Vector2& position, bool move)
{
    if (move)
        cFieldObject<Engine::cAnimButton>::setPosition(position);
    gameState().m_person_position = position;
}

const cPerson::sLookSet& cPerson::lookSet() const
{
    // A variant other than zero takes the plain set, zero the W set. updatePotWaterStream makes
    // the same choice for the spout points, and the two must agree or the water would leave the
    // pot in the wrong place.
    return gameState().m_person_variant != 0 ? m_plain : m_w;
}

void cPerson::showBodyLook(const Engine::cState& look)
{
    showLookOn(*this, *m_person_back, look);
}

void cPerson::showToolLook(const Engine::cState& look)
{
    showLookOn(*m_instrument, *m_instrument_back, look);
    // The new look may have gained or lost a mesh, so whether the back copy may be drawn is
    // decided again.
    showToolBackWithTool();
}

void cPerson::showToolBackWithTool()
{
    // The back copy draws the tool's mesh a second time. A picture look has no mesh, and a copy with
    // neither picture nor mesh would be drawn as a bare white quad behind the tool: it stays hidden then.
    const bool drawn = m_instrument->isShown() && m_instrument_back->getMesh() != nullptr;
    // Show and hide are called only on a real change, so this can be called repeatedly without
    // effect.
    if (drawn && !m_instrument_back->isShown())
        m_instrument_back->show();
    else if (!drawn && m_instrument_back->isShown())
        m_instrument_back->hide();
}

void cPerson::setBodyAnimPosition(float seconds)
{
    setAnimPosition(seconds);
    m_person_back->setAnimPosition(seconds);
}

void cPerson::setToolAnimPosition(float seconds)
{
    m_instrument->setAnimPosition(seconds);
    m_instrument_back->setAnimPosition(seconds);
}

namespace
{
// A job kind or worker state from the game state as an index of its table; a value outside it shows
// the first look.
std::size_t lookIndex(std::int32_t value, std::size_t count)
{
    // The value comes from saved state and is used to index an array: -1, or a value equal to the
    // count, gives 0 and not a read outside the table.
    return value >= 0 && static_cast<std::size_t>(value) < count ? static_cast<std::size_t>(value) : 0;
}
} // namespace

void cPerson::playCarryAnimation(const CarryLooks& body, const CarryLooks& tool, float position)
{
    // Walking or standing ends a hose jet that may still be running from the last job.
    if (cFarm* farm = cFarm::getInstance())
        farm->stopHoseEffect();
    const std::size_t kind = lookIndex(gameState().m_job_kind, kPersonCarryLookCount);
    showBodyLook(body[kind]);
    setBodyAnimPosition(position);
    showToolLook(tool[kind]);
    // Empty hands show no tool; a tool in hand shows when he walks or stands.
    if (kind == 0)
        m_instrument->hide();
    else if (!m_instrument->isShown())
        m_instrument->show();
    // showToolLook already did this, but the tool may have been hidden or shown since, and the
    // back copy has to follow.
    showToolBackWithTool();
    setToolAnimPosition(position);
}

void cPerson::playMoveAnimation()
{
    playCarryAnimation(lookSet().move, lookSet().move_instrument, 0.0f);
}

void cPerson::playIdleAnimation()
{
    // With the hose he holds its aim and turns to the facing it sprays from.
    const bool hose = gameState().m_job_kind == sGameState::kHoldsHose;
    // The aim is kept as the animation position, so the hose does not jump back to its first frame
    // when he stops work.
    playCarryAnimation(lookSet().idle, lookSet().idle_instrument, hose ? m_hose_target : 0.0f);
    if (hose)
        turnTo(kTwoPi - m_numbers.hose_base_rotation, true);
}

void cPerson::playJobAnimation()
{
    const sGameState& s = gameState();
    const std::size_t mode = lookIndex(s.m_person_mode, kPersonJobLookCount);
    // With the hose the figures start from the previous aim, and aimHose below then sets a new one
    // to swing to. Any other job starts its animation from the beginning.
    const float position = s.m_job_kind == sGameState::kHoldsHose ? m_hose_target : 0.0f;
    showBodyLook(lookSet().job[mode]);
    setBodyAnimPosition(position);
    showToolLook(lookSet().job_instrument[mode]);
    setToolAnimPosition(position);
    if (s.m_job_kind == sGameState::kHoldsHose)
    {
        // Without a target field or its view no new aim is set, and the hose stays where it was.
        const sFieldState* field = sGameState::instance()->getFieldState(s.m_target_field);
        if (field && field->view)
            aimHose(s.m_person_position, field->view->getPosition());
    }
    else if (s.m_job_kind == sGameState::kHoldsPot)
    {
        // The spout is placed before emission starts, so the first drops do not leave from the
        // place of an earlier job.
        updatePotWaterStream();
        setPotWatering(true);
    }
}

void cPerson::refreshAnimation(bool with_sound)
{
    // Walking is tested first, so a farmer on his way shows the walking look whatever his worker
    // state says. A work sound is started only on the last path, and the two early returns neither
    // start nor stop one.
    const sGameState& s = gameState();
    if (s.isFarmerUnderway())
    {
        playMoveAnimation();
        return;
    }
    if (s.m_person_mode == sGameState::kModeIdle)
    {
        playIdleAnimation();
        return;
    }
    playJobAnimation();
    if (with_sound)
        if (cFarm* farm = cFarm::getInstance())
            farm->startWorkSound(workSoundOf(s.m_person_mode));
}

void cPerson::showLoadSign(bool show, int value, int maximum)
{
    if (!show)
    {
        m_load_icon->hide();
        m_discrete_use_bar->hide();
        return;
    }
    // A damaged record's uses or capacity: no lids below one, no more than a row can hold.
    constexpr int kMostLids = 99;
    if (maximum < 1)
    {
        m_load_icon->hide();
        m_discrete_use_bar->hide();
        return;
    }
    // The maximum is capped first so that the clamp below has valid bounds: 120 of 150 becomes 99
    // of 99.
    maximum = std::min(maximum, kMostLids);
    value = std::clamp(value, 0, maximum);

    const Engine::cPicture* lid = m_discrete_use_bar->getLid();
    const float lid_width = lid ? lid->getSize().x : 0.0f;
    // The bar's x is the centre of its first lid, chosen so that the row is centred on the farmer.
    // With lids 10 wide, 4 of them are 40 wide and start at x - 15. Eight would be 80 wide, so the
    // width is cut to 50 and the first lid sits at x - 20, its left edge at x - 25.
    float width = static_cast<float>(maximum) * lid_width;
    Vector2 bar = m_discrete_use_bar->getPosition();
    const float x = getPosition().x;
    if (width > kLoadSignWidth)
    {
        width = kLoadSignWidth;
        bar.x = x - kLoadSignWidth / 2.0f + lid_width / 2.0f;
    }
    else
        bar.x = x - static_cast<float>(maximum - 1) * lid_width / 2.0f;
    m_discrete_use_bar->setPosition(bar);
    m_discrete_use_bar->setMaxValue(static_cast<unsigned>(maximum));
    m_discrete_use_bar->setValue(static_cast<unsigned>(value));
    m_discrete_use_bar->setMaxLength(width);
    m_discrete_use_bar->layout();
    m_discrete_use_bar->show();

    sGameState& s = gameState();
    const cGame* game = cGame::getInstance();
    // The bar is already shown at this point. Without a game or a record of the carried object
    // only the icon step is left out, and the icon stays as it was.
    const sPlacedObject* carried = s.findObjectOrNull(s.m_carried_object);
    if (!game || !carried)
        return;
    if (s.isScytheJob())
    {
        int load = 0;
        for (std::int32_t units : carried->harvest)
            load += units;
        // An empty scythe has no crop to show, and only models 0 to 2 get an icon.
        if (load <= 0 || carried->model < 0 || carried->model > 2)
            return;
        // The first crop with any units decides the icon, even when the scythe holds several
        // kinds.
        for (int crop = 0; crop < kCropKinds; ++crop)
            if (carried->harvest[static_cast<std::size_t>(crop)] != 0)
            {
                m_load_icon->assign(game->getProductIcon(crop));
                m_load_icon->invalidate(false);
                m_load_icon->show();
                return;
            }
    }
    else if (s.m_job_kind == sGameState::kHoldsSeedPackage && carried->seed_kind >= 0 &&
             carried->seed_kind < cGameTables::kProductCount)
    {
        m_load_icon->assign(game->getProductIcon(carried->seed_kind));
        m_load_icon->invalidate(false);
        m_load_icon->show();
    }
}

void cPerson::showProgress(bool show, float percent)
{
    // A percentage that is infinite or not a number hides the bar and never reaches the widget.
    if (!show || !std::isfinite(percent))
    {
        m_use_bar->hide();
        return;
    }
    m_use_bar->setValue(percent);
    m_use_bar->show();
}

const Engine::cState& cPerson::getJobLook(bool w, std::size_t mode) const
{
    // The look getters use checked access, so an index outside the table throws, unlike lookIndex,
    // which falls back to the first look.
    return (w ? m_w : m_plain).job.at(mode);
}
const Engine::cState& cPerson::getMoveLook(bool w, std::size_t kind) const
{
    return (w ? m_w : m_plain).move.at(kind);
}
const Engine::cState& cPerson::getIdleLook(bool w, std::size_t kind) const
{
    return (w ? m_w : m_plain).idle.at(kind);
}
const Engine::cState& cPerson::getJobInstrumentLook(bool w, std::size_t mode) const
{
    return (w ? m_w : m_plain).job_instrument.at(mode);
}
const Engine::cState& cPerson::getMoveInstrumentLook(bool w, std::size_t kind) const
{
    return (w ? m_w : m_plain).move_instrument.at(kind);
}
const Engine::cState& cPerson::getIdleInstrumentLook(bool w, std::size_t kind) const
{
    return (w ? m_w : m_plain).idle_instrument.at(kind);
}

// ---- facing ---------------------------------------------------------------------------------------------

namespace
{
// Whether turning the farmer by the step keeps him clear of the warehouse and the water source.
bool canTurn(const cPerson& person, float step)
{
    // Without a game or a farm there is nothing to bump into, and each turn is allowed.
    const cGame* game = cGame::getInstance();
    const cFarm* farm = cFarm::getInstance();
    if (!game || !farm)
        return true;
    sPersonTurnQuery query;
    query.position = sGameState::instance()->m_person_position;
    query.yaw = person.getYaw();
    query.pitch = person.getPitch();
    query.job_kind = sGameState::instance()->m_job_kind;
    query.work_rect = farm->getWorkRect();
    // Only areas that are shown count as obstacles, and of those only the warehouse and the water
    // source. The game then decides from this snapshot and the signed step.
    for (const cActionArea* area : farm->getInstruments())
        if (area->isShown() && (area->isAreaType(cActionArea::kWarehouse) || area->isAreaType(cActionArea::kWaterSource)))
            query.areas.push_back({area->getType(), area->getWorkPosition()});
    return game->canPersonTurn(query, step);
}
} // namespace

bool cPerson::turnTo(float angle, bool smooth)
{
    sGameState& s = gameState();
    const float current = getYaw();
    // He already faces that way, so a smooth turn still under way is cancelled.
    if (angle == current)
    {
        s.m_person_turning = 0;
        return false;
    }
    if (!smooth)
    {
        s.m_person_turning = 0;
        // All four figures get the same yaw; leaving one out would separate the tool or a back
        // copy from the body.
        setYaw(angle);
        m_instrument->setYaw(angle);
        m_instrument_back->setYaw(angle);
        m_person_back->setYaw(angle);
        s.m_person_angle = angle;
        return false;
    }
    s.m_person_target_angle = angle;
    s.m_person_turning = 1;
    // Picks the shorter way round. From 0.5 to 6.0 the difference is 5.5, more than pi, so it
    // becomes about -0.78; from 6.0 to 0.5 it becomes about +0.78. An exact half turn ends up
    // positive. Only one full turn is added or taken away, so both angles should lie within a
    // single turn of each other.
    float delta = angle - current;
    if (angle >= current && delta > kPi)
        delta -= kTwoPi;
    if (angle < current && delta <= -kPi)
        delta += kTwoPi;
    s.m_person_turn_left = delta;
    // When the shorter way is blocked he turns the other way to the same angle: a step of +0.78
    // becomes about -5.5.
    if (canTurn(*this, delta))
        return true;
    if (delta > 0.0f)
        s.m_person_turn_left = delta - kTwoPi;
    else if (delta < 0.0f)
        s.m_person_turn_left = delta + kTwoPi;
    return true;
}

// ---- the tool mesh's points ----------------------------------------------------------------------------

Vector3 cPerson::projectModelPoint(const Vector3& point) const
{
    const Vector3 flipped(point.x, point.y, -point.z);
    // A tool without a skinned animation stands in its model pose: bone 0 is then the identity.
    const Engine::cAnimation* animation = animationOf(*m_instrument);
    // Only bone 0 is used, so the points passed in must belong to the part of the tool that this
    // bone moves. The bone is applied first, then the world, then the view. The world matrix is
    // the farmer's own, which relies on the tool sharing his yaw.
    Matrix4 matrix = animation && animation->getBoneCount() > 0 ? animation->getBoneMatrix(0) : Matrix4::identity();
    matrix = Matrix4::multiply(matrix, getMeshWorld());
    if (const Engine::iGraphics* graphics = Engine::iGraphics::getInstance())
        matrix = Matrix4::multiply(matrix, graphics->getViewMatrix());
    return flipped.transformCoord(matrix);
}

void cPerson::updatePotWaterStream()
{
    const auto& spout = gameState().m_person_variant != 0 ? m_numbers.man_pot : m_numbers.woman_pot;
    const Vector3 from = projectModelPoint(spout[0]);
    const Vector3 to = projectModelPoint(spout[1]);
    // The last argument tells whether the stream's far end has a smaller depth than its near end.
    m_pot_water_effect->setSpout(Vector2(from.x, from.y), Vector2(to.x, to.y), to.z < from.z);
}

void cPerson::setPotWatering(bool on)
{
    if (on)
    {
        // Starting alone is not relied on: resuming lifts the stop left by the constructor or by
        // an earlier call with false.
        m_pot_water_effect->start(0.0f);
        m_pot_water_effect->resumeEmitting();
    }
    else
        m_pot_water_effect->stopEmitting();
}

// ---- the hose ---------------------------------------------------------------------------------------------

void cPerson::evaluateToolAnimation(float seconds) const
{
    // Writes the pose into the mesh's bones. projectModelPoint reads bone 0, so this must run
    // before a nozzle point is projected for a new position. A look without such an animation is
    // left alone.
    if (Engine::cAnimation* animation = animationOf(*m_instrument))
        animation->evaluate(seconds, bonesOf(*m_instrument));
}

void cPerson::aimHose(const Vector2& farmer, const Vector2& plot)
{
    Vector2 direction = plot - farmer;
    const float distance = direction.length();
    if (distance > 0.0f)
    {
        direction = direction * (1.0f / distance);
        // Half a turn is added, so a plot to the right gives pi, one straight below 3 pi / 2, and
        // one to the left 2 pi.
        float a = std::atan2(direction.y, direction.x) + kPi;
        // Plots level to the right or above him count as lying to the left, the far end of the
        // sweep, and those below to the right count as straight below.
        if (a >= 0.0f && a <= kPi)
            a = kTwoPi;
        else if (a > kPi && a < kHoseSweepStart)
            a = kHoseSweepStart;
        // Maps the sweep onto the animation backwards: straight below gives t = 0 and the full
        // length, 330 degrees and beyond give t = 1 and position 0. At 300 degrees t is 0.5, half
        // the length.
        float t = std::min((a - kHoseSweepStart) / kHoseSweep, 1.0f);
        if (!(t > 0.0f))
            t = 0.0f;
        m_hose_target = (1.0f - t) * m_instrument->getAnimLength();
    }
    else
        // A plot under his feet gives no direction: the hose keeps its rest position.
        m_hose_target = 0.0f;
    // The pose at the aim has to be in the bones before startHoseWater below, which projects the
    // nozzle from them.
    evaluateToolAnimation(m_hose_target);
    turnTo(kTwoPi - m_numbers.hose_base_rotation, true);
    // If the figure already stands at the aim, updateHoseAim returns early and would not start the
    // water, so it is started here.
    if (m_instrument->getAnimPosition() == m_hose_target)
        startHoseWater();
}

void cPerson::projectHose(Vector2& base, Vector2& tip) const
{
    const Vector3 start = projectModelPoint(m_numbers.hose[0]);
    const Vector3 end = projectModelPoint(m_numbers.hose[1]);
    base = Vector2(start.x, start.y);
    tip = Vector2(end.x, end.y);
}

void cPerson::startHoseWater()
{
    Vector2 base;
    Vector2 tip;
    projectHose(base, tip);
    const sFieldState* field = gameState().getFieldState(gameState().m_target_field);
    // Without a target plot the water is aimed at the nozzle's own tip.
    const Vector2 target = field && field->view ? field->view->getPosition() : tip;
    cFarm* farm = cFarm::getInstance();
    if (farm)
        farm->startHoseEffect(base, tip, target, 0.0f);
    if (cWaterSource* source = cWaterSource::getInstance())
        source->setIdle(false);
    // The hose's sound starts together with its water, not when the work begins, so it also plays
    // when refreshAnimation was called without sound.
    if (farm)
        farm->startWorkSound(workSoundOf(sGameState::kModeWateringHose));
}

void cPerson::updateHoseAim()
{
    updateHoseAim(frameTime());
}

void cPerson::updateHoseAim(float dt)
{
    const float position = m_instrument->getAnimPosition();
    // Once aimed there is nothing to do, which also keeps the water from being started again every
    // frame.
    if (position == m_hose_target)
        return;
    // One second of animation a second, landing exactly on the aim: the figure's reported position
    // becomes the aim, so that the two are equal.
    const float left = m_hose_target - position;
    // From 1.0 toward 1.5 with steps of 0.2 the position goes to 1.2 and 1.4; the 0.1 left is then
    // less than a step and is taken whole. Without this the hose would swing back and forth around
    // its aim.
    if (dt > std::fabs(left))
    {
        m_instrument->setAnimPosition(position + left);
        m_hose_target = m_instrument->getAnimPosition();
    }
    else
        m_instrument->setAnimPosition(position + (left > 0.0f ? dt : -dt));
    const float now = m_instrument->getAnimPosition();
    if (now == m_hose_target)
        startHoseWater();
    // The new pose must be evaluated before projectHose, so that the running jet gets this frame's
    // nozzle position.
    evaluateToolAnimation(now);
    // The body and both back copies take the tool's position, since update does not advance them
    // while the hose is in hand.
    setAnimPosition(now);
    m_instrument_back->setAnimPosition(now);
    m_person_back->setAnimPosition(now);
    Vector2 base;
    Vector2 tip;
    projectHose(base, tip);
    if (cFarm* farm = cFarm::getInstance())
        farm->updateHoseEffect(base, tip, 0.0f);
}

bool cPerson::isHoseAimed() const
{
    // The exact comparison works because updateHoseAim copies the reported position into the aim
    // on arrival.
    return m_instrument->getAnimPosition() == m_hose_target;
}
