/*
 * Moves a placed object between the ground and the cursor and charges for its first set-down. The
 * drag state in the record drives it: a press turns kLying into kDragged, a long enough pull seen
 * by update turns that into kNewlyBought, and setDownAtCursor returns it to kLying. Despite its
 * name, kNewlyBought is the state of any object in the hand, also one paid for long ago. The
 * shared dragged instrument is set and cleared along with that state, so that one object at a time
 * follows the cursor. Subclasses add their rules through canPlaceAt, whyUnfitAt and setDragState.
 */
#include "game/farm/cInstrument.h"

#include <algorithm>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextLine.h"
#include "game/simulation/GameRules.h"
#include "game/play/cGame.h"
#include "game/play/cGameView.h"
#include "game/state/sGameState.h"
#include "game/farm/DraggedInstrument.h"
#include "game/farm/CachedLayout.h"
#include "game/controls/SceneSound.h"
#include "game/controls/cComplexButton.h"
#include "game/economy/cSeedMarket.h"
#include "game/farm/cFarm.h"
#include "game/farm/cScythe.h"
#include "game/awards/AwardRules.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cTutorialManager.h"
#include "game/effects/RefusalWords.h"

namespace
{

using TipButton = cTips<cFieldObject<Engine::cAnimButton>>;

// The shadow lies just behind its object.
constexpr float kShadowDepthStep = 1.0f;
// An object in the hand hangs tilted, its shadow this far below it on the ground.
constexpr float kHeldTilt = -12.0f;
constexpr float kHeldShadowDrop = 14.0f;
// It is drawn over the plots and everything else standing on the farm, under the tips and the words.
constexpr float kHeldDepth = 900.0f;
// How far under a press on the head-up display's bar the words that refuse it stand.
constexpr float kWordsUnderTheBar = 100.0f;

bool tutorialOn()
{
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    return tutorial && tutorial->isEnabled();
}

} // namespace

void playWrongActionSound()
{
    if (cGameView* view = cGameView::getInstance())
        view->playWrongActionSound();
}

void refuseOnFarm(const std::wstring& why, const Vector2& over)
{
    playWrongActionSound();
    cFarm* farm = cFarm::getInstance();
    // The sound is played even when the words are not: they need a visible farm and a reason.
    if (farm && farm->isVisible() && !why.empty())
        showRefusalWords(farm, why, over);
}

cInstrument::cInstrument(int uid, Engine::cView* parent, int drag_state, int type) : cActionArea(uid, parent, type)
{
    // An object built already in the hand has had no press and pull to register it in update, so
    // it is registered here.
    if (drag_state == sPlacedObject::kNewlyBought)
        setDraggedInstrument(this);
}

cInstrument::~cInstrument()
{
    // The shared pointer must not outlive the object, but another object's claim on it is left
    // alone.
    if (getDraggedInstrument() == this)
        setDraggedInstrument(nullptr);
    releaseSceneSound(m_take_sound);
    releaseSceneSound(m_drop_sound);
    releaseSceneSound(m_purchase_sound);
    releaseSceneSound(m_unfit_sound);
}

sPlacedObject* cInstrument::getRecord() const
{
    // Looked up by id on each call. The result can be null, and callers fetch it again after steps
    // that may change the records.
    return sGameState::instance()->findObjectOrNull(getId());
}

int cInstrument::getDragState() const
{
    const sPlacedObject* record = getRecord();
    // Without a record the object counts as lying, so update neither pulls it nor moves it with
    // the cursor.
    return record ? record->drag_state : sPlacedObject::kLying;
}

bool cInstrument::isCarried() const
{
    return sGameState::instance()->m_carried_object == getId();
}

