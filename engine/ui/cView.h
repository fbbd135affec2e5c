#pragma once

#include <cstdint>
#include <map>

namespace Engine
{

class iXML;
class cControl;
struct sRetainedQuad;
struct sQuadPlacement;

// Draws one control of the draw pass (cView::drawAll): the renderer calls for the control's kind and
// look. Defined with the controls (engine/ui/cControl.cpp). drawAll calls it only for a control that
// is still a live view and is visible (own and inherited).
void drawView(cControl& control);
// drawView for a control that drawAll may draw again from the quad it kept (cControl::mayKeepQuad): a
// control drawn as one plain quad is kept in `kept` and the answer is true; any other drawing answers
// false.
bool drawViewKeeping(cControl& control, sRetainedQuad& kept);

// The base of everything on screen or in the frame: screens, panels, controls, effects.
//
// Views form a tree; a parent owns its children and deletes them with itself. Three flag pairs
// (visible, enabled, absolute-enabled) each hold the view's own setting and the one inherited from
// the ancestors; the effective value is own AND inherited. Changes are announced through the
// virtual notifications, which the base uses to keep the view in the process-wide sets of
// cViewRegistry: a visible, enabled view is in the update set, an absolute-enabled one in the
// absolute-update set (whether visible or not).
//
// Overriders of onShow, onHide, onEnable and onDisable call the base version. Notifications may
// reach a view more than once in one operation, so every handler must be idempotent.
//
// Deleting: from inside a frame never delete a view directly; call destroyLater, which hides it at
// once and deletes it at the end of the frame. Every public operation that is handed a view that no
// longer exists (see exists) does nothing.
//
// Children, and every set of cViewRegistry ordered "by identity", are ordered by creation: a view
// made earlier comes first. The order is stable for the life of the views and the same in every run.
class cView
{
public:
    // Fade state (getFadeState).
    enum : int
    {
        FadeNone = 0,
        FadeIn = 1,
        FadeOutHide = 2,
        FadeOutDestroy = 3,
    };

    static constexpr float kDefaultFadeSpeed = 3.3f;

    // How the draw pass draws one member of the draw set.
    using DrawFunction = void (*)(cControl& control);

    // Hidden, disabled and not absolute-enabled. The inherited flags are the parent's effective
    // ones (all 1 without a parent). Registers the view and adds it to the parent's children.
    explicit cView(cView* parent = nullptr);
    // Copies the own flags and the input block; no parent, no children, inherited flags 1, alpha 0.
    // Joins the update set when own enabled and the absolute-update set when own absolute-enabled,
    // without any notification (so a copied control is not drawn until shown again).
    cView(const cView& other);
    cView& operator=(const cView&) = delete;
    // Leaves every set, deletes the children, leaves the parent. Sends no notification.
    virtual ~cView();

    // 0 plain view, 1 control, 2 picture or button, 5 particle-effect control.
    virtual int getType() const { return 0; }
    // Per-frame work of the update pass (visible and enabled views) and of the absolute-update pass.
    virtual void update() {}
    virtual void absoluteUpdate() {}
    // Set or clear the input block on the view and every descendant.
    virtual void blockInput();
    virtual void unblockInput();
    virtual bool isInputBlocked() const { return m_input_blocked; }
    virtual void addChild(cView* child);
    virtual void removeChild(cView* child);
    // Attributes Visible, Enable (absent: hide, disable), TranparencySpeed, AbsoluteEnable.
    virtual void load(const iXML& node);

    // Notifications. The base onShow/onHide pass the state to the children and reset the fade state;
    // onEnable/onDisable join and leave the update set; the absolute pair the absolute-update set.
    virtual void onShow();
    virtual void onHide();
    // The view alpha changed; the base passes it to every child.
    virtual void onAlphaChanged();
    virtual void onEnable();
    virtual void onDisable();
    virtual void onAbsoluteEnable();
    virtual void onAbsoluteDisable();

    // Show and hide at once: alpha becomes 1 or 0.
    void show();
    void hide();
    void setVisible(bool visible);
    void enable();
    void disable();
    void absoluteEnable();
    void absoluteDisable();

    // Moves the view under another parent (none: top level) and passes the new parent's visible and
    // enabled state down. Only for live views.
    void setParent(cView* parent);
    cView* getParent() const { return m_parent; }

    bool isVisible() const { return m_own_visible && m_inherited_visible; }
    bool isShown() const { return m_own_visible; }
    bool isEnabled() const { return m_own_enabled && m_inherited_enabled; }
    bool isAbsoluteEnabled() const { return m_own_absolute_enabled && m_inherited_absolute_enabled; }
    bool isFading() const { return m_fade_state != FadeNone; }
    bool isOwnEnabled() const { return m_own_enabled; }
    bool isOwnAbsoluteEnabled() const { return m_own_absolute_enabled; }
    bool isInheritedVisible() const { return m_inherited_visible; }
    bool isInheritedEnabled() const { return m_inherited_enabled; }
    bool isInheritedAbsoluteEnabled() const { return m_inherited_absolute_enabled; }

    // Opacity of the view as a whole (1 shown, 0 hidden, in between while fading). Controls are drawn
    // with the view alpha of their topmost ancestor. setViewAlpha sends no notification.
    float getViewAlpha() const { return m_alpha; }
    void setViewAlpha(float alpha);
    // Alpha change per second of a fade.
    float getFadeSpeed() const { return m_fade_speed; }
    void setFadeSpeed(float speed) { m_fade_speed = speed; }
    int getFadeState() const { return m_fade_state; }

