/*
 * Keeps a tree of views and passes visibility, enabling and absolute enabling down it. For each of
 * the three a view holds an own flag, set by its own calls, and an inherited flag, set from above;
 * the pass functions change just the inherited one, so a subtree returns to its former state when
 * an ancestor is shown or enabled again. The on... hooks carry out the result, by default by
 * joining or leaving the sets of the view registry that all views share. Only views without a
 * parent fade over time, and deletion through destroyLater waits in the registry's queue.
 */
#include "engine/ui/cView.h"

#include <string>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iTime.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cViewRegistry.h"

namespace Engine
{
namespace
{

cViewRegistry& registry() { return cViewRegistry::get(); }

// A fade out and destroy runs on past 0 to this alpha before the view goes.
constexpr float kDestroyAlpha = -0.2f;

} // namespace

// --- construction and destruction

cView::cView(cView* parent)
{
    // A parent that no longer exists is no parent: its flags cannot be read.
    if (parent && !exists(parent))
        parent = nullptr;
    m_parent = parent;
    if (parent)
    {
        m_inherited_visible = parent->isVisible();
        m_inherited_enabled = parent->isEnabled();
        m_inherited_absolute_enabled = parent->isAbsoluteEnabled();
    }
    registry().registerView(this);
    if (parent)
        parent->addChild(this);
}

// Parent, children, alpha and fade state are not copied. The own flags alone decide here which
// sets the copy joins.
cView::cView(const cView& other)
    : m_own_visible(other.m_own_visible), m_own_enabled(other.m_own_enabled),
      m_own_absolute_enabled(other.m_own_absolute_enabled), m_input_blocked(other.m_input_blocked),
      m_fade_speed(other.m_fade_speed)
{
    registry().registerView(this);
    if (m_own_enabled)
        addToUpdateSet(this);
    if (m_own_absolute_enabled)
        addToAbsoluteSet(this);
}

cView::~cView()
{
    cViewRegistry& sets = registry();
    sets.eraseFromFadingSet(this);
    // Each child is unhooked before it is deleted, so its destructor leaves this view alone and the
    // loop ends whatever the child's destructor does.
    while (!m_children.empty())
    {
        cView* child = m_children.begin()->second;
        m_children.erase(m_children.begin());
        child->m_parent = nullptr;
        delete child;
    }
    // The view is still registered at this point, so removeChild can look it up by serial;
    // unregistering comes last for that reason.
    if (m_parent)
        m_parent->removeChild(this);
    sets.removeFromUpdateSet(this);
    sets.removeFromAbsoluteSet(this);
    sets.leaveDrawSet(this);
    sets.eraseFromDeleteQueue(this);
    sets.unregisterView(this);
}

// --- virtual operations

void cView::blockInput()
{
    // The recursive call reaches the descendants only, so the view's own flag is set separately.
    setInputBlockedRecursive(true);
    m_input_blocked = true;
}

void cView::unblockInput()
{
    setInputBlockedRecursive(false);
    m_input_blocked = false;
}

void cView::addChild(cView* child)
{
    // Adding the same child again changes nothing, because emplace keeps the existing entry. The
    // child's m_parent is not set here; the constructor and setParent do that.
    if (child && child != this)
        m_children.emplace(child->m_serial, child);
}

void cView::removeChild(cView* child)
{
    if (!child)
        return;
    if (exists(child))
    {
        auto it = m_children.find(child->m_serial);
        if (it != m_children.end() && it->second == child)
            m_children.erase(it);
        return;
    }
    // A dead pointer cannot be asked for its serial.
    std::erase_if(m_children, [child](const auto& entry) { return entry.second == child; });
}

void cView::load(const iXML& node)
{
    bool visible = false;
    bool enabled = false;
    bool absolute = false;
    parseBool(visible, node.getAttribute(L"Visible"));
    parseBool(enabled, node.getAttribute(L"Enable"));
    parseFloat(m_fade_speed, node.getAttribute(L"TranparencySpeed"));
    parseBool(absolute, node.getAttribute(L"AbsoluteEnable"));

    // A view not yet enabled gets its onEnable from enable() below; for one already enabled,
    // enable() returns early and onShow has made the call.
    setVisible(visible);
    if (enabled)
        enable();
    else
        disable();
    // A false value leaves an earlier absolute enable in force.
    if (absolute)
        absoluteEnable();
}

// While the children still count as hidden, passEnabledDown merely records the flag, and
// passVisibleDown then calls their onEnable. It also calls their onShow, which enables again, so
// onEnable overrides must bear being called repeatedly.
void cView::onShow()
{
    if (m_own_enabled && m_inherited_enabled)
    {
        onEnable();
        forEachChild(&cView::passEnabledDown);
    }
    forEachChild(&cView::passVisibleDown);
    m_fade_state = FadeNone;
}

void cView::onHide()
{
    // The own enabled flag stays set while the hook runs, which lets a later onShow resume the
    // updates. The children's inherited flag goes false until then.
    if (m_own_enabled && m_inherited_enabled)
    {
        onDisable();
        forEachChild(&cView::passDisabledDown);
    }
    forEachChild(&cView::passHiddenDown);
    m_fade_state = FadeNone;
}

void cView::onAlphaChanged()
{
    forEachChild([](cView* child) { child->onAlphaChanged(); });
}

void cView::onEnable() { addToUpdateSet(this); }

void cView::onDisable() { removeFromUpdateSet(this); }

void cView::onAbsoluteEnable() { addToAbsoluteSet(this); }

void cView::onAbsoluteDisable() { removeFromAbsoluteSet(this); }

// --- show, hide, enable

void cView::show()
{
    if (!exists(this))
        return;
    m_own_visible = true;
    noteDrawChange();
    // Showing also cancels a partial fade: an alpha of 0.4 jumps to 1 and the subtree is told.
    if (m_alpha != 1.0f)
    {
        setAlphaValue(1.0f);
        onAlphaChanged();
    }
    // Under a hidden ancestor only the own flag is stored; passVisibleDown calls onShow once the
    // ancestors are visible.
    if (m_own_visible && m_inherited_visible)
        onShow();
}

void cView::hide()
{
    if (!exists(this))
        return;
    m_own_visible = false;
    noteDrawChange();
    if (m_alpha != 0.0f)
    {
        setAlphaValue(0.0f);
        onAlphaChanged();
    }
    onHide();
    // cView::onHide has passed this down already; the repeat sets the same flags and still reaches
    // the children when an override does not call the base.
    forEachChild(&cView::passHiddenDown);
}

void cView::setVisible(bool visible)
{
    if (!exists(this))
        return;
    if (visible)
        show();
    else
        hide();
}

void cView::enable()
{
    if (!exists(this) || m_own_enabled)
        return;
    m_own_enabled = true;
    // When an ancestor is disabled, or the view is hidden, only the flag is kept, and
    // passEnabledDown or onShow acts on it later.
    if (m_inherited_enabled && m_own_visible && m_inherited_visible)
    {
        forEachChild(&cView::passEnabledDown);
        onEnable();
    }
}

void cView::disable()
{
    if (!exists(this) || !m_own_enabled)
        return;
    m_own_enabled = false;
    forEachChild(&cView::passDisabledDown);
    onDisable();
}

void cView::absoluteEnable()
{
    if (!exists(this) || m_own_absolute_enabled)
        return;
    m_own_absolute_enabled = true;
    // Visibility plays no part here, so a hidden view can be absolutely enabled, unlike with
    // enable().
    if (m_inherited_absolute_enabled)
    {
        forEachChild(&cView::passAbsoluteEnabledDown);
        onAbsoluteEnable();
    }
}

void cView::absoluteDisable()
{
    if (!exists(this) || !m_own_absolute_enabled)
        return;
    m_own_absolute_enabled = false;
    forEachChild(&cView::passAbsoluteDisabledDown);
    onAbsoluteDisable();
}

// --- state passing

void cView::passVisibleDown(cView* child)
{
    child->m_inherited_visible = true;
    child->noteDrawChange();
    // The pass stops at a child hidden by its own flag. Its descendants keep their inherited flag
    // false until its own show() passes visibility on.
    if (!child->m_own_visible)
        return;
    if (child->m_own_enabled && child->m_inherited_enabled)
        child->onEnable();
    child->forEachChild(&cView::passVisibleDown);
    child->onShow();
}

void cView::passHiddenDown(cView* child)
{
    child->m_inherited_visible = false;
    child->noteDrawChange();
    child->forEachChild(&cView::passHiddenDown);
    child->onHide();
}

void cView::passEnabledDown(cView* child)
{
    child->m_inherited_enabled = true;
    // The inherited flag is recorded in any case, but the hook and the descent need a view that is
    // enabled itself and visible.
    if (child->m_own_enabled && child->m_own_visible && child->m_inherited_visible)
    {
        child->forEachChild(&cView::passEnabledDown);
        child->onEnable();
    }
}

void cView::passDisabledDown(cView* child)
{
    child->m_inherited_enabled = false;
    child->forEachChild(&cView::passDisabledDown);
    child->onDisable();
}

void cView::passAbsoluteEnabledDown(cView* child)
{
    child->m_inherited_absolute_enabled = true;
    if (child->m_own_absolute_enabled)
    {
        child->forEachChild(&cView::passAbsoluteEnabledDown);
        child->onAbsoluteEnable();
    }
}

void cView::passAbsoluteDisabledDown(cView* child)
{
    child->m_inherited_absolute_enabled = false;
    child->forEachChild(&cView::passAbsoluteDisabledDown);
    child->onAbsoluteDisable();
}

// --- tree

void cView::setParent(cView* parent)
{
    if (!exists(this) || parent == m_parent)
        return;
    if (parent)
    {
        // A dead parent, or one inside this view's own subtree (which would make a cycle), is refused.
        if (!exists(parent))
            return;
        for (const cView* ancestor = parent; ancestor; ancestor = ancestor->m_parent)
        {
            if (ancestor == this)
                return;
        }
    }

    if (m_parent)
        m_parent->removeChild(this);
    m_parent = parent;
    // The subtree is drawn with the alpha of another root from now on: its members are drawn anew. The
    // rest of the draw set keeps its quads (a particle born or deleted every frame would otherwise have
    // every picture on the screen built again).
    noteSubtreeDrawChange();
    if (!parent)
    {
        passVisibleDown(this);
        return;
    }
    parent->addChild(this);

    // m_inherited_visible still holds the old parent's state. Moving from a visible parent to a
    // hidden one finds true against false and runs passHiddenDown; equal states run no hooks.
    if (m_inherited_visible != parent->isVisible())
    {
        if (m_inherited_visible)
            passHiddenDown(this);
        else
            passVisibleDown(this);
    }
    if (m_inherited_enabled != parent->isEnabled())
    {
        if (m_inherited_enabled)
            passDisabledDown(this);
        else
            passEnabledDown(this);
    }
}

void cView::setInputBlockedRecursive(bool blocked)
{
    forEachChild([blocked](cView* child) {
        child->setInputBlockedRecursive(blocked);
        child->m_input_blocked = blocked;
    });
}

// --- fades

void cView::fadeIn()
{
    if (!exists(this))
        return;
    if (m_parent)
    {
        endFadeAtOnce(FadeIn);
        return;
    }
    // show() is not used, since it would set the alpha to 1 at once and leave nothing to fade.
    m_own_visible = true;
    noteDrawChange();
    if (m_inherited_visible)
        onShow();
    registry().addToFadingSet(this);
    // Set after onShow, because cView::onShow resets the fade state to FadeNone.
    m_fade_state = FadeIn;
}

void cView::fadeOut()
{
    if (!exists(this))
        return;
    if (m_parent)
    {
        endFadeAtOnce(FadeOutHide);
        return;
    }
    registry().addToFadingSet(this);
    m_fade_state = FadeOutHide;
    // Updates stop during the fade, but m_own_enabled stays true, so a later show() enables the
    // view again. fadeOutAndDestroy clears the flag through disable() instead.
    if (m_own_enabled)
    {
        onDisable();
        forEachChild(&cView::passDisabledDown);
    }
}

void cView::fadeOutAndDestroy()
{
    if (!exists(this))
        return;
    if (m_parent)
    {
        endFadeAtOnce(FadeOutDestroy);
        return;
    }
    registry().addToFadingSet(this);
    m_fade_state = FadeOutDestroy;
    if (m_own_enabled)
        disable();
    if (m_own_absolute_enabled)
        absoluteDisable();
}

void cView::endFadeAtOnce(int state)
{
    m_fade_state = FadeNone;
    registry().eraseFromFadingSet(this);
    switch (state)
    {
    case FadeIn:
        show();
        break;
    case FadeOutHide:
        hide();
        break;
    case FadeOutDestroy:
        disable();
        absoluteDisable();
        hide();
        destroyLater(this);
        break;
    default:
        break;
    }
}

void cView::updateFade()
{
    const iTime* clock = iTime::getInstance();
    // Without a clock the step is 0 and the alpha stands still.
    updateFade(clock ? clock->getDelta() : 0.0f);
}

void cView::updateFade(float dt)
{
    if (m_parent)
    {
        // Only top-level views fade; a view that gained a parent mid-fade ends its fade here, so
        // that the fading set empties and the update passes resume.
        if (m_fade_state != FadeNone)
            endFadeAtOnce(m_fade_state);
        return;
    }
    switch (m_fade_state)
    {
    case FadeIn:
        setAlphaValue(m_alpha + dt * m_fade_speed);
        if (m_alpha >= 1.0f)
            m_fade_state = FadeNone;
        break;
    case FadeOutHide:
        setAlphaValue(m_alpha - dt * m_fade_speed);
        if (m_alpha <= 0.0f)
        {
            hide();
            m_fade_state = FadeNone;
        }
        break;
    case FadeOutDestroy:
        setAlphaValue(m_alpha - dt * m_fade_speed);
        // With a speed of 1, a view starting at alpha 1 reaches 0 after one second and is queued
        // after about 1.2. hide() then brings the negative alpha back to 0.
        if (m_alpha <= kDestroyAlpha)
        {
            m_fade_state = FadeNone;
            hide();
            destroyLater(this);
        }
        break;
    default:
        break;
    }
    onAlphaChanged();
}

// --- registry

bool cView::exists(const cView* view) { return registry().exists(view); }

// The view is hidden at once but stays alive until deleteQueued. Its destructor takes it out of
// the queue, so deleting it directly in the meantime leaves no entry behind.
void cView::destroyLater(cView* view)
{
    if (!exists(view))
        return;
    view->hide();
    registry().queueForDeletion(view);
}

void cView::addToUpdateSet(cView* view) { registry().addToUpdateSet(view); }

void cView::removeFromUpdateSet(cView* view) { registry().removeFromUpdateSet(view); }

void cView::addToAbsoluteSet(cView* view) { registry().addToAbsoluteSet(view); }

void cView::removeFromAbsoluteSet(cView* view) { registry().removeFromAbsoluteSet(view); }

void cView::applyUpdateSetChanges() { registry().applyUpdateSetChanges(); }

void cView::applyAbsoluteSetChanges() { registry().applyAbsoluteSetChanges(); }

void cView::drawAll() { registry().drawAll(); }

void cView::deleteQueued() { registry().deleteQueued(); }

void cView::joinDrawSetWith(cControl* self, float depth, DrawFunction draw)
{
    registry().joinDrawSet(this, self, depth, draw);
}

void cView::noteDrawChange()
{
    // A view outside the draw set has no slot, hence nothing to report.
    if (m_draw_slot != cViewRegistry::kNoDrawSlot)
        registry().noteDrawChange(m_draw_slot);
}

void cView::noteSubtreeDrawChange()
{
    noteDrawChange();
    forEachChild([](cView* child) { child->noteSubtreeDrawChange(); });
}

sQuadPlacement* cView::noteDrawMove()
{
    // Callers must expect null, the answer for a view that is not in the draw set.
    return m_draw_slot == cViewRegistry::kNoDrawSlot ? nullptr : registry().noteDrawMove(m_draw_slot);
}

void cView::setViewAlpha(float alpha)
{
    // Unlike show() and hide(), this does not call onAlphaChanged.
    if (alpha != m_alpha)
        setAlphaValue(alpha);
}

void cView::setAlphaValue(float alpha)
{
    m_alpha = alpha;
    // The subtree is drawn with its root's alpha, so a change on a view with a parent is stored
    // without telling the registry.
    if (!m_parent)
        registry().noteRootAlphaChange();
}

void cView::leaveDrawSet()
{
    if (exists(this))
        registry().leaveDrawSet(this);
}

} // namespace Engine
