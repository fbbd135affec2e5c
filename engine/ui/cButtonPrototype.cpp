/*
 * Turns mouse events into button states, sounds and callbacks. While enabled, a button is
 * registered with the input service, whose static handlers find the button from the owner pointer,
 * test the cursor and call the mouse methods. Deep-processing buttons compete for one shared
 * cursor capture and act on it in their next update; a separate press capture can route presses to
 * one chosen button. A callback may delete the button that runs it, so code that goes on
 * afterwards first checks that the button is still alive.
 */
#include "engine/ui/cButtonPrototype.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/devices/cSound.h"
#include "engine/devices/iGraphics.h"
#include "engine/devices/iInput.h"
#include "engine/devices/iSoundManager.h"
#include "engine/kernel/Angles.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iLogic.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cViewRegistry.h"

namespace Engine
{
namespace
{


// The owner under which a button registers its handlers: the input service checks it as a view.
void* ownerOf(cButtonPrototype* button)
{
    return static_cast<cView*>(button);
}

cButtonPrototype* buttonOf(void* owner)
{
    // Undoes ownerOf step by step: a void pointer must go back to the type it was made from,
    // cView, before the cast down to the button.
    return static_cast<cButtonPrototype*>(static_cast<cView*>(owner));
}

// The cell index of an offset into an extent of count cells: trunc((count - 1) * offset / extent), a
// negative (or unreadable) value counting as 0 and a value past the grid as the last cell.
std::size_t cellIndex(std::size_t count, float offset, float extent)
{
    if (count == 0)
        return 0;
    // With 5 cells over an extent of 100, offset 60 gives 4 * 60 / 100 = 2.4, so cell 2; the last
    // cell is reached from offset 100 on.
    const float value = float(count - 1) * offset / extent;
    // Written as a negated comparison so that the NaN of 0 / 0, from an extent of zero, also ends
    // in cell 0.
    if (!(value > 0.0f))
        return 0;
    if (value >= float(count - 1))
        return count - 1;
    return std::size_t(value);
}

// The mask cell at a point measured from the top-left corner of a rectangle of the given size. A
// missing or empty mask counts as opaque everywhere.
bool opaqueAt(const cButtonPrototype::Mask* mask, const Vector2& local, const Vector2& size)
{
    if (!mask || mask->empty() || mask->front().empty())
        return true;
    // The mask is stored by columns: the outer index runs along x, the inner one along y.
    const std::size_t column = cellIndex(mask->size(), local.x, size.x);
    const std::size_t row = cellIndex(mask->front().size(), local.y, size.y);
    const std::vector<int>& cells = (*mask)[column];
    // The row was worked out from the height of the first column; a shorter column counts as
    // transparent below its end.
    return row < cells.size() && cells[row] > 0;
}

cSound* loadSound(const std::string& name)
{
    return loadNamedOrReport("Sound", name,
                             [&](iResourceManager& resources) { return cSound::get(resources, name); });
}

} // namespace

cButtonPrototype::cButtonPrototype(cView* parent) : cPicture(parent) {}

// The state is copied without applyState, and no handlers are registered here. Sounds are shared,
// so the copy takes its own references to match those its destructor releases.
cButtonPrototype::cButtonPrototype(const cButtonPrototype& other)
    : cPicture(other), m_state(other.m_state), m_click_callback(other.m_click_callback),
      m_hover_callback(other.m_hover_callback), m_unhover_callback(other.m_unhover_callback),
      m_press_callback(other.m_press_callback), m_user_callback(other.m_user_callback),
      m_greyed_press_callback(other.m_greyed_press_callback),
      m_click_sound(other.m_click_sound), m_hover_sound(other.m_hover_sound), m_has_mask(other.m_has_mask),
      m_sound_on_unclick(other.m_sound_on_unclick), m_is_deep_processing(other.m_is_deep_processing),
      m_greyed(other.m_greyed)
{
    if (m_click_sound)
        m_click_sound->addRef();
    if (m_hover_sound)
        m_hover_sound->addRef();
    if (m_has_mask)
        m_mask = other.m_mask;
}

cButtonPrototype::~cButtonPrototype()
{
    // The disable steps of this class (derived classes are gone already).
    unregisterHandlers();
    // Set directly, since a virtual applyState called from here would no longer reach the derived
    // class. The lines below clear the shared pointers that could still name this button.
    m_state = StateDisabled;
    releaseSounds();
    if (s_captured == this)
        releaseCapture();
    releasePresses(this);
}

void cButtonPrototype::update()
{
    // Taken before the base update, which may end with this button deleted.
    const sLifeCheck self = lifeCheck();
    cPicture::update();
    if (!self.alive() || !m_is_deep_processing || s_captured != this)
        return;
    const int action = s_pending_action;
    // Cleared before the action runs, so that anything its callbacks queue is kept for the next
    // update.
    s_pending_action = PendingNone;
    if (action == PendingEnter)
        onMouseEnter();
    else if (action == PendingPress)
        onMouseDown();
}

void cButtonPrototype::setHitMask(const std::string& mask_name)
{
    m_mask.clear();
    m_has_mask = 0;
    if (!mask_name.empty())
    {
        if (iGraphics* graphics = iGraphics::getInstance())
            loadOrReport("Hit mask", mask_name,
                         [&]
                         {
                             graphics->loadHitMask(mask_name, m_mask);
                             return true;
                         });
        else
            logUiError("Hit mask \"" + mask_name + "\" could not be loaded: there is no graphics device.");
        // A mask that comes back without cells leaves the flag at 0, and hitTest then uses the
        // plain containsPoint test.
        m_has_mask = !m_mask.empty() && !m_mask.front().empty() ? 1 : 0;
        if (!m_has_mask)
            m_mask.clear();
    }
}

void cButtonPrototype::load(const iXML& node)
{
    cPicture::load(node);
    readFlag(node, L"IsDeepProcessing", m_is_deep_processing);
    readFlag(node, L"SoundOnUnclick", m_sound_on_unclick);

    setHitMask(wideToNarrow(node.getAttribute(L"texture_mask")));

    // Lets a second load replace the sounds without losing references; a node without a Sounds
    // child leaves the button silent.
    releaseSounds();
    iXML* sounds = nullptr;
    if (node.getChild("Sounds", sounds) && sounds)
    {
        m_click_sound = loadSound(wideToNarrow(sounds->getAttribute(L"Click")));
        m_hover_sound = loadSound(wideToNarrow(sounds->getAttribute(L"Hover")));
    }

    // The view keys enabled the button before its place and size were read: test the cursor again.
    if (isEnabled())
        mouseMoved();
}

void cButtonPrototype::onEnable()
{
    cPicture::onEnable();
    registerHandlers();
    const sLifeCheck self = lifeCheck();
    mouseMoved();
    // Under the cursor, mouseMoved decides the state. Elsewhere the button turns normal here,
    // without the unhover callback that onMouseLeave would run.
    if (self.alive() && !m_greyed && !hitTest(cursor()))
        setState(StateNormal);
}

void cButtonPrototype::onDisable()
{
    cPicture::onDisable();
    if (m_is_deep_processing && s_captured == this)
        releaseCapture();
    unregisterHandlers();
    // Forgotten so that, once enabled again, a greyed button under the cursor reports the arrival
    // anew.
    m_greyed_hover = 0;
    setState(StateDisabled);
}

void cButtonPrototype::setGreyed(bool greyed)
{
    if (greyed == (m_greyed != 0))
        return;
    const sLifeCheck self = lifeCheck();
    if (greyed)
    {
        // What hovering showed goes, as when the cursor leaves.
        if (isEnabled() && (m_state == StateHover || m_state == StatePressed))
        {
            // Has to run before the greyed flag is set, because onMouseLeave skips the state
            // change and the unhover callback for a greyed button.
            onMouseLeave();
            if (!self.alive())
                return;
        }
        // A deep-processing button may hold the capture while its enter is still pending, in which
        // case the leave above was not run.
        if (s_captured == this)
            releaseCapture();
        m_greyed = 1;
        m_greyed_hover = 0;
        setState(StateDisabled);
        // The cursor is tested again under the greyed rules, so a cursor already inside counts as
        // arriving.
        if (isEnabled())
            mouseMoved();
        return;
    }
    // Remembered before the flag is cleared: if the cursor is no longer inside, the leave that
    // ends the greyed hover is still owed.
    const bool hovered = m_greyed_hover != 0;
    m_greyed = 0;
    m_greyed_hover = 0;
    if (!isEnabled())
        return;
    setState(StateNormal);
    if (hitTest(cursor()))
        mouseMoved();
    else if (hovered)
        onMouseLeave();
}

void cButtonPrototype::setState(int state)
{
    if (state == m_state)
        return;
    // The look changes first, so applyState can still read the previous state in m_state. Setting
    // the current state again does nothing, which is why a caller that needs a redraw calls
    // applyState itself.
    applyState(state);
    m_state = state;
}

void cButtonPrototype::applyState(int) {}

bool cButtonPrototype::hitTest(const Vector2& point) const
{
    if (!m_has_mask)
        return containsPoint(point);
    if (!containsPoint(point))
        return false;
    // The position is the centre. For a button at (100, 100) of size (40, 20), the point (110, 95)
    // gives d = (10, -5), and adding half the size gives (30, 5) from the top-left corner of the
    // mask.
    Vector2 d = point - m_position;
    if (m_inverce_x)
        d.x = -d.x;
    if (m_inverce_y)
        d.y = -d.y;
    if (m_angle != 0.0f)
    {
        const float a = m_angle * kDegreesToRadians;
        const float c = std::cos(a);
        const float s = std::sin(a);
        // Brings the point into the mask's own axes, after the mirroring: at 90 degrees an offset
        // of (10, 0) becomes (0, 10).
        d = Vector2(d.x * c - d.y * s, d.x * s + d.y * c);
    }
    return opaqueAt(&m_mask, d + m_size / 2.0f, m_size);
}

void cButtonPrototype::onMouseDown()
{
    if (isInputBlocked())
        return;
    // Comes before the enabled check, so the sound plays even if the button turns out to be
    // disabled.
    if (!m_sound_on_unclick)
        playClickSound();
    if (!isEnabled())
    {
        setState(StateDisabled);
        return;
    }
    setState(StatePressed);
    // A press ends the hover first; the press callback runs only if the button survived the
    // unhover callback.
    if (call(m_unhover_callback))
        call(m_press_callback);
}

void cButtonPrototype::onMouseUp()
{
    if (isInputBlocked())
        return;
    if (m_sound_on_unclick)
        playClickSound();
    // Letting go outside the button cancels the click and counts as leaving.
    if (!hitTest(cursor()))
    {
        onMouseLeave();
        return;
    }
    setState(StateHover);
    // The press ran the unhover callback, so the hover is announced again before the click.
    if (call(m_hover_callback))
        call(m_click_callback);
}

void cButtonPrototype::onMouseEnter()
{
    if (isInputBlocked() || m_greyed)
        return;
    setState(StateHover);
    if (!call(m_hover_callback))
        return;
    // Played once and left to finish: a channel kept by nobody would stop the sound at once.
    if (m_sound_enabled && m_hover_sound && m_state == StateHover)
        if (iSoundManager* sound = iSoundManager::getInstance())
            sound->playSoundOnce(m_hover_sound);
}

void cButtonPrototype::onGreyedPress()
{
    call(m_greyed_press_callback);
}

void cButtonPrototype::onMouseLeave()
{
    if (isInputBlocked())
        return;
    // Given up before the callback runs, so the capture is already free if the callback deletes
    // this button or moves another under the cursor.
    if (m_is_deep_processing && s_captured == this)
        releaseCapture();
    if (m_greyed)
        return;
    setState(StateNormal);
    call(m_unhover_callback);
}

bool cButtonPrototype::overlaps(const cButtonPrototype& a, const cButtonPrototype& b, const Mask* mask_a,
                                const Mask* mask_b)
{
    return overlaps(a.getPosition(), a.getSize(), mask_a, b.getPosition(), b.getSize(), mask_b);
}

bool cButtonPrototype::overlaps(const Vector2& pa, const Vector2& sa, const Mask* mask_a, const Vector2& pb,
                                const Vector2& sb, const Mask* mask_b)
{
    // Without masks the answer is true with no look at the rectangles, so the caller must already
    // know that they meet.
    if (!mask_a && !mask_b)
        return true;
    // Half the summed widths less the distance of the centres: widths 40 and 20 with centres 25
    // apart overlap by 30 - 25 = 5. With equal centres this gives 30, which the minimum below cuts
    // to the narrower width, 20.
    float ox = (sa.x + sb.x) / 2.0f - std::fabs(pa.x - pb.x);
    float oy = (sa.y + sb.y) / 2.0f - std::fabs(pa.y - pb.y);
    if (ox < 0.0f || oy < 0.0f)
        return false;
    ox = std::min({ox, sa.x, sb.x});
    oy = std::min({oy, sa.y, sb.y});
    const Vector2 corner_a = pa - sa / 2.0f;
    const Vector2 corner_b = pb - sb / 2.0f;
    const float left = std::max(corner_a.x, corner_b.x);
    const float top = std::max(corner_a.y, corner_b.y);
    // Samples the common area in steps of one unit from a whole coordinate and stops at the first
    // point opaque in both masks. Rotation and mirroring play no part.
    for (float x = std::trunc(left); x < left + ox; x += 1.0f)
        for (float y = std::trunc(top); y < top + oy; y += 1.0f)
        {
            const Vector2 point(x, y);
            if (opaqueAt(mask_a, point - corner_a, sa) && opaqueAt(mask_b, point - corner_b, sb))
                return true;
        }
    return false;
}

void cButtonPrototype::capturePresses(cButtonPrototype* button, const cView* scope)
{
    s_press_capture = button;
    s_capture_scope = button ? scope : nullptr;
}

void cButtonPrototype::releasePresses(const cButtonPrototype* button)
{
    // Only the holder can end the capture, so destroying some other button leaves it in place.
    if (s_press_capture != button)
        return;
    s_press_capture = nullptr;
    s_capture_scope = nullptr;
}

void cButtonPrototype::takePress()
{
    // Remembers the running event so that the handlers called later for the same press skip it; 0
    // means no event and is not stored.
    if (const std::uint64_t press = runningEvent())
        s_taken_press = press;
}

cButtonPrototype* cButtonPrototype::pressHolder()
{
    cButtonPrototype* holder = s_press_capture;
    // A holder that cannot act now does not lose the capture: presses take the ordinary way until
    // it can.
    if (!holder || !holder->isClickable() || !holder->isVisible() || holder->isInputBlocked() ||
        !holder->takesCapturedPresses())
        return nullptr;
    return holder;
}

bool cButtonPrototype::isInScope(const cView* view)
{
    // The scope itself counts as inside. With a null scope the walk ends without a match, so every
    // view is outside. The scope pointer is compared, not dereferenced.
    for (const cView* at = view; at; at = at->getParent())
        if (at == s_capture_scope)
            return true;
    return false;
}

// Needs a press holder, because s_press_capture is used without a check; handleButtonDown asks
// only after pressHolder has found one.
bool cButtonPrototype::answeredOutsideScope(const Vector2& point)
{
    // A copy: answering the question calls no callback, yet the list must not change under the walk.
    const std::vector<cButtonPrototype*> listening = s_listening;
    for (const cButtonPrototype* button : listening)
        if (button->isClickable() && button->isVisible() && !button->isInputBlocked() && !isInScope(button) &&
            button->answersPressAt(point) && s_press_capture->leavesPressTo(*button))
            return true;
    return false;
}

std::uint64_t cButtonPrototype::runningEvent()
{
    const iInput* input = iInput::getInstance();
    return input ? input->getRunningEvent() : 0;
}

void cButtonPrototype::handleButtonDown(void* owner)
{
    cButtonPrototype* button = buttonOf(owner);
    const std::uint64_t press = runningEvent();
    // Number 0 is no event, so it must not match a stored press.
    if (press != 0 && s_taken_press == press)
        return;
    if (cButtonPrototype* holder = pressHolder())
    {
        // A control over the scope keeps the press made on it; the scope's buttons leave it alone. Asked
        // once for each press: every button hears it.
        if (press == 0 || s_scope_asked_press != press)
        {
            // The answer is kept under the event's number; with number 0 there is nothing to tell
            // presses apart, and it is worked out each time.
            s_scope_asked_press = press;
            s_answered_outside_scope = answeredOutsideScope(cursor());
        }
        if (s_answered_outside_scope)
        {
            if (isInScope(button))
                return;
        }
        else
        {
            // The first handler that hears the press hands it to the holder, whatever their order; a
            // press made outside the input's events reaches the holder through its own handler only.
            if (press != 0 || holder == button)
            {
                // Marked before the holder acts, since its callbacks may delete buttons or open
                // new ones, and handlers still to come must already see the press as taken.
                takePress();
                holder->onMouseDown();
            }
            return;
        }
    }
    if (!button->hitTest(cursor()))
        return;
    // A greyed offer takes no press: nothing plays, nothing is bought; its callback may say why.
    if (button->m_greyed)
    {
        if (!button->isInputBlocked())
            button->onGreyedPress();
        return;
    }
    // An ordinary button reacts at once, even if others lie over it. A deep-processing one reacts
    // only as the captured button and in its next update; the press replaces an enter still
    // waiting.
    if (!button->m_is_deep_processing)
        button->onMouseDown();
    else if (s_captured == button)
        s_pending_action = PendingPress;
}

void cButtonPrototype::handleButtonUp(void* owner)
{
    cButtonPrototype* button = buttonOf(owner);
    // Asks for the state, not the cursor, so a pressed button hears the release wherever it
    // happens; onMouseUp then tells a click from a cancel.
    if (button->m_state == StatePressed)
        button->onMouseUp();
}

void cButtonPrototype::handleMouseMove(int, int, void* owner)
{
    buttonOf(owner)->mouseMoved();
}

void cButtonPrototype::mouseMoved()
{
    if (m_greyed)
    {
        // Only the coming and going of the cursor, for a tip that says why the offer is greyed.
        const bool inside = hitTest(cursor());
        // Reports changes only: further moves inside a greyed button are silent.
        if (inside == (m_greyed_hover != 0) || isInputBlocked())
            return;
        m_greyed_hover = inside ? 1 : 0;
        if (inside)
            onMouseEnter();
        else
            onMouseLeave();
        return;
    }
    const sLifeCheck self = lifeCheck();
    if (!hitTest(cursor()))
    {
        // A pressed button dragged off stays pressed until the release.
        if (m_state == StateHover)
            onMouseLeave();
        if (self.alive() && s_captured == this)
            releaseCapture();
        return;
    }
    if (m_state == StateHover || m_state == StatePressed)
        return;
    if (!m_is_deep_processing)
    {
        onMouseEnter();
        return;
    }
    if (s_captured && s_captured != this)
    {
        // Only a button drawn above the captured one takes the cursor from it.
        if (!(m_deep > s_captured->getDeep()))
            return;
        // A captured button of depth 3 gives way to one of depth 5, while equal depth keeps the
        // first. Its leave frees the capture, and its callback may delete this button, hence the
        // check below.
        s_captured->onMouseLeave();
        if (!self.alive())
            return;
    }
    s_captured = this;
    // The enter waits for update, so a higher button that hears the same move later can still take
    // the cursor first.
    s_pending_action = PendingEnter;
}

Vector2 cButtonPrototype::cursor()
{
    if (const iLogic* logic = iLogic::getInstance())
        return *logic->getCursorPosition();
    // Without a logic service the cursor counts as far off the screen, so that hit tests fail.
    return Vector2(-1.0e9f, -1.0e9f);
}

bool cButtonPrototype::sLifeCheck::alive() const
{
    // The serial tells this view from a later one created at the same address.
    return cViewRegistry::get().isLive(view, serial);
}

bool cButtonPrototype::call(Callback callback)
{
    // A missing callback counts as success; false means only that the button was deleted during
    // the call.
    if (!callback)
        return true;
    const sLifeCheck self = lifeCheck();
    callback(this);
    return self.alive();
}

void cButtonPrototype::registerHandlers()
{
    iInput* input = iInput::getInstance();
    if (!input)
        return;
    input->addKeyHandler(InputCode::kMousePressed, &handleButtonDown, ownerOf(this));
    input->addKeyHandler(InputCode::kMouseReleased, &handleButtonUp, ownerOf(this));
    input->addMouseMoveHandler(&handleMouseMove, ownerOf(this));
    // Listed once at most, even if the button is registered twice.
    if (std::find(s_listening.begin(), s_listening.end(), this) == s_listening.end())
        s_listening.push_back(this);
}

void cButtonPrototype::unregisterHandlers()
{
    // Done before the input check, so the button leaves the list even when the input service has
    // already gone.
    std::erase(s_listening, this);
    iInput* input = iInput::getInstance();
    if (!input)
        return;
    input->removeKeyHandler(InputCode::kMousePressed, &handleButtonDown, ownerOf(this));
    input->removeKeyHandler(InputCode::kMouseReleased, &handleButtonUp, ownerOf(this));
    input->removeMouseMoveHandler(&handleMouseMove, ownerOf(this));
}

void cButtonPrototype::releaseCapture()
{
    s_captured = nullptr;
    // The pending action belongs to the captured button; left behind, it would run on the next one
    // to take the capture.
    s_pending_action = PendingNone;
}

void cButtonPrototype::playClickSound()
{
    if (m_sound_enabled && m_click_sound)
        if (iSoundManager* sound = iSoundManager::getInstance())
            sound->playSoundOnce(m_click_sound);
}

void cButtonPrototype::releaseSounds()
{
    if (m_click_sound)
        m_click_sound->decRef();
    if (m_hover_sound)
        m_hover_sound->decRef();
    // Cleared because load and the destructor both release, and a reference must not be dropped
    // twice.
    m_click_sound = nullptr;
    m_hover_sound = nullptr;
}

} // namespace Engine