void cInstrument::load(const Engine::iXML& node)
{
    cActionArea::load(node);
    parseDXColor(m_highlight_color, node.getAttribute(L"HighlightColor"));
    parseDXColor(m_normal_color, node.getAttribute(L"NormalColor"));
    Engine::iXML* info = nullptr;
    if (node.getChild("Info", info) && info)
    {
        // The fit colour and the normal look are copied from what the base load has just read,
        // before update tints the object or refreshLook swaps its look.
        m_fit_color = getColor();
        m_normal_look.assign(*this);
        parseDXColor(m_unfit_color, info->getAttribute(L"UnfitColor"));
        Engine::iXML* ghost = nullptr;
        if (info->getChild("Ghost", ghost) && ghost)
            m_carried_look.load(*ghost);
        const std::string layout = m_layout_file;
        auto reload = [&](Engine::cSound*& sound, const wchar_t* key)
        {
            // A repeated load lets go of the earlier sound before it takes the new one.
            releaseSceneSound(sound);
            sound = loadSceneSound(info->getAttribute(key), layout);
        };
        reload(m_take_sound, L"TakeSound");
        reload(m_drop_sound, L"DropSound");
        reload(m_unfit_sound, L"UnfitSound");
        reload(m_purchase_sound, L"PurchaseSound");
        Engine::iXML* shadow = nullptr;
        if (info->getChild("Shadow", shadow) && shadow)
        {
            if (!m_shadow)
                m_shadow = new Engine::cPicture(this);
            m_shadow->load(*shadow);
        }
    }
    // The saved position replaces the one from the layout. It comes last so that moveTo finds the
    // shadow and can set its depth.
    if (const sPlacedObject* record = getRecord())
        moveTo(record->position);
}

bool cInstrument::loadDescription(const std::string& file)
{
    // Stored before loading because load hands this name to the sound loader.
    m_layout_file = file;
    return loadCachedLayout(*this, file);
}

void cInstrument::moveTo(const Vector2& point)
{
    setPosition(point);
    if (m_shadow)
        m_shadow->setDeep(getDeep() - kShadowDepthStep);
    if (sPlacedObject* record = getRecord())
        record->position = point;
}

void cInstrument::setDragState(int state)
{
    sPlacedObject* record = getRecord();
    // A call with the state already stored has no effect. Overrides that compare the old state
    // must do so before they call this.
    if (!record || record->drag_state == state)
        return;
    record->drag_state = state;
    if (state == sPlacedObject::kNewlyBought)
        showHoverMark(false);
}

bool cInstrument::wouldCover(const Vector2& centre, const cActionArea& area) const
{
    // The rectangles are compared first and the pixel masks only when they meet. The centre is the
    // proposed one, not where the object is now.
    return rectsIntersect(rectAround(centre, getSize()), controlRect(area)) &&
           overlaps(centre, getSize(), getHitMask(), area.getPosition(), area.getSize(), area.getHitMask());
}

const cActionArea* cInstrument::findCoveredArea(const Vector2& centre, int type_mask) const
{
    const cFarm* farm = cFarm::getInstance();
    if (!farm)
        return nullptr;
    for (const cActionArea* area : farm->getInstruments())
        if (area != this && area->isShown() && area->matchesTypeMask(type_mask) && wouldCover(centre, *area))
            return area;
    return nullptr;
}

bool cInstrument::canPlaceAt(const Vector2& point)
{
    const cFarm* farm = cFarm::getInstance();
    return farm && rectContainsPoint(farm->getWorkRect(), point.x, point.y) &&
           !findCoveredArea(point, kWarehouse | kWaterSource);
}

std::wstring cInstrument::whyUnfitAt(const Vector2& point)
{
    const cFarm* farm = cFarm::getInstance();
    // Follows the same order as the base canPlaceAt, so the answer is empty exactly when that base
    // test passes.
    if (!farm || !rectContainsPoint(farm->getWorkRect(), point.x, point.y))
        return L"Only on the farm's ground";
    // The mask admits two types, so a building that is not the warehouse is the water source.
    if (const cActionArea* building = findCoveredArea(point, kWarehouse | kWaterSource))
        return building->isAreaType(kWarehouse) ? L"Not on the warehouse" : L"Not on the well";
    return L"";
}

std::wstring cInstrument::placeHint() const
{
    // Joined straight onto the reason, hence the leading colon: "Only on the farm's ground: set it
    // down on the grass".
    return L": set it down on the grass";
}

void cInstrument::showHeld(bool held)
{
    // The shadow is moved by a relative step, so a repeated call must do nothing: without this
    // return it would sink 14 further on each update.
    if (held == m_shows_held)
        return;
    m_shows_held = held;
    setAngle(held ? kHeldTilt : 0.0f);
    if (m_shadow)
        m_shadow->setPosition(m_shadow->getPosition() + Vector2(0.0f, held ? kHeldShadowDrop : -kHeldShadowDrop));
}

void cInstrument::refreshLook()
{
    // Carried here means taken by the farmer, not held on the cursor.
    const Engine::cState& look = isCarried() ? m_carried_look : m_normal_look;
    if (!look.isDifferent(*this))
        return;
    assign(look);
    rebuild();
}

void cInstrument::setHighlighted(bool on)
{
    setColor(on ? m_highlight_color : m_normal_color);
    if (!on)
        fadeOutTip();
}

