// The view tree: construction, the three flag pairs and how show, hide, enable, disable and the
// absolute pair pass down the tree, the notifications and set memberships they cause, reparenting,
// alpha, input blocking, copying, destruction and loading from XML.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/kernel/cXML.h"
#include "tests/engine/ui/ViewProbe.h"

namespace
{

using namespace viewtest;

using ViewTree = ViewFixture;

// --- construction

TEST_F(ViewTree, NewViewIsHiddenDisabledAndRegistered)
{
    // A view without a parent counts as inheriting everything switched on, so isVisible() is false
    // here only because the view's own flag starts off. That is why the inherited getters below
    // expect true while the effective ones expect false.
    Probe* root = make();
    EXPECT_TRUE(cView::exists(root));
    EXPECT_FALSE(root->isShown());
    EXPECT_FALSE(root->isVisible());
    EXPECT_FALSE(root->isEnabled());
    EXPECT_FALSE(root->isAbsoluteEnabled());
    EXPECT_TRUE(root->isInheritedVisible());
    EXPECT_TRUE(root->isInheritedEnabled());
    EXPECT_TRUE(root->isInheritedAbsoluteEnabled());
    EXPECT_FLOAT_EQ(root->getViewAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(root->getFadeSpeed(), 3.3f);
    EXPECT_EQ(root->getFadeState(), cView::FadeNone);
    EXPECT_FALSE(root->isInputBlocked());
    EXPECT_EQ(root->getType(), 0);
    EXPECT_FALSE(sets().isInUpdateSet(root));
    EXPECT_FALSE(sets().isInAbsoluteSet(root));
}

// One state of the parent before the child is made. The name becomes the suffix of the generated
// test, so it must be unique within the suite and hold only letters, digits or underscores.
struct InheritCase
{
    const char* name;
    bool parent_visible, parent_enabled, parent_absolute;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one ViewFixture already has.
class ViewInherit : public ViewFixture, public ::testing::WithParamInterface<InheritCase>
{
};

TEST_P(ViewInherit, ChildInheritsTheParentsEffectiveFlags)
{
    const InheritCase& c = GetParam();
    Probe* root = make();
    if (c.parent_visible)
        root->show();
    if (c.parent_enabled)
        root->enable();
    if (c.parent_absolute)
        root->absoluteEnable();
    // The child has to be made after the parent's flags are set, because the test is about what a
    // view picks up on construction, not about later propagation.
    Probe* child = make(root);

    EXPECT_EQ(child->getParent(), root);
    EXPECT_EQ(root->getChildCount(), 1u);
    EXPECT_EQ(child->isInheritedVisible(), c.parent_visible);
    // Effective enabled of the parent, visibility not considered.
    EXPECT_EQ(child->isInheritedEnabled(), c.parent_enabled);
    // Each inherited flag follows its own parent flag alone: in AbsoluteOnly the parent is neither
    // visible nor enabled, yet the child inherits the absolute flag.
    EXPECT_EQ(child->isInheritedAbsoluteEnabled(), c.parent_absolute);
    // The child itself starts hidden and disabled, whatever the parent is.
    EXPECT_FALSE(child->isVisible());
    EXPECT_FALSE(child->isEnabled());
    EXPECT_FALSE(sets().isInUpdateSet(child));
    // Taking over the parent's state during construction must not send onShow or onEnable, even
    // when the parent is fully on.
    EXPECT_EQ(child->shows + child->enables, 0);
}

INSTANTIATE_TEST_SUITE_P(Parents, ViewInherit,
                         ::testing::Values(InheritCase{"AllOff", false, false, false},
                                           InheritCase{"VisibleOnly", true, false, false},
                                           InheritCase{"EnabledButHidden", false, true, false},
                                           InheritCase{"VisibleEnabled", true, true, false},
                                           InheritCase{"AbsoluteOnly", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewTree, ChildrenAreWalkedInCreationOrder)
{
    Probe* root = make();
    std::vector<Probe*> made;
    for (int i = 0; i < 6; ++i)
        made.push_back(make(root));
    std::vector<cView*> walked;
    root->forEachChild([&](cView* child) { walked.push_back(child); });
    // The walk hands out cView pointers, so the Probe pointers are converted through the iterator
    // constructor before the two orders are compared.
    EXPECT_EQ(walked, std::vector<cView*>(made.begin(), made.end()));
}

TEST_F(ViewTree, ChildWalkSurvivesChildrenLeavingDuringIt)
{
    Probe* root = make();
    Probe* a = make(root);
    Probe* b = make(root);
    Probe* c = make(root);
    std::vector<cView*> walked;
    root->forEachChild([&](cView* child) {
        walked.push_back(child);
        // Deleting b while a is being visited removes the very next element of the walk. The walk
        // must neither hand out the freed b nor lose its place, so c still has to follow.
        if (child == a)
            delete b;
    });
    EXPECT_EQ(walked, (std::vector<cView*>{a, c}));
}

// --- show, hide, enable, disable: a root R, its child C and grandchild G

struct Tree
{
    Probe* r;
    Probe* c;
    Probe* g;
};

// Expected state of one view after act. The enabled field is compared with isEnabled() and
// isVisible() taken together, so a hidden view always expects false there.
struct FlagState
{
    bool visible, enabled, in_update;
};

// A scenario in two steps: arrange builds the starting state and may be null, then act is the
// operation under test. State is checked for all three views, notifications for the child only.
struct PropagationCase
{
    const char* name;
    std::function<void(Tree&)> arrange;
    std::function<void(Tree&)> act;
    FlagState r, c, g;
    // Notifications the child received during act: onShow, onHide, onEnable, onDisable; -1: any.
    int c_shows, c_hides, c_enables, c_disables;
};

class ViewPropagation : public ViewFixture, public ::testing::WithParamInterface<PropagationCase>
{
};

// Works from the root down, so each view is switched on under a parent that is already visible and
// enabled and ends up in the update set itself.
void everythingOn(Tree& t)
{
    for (Probe* v : {t.r, t.c, t.g})
    {
        v->show();
        v->enable();
    }
}

TEST_P(ViewPropagation, FlagsSetsAndNotifications)
{
    const PropagationCase& p = GetParam();
    Tree t;
    t.r = make(nullptr, "R");
    t.c = make(t.r, "C");
    t.g = make(t.c, "G");
    // An empty std::function throws when called, so cases that start from a freshly made tree pass
    // nullptr and skip this step.
    if (p.arrange)
        p.arrange(t);
    // Notifications caused while arranging are dropped here, so the counts below belong to act
    // alone.
    t.c->resetCounts();
    p.act(t);

    auto check = [](const char* who, Probe* v, const FlagState& want) {
        SCOPED_TRACE(who);
        EXPECT_EQ(v->isVisible(), want.visible);
        // A view can hold its enable flag while hidden, as in EnableOnHiddenViewSetsOnlyTheFlag.
        // Joining the two getters makes that count as off, which matches its absence from the
        // update set.
        EXPECT_EQ(v->isEnabled() && v->isVisible(), want.enabled);
        EXPECT_EQ(sets().isInUpdateSet(v), want.in_update);
    };
    check("root", t.r, p.r);
    check("child", t.c, p.c);
    check("grandchild", t.g, p.g);
    // The order of the pairs must match names below, since both are read with the same index.
    const std::pair<int, int> counts[] = {
        {p.c_shows, t.c->shows}, {p.c_hides, t.c->hides}, {p.c_enables, t.c->enables}, {p.c_disables, t.c->disables}};
    const char* names[] = {"onShow", "onHide", "onEnable", "onDisable"};
    for (int i = 0; i < 4; ++i)
    {
        // A negative expectation means the case does not pin down the number, so that pair is
        // skipped.
        if (counts[i].first >= 0)
        {
            EXPECT_EQ(counts[i].second, counts[i].first) << names[i];
        }
    }
}

const FlagState kOff{false, false, false};
const FlagState kOn{true, true, true};
// The state of a view that stays on screen but is not updated, for example after disable() on
// itself or on a parent.
const FlagState kVisibleOnly{true, false, false};

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewPropagation,
    ::testing::Values(
        PropagationCase{"ShowUnderHiddenParentSendsNothing",
                        [](Tree& t) { t.c->enable(); }, [](Tree& t) { t.c->show(); },
                        kOff, kOff, kOff, 0, 0, 0, 0},
        PropagationCase{"ShowingTheParentShowsAndEnablesTheChild",
                        [](Tree& t) {
                            // All flags but the root's own visibility are on beforehand, so the
                            // single root->show() has to switch on both views. The grandchild was
                            // never shown and stays off. The child may get several onShow and
                            // onEnable calls, but no onHide or onDisable.
                            t.c->show();
                            t.c->enable();
                            t.r->enable();
                        },
                        [](Tree& t) { t.r->show(); }, kOn, kOn, kOff, -1, 0, -1, 0},
        PropagationCase{"ShowingEverythingTopDown", nullptr, everythingOn, kOn, kOn, kOn, -1, -1, -1, -1},
        PropagationCase{"EnableOnHiddenViewSetsOnlyTheFlag",
                        [](Tree& t) { t.r->show(); t.r->enable(); },
                        [](Tree& t) { t.c->enable(); }, kOn, kOff, kOff, 0, 0, 0, 0},
        PropagationCase{"EnableTwiceNotifiesOnce",
                        [](Tree& t) { t.r->show(); t.r->enable(); t.c->show(); },
                        [](Tree& t) {
                            // The second call finds the child already enabled and sends nothing,
                            // so the expected onEnable count is 1 and not 2.
                            t.c->enable();
                            t.c->enable();
                        },
                        kOn, kOn, kOff, 0, 0, 1, 0},
        PropagationCase{"EnableUnderDisabledParentDoesNotJoin",
                        [](Tree& t) { t.r->show(); t.c->show(); },
                        [](Tree& t) { t.c->enable(); }, kVisibleOnly, kVisibleOnly, kOff, 0, 0, 0, 0},
        PropagationCase{"EnablingTheParentEnablesEnabledChildren",
                        [](Tree& t) {
                            // Only the root's enable is left out. Child and grandchild carry their
                            // own flags already, so one call on the root must reach two levels
                            // down and put all three views in the update set.
                            t.r->show();
                            t.c->show();
                            t.c->enable();
                            t.g->show();
                            t.g->enable();
                        },
                        [](Tree& t) { t.r->enable(); }, kOn, kOn, kOn, 0, 0, 1, 0},
        PropagationCase{"HidingTheParentHidesAndDisablesTheSubtree", everythingOn,
                        [](Tree& t) { t.r->hide(); }, kOff, kOff, kOff, 0, -1, 0, -1},
        PropagationCase{"ShowingTheParentAgainRestoresTheSubtree", everythingOn,
                        [](Tree& t) {
                            // Hiding the root leaves the own flags of the views below untouched,
                            // which is what lets one show() bring back the whole subtree without
                            // further calls on child or grandchild.
                            t.r->hide();
                            t.r->show();
                        },
                        kOn, kOn, kOn, -1, -1, -1, -1},
        PropagationCase{"HideOfAHiddenViewStillNotifies", nullptr,
                        [](Tree& t) {
                            // Unlike enable and disable, hide does not check for a change before
                            // notifying: the child was never shown, yet two calls give two onHide.
                            t.c->hide();
                            t.c->hide();
                        },
                        kOff, kOff, kOff, 0, 2, 0, 0},
        PropagationCase{"DisableThenHideDisablesOnce", everythingOn,
                        [](Tree& t) {
                            // Hiding also disables, but here the child is already disabled, so the
                            // result is one onDisable from the first call and one onHide from the
                            // second.
                            t.c->disable();
                            t.c->hide();
                        },
                        kOn, kOff, kOff, 0, 1, 0, 1},
        PropagationCase{"DisableKeepsTheChildVisible", everythingOn, [](Tree& t) { t.c->disable(); },
                        kOn, kVisibleOnly, kVisibleOnly, 0, 0, 0, 1},
        PropagationCase{"DisableTwiceNotifiesOnce", everythingOn,
                        [](Tree& t) {
                            // The second disable is silent. The grandchild leaves the update set
                            // with its parent but stays visible, because disabling does not touch
                            // visibility.
                            t.c->disable();
                            t.c->disable();
                        },
                        kOn, kVisibleOnly, kVisibleOnly, 0, 0, 0, 1},
        PropagationCase{"DisablingTheParentThenEnablingItAgain", everythingOn,
                        [](Tree& t) {
                            // The child's own enable flag survives the round trip, so it gets
                            // exactly one onDisable and one onEnable and needs no call of its own.
                            t.r->disable();
                            t.r->enable();
                        },
                        kOn, kOn, kOn, 0, 0, 1, 1},
        PropagationCase{"SetVisibleFalseHides", everythingOn, [](Tree& t) { t.c->setVisible(false); },
                        kOn, kOff, kOff, 0, 1, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewTree, ShowingTheParentEnablesTheChildBeforeShowingIt)
{
    Probe* root = make(nullptr, "R");
    Probe* child = make(root, "C");
    // These flags are set while the root is hidden, so the child becomes effective only through
    // the root->show() whose order of events is checked.
    child->show();
    child->enable();
    root->enable();
    log.clear();
    root->show();
    // indexOf gives -1 for a missing event, and -1 is less than any real position. Without these
    // assertions a missing C.enable would pass the order check below.
    ASSERT_NE(log.indexOf("C.enable"), -1);
    ASSERT_NE(log.indexOf("C.show"), -1);
    EXPECT_LT(log.indexOf("C.enable"), log.indexOf("C.show"));
    // Enabling runs from the parent down: the root reports before its child does.
    EXPECT_LT(log.indexOf("R.enable"), log.indexOf("C.enable"));
}

TEST_F(ViewTree, HideResetsTheFadeState)
{
    Probe* root = make();
    root->show();
    // On a visible view fadeOut starts a fade that ends in hiding. An explicit hide() or show()
    // must cancel a running fade, otherwise it would go on working against the state just set.
    root->fadeOut();
    ASSERT_EQ(root->getFadeState(), cView::FadeOutHide);
    root->hide();
    EXPECT_EQ(root->getFadeState(), cView::FadeNone);
    root->fadeIn();
    ASSERT_EQ(root->getFadeState(), cView::FadeIn);
    root->show();
    EXPECT_EQ(root->getFadeState(), cView::FadeNone);
}

// --- absolute enable

TEST_F(ViewTree, AbsoluteEnableDoesNotDependOnVisibility)
{
    Probe* root = make();
    root->absoluteEnable();
    // The repeated call must not notify again, so absolute_enables stays at 1.
    root->absoluteEnable();
    EXPECT_EQ(root->absolute_enables, 1);
    EXPECT_TRUE(sets().isInAbsoluteSet(root));

    Probe* child = make(root);
    child->absoluteEnable();
    EXPECT_TRUE(sets().isInAbsoluteSet(child));
    // The child is in the absolute set although neither it nor the root was ever shown; visibility
    // plays no part in this pair.
    EXPECT_FALSE(child->isVisible());
}

TEST_F(ViewTree, AbsoluteDisableOfTheParentTakesTheSubtreeOut)
{
    Probe* root = make();
    Probe* child = make(root);
    Probe* other = make(root); // own absolute flag off: stays out
    root->absoluteEnable();
    child->absoluteEnable();
    ASSERT_TRUE(sets().isInAbsoluteSet(child));

    root->absoluteDisable();
    EXPECT_FALSE(sets().isInAbsoluteSet(root));
    EXPECT_FALSE(sets().isInAbsoluteSet(child));
    EXPECT_FALSE(child->isInheritedAbsoluteEnabled());
    // Only the inherited flag was cleared. The own flag is the memory that puts the child back
    // into the set when the root is enabled again, while other, which never had it, only inherits.
    EXPECT_TRUE(child->isOwnAbsoluteEnabled());

    root->absoluteEnable();
    EXPECT_TRUE(sets().isInAbsoluteSet(child));
    EXPECT_FALSE(sets().isInAbsoluteSet(other));
    EXPECT_TRUE(other->isInheritedAbsoluteEnabled());
}

TEST_F(ViewTree, AbsoluteEnableUnderAbsoluteDisabledParentOnlySetsTheFlag)
{
    Probe* root = make();
    root->absoluteEnable();
    root->absoluteDisable();
    // Made under a parent that is absolutely disabled, the child inherits false. Its own
    // absoluteEnable() is therefore stored but neither joins the set nor notifies.
    Probe* child = make(root);
    child->absoluteEnable();
    EXPECT_TRUE(child->isOwnAbsoluteEnabled());
    EXPECT_FALSE(sets().isInAbsoluteSet(child));
    EXPECT_EQ(child->absolute_enables, 0);
}

// --- alpha

TEST_F(ViewTree, ShowAndHideSetTheAlphaAndNotifyOnlyOnChange)
{
    Probe* root = make();
    Probe* child = make(root);
    root->show();
    EXPECT_FLOAT_EQ(root->getViewAlpha(), 1.0f);
    // Alpha goes from 0 to 1, which is one change. The second show() finds it at 1 already and the
    // second hide() finds it at 0, so neither adds to the count.
    EXPECT_EQ(root->alpha_changes, 1);
    EXPECT_EQ(child->alpha_changes, 1); // passed down
    root->show();
    EXPECT_EQ(root->alpha_changes, 1);
    root->hide();
    EXPECT_FLOAT_EQ(root->getViewAlpha(), 0.0f);
    EXPECT_EQ(root->alpha_changes, 2);
    root->hide();
    EXPECT_EQ(root->alpha_changes, 2);
}

TEST_F(ViewTree, ShowUnderHiddenParentStillSetsTheAlpha)
{
    Probe* root = make();
    Probe* child = make(root);
    child->show();
    EXPECT_TRUE(child->isShown());
    // Own flag and alpha are set at once, while onShow waits until the view is really visible,
    // that is until its parents are shown as well.
    EXPECT_FLOAT_EQ(child->getViewAlpha(), 1.0f);
    EXPECT_EQ(child->shows, 0);
}

// --- reparenting

TEST_F(ViewTree, DetachingAHiddenViewLeavesItHidden)
{
    Probe* root = make();
    root->show();
    Probe* child = make(root);
    child->setParent(nullptr);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(root->getChildCount(), 0u);
    // Without a parent the child inherits visibility, but its own flag is still off, so detaching
    // must not make it appear.
    EXPECT_FALSE(child->isVisible());
    EXPECT_EQ(child->shows, 0);
}

TEST_F(ViewTree, DetachingAShownViewUnderAHiddenParentShowsIt)
{
    Probe* root = make();
    // The root is enabled but hidden, so visibility is the only thing that holds the child back.
    // Detaching removes that limit, and the child becomes visible and joins the update set.
    root->enable();
    Probe* child = make(root);
    child->show();
    child->enable();
    ASSERT_FALSE(child->isVisible());
    child->setParent(nullptr);
    EXPECT_TRUE(child->isVisible());
    // Only a lower bound is checked, so the test does not depend on how often onShow is sent
    // during the detach.
    EXPECT_GE(child->shows, 1);
    EXPECT_TRUE(sets().isInUpdateSet(child));
}

TEST_F(ViewTree, DetachingKeepsTheInheritedEnable)
{
    Probe* root = make(); // hidden and disabled
    Probe* child = make(root);
    child->show();
    child->enable();
    child->setParent(nullptr);
    EXPECT_TRUE(child->isVisible());
    // Detaching turns inherited visibility on but leaves inherited enable as the old parent set
    // it. The parent here was disabled, so the child shows up yet stays out of the update set
    // despite its own enable flag.
    EXPECT_FALSE(child->isInheritedEnabled());
    EXPECT_FALSE(sets().isInUpdateSet(child));
}

// State of the old and the new parent, and what child and grandchild must both show after the
// move.
struct MoveCase
{
    const char* name;
    bool from_visible, from_enabled, to_visible, to_enabled;
    bool want_visible, want_in_update;
};

class ViewMove : public ViewFixture, public ::testing::WithParamInterface<MoveCase>
{
};

TEST_P(ViewMove, TheMovedSubtreeTakesTheNewParentsState)
{
    const MoveCase& m = GetParam();
    Probe* from = make();
    Probe* to = make();
    for (auto [view, visible, enabled] : {std::tuple{from, m.from_visible, m.from_enabled},
                                          std::tuple{to, m.to_visible, m.to_enabled}})
    {
        if (visible)
            view->show();
        if (enabled)
            view->enable();
    }
    // Both moved views have their own flags on, so the outcome depends on the new parent alone. In
    // OnToVisibleDisabled they stay visible but leave the update set.
    Probe* child = make(from);
    Probe* grandchild = make(child);
    showAndEnable(child);
    showAndEnable(grandchild);

    child->setParent(to);
    EXPECT_EQ(child->getParent(), to);
    EXPECT_EQ(from->getChildCount(), 0u);
    EXPECT_EQ(to->getChildCount(), 1u);
    EXPECT_EQ(child->isInheritedVisible(), m.to_visible);
    EXPECT_EQ(child->isInheritedEnabled(), m.to_enabled);
    for (Probe* v : {child, grandchild})
    {
        EXPECT_EQ(v->isVisible(), m.want_visible);
        EXPECT_EQ(sets().isInUpdateSet(v), m.want_in_update);
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, ViewMove,
                         ::testing::Values(MoveCase{"OnToHidden", true, true, false, false, false, false},
                                           MoveCase{"HiddenToOn", false, false, true, true, true, true},
                                           MoveCase{"OnToVisibleDisabled", true, true, true, false, true, false},
                                           MoveCase{"VisibleDisabledToOn", true, false, true, true, true, true},
                                           MoveCase{"OnToOn", true, true, true, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewTree, SetParentRefusesCyclesAndDeadParents)
{
    Probe* root = make();
    Probe* child = make(root);
    Probe* grandchild = make(child);
    // Accepting this would close the loop root, child, grandchild, root, and any walk up or down
    // the tree would never end. The self-parent call below is the shortest such loop.
    root->setParent(grandchild);
    EXPECT_EQ(root->getParent(), nullptr);
    root->setParent(root);
    EXPECT_EQ(root->getParent(), nullptr);

    Probe* dead = make();
    delete dead;
    // No view is made between the delete and this call, so the address cannot belong to a new
    // view. The refused call must leave the child with its old parent instead of detaching it.
    child->setParent(dead);
    EXPECT_EQ(child->getParent(), root);
    EXPECT_EQ(root->getChildCount(), 1u);
}

TEST_F(ViewTree, SetParentToTheSameParentChangesNothing)
{
    Probe* root = make();
    root->show();
    Probe* child = make(root);
    child->show();
    // The child is visible at this point, so a detach and re-attach inside setParent would show up
    // as notifications in the counts.
    child->resetCounts();
    child->setParent(root);
    EXPECT_EQ(child->shows + child->hides + child->enables + child->disables, 0);
    EXPECT_EQ(root->getChildCount(), 1u);
}

// --- input blocking

TEST_F(ViewTree, BlockInputCoversTheWholeSubtree)
{
    Probe* root = make();
    Probe* child = make(root);
    Probe* grandchild = make(child);
    Probe* other = make();

    root->blockInput();
    for (Probe* v : {root, child, grandchild})
        EXPECT_TRUE(v->isInputBlocked());
    EXPECT_FALSE(other->isInputBlocked());

    // Unblocking also covers the subtree below the view it is called on, but not its parent: the
    // root keeps its block.
    child->unblockInput();
    EXPECT_TRUE(root->isInputBlocked());
    EXPECT_FALSE(child->isInputBlocked());
    EXPECT_FALSE(grandchild->isInputBlocked());

    // The recursive setter leaves the view's own flag alone.
    root->setInputBlockedRecursive(false);
    // The views below were unblocked already, so it is the root still answering true that shows
    // the setter skips the view it is called on.
    EXPECT_TRUE(root->isInputBlocked());
    EXPECT_FALSE(child->isInputBlocked());
}

// --- copy

TEST_F(ViewTree, CopyKeepsOwnFlagsButNoTreeAndSendsNothing)
{
    Probe* root = make();
    root->show();
    root->enable();
    Probe* source = make(root);
    make(source); // a child, not copied
    source->show();
    source->enable();
    source->absoluteEnable();
    source->blockInput();
    source->setFadeSpeed(5.0f);

    Probe* copy = adopt(new Probe(*source));
    EXPECT_TRUE(cView::exists(copy));
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(copy->getChildCount(), 0u);
    EXPECT_TRUE(copy->isShown());
    EXPECT_TRUE(copy->isOwnEnabled());
    EXPECT_TRUE(copy->isOwnAbsoluteEnabled());
    EXPECT_TRUE(copy->isInputBlocked());
    // These come from having no parent and are not copied: the source inherits a false absolute
    // flag, as the root never had it on, while the copy reports true.
    EXPECT_TRUE(copy->isInheritedVisible());
    EXPECT_TRUE(copy->isInheritedEnabled());
    EXPECT_TRUE(copy->isInheritedAbsoluteEnabled());
    // Alpha is not taken over either. The source is at 1 after show(), but the copy starts at 0
    // like a new view, although its own visible flag is set.
    EXPECT_FLOAT_EQ(copy->getViewAlpha(), 0.0f);
    // The copy joins both sets straight from its flags, without any of the notifications that
    // enable() and absoluteEnable() would send.
    EXPECT_TRUE(sets().isInUpdateSet(copy));
    EXPECT_TRUE(sets().isInAbsoluteSet(copy));
    EXPECT_EQ(copy->shows + copy->enables + copy->absolute_enables, 0);
    // Serials grow with each creation, so a copy gets a number of its own, higher than that of its
    // source.
    EXPECT_GT(copy->getSerial(), source->getSerial());
}

TEST_F(ViewTree, CopyOfADisabledViewJoinsNoSet)
{
    Probe* source = make();
    source->show();
    Probe* copy = adopt(new Probe(*source));
    // The copied visible flag alone is not enough; without the enable flag the copy stays out of
    // the update set.
    EXPECT_FALSE(sets().isInUpdateSet(copy));
    EXPECT_FALSE(sets().isInAbsoluteSet(copy));
}

// --- destruction

TEST_F(ViewTree, DeletingAViewDeletesItsSubtreeAndLeavesEverySet)
{
    // Compared as a difference, so views that were registered before this test do not disturb the
    // count.
    const std::size_t before = sets().viewCount();
    Probe* root = make(nullptr, "R");
    Probe* child = make(root, "C");
    Probe* grandchild = make(child, "G");
    for (Probe* v : {root, child, grandchild})
    {
        showAndEnable(v);
        v->absoluteEnable();
    }
    ASSERT_EQ(sets().viewCount(), before + 3);
    // Drops the entries from showing and enabling. The exact comparison at the end then also fails
    // on any hide or disable sent while deleting.
    log.clear();

    delete root;
    EXPECT_EQ(sets().viewCount(), before);
    // The pointers are dangling here and may be used only as addresses to look up, which is all
    // that exists() is given them for.
    for (cView* v : std::initializer_list<cView*>{root, child, grandchild})
        EXPECT_FALSE(cView::exists(v));
    // No notification on destruction; children go before their parent finishes.
    EXPECT_EQ(log.events, (std::vector<std::string>{"R.delete", "C.delete", "G.delete"}));
}

TEST_F(ViewTree, DeletingAChildLeavesTheParentsChildren)
{
    Probe* root = make();
    Probe* a = make(root);
    Probe* b = make(root);
    delete a;
    EXPECT_EQ(root->getChildCount(), 1u);
    std::vector<cView*> left;
    root->forEachChild([&](cView* v) { left.push_back(v); });
    // The deleted child must take itself off the parent's list; otherwise the walk would still
    // hand out a.
    EXPECT_EQ(left, std::vector<cView*>{b});
}

TEST_F(ViewTree, DeletingAFadingViewLeavesTheFadingSet)
{
    Probe* root = make();
    root->fadeIn();
    ASSERT_TRUE(sets().isAnythingFading());
    // The view is deleted in the middle of its fade. An entry left in the fading set would point
    // to freed memory.
    delete root;
    EXPECT_FALSE(sets().isAnythingFading());
}

// --- calls on a view that no longer exists

VIEWTEST_CALLS_DEAD_VIEWS void callEveryOperation(cView* dead)
{
    dead->show();
    dead->hide();
    dead->setVisible(true);
    dead->enable();
    dead->disable();
    dead->absoluteEnable();
    dead->absoluteDisable();
    dead->fadeIn();
    dead->fadeOut();
    dead->fadeOutAndDestroy();
    dead->setParent(nullptr);
}

TEST_F(ViewTree, CallsOnADeletedViewAreIgnored)
{
    Probe* root = make();
    Probe* child = make(root);
    showAndEnable(root);
    delete child;
    ASSERT_FALSE(cView::exists(child));
    // Both sizes are taken after the delete, so any difference at the end comes from the calls on
    // the dead view.
    const std::size_t views = sets().viewCount();
    const std::size_t updating = sets().updateSetSize();

    // None of these may touch the freed object (the address sanitizer would report it).
    callEveryOperation(child);
    cView::destroyLater(child);
    cView::addToUpdateSet(child);
    cView::addToAbsoluteSet(child);
    cView::removeFromUpdateSet(child);
    // Here the parent is alive and only the argument is dead, so the argument has to be looked up
    // before it is used.
    root->removeChild(child);

    EXPECT_EQ(sets().viewCount(), views);
    EXPECT_EQ(sets().updateSetSize(), updating);
    EXPECT_EQ(sets().deleteQueueSize(), 0u);
    EXPECT_FALSE(sets().isAnythingFading());
    EXPECT_FALSE(cView::exists(nullptr));
}

TEST_F(ViewTree, AViewMadeWithADeadParentIsTopLevel)
{
    Probe* dead = make();
    delete dead;
    // A dead parent is treated like none at all: the new view is not attached and inherits
    // visibility as a top-level view does.
    Probe* view = make(dead);
    EXPECT_EQ(view->getParent(), nullptr);
    EXPECT_TRUE(view->isInheritedVisible());
}

// --- load

struct LoadCase
{
    // One set of attributes, placed as written inside a View element, and the own flags and fade
    // speed expected after load().
    const char* name;
    const char* attributes;
    bool shown, own_enabled, own_absolute;
    float fade_speed;
};

class ViewLoad : public ViewFixture, public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P(ViewLoad, AttributesSetFlagsAndFadeSpeed)
{
    const LoadCase& c = GetParam();
    Probe* view = make();
    // Start shown and enabled, so that absent keys visibly hide and disable.
    showAndEnable(view);
    const std::string text = std::string("<View ") + c.attributes + "/>";
    auto node = Engine::cXML::fromBytes(text, "view.xml");
    view->load(*node);
    EXPECT_EQ(view->isShown(), c.shown);
    EXPECT_EQ(view->isOwnEnabled(), c.own_enabled);
    EXPECT_EQ(view->isOwnAbsoluteEnabled(), c.own_absolute);
    // The view has no parent, so its own two flags alone decide whether it is in the update set.
    EXPECT_EQ(sets().isInUpdateSet(view), c.shown && c.own_enabled);
    EXPECT_EQ(sets().isInAbsoluteSet(view), c.own_absolute);
    EXPECT_FLOAT_EQ(view->getFadeSpeed(), c.fade_speed);
}

// The attribute names must be spelled exactly as load() reads them, including TranparencySpeed;
// with another spelling the fade speed would stay at its default of 3.3.
INSTANTIATE_TEST_SUITE_P(
    Attributes, ViewLoad,
    ::testing::Values(LoadCase{"NothingHidesAndDisables", "", false, false, false, 3.3f},
                      LoadCase{"VisibleAndEnabled", R"(Visible="1" Enable="1")", true, true, false, 3.3f},
                      LoadCase{"VisibleOnly", R"(Visible="1")", true, false, false, 3.3f},
                      LoadCase{"ExplicitZeros", R"(Visible="0" Enable="0" AbsoluteEnable="0")", false,
                               false, false, 3.3f},
                      LoadCase{"AbsoluteEnable", R"(AbsoluteEnable="1")", false, false, true, 3.3f},
                      LoadCase{"FadeSpeed", R"(Visible="1" TranparencySpeed="1.5")", true, false, false,
                               1.5f},
                      LoadCase{"UnreadableValuesCountAsAbsent", R"(Visible="yes" TranparencySpeed="fast")",
                               false, false, false, 3.3f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewTree, LoadWithoutAbsoluteEnableKeepsTheAbsoluteFlag)
{
    Probe* view = make();
    // Absent keys are treated differently: without Visible or Enable the view is hidden or
    // disabled, but without AbsoluteEnable the flag stays as it was. It has to be on before load()
    // for this to show.
    view->absoluteEnable();
    auto node = Engine::cXML::fromBytes("<View Visible=\"1\"/>", "view.xml");
    view->load(*node);
    EXPECT_TRUE(view->isOwnAbsoluteEnabled());
    EXPECT_TRUE(sets().isInAbsoluteSet(view));
}

} // namespace