    std::size_t getChildCount() const { return m_children.size(); }
    // Calls op(cView*) on each child in creation order. The walk tolerates children that leave or
    // join meanwhile: it continues after the last child visited.
    template <class Op> void forEachChild(Op&& op);
    // Sets the input block of every descendant, each child's subtree before the child itself; the
    // view's own flag is left alone.
    void setInputBlockedRecursive(bool blocked);

    // Fades, only for top-level views (a view with a parent ends the request at once: fadeIn shows,
    // fadeOut hides, fadeOutAndDestroy hides and queues for deletion). While any view fades, the
    // frame runs no update pass.
    // fadeIn: shown at once, alpha rises from its current value to 1.
    void fadeIn();
    // fadeOut: stops updating at once (the own enabled flag is kept), alpha falls, then hidden.
    void fadeOut();
    // fadeOutAndDestroy: disabled at once, alpha falls to -0.2, then hidden and deleted after the frame.
    void fadeOutAndDestroy();
    // One fade step with the clock's frame time; the frame calls it for each fading view.
    void updateFade();
    void updateFade(float dt);

    // True while the pointer is a live view; compares the pointer only.
    static bool exists(const cView* view);
    // Hides the view at once and queues it for deletion at the end of the frame.
    static void destroyLater(cView* view);

    // The sets of cViewRegistry. Changes to the update and absolute-update sets during their pass
    // take effect after the pass (see cViewRegistry).
    static void addToUpdateSet(cView* view);
    static void removeFromUpdateSet(cView* view);
    static void addToAbsoluteSet(cView* view);
    static void removeFromAbsoluteSet(cView* view);
    static void applyUpdateSetChanges();
    static void applyAbsoluteSetChanges();
    // The draw pass: each live, visible member of the draw set through drawView, in ascending draw
    // depth (equal depths in creation order); members found dead or hidden are dropped after the walk.
    static void drawAll();
    // Deletes the queued views (each detached from its parent before any is deleted).
    static void deleteQueued();

    // Position among views: a view made later has a larger number. Never reused.
    std::uint64_t getSerial() const { return m_serial; }

    // Draw-set membership, for controls.
    bool isInDrawSet() const { return m_in_draw_set; }
    float getDrawSetDepth() const { return m_draw_depth; }

protected:
    // The state passing of show, hide, enable and disable; each applies to one view (and recurses).
    static void passVisibleDown(cView* child);
    static void passHiddenDown(cView* child);
    static void passEnabledDown(cView* child);
    static void passDisabledDown(cView* child);
    static void passAbsoluteEnabledDown(cView* child);
    static void passAbsoluteDisabledDown(cView* child);

    // For controls: join the draw set with the given depth (self is this object as a control); the
    // draw pass then hands it to drawView. A member joining again with another depth moves to it.
    // leaveDrawSet does nothing for a non-member. A control calls joinDrawSet in onShow and in
    // setDeep, leaveDrawSet in onHide and its destructor; the base destructor leaves the draw set too.
    // (Inline, so that only the controls refer to drawView.)
    void joinDrawSet(cControl* self, float depth) { joinDrawSetWith(self, depth, &drawView); }
    // The same with another draw function.
    void joinDrawSetWith(cControl* self, float depth, DrawFunction draw);
    void leaveDrawSet();
    // Tells the draw pass that what this member of the draw set is drawn from changed, so that it is
    // drawn anew instead of from the quad it drew last. Nothing for a view outside the draw set.
    void noteDrawChange();
    // noteDrawChange for the view and every view below it.
    void noteSubtreeDrawChange();
    // Tells the draw pass that this member only moved or turned since its quad was kept: the answer is
    // the draw pass's record of where the quad lies, for the caller to write the new position or angle
    // into, and the kept quad is then placed again from it. Null when the member is to be drawn anew
    // anyway (something else changed, nothing is kept, or the view is outside the draw set).
    sQuadPlacement* noteDrawMove();

private:
    friend class cViewRegistry;

    void setFadeState(int state) { m_fade_state = state; }
    // Ends a fade request at once (views with a parent).
    void endFadeAtOnce(int state);
    // The alpha of a view without a parent is the root alpha its controls are drawn with.
    void setAlphaValue(float alpha);

    // What the draw pass reads of every control comes first, so that it shares the object's first
    // cache line: the alpha, the flags, the parent (for the alpha of the topmost ancestor) and the draw
    // set's record of the view.
    float m_alpha = 0;
    bool m_own_visible = false;
    bool m_inherited_visible = true;
    bool m_own_enabled = false;
    bool m_inherited_enabled = true;
    bool m_own_absolute_enabled = false;
    bool m_inherited_absolute_enabled = true;
    bool m_input_blocked = false;
    bool m_in_draw_set = false;
    // Between cViewRegistry::registerView and unregisterView: lets the view's own calls skip the
    // registry's lookup of the pointer.
    bool m_registered = false;
    cView* m_parent = nullptr;
    // The draw set's record of this member (cViewRegistry::kNoDrawSlot outside the set).
    std::uint32_t m_draw_slot = ~0u;
    float m_draw_depth = 0;
    float m_fade_speed = kDefaultFadeSpeed;
    int m_fade_state = FadeNone;
    std::uint64_t m_serial = 0;
    std::map<std::uint64_t, cView*> m_children;
};

template <class Op> void cView::forEachChild(Op&& op)
{
    auto it = m_children.begin();
    while (it != m_children.end())
    {
        const std::uint64_t serial = it->first;
        op(it->second);
        it = m_children.upper_bound(serial);
    }
}

} // namespace Engine