void cInstrument::playPurchaseSound()
{
    playSceneSound(m_purchase_sound);
}

// ---- following the cursor -----------------------------------------------------------------------------

void cInstrument::update()
{
    // The base update may end this object's life; the check is taken beforehand and read before
    // any member is used.
    const sLifeCheck self = lifeCheck();
    cActionArea::update();
    if (!self.alive())
        return;
    const Vector2 at = cursor();
    const int state = getDragState();
    if (state == sPlacedObject::kDragged)
    {
        const Vector2 pulled = at - m_press_point;
        // Compared as squares, without a root: a pull of (3, 2) gives 13 and is still a click,
        // while (3, 3) gives 18 and lifts the object.
        if (pulled.x * pulled.x + pulled.y * pulled.y >= kPullDistanceSquared && !isInstrumentDragged())
        {
            setDraggedInstrument(this);
            setDragState(sPlacedObject::kNewlyBought);
            playSceneSound(m_take_sound);
        }
    }
    // Read again, since the pull above may just have changed it; the object then follows in the
    // same update.
    const bool held = getDragState() == sPlacedObject::kNewlyBought;
    if (held)
    {
        // Keeps the grabbed spot under the cursor: an object at (100, 40) pressed at (105, 50) has
        // the offset (5, 10), so a cursor at (205, 90) puts it at (200, 80).
        const Vector2 centre = at - m_grab_offset;
        moveTo(centre);
        // Comes after moveTo, which sets the shadow's depth from the object's own. Here the object
        // goes to 900 and its shadow to 899.
        setDeep(kHeldDepth);
        if (m_shadow)
            m_shadow->setDeep(kHeldDepth - kShadowDepthStep);
        setColor(canPlaceAt(centre) ? m_fit_color : m_unfit_color);
    }
    showHeld(held);
}

// ---- pressing and releasing ---------------------------------------------------------------------------

bool cInstrument::isSeedLessonRunning() const
{
    return isAreaType(kSeedPackage) && tutorialOn() && !cTutorialManager::isStepDone(kSeedPlaceStep);
}

std::int32_t cInstrument::firstPlacementPrice(const sPlacedObject& record) const
{
    cGame* game = cGame::getInstance();
    if (!game)
        return 0;
    // Kinds not listed, and rows out of range, cost nothing.
    switch (record.kind)
    {
    case sPlacedObject::kSprinkle: return game->getSprinkleInfo().cost;
    case sPlacedObject::kSeedPackage:
        // seed_kind counts from 1 and the seed tables from 0, so kind 3 reads row 2. A gift of the
        // lesson is free.
        if (record.seed_kind < 1 || record.seed_kind > static_cast<int>(kSeedKindCount) ||
            cSeedMarket::isLessonGift(record.seed_kind - 1))
            return 0;
        return game->getSeedInfo(record.seed_kind - 1).cost;
    case sPlacedObject::kHotbed:
        if (record.model < 0 || record.model >= game->getHotbedModelCount())
            return 0;
        return game->getHotbedInfo(record.model).cost;
    default: return 0;
    }
}

bool cInstrument::canPlaceAtCursor()
{
    // The same centre that setDownAtCursor works out, so the two agree for one cursor position.
    return canPlaceAt(cursor() - m_grab_offset);
}

bool cInstrument::setDownAtCursor()
{
    sPlacedObject* record = getRecord();
    // Where the press is made, whether or not the object has followed the cursor there yet.
    const Vector2 centre = cursor() - m_grab_offset;
    if (!record)
        return false;
    // Place and money are both tested before the object is moved or its record marked, so a
    // refusal has no half-done set-down to undo.
    if (!canPlaceAt(centre))
    {
        const std::wstring why = whyUnfitAt(centre);
        // A subclass may refuse a place without naming a reason; this general one stands in.
        refuseSetDown(why.empty() ? L"It can't be set down here" : why);
        return false;
    }
    sGameState& state = *sGameState::instance();
    const bool first_placement = !record->paid;
    const std::int32_t price = first_placement ? firstPlacementPrice(*record) : 0;
    // The shops check the money when they sell, but plots may have been bought since: no debt.
    if (price > state.getMoney())
    {
        refuseSetDown(L"You need " + std::to_wstring(price) + L" coins");
        return false;
    }
    // The move comes before the state change because cHotbed::setDragState collects its plots from
    // the current position.
    moveTo(centre);
    setDraggedInstrument(nullptr);
    setDragState(sPlacedObject::kLying);
    showHeld(false);
    // The snapping set-down of a hotbed or sprinkler may have changed the record.
    record = getRecord();
    if (!record)
        return true;
    if (!first_placement)
        playSceneSound(m_drop_sound);
    else
    {
        // Raised only after setDragState, where a hotbed takes a record that is still unpaid as
        // the sign of a new install.
        record->paid = 1;
        // Counted at the first set-down only, so moving a paid object later does not count it
        // twice.
        if (record->kind == sPlacedObject::kSprinkle)
            ++state.m_sprinkle_count;
        else if (record->kind == sPlacedObject::kHotbed)
            ++state.m_hotbed_count;
        if (record->kind == sPlacedObject::kSprinkle || record->kind == sPlacedObject::kHotbed)
            checkFarmFullyEquipped();
        // A free object gets neither the purchase sound nor a change of money.
        if (price != 0)
        {
            playSceneSound(m_purchase_sound);
            state.setMoney(state.getMoney() - price, true);
        }
    }
    if (isAreaType(kSeedPackage) && tutorialOn())
        cTutorialManager::setStepDone(kSeedPlaceStep);
    return true;
}

void cInstrument::refuseSetDown(const std::wstring& why)
{
    const sPlacedObject* record = getRecord();
    // In the seed lesson a package is kept unless the money cannot pay for it: in the hand for good, it
    // would hold the lesson.
    const bool kept = record && (record->paid || (isSeedLessonRunning() &&
                                                  firstPlacementPrice(*record) <= sGameState::instance()->getMoney()));
    // A press off the farm's ground is answered on the ground nearest to it; one on the head-up display's
    // bar as far under the press as the bar's own refusals stand, so that the rising words stay in sight;
    // one under the ground (the level's aim) where it was made, the words drawn over the aim.
    Vector2 at = cursor();
    if (const cFarm* farm = cFarm::getInstance())
    {
        const RectF& ground = farm->getWorkRect();
        // With the ground's top at 120, a press at y = 40 moves to 140 and stays there; one at y =
        // 5 moves to 105 and is then raised to 120. The bottom edge is not enforced.
        if (at.y < ground.top)
            at.y += kWordsUnderTheBar;
        at = Vector2(std::clamp(at.x, ground.left, ground.right), std::max(at.y, ground.top));
    }
    // What is kept stays in the hand, and the words say where it goes; what is taken away was not bought.
    refuseOnFarm(why + (kept ? placeHint() : std::wstring(L": not bought")), at);
    if (kept)
        return;
    // Noted before the object is removed, because the answer depends on its type and is needed
    // after the removal.
    const bool in_the_lesson = isSeedLessonRunning();
    setDraggedInstrument(nullptr);
    disable();
    if (cFarm* farm = cFarm::getInstance())
        farm->removeObject(getId());
    // Without its package the lesson could not go on from here, so it returns to the shop.
    if (in_the_lesson)
        cSeedMarket::sendTheLessonBackToTheShop();
}

bool cInstrument::isInstalling() const
{
    const sPlacedObject* record = getRecord();
    // A timer of exactly zero means the install is over. The kind is tested too, so other objects
    // are never held back by this timer.
    return record && (record->kind == sPlacedObject::kHotbed || record->kind == sPlacedObject::kSprinkle) &&
           record->expand_timer != 0.0f;
}

bool cInstrument::takesCapturedPresses() const
{
    return getDraggedInstrument() == this && !pressesHeldByPause();
}

bool cInstrument::leavesPressTo(const Engine::cButtonPrototype& control) const
{
    const cGameView* view = cGameView::getInstance();
    if (!view)
        return true;
    // Controls are compared by address. False means that the held object answers the press in the
    // control's place.
    if (&control == view->getMenuButton())
        return false;
    for (int scene = 0; scene < cGameView::SceneCount; ++scene)
        if (&control == view->getSceneButton(scene))
            return false;
    return true;
}

void cInstrument::onMouseDown()
{
    // While the install runs, a press works the tip and nothing else, so the object cannot be
    // picked up.
    if (isInstalling())
    {
        pressTipButton();
        return;
    }
    fadeOutTip();
    if (getDragState() == sPlacedObject::kNewlyBought)
    {
        // The presses its capture brings it, wherever they are made; under a window it hears none.
        if (takesCapturedPresses())
            setDownAtCursor();
        return;
    }
    // A press cannot lift a second object while one is already in the hand.
    if (pressesHeldByPause() || isInstrumentDragged())
        return;
    const cFarm* farm = cFarm::getInstance();
    // Where tools overlap, only the topmost one takes the press.
    if (!farm || farm->findTopArea(cursor(), kToolMask) != this)
        return;
    // Picked up: the ground beneath takes no order from this press.
    takePress();
    // This only arms the pick-up: the object stays where it is until update sees a long enough
    // pull.
    setDragState(sPlacedObject::kDragged);
    m_press_point = cursor();
    m_grab_offset = m_press_point - getPosition();
    pressTipButton();
}

void cInstrument::onMouseUp()
{
    // Both values are taken before the tip's release, which may end the object's life.
    const bool installing = isInstalling();
    const sLifeCheck self = lifeCheck();
    releaseTipButton();
    if (!self.alive() || installing)
        return;
    const int state = getDragState();
    if (state == sPlacedObject::kNewlyBought)
    {
        // A drag ends where the button goes up: set down there, or kept in the hand with the words why.
        if (getDraggedInstrument() == this)
            setDownAtCursor();
        // Returns at once, since a refused set-down may have removed the object.
        return;
    }
    // The pull was too short, so this was a click. Tools then send the farmer, while hotbeds and
    // sprinklers have no such order.
    setDragState(sPlacedObject::kLying);
    if (!isAreaType(kHotbed) && !isAreaType(kSprinkle))
        orderTask();
}

void cInstrument::pressTipButton()
{
    // The qualified call skips virtual dispatch, so onMouseDown can use it without calling itself.
    TipButton::onMouseDown();
}

void cInstrument::releaseTipButton()
{
    TipButton::onMouseUp();
}

// ---- highlighting -------------------------------------------------------------------------------------

void cInstrument::enterTip()
{
    TipButton::onMouseEnter();
}

void cInstrument::leaveTip()
{
    TipButton::onMouseLeave();
}

void cInstrument::setTipText(std::size_t index, const std::wstring& text)
{
    std::size_t seen = 0;
    for (Engine::cControl* part : getTipParts())
        if (auto* line = dynamic_cast<Engine::cTextLine*>(part))
        {
            // Only text lines are counted: among a picture and two lines, index 1 is the second
            // line. An index past the last line changes nothing.
            if (seen++ != index)
                continue;
            line->setText(text);
            line->invalidate(true);
            return;
        }
}

void cInstrument::setAreaHighlighted(cActionArea* area, bool on)
{
    // Null is accepted, so callers may pass on the result of a search that found nothing.
    if (!area)
        return;
    // Not an exclusive case: a scythe that is also an instrument goes on to the highlight below.
    if (auto* scythe = dynamic_cast<cScythe*>(area))
        scythe->showCollected(on);
    if (auto* instrument = dynamic_cast<cInstrument*>(area))
        instrument->setHighlighted(on);
    else if (area->isAreaType(kPlot) && !on)
        area->applyState(StateNormal);
}

void cInstrument::highlightOnEnter(int type_mask)
{
    const cActionArea* dragged = getDraggedInstrument();
    if (dragged)
    {
        // While something is in the hand, entering any other object changes no highlight.
        if (dragged == this)
            setAreaHighlighted(this, true);
        return;
    }
    const cFarm* farm = cFarm::getInstance();
    if (!farm)
        return;
    const Vector2 at = cursor();
    cActionArea* top = farm->findTopArea(at, type_mask);
    if (top == this)
        setAreaHighlighted(this, true);
    std::vector<cActionArea*> under;
    farm->collectAreasAt(at, type_mask, under);
    // Objects below the topmost go dark although the cursor is still on them, this one included
    // when another lies over it.
    for (cActionArea* area : under)
        if (area != top)
            setAreaHighlighted(area, false);
}

void cInstrument::highlightTopmostTool()
{
    const cFarm* farm = cFarm::getInstance();
    if (!farm || isInstrumentDragged())
        return;
    // The tool now on top may have been under the cursor all along and get no enter of its own, so
    // it is lit from here.
    setAreaHighlighted(farm->findTopArea(cursor(), kToolMask), true);
}

void cInstrument::onMouseEnter()
{
    const sLifeCheck self = lifeCheck();
    enterTip();
    if (self.alive())
        highlightOnEnter(kToolMask);
}

void cInstrument::onMouseLeave()
{
    const sLifeCheck self = lifeCheck();
    leaveTip();
    if (!self.alive())
        return;
    // Darkening comes first: if this object is still the topmost under the cursor, the next call
    // lights it again.
    setAreaHighlighted(this, false);
    highlightTopmostTool();
}
