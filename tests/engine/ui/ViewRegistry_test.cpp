// The view sets and what the frame does with them: the update and absolute-update passes with
// their deferred changes, the draw pass in depth order, fades, deferred deletion, and the order of
// the logic frame's steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/devices/cInput.h"
#include "engine/kernel/cLogic.h"
#include "engine/kernel/cTimer.h"
#include "platform/FakeClock.h"
#include "platform/input/ScriptedInputSource.h"
#include "tests/engine/devices/graphics/GraphicsFixture.h"
#include "tests/engine/ui/ViewProbe.h"

namespace
{

using namespace viewtest;

using ViewSets = ViewFixture;

// Gives a braced list the vector type that drawOrder() returns, turning Drawable* elements into
// cView*. The call's own parentheses also keep the commas from splitting the argument of the
// EXPECT_EQ macro.
std::vector<cView*> views(std::initializer_list<cView*> list) { return list; }

// --- update passes

TEST_F(ViewSets, UpdatePassRunsInCreationOrderWhateverTheEnableOrder)
{
    std::vector<Probe*> made;
    for (int i = 0; i < 5; ++i)
        made.push_back(make(nullptr, "V" + std::to_string(i)));
    // Enabling goes 3, 0, 4, 1, 2 while the views were made 0 to 4, so a pass that walked in order
    // of joining would log V3 first.
    for (int i : {3, 0, 4, 1, 2})
        showAndEnable(made[i]);
    // Showing and enabling are noted in the same log, so it is emptied to leave just the pass's
    // events for the exact comparison.
    log.clear();
    sets().runUpdatePass();
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"V0.update", "V1.update", "V2.update", "V3.update", "V4.update"}));
}

// Both passes run once before the changes, so the deletions and the late join meet sets that have
// already been walked. D and E are shown but not enabled, which is why they are drawn and do not
// appear among the updates.
TEST_F(ViewSets, ChangesBetweenPassesAreSeenByTheNextPass)
{
    Probe* a = make(nullptr, "A");
    Probe* b = make(nullptr, "B");
    Probe* c = make(nullptr, "C");
    auto* d = make<Drawable>(nullptr, "D", 0.0f);
    auto* e = make<Drawable>(nullptr, "E", 1.0f);
    showAndEnable(a);
    showAndEnable(b);
    d->show();
    e->show();
    sets().runUpdatePass();
    cView::drawAll();

    delete b;
    showAndEnable(c);
    delete d;
    log.clear();
    sets().runUpdatePass();
    cView::drawAll();
    EXPECT_EQ(log.events, (std::vector<std::string>{"A.update", "C.update", "E.draw"}));
}

TEST_F(ViewSets, EachPassSeesOnlyItsOwnWalkedFlag)
{
    Probe* view = make();
    showAndEnable(view);
    // Makes the view a member of both sets, so the absolute flag is checked on a set that has
    // something to walk.
    view->absoluteEnable();
    // Each flag starts at the opposite of what is expected, so the test also fails if the callback
    // never runs.
    bool update_walked = false, absolute_walked = true;
    view->on_update = [&](Probe&) {
        update_walked = sets().isUpdateSetWalked();
        absolute_walked = sets().isAbsoluteSetWalked();
    };
    sets().runUpdatePass();
    EXPECT_TRUE(update_walked);
    EXPECT_FALSE(absolute_walked);
    EXPECT_FALSE(sets().isUpdateSetWalked());
}

// The first view's update does something to the later views B and C (made after it, both visible
// and enabled unless the case says otherwise); two passes run.
struct PassCase
{
    const char* name;
    bool b_on, c_on;
    // Gets C as a reference to the test's pointer because some cases delete the view; its
    // on_destroy callback then sets that same pointer to null.
    std::function<void(Probe& b, Probe*& c)> during_first_pass;
    // The expected counts are totals since creation, not per pass: a view called in both passes
    // has 1 here and 2 in the fields below.
    int b_updates_after_one, c_updates_after_one;
    int b_updates_after_two, c_updates_after_two;
};

class ViewPass : public ViewFixture, public ::testing::WithParamInterface<PassCase>
{
};

// A is made first, so it is walked before B and C and its callback runs while both still wait for
// their turn. The change is made once, in the first pass; the second pass shows the state it
// settled into.
TEST_P(ViewPass, ChangesDuringThePassTakeEffectAfterIt)
{
    const PassCase& p = GetParam();
    Probe* first = make(nullptr, "A");
    Probe* b = make(nullptr, "B");
    Probe* c = make(nullptr, "C");
    showAndEnable(first);
    if (p.b_on)
        showAndEnable(b);
    if (p.c_on)
        showAndEnable(c);
    // Keeps the second pass free of changes. Without it a deleting case would run again on a C
    // that is already null, and a toggling case would disturb the settled state.
    bool done = false;
    first->on_update = [&](Probe&) {
        if (!done)
            p.during_first_pass(*b, c);
        done = true;
    };
    // Stands in for the count of a deleted C and stays 0, which fits the cases that delete it
    // before its turn.
    int c_updates = 0;
    // Runs inside C's destructor, so the pointer is null before anything here can read a counter
    // from the deleted view.
    c->on_destroy = [&](Probe&) { c = nullptr; };
    auto count_c = [&] { return c ? c->updates : c_updates; };

    sets().runUpdatePass();
    EXPECT_EQ(b->updates, p.b_updates_after_one);
    EXPECT_EQ(count_c(), p.c_updates_after_one);
    EXPECT_FALSE(sets().isUpdateSetWalked());
    sets().runUpdatePass();
    EXPECT_EQ(b->updates, p.b_updates_after_two);
    EXPECT_EQ(count_c(), p.c_updates_after_two);
    // The callback holds a reference to the local c. The fixture deletes the view in TearDown,
    // when that local no longer exists, so the callback has to be dropped first.
    if (c)
        c->on_destroy = nullptr; // the fixture deletes it after this scope
}

// What counts is the membership a view has when its turn comes, except that a newcomer waits for
// the next pass. A view enabled by A goes 0 then 1; one disabled by A stays at 0; one removed and
// put back goes 1 then 2. In the queued case C still exists through both passes, as nothing
// empties the delete queue until TearDown, but it is hidden and stays at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewPass,
    ::testing::Values(
        PassCase{"EnabledDuringThePassStartsNextPass", false, true, [](Probe& b, Probe*&) { showAndEnable(&b); },
                 0, 1, 1, 2},
        PassCase{"DisabledBeforeItsTurnIsSkipped", true, true, [](Probe& b, Probe*&) { b.disable(); }, 0, 1,
                 0, 2},
        PassCase{"HiddenBeforeItsTurnIsSkipped", true, true, [](Probe& b, Probe*&) { b.hide(); }, 0, 1, 0, 2},
        PassCase{"RemovedAndAddedAgainIsStillCalled", true, true,
                 [](Probe& b, Probe*&) {
                     // B was a member when the pass began and is one again when its turn comes, so
                     // the two changes cancel out and it is called in this very pass.
                     b.disable();
                     b.enable();
                 },
                 1, 1, 2, 2},
        PassCase{"AddedAndRemovedAgainIsNotCalled", false, true,
                 [](Probe& b, Probe*&) {
                     // The reverse order: B was not a member when the pass began and ends as none,
                     // so neither this pass nor the next calls it.
                     showAndEnable(&b);
                     b.disable();
                 },
                 0, 1, 0, 2},
        PassCase{"DeletedBeforeItsTurnIsSkipped", true, true,
                 [](Probe&, Probe*& c) { delete c; }, 1, 0, 2, 0},
        PassCase{"QueuedForDeletionIsHiddenAndSkipped", true, true,
                 [](Probe&, Probe*& c) { cView::destroyLater(c); }, 1, 0, 2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewSets, AViewThatDisablesItselfIsCalledOnceAndLeaves)
{
    Probe* view = make();
    showAndEnable(view);
    // The view leaves while it is the one being called. The second pass would raise the count to 2
    // if the removal were lost.
    view->on_update = [](Probe& self) { self.disable(); };
    sets().runUpdatePass();
    sets().runUpdatePass();
    EXPECT_EQ(view->updates, 1);
    EXPECT_FALSE(sets().isInUpdateSet(view));
}

TEST_F(ViewSets, AViewThatDeletesItselfDuringItsUpdateIsNotTouchedAgain)
{
    Probe* view = make();
    Probe* later = make();
    showAndEnable(view);
    showAndEnable(later);
    // The size is compared by difference, so the check holds whatever else is in the set. The
    // later view must still get its update after the current member vanished in the middle of the
    // walk.
    const std::size_t members = sets().updateSetSize();
    view->on_update = [](Probe& self) { delete &self; };
    sets().runUpdatePass();
    EXPECT_FALSE(cView::exists(view));
    EXPECT_EQ(later->updates, 1);
    EXPECT_EQ(sets().updateSetSize(), members - 1);
}

// Queries made during a pass answer with the pending changes counted in, although the walk itself
// has not taken up the newcomer yet. Code running inside an update can therefore rely on what it
// has just changed. The same answers must hold once the pass is over.
TEST_F(ViewSets, MembershipDuringThePassIncludesPendingChanges)
{
    Probe* first = make();
    Probe* joining = make();
    Probe* leaving = make();
    showAndEnable(first);
    showAndEnable(leaving);
    first->on_update = [&](Probe&) {
        showAndEnable(joining);
        leaving->disable();
        EXPECT_TRUE(sets().isInUpdateSet(joining));
        EXPECT_FALSE(sets().isInUpdateSet(leaving));
    };
    sets().runUpdatePass();
    EXPECT_TRUE(sets().isInUpdateSet(joining));
    EXPECT_FALSE(sets().isInUpdateSet(leaving));
}

// The walked flag has to be cleared when an exception leaves the pass; otherwise later changes
// would go on being treated as made during a walk. The join requested before the throw must
// survive as well.
TEST_F(ViewSets, AThrowingUpdateStillEndsThePass)
{
    Probe* first = make();
    Probe* other = make();
    showAndEnable(first);
    first->on_update = [&](Probe&) {
        showAndEnable(other);
        // A thrown string literal decays to const char*, which is the type EXPECT_THROW names.
        throw "update failed";
    };
    EXPECT_THROW(sets().runUpdatePass(), const char*);
    EXPECT_FALSE(sets().isUpdateSetWalked());
    // Stops the second pass from throwing, so it can reach the view that joined during the failed
    // one.
    first->on_update = nullptr;
    sets().runUpdatePass();
    EXPECT_EQ(other->updates, 1);
}

// Neither view is ever shown: absoluteEnable() alone is enough for this pass. The late view joins
// during the first pass and so counts 0 after it and 1 after the second. The pass calls
// absoluteUpdate() and leaves the update() count at 0.
TEST_F(ViewSets, AbsoluteUpdateReachesHiddenViewsAndDefersItsChanges)
{
    Probe* hidden = make(nullptr, "H");
    Probe* late = make(nullptr, "L");
    hidden->absoluteEnable();
    hidden->on_absolute_update = [&](Probe&) { late->absoluteEnable(); };
    sets().runAbsoluteUpdatePass();
    EXPECT_EQ(hidden->absolute_updates, 1);
    EXPECT_EQ(late->absolute_updates, 0);
    EXPECT_EQ(hidden->updates, 0);
    sets().runAbsoluteUpdatePass();
    EXPECT_EQ(late->absolute_updates, 1);
}

TEST_F(ViewSets, ApplyingChangesOutsideAPassChangesNothing)
{
    Probe* view = make();
    showAndEnable(view);
    const std::size_t members = sets().updateSetSize();
    // No pass is running and nothing is pending, so both calls must leave the sets as they are.
    cView::applyUpdateSetChanges();
    cView::applyAbsoluteSetChanges();
    EXPECT_EQ(sets().updateSetSize(), members);
    // Inserting twice or erasing a non-member is harmless.
    cView::addToUpdateSet(view);
    // The view was never absolute-enabled, so this erases something that is not in the set.
    cView::removeFromAbsoluteSet(view);
    EXPECT_EQ(sets().updateSetSize(), members);
}

// --- draw pass

TEST_F(ViewSets, DrawPassGoesByDepthThenCreation)
{
    auto* a = make<Drawable>(nullptr, "A", 5.0f);
    auto* b = make<Drawable>(nullptr, "B", 1.0f);
    auto* c = make<Drawable>(nullptr, "C", 5.0f);
    auto* d = make<Drawable>(nullptr, "D", -2.0f);
    // Shown in the order C, A, D, B, which is neither depth nor creation order. D at -2 and B at 1
    // come first; A and C share depth 5, and A was made earlier.
    for (Drawable* v : {c, a, d, b})
        v->show();
    cView::drawAll();
    EXPECT_EQ(Drawable::drawn(), (std::vector<const cView*>{d, b, a, c}));
    EXPECT_EQ(sets().drawOrder(), views({d, b, a, c}));

    // A new depth moves a member; equal depths go in creation order (c was made before d).
    Drawable::drawn().clear();
    // C now ties with D at -2 and goes before it, B stays at 1, and A at 10 moves from the third
    // place to the last.
    c->setDepth(-2.0f);
    a->setDepth(10.0f);
    cView::drawAll();
    EXPECT_EQ(Drawable::drawn(), (std::vector<const cView*>{c, d, b, a}));
}

TEST_F(ViewSets, OnlyVisibleMembersAreDrawn)
{
    Drawable* root = make<Drawable>(nullptr, "R", 0.0f);
    auto* child = make<Drawable>(root, "C", 1.0f);
    // Showing a child under a hidden parent sets only its own state. onShow(), where a Drawable
    // joins the draw set, runs for the child when the root is shown.
    child->show();
    cView::drawAll();
    EXPECT_TRUE(Drawable::drawn().empty()); // the parent is hidden: the child never joined
    root->show();
    cView::drawAll();
    EXPECT_EQ(Drawable::drawn(), (std::vector<const cView*>{root, child}));

    Drawable::drawn().clear();
    root->hide();
    // Checked before the next draw pass, so it is hiding the root that takes both views out, not a
    // clean-up during drawing.
    EXPECT_EQ(sets().drawOrder(), views({}));
    cView::drawAll();
    EXPECT_TRUE(Drawable::drawn().empty());
}

TEST_F(ViewSets, AHiddenMemberIsDroppedByTheNextDrawPass)
{
    auto* stray = make<Drawable>(nullptr, "S", 0.0f);
    auto* shown = make<Drawable>(nullptr, "V", 1.0f);
    shown->show();
    stray->forceIntoDrawSet(); // in the set without being shown
    // Guards the premise: if the stray view had not joined, the checks below would pass without
    // showing that the draw pass dropped it.
    ASSERT_TRUE(stray->isInDrawSet());
    cView::drawAll();
    EXPECT_EQ(Drawable::drawn(), (std::vector<const cView*>{shown}));
    EXPECT_FALSE(stray->isInDrawSet());
    EXPECT_EQ(sets().drawOrder(), views({shown}));
}

TEST_F(ViewSets, DeletingAMemberTakesItOutOfTheDrawSet)
{
    auto* a = make<Drawable>(nullptr, "A", 0.0f);
    auto* b = make<Drawable>(nullptr, "B", 0.0f);
    a->show();
    b->show();
    // The destructor of Drawable leaves the draw set. Both views have depth 0 and A was made
    // first, so a leftover entry would be reached before B.
    delete a;
    cView::drawAll();
    EXPECT_EQ(Drawable::drawn(), (std::vector<const cView*>{b}));
}

// Only the first view changes the others, and it has the lowest depth, so all four changes fall
// while the rest of the walk is still ahead. Hidden and deleted members must be skipped in the
// same pass, while joins and depth changes wait until it ends.
TEST_F(ViewSets, ChangesDuringTheDrawPassApplyAfterIt)
{
    auto* first = make<Drawable>(nullptr, "A", 0.0f);
    auto* hidden_later = make<Drawable>(nullptr, "B", 1.0f);
    auto* deleted_later = make<Drawable>(nullptr, "C", 2.0f);
    auto* shown_during = make<Drawable>(nullptr, "D", 3.0f);
    auto* moved_back = make<Drawable>(nullptr, "E", 4.0f);
    for (Drawable* v : {first, hidden_later, deleted_later, moved_back})
        v->show();
    first->on_draw = [&](Drawable&) {
        hidden_later->hide();
        delete deleted_later;
        shown_during->show();
        // Moves E from depth 4 to -1, a place the walk has already passed. Re-keying it at once
        // could make the running pass miss it.
        moved_back->setDepth(-1.0f);
    };
    cView::drawAll();
    // The moved member is drawn once at its old place; the one shown meanwhile waits for the next pass.
    EXPECT_EQ(Drawable::drawn(), (std::vector<const cView*>{first, moved_back}));
    // After the pass the depths are E -1, A 0 and D 3, and both B and C are gone.
    EXPECT_EQ(sets().drawOrder(), views({moved_back, first, shown_during}));
    EXPECT_TRUE(moved_back->isInDrawSet());
    EXPECT_FALSE(hidden_later->isInDrawSet());

    // Without this the callback would run again and use deleted_later, which no longer exists.
    first->on_draw = nullptr;
    Drawable::drawn().clear();
    cView::drawAll();
    EXPECT_EQ(Drawable::drawn(), (std::vector<const cView*>{moved_back, first, shown_during}));
}

TEST_F(ViewSets, AMemberHiddenAndShownAgainDuringThePassStays)
{
    auto* first = make<Drawable>(nullptr, "A", 0.0f);
    auto* flicker = make<Drawable>(nullptr, "B", 1.0f);
    first->show();
    flicker->show();
    // A leave and a join of the same view are both pending when the pass ends and must add up to
    // one membership. Whether B is drawn in this pass is not checked.
    first->on_draw = [&](Drawable&) {
        flicker->hide();
        flicker->show();
    };
    cView::drawAll();
    EXPECT_TRUE(flicker->isInDrawSet());
    EXPECT_EQ(sets().drawOrder(), views({first, flicker}));
}

// Many joins, leaves, depth changes and deletions over many frames, some made during the passes
// themselves: every pass that follows walks exactly the members a plain model of the sets names, in
// the model's order (update: creation; draw: depth, then creation).
TEST_F(ViewSets, ManyChangesOverManyFramesKeepEveryPassInStep)
{
    // A fixed seed makes a failing run repeatable. The standard defines the output of mt19937
    // exactly, and taking a remainder, unlike a library distribution, gives the same picks with
    // every standard library.
    std::mt19937 random(20261213);
    // Gives 0 to count - 1; count must be above zero.
    const auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    int made_count = 0;
    // A pool member is known by its serial too: a view made after another was deleted may be given the
    // dead one's address, and that new view must not be taken for the pool member.
    struct Member
    {
        Drawable* view;
        std::uint64_t serial;
    };
    std::vector<Member> pool;
    const auto makeOne = [&] {
        // The running number gives each view a name of its own in the log. With only the depths 0
        // to 3 for 40 members, ties are frequent and creation order has to settle many of them.
        auto* view = make<Drawable>(nullptr, "V" + std::to_string(made_count++), static_cast<float>(pick(4)));
        return Member{view, view->getSerial()};
    };
    const auto live = [&](const Member& member) { return sets().isLive(member.view, member.serial); };
    // Run after each emptying of the delete queue, so that changeOne never picks a pool entry
    // whose view is gone. A replacement starts hidden and disabled and joins no set until a later
    // change shows it.
    const auto replaceTheDead = [&] {
        for (Member& member : pool)
            if (!live(member))
                member = makeOne();
    };
    // The driver is walked first by both passes and changes the others while they run.
    auto* driver = make<Drawable>(nullptr, "D", -100.0f);
    showAndEnable(driver);
    for (int i = 0; i < 40; ++i)
        pool.push_back(makeOne());

    // Makes one random change to one random member. It also runs from inside the driver's
    // callbacks, so each kind of change is tried both between passes and during them.
    const auto changeOne = [&] {
        Member& member = pool[static_cast<std::size_t>(pick(static_cast<int>(pool.size())))];
        Drawable* view = member.view;
        switch (pick(7))
        {
        case 0: view->show(); break;
        case 1: view->hide(); break;
        case 2: view->enable(); break;
        case 3: view->disable(); break;
        case 4: view->setDepth(static_cast<float>(pick(4))); break;
        // Hides the view at once and leaves it alive in the pool, so a later pick may still show
        // it again before the queue is emptied.
        case 5: cView::destroyLater(view); break;
        default:
            delete view;
            // Replaced on the spot because the next call may pick the same slot and would
            // otherwise use a deleted view.
            member = makeOne();
        }
    };
    // The model of the update set: members that are live, visible and enabled. The driver is named
    // first without a check because it is never hidden, disabled or deleted.
    const auto expectedUpdates = [&] {
        std::vector<std::string> names{"D.update"};
        std::vector<Drawable*> members;
        for (const Member& member : pool)
            if (live(member) && member.view->isVisible() && member.view->isEnabled())
                members.push_back(member.view);
        // Slots are refilled with newer views, so the position in the pool says nothing about age;
        // the serial does.
        std::sort(members.begin(), members.end(),
                  [](const cView* a, const cView* b) { return a->getSerial() < b->getSerial(); });
        for (Drawable* view : members)
            names.push_back(view->name + ".update");
        return names;
    };
    const auto expectedDraws = [&] {
        std::vector<Drawable*> members;
        for (const Member& member : pool)
            if (live(member) && member.view->isVisible())
                members.push_back(member.view);
        std::sort(members.begin(), members.end(), [](const Drawable* a, const Drawable* b) {
            // Serials are unique, so no two members compare equal and std::sort gives one definite
            // order although it is not stable.
            return a->depth < b->depth || (a->depth == b->depth && a->getSerial() < b->getSerial());
        });
        std::vector<cView*> order{driver};
        order.insert(order.end(), members.begin(), members.end());
        return order;
    };
    // Keeps the update notes alone. The leading dot and small letter keep ".absoluteUpdate" from
    // matching.
    const auto updatesLogged = [&] {
        std::vector<std::string> names;
        for (const std::string& event : log.events)
            if (event.ends_with(".update"))
                names.push_back(event);
        return names;
    };

    for (int frame = 0; frame < 60; ++frame)
    {
        SCOPED_TRACE("frame " + std::to_string(frame));
        for (int i = 0; i < 8; ++i)
            changeOne();
        // The model does not know the queue, so queued views are deleted and replaced before the
        // expected lists are made.
        sets().deleteQueued();
        replaceTheDead();

        log.clear();
        Drawable::drawn().clear();
        // Taken before the pass runs, so the model describes the state the pass starts from.
        const std::vector<std::string> updates = expectedUpdates();
        sets().runUpdatePass();
        ASSERT_EQ(updatesLogged(), updates);
        const std::vector<cView*> draws = expectedDraws();
        // Checked before drawing as well as through the views drawn, which tells a wrong order
        // from a wrong walk. ASSERT ends the test at the first frame that differs, since later
        // frames build on it.
        ASSERT_EQ(sets().drawOrder(), draws);
        cView::drawAll();
        ASSERT_EQ(Drawable::drawn(), std::vector<const cView*>(draws.begin(), draws.end()));

        // The same passes again while the driver changes the others: not checked here, but the next
        // frame's passes must follow.
        driver->on_update = [&](Probe&) {
            for (int i = 0; i < 4; ++i)
                changeOne();
        };
        driver->on_draw = [&](Drawable&) {
            for (int i = 0; i < 4; ++i)
                changeOne();
        };
        // Eight more changes are made here, four in each pass, while the set concerned is being
        // walked.
        sets().runUpdatePass();
        cView::drawAll();
        // The checked passes at the top of the next frame must run without changes, or the
        // expected lists would be out of date by the time they are compared.
        driver->on_update = nullptr;
        driver->on_draw = nullptr;
        sets().deleteQueued();
        replaceTheDead();
    }
}

// Members that change depth every frame, as sparkles circling through each other do: after each
// frame's changes the draw pass goes by depth, equal depths by creation, however far they moved.
struct DepthMotionCase
{
    const char* name;
    int members;
    // The depth of member i (of n) in frame f.
    std::function<float(int i, int n, int f, std::mt19937& random)> depth;
    // GoogleTest finds this function by argument lookup and prints the case by its name instead of
    // dumping the bytes of the struct.
    friend void PrintTo(const DepthMotionCase& motion, std::ostream* out) { *out << motion.name; }
};

class DrawOrderMotion : public ViewFixture, public ::testing::WithParamInterface<DepthMotionCase>
{
};

// Frame 0 draws the members at the depths they were made with; frames 1 to 11 give each one a new
// depth first. Because the same set is kept throughout, each frame starts from the order the
// previous one left.
TEST_P(DrawOrderMotion, DrawPassFollowsTheNewDepths)
{
    const DepthMotionCase& motion = GetParam();
    std::mt19937 random(57);
    std::vector<Drawable*> members;
    for (int i = 0; i < motion.members; ++i)
    {
        auto* view =
            make<Drawable>(nullptr, "M" + std::to_string(i), motion.depth(i, motion.members, 0, random));
        view->show();
        members.push_back(view);
    }
    // A member that keeps its depth throughout, at a depth others pass through.
    auto* still = make<Drawable>(nullptr, "S", 0.0f);
    // Made after all the others, so whenever members share depth 0 with it, it must be drawn
    // behind them.
    still->show();

    // Sorts from scratch every frame, independent of how the draw set reaches its order. Serials
    // break the ties, so there is just one right answer.
    const auto expected = [&]
    {
        std::vector<Drawable*> order = members;
        order.push_back(still);
        std::sort(order.begin(), order.end(),
                  [](const Drawable* a, const Drawable* b) {
                      return a->depth < b->depth || (a->depth == b->depth && a->getSerial() < b->getSerial());
                  });
        return std::vector<const cView*>(order.begin(), order.end());
    };
    for (int frame = 0; frame < 12; ++frame)
    {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // Skipped in frame 0, whose depths were already given at creation; asking again would also
        // use up random numbers.
        if (frame > 0)
            for (int i = 0; i < motion.members; ++i)
                members[static_cast<std::size_t>(i)]->setDepth(
                    motion.depth(i, motion.members, frame, random));
        Drawable::drawn().clear();
        cView::drawAll();
        ASSERT_EQ(Drawable::drawn(), expected());
    }
}

// In the second case M20 starts at -0.0, level with M0, and by frame 1 stands at -1 before
// everyone. In the third, every 37th of 300 members moves, nine in all: M37 is at 39.5 in frame 1,
// between M39 and M40. In the reversing case M0 jumps between 0 and 200, so the whole order flips
// each frame.
const DepthMotionCase kDepthMotions[] = {
    {"NobodyMoves", 40, [](int i, int, int, std::mt19937&) { return static_cast<float>(i % 7); }},
    {"OneSlipsBehindTheRest", 40,
     [](int i, int, int f, std::mt19937&)
     { return i == 20 ? -static_cast<float>(f) : static_cast<float>(i); }},
    {"FewDriftPastNeighbours", 300,
     [](int i, int, int f, std::mt19937&)
     { return static_cast<float>(i) + (i % 37 == 0 ? 2.5f * f : 0.0f); }},
    {"ManyCircleThroughEachOther", 500,
     [](int i, int, int f, std::mt19937&)
     { return 8.0f * std::sin(0.37f * static_cast<float>(i) + 0.3f * f); }},
    {"AllReverseEveryFrame", 200,
     [](int i, int n, int f, std::mt19937&) { return static_cast<float>(f % 2 ? n - i : i); }},
    // Few depths for many members: members that end on the same depth go in creation order, whatever
    // order they stood in before.
    {"ManyLandOnFewDepths", 300,
     [](int, int, int, std::mt19937& random) { return static_cast<float>(random() % 5) - 2.0f; }},
    {"NegativeZeroAndHugeDepths", 120,
     [](int i, int, int f, std::mt19937&)
     {
         // -0.0f and 0.0f compare equal, so members on either go by creation: in frame 0 the run
         // is M0, M1, M8, M9 and so on. An order taken from the raw bits would part them. The tiny
         // values on both sides must stay distinct from zero.
         const float depths[] = {-0.0f, 0.0f, -1e30f, 1e30f, -1.5f, 1.5f, 3e-38f, -3e-38f};
         // Adding the frame moves each member to the next depth in the table, so neighbours in
         // creation order keep trading places.
         return depths[static_cast<std::size_t>(i + f) % 8];
     }},
    {"Shuffled", 400,
     [](int, int, int, std::mt19937& random)
     { return std::uniform_real_distribution<float>(-100.0f, 100.0f)(random); }},
};

INSTANTIATE_TEST_SUITE_P(Moves, DrawOrderMotion, ::testing::ValuesIn(kDepthMotions),
                         [](const auto& info) { return std::string(info.param.name); });

// Members born and dying every frame while the others keep or change their depths, as a sparkle
// effect's are: the members that join in a frame go behind the last one, are merged in, or are sorted
// in with the moved ones, and the draw pass still goes by depth, equal depths by creation.
TEST_F(ViewSets, MembersBornAndDyingWhileOthersMoveAreDrawnInOrder)
{
    struct Case
    {
        const char* name;
        // The depth the others move to each frame; none: they keep theirs.
        std::function<float(std::mt19937&)> moved_depth;
        std::function<float(std::mt19937&)> born_depth;
    };
    // Spread over -5 to 5, so ties are rare and newcomers land anywhere among the 300 members.
    const auto anywhere = [](std::mt19937& random)
    { return std::uniform_real_distribution<float>(-5.0f, 5.0f)(random); };
    // Gives just -1, 0 or 1, so nearly every place is decided by creation order.
    const auto few_depths = [](std::mt19937& random) { return static_cast<float>(random() % 3) - 1.0f; };
    // The starting depths run from -2 to 2. A newcomer at 2 ties with the last group and goes
    // behind it for being younger; one at 9 lies behind everybody. Where all move, a view born at
    // 9 is itself moved into -5 to 5 in the next frame, while the new arrivals take 9 again.
    const Case cases[] = {
        {"BornOnTheLastDepthWhileNobodyMoves", nullptr, [](std::mt19937&) { return 2.0f; }},
        {"BornBehindEveryoneWhileNobodyMoves", nullptr, [](std::mt19937&) { return 9.0f; }},
        {"BornAmongTheOthersWhileNobodyMoves", nullptr, anywhere},
        {"BornAmongTheOthersWhileAllMove", anywhere, anywhere},
        {"BornOnTheDepthsOfOthersWhileAllMove", few_depths, few_depths},
        {"BornBehindEveryoneWhileAllMove", anywhere, [](std::mt19937&) { return 9.0f; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::mt19937 random(57);
        std::vector<Drawable*> living;
        const auto born = [&](float depth)
        {
            auto* view = make<Drawable>(nullptr, "M", depth);
            view->show();
            living.push_back(view);
        };
        for (int i = 0; i < 300; ++i)
            born(static_cast<float>(i % 5) - 2.0f);
        for (int frame = 0; frame < 10; ++frame)
        {
            SCOPED_TRACE("frame " + std::to_string(frame));
            // An empty function means that nobody moves. Moves come before the births, so a
            // newcomer keeps its birth depth for its first frame.
            if (c.moved_depth)
                for (Drawable* view : living)
                    view->setDepth(c.moved_depth(random));
            for (int k = 0; k < 8; ++k)
                born(c.born_depth(random));
            // The front of the list is the oldest view. Ten frames remove 50 of the 300 starting
            // members, so no newcomer dies; with 8 born and 5 gone the set grows by 3 a frame to
            // 330.
            for (int k = 0; k < 5; ++k)
            {
                delete living.front();
                living.erase(living.begin());
            }
            std::vector<Drawable*> order = living;
            std::sort(order.begin(), order.end(),
                      [](const Drawable* a, const Drawable* b) {
                          return a->depth < b->depth || (a->depth == b->depth && a->getSerial() < b->getSerial());
                      });
            Drawable::drawn().clear();
            cView::drawAll();
            ASSERT_EQ(Drawable::drawn(), std::vector<const cView*>(order.begin(), order.end()));
        }
        // The next case compares against everything that is drawn, so this case's members must be
        // out of the draw set before it starts.
        for (Drawable* view : living)
            delete view;
    }
}

// Each view must keep one entry, placed by the depth it was given last, however many changes come
// between two readings of the order.
TEST_F(ViewSets, AMemberMovedTwiceBeforeTheOrderSettlesIsDrawnOnceAtItsLastDepth)
{
    auto* a = make<Drawable>(nullptr, "A", 1.0f);
    auto* b = make<Drawable>(nullptr, "B", 2.0f);
    auto* c = make<Drawable>(nullptr, "C", 3.0f);
    for (Drawable* v : {a, b, c})
        v->show();
    cView::drawAll();
    // Moved while it still waits among the new members, then moved again once settled.
    auto* d = make<Drawable>(nullptr, "D", 0.0f);
    d->show();
    d->setDepth(2.5f);
    a->setDepth(5.0f);
    a->setDepth(0.5f);
    // The last depths count: A 0.5, B 2, D 2.5, C 3. The values set in between, 5 for A and 0 for
    // D, must leave no trace.
    EXPECT_EQ(sets().drawOrder(), views({a, b, d, c}));
    d->setDepth(9.0f);
    b->setDepth(4.0f);
    Drawable::drawn().clear();
    cView::drawAll();
    // With D at 9 and B at 4 the depths run A 0.5, C 3, B 4, D 9.
    EXPECT_EQ(Drawable::drawn(), (std::vector<const cView*>{a, c, b, d}));
    // An entry left behind at an old depth would make this more than 4.
    EXPECT_EQ(sets().drawSetSize(), 4u);
    // Gone and back: a member that left and joined again is drawn once, at its new depth.
    c->hide();
    // C is hidden here, so setDepth() just stores the value; the entry with the new depth is made
    // when show() joins the set again.
    c->setDepth(-1.0f);
    c->show();
    b->setDepth(-2.0f);
    Drawable::drawn().clear();
    cView::drawAll();
    EXPECT_EQ(Drawable::drawn(), (std::vector<const cView*>{b, c, a, d}));
}

// --- fades, stepped directly

struct FadeStepCase
{
    const char* name;
    float start_alpha;
    // The member function that starts the fade, so one test body covers fading in, out, and out
    // with destruction.
    void (cView::*start)();
    float dt;
    int steps;
    float alpha;          // after the steps
    int fade_state;       // after the steps
    bool visible, queued; // after the steps
};

class ViewFadeSteps : public ViewFixture, public ::testing::WithParamInterface<FadeStepCase>
{
};

TEST_P(ViewFadeSteps, AlphaStateAndOutcome)
{
    const FadeStepCase& f = GetParam();
    Probe* view = make();
    // A fade-out needs a view that is already showing. A case that starts at 0 leaves the view
    // hidden and lets fadeIn() show it.
    if (f.start_alpha > 0)
        showAndEnable(view);
    // Set after showing and before the fade starts, so the fade begins from this alpha.
    view->setViewAlpha(f.start_alpha);
    (view->*f.start)();
    for (int i = 0; i < f.steps; ++i)
        sets().stepFades(f.dt);
    EXPECT_NEAR(view->getViewAlpha(), f.alpha, 1e-5f);
    EXPECT_EQ(view->getFadeState(), f.fade_state);
    EXPECT_EQ(view->isVisible(), f.visible);
    EXPECT_EQ(sets().isQueuedForDeletion(view), f.queued);
    // A view is in the fading set exactly as long as it has a fade state; the two must not drift
    // apart.
    EXPECT_EQ(sets().isInFadingSet(view), f.fade_state != cView::FadeNone);
}

// A step of 0.1 changes alpha by 0.33. Fading in ends at 4 x 0.33 = 1.32, which is kept and not
// cut to 1. Fading out gives 0.34 after two steps; the fourth would reach -0.32, so the view is
// hidden, which puts alpha at 0. The destroying fade is at 0.01 after three steps and is past its
// end after the fourth.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewFadeSteps,
    ::testing::Values(
        FadeStepCase{"InHalfway", 0.0f, &cView::fadeIn, 0.1f, 1, 0.33f, cView::FadeIn, true, false},
        FadeStepCase{"InEndsAtOneOrAbove", 0.0f, &cView::fadeIn, 0.1f, 4, 1.32f, cView::FadeNone, true, false},
        FadeStepCase{"InFromOneEndsNextStep", 1.0f, &cView::fadeIn, 0.01f, 1, 1.033f, cView::FadeNone, true,
                     false},
        FadeStepCase{"OutHalfway", 1.0f, &cView::fadeOut, 0.1f, 2, 0.34f, cView::FadeOutHide, true, false},
        FadeStepCase{"OutHidesAtZero", 1.0f, &cView::fadeOut, 0.1f, 4, 0.0f, cView::FadeNone, false, false},
        FadeStepCase{"DestroyGoesOnBelowZero", 1.0f, &cView::fadeOutAndDestroy, 0.1f, 3, 0.01f,
                     cView::FadeOutDestroy, true, false},
        FadeStepCase{"DestroyHidesAndQueuesPastTheEnd", 1.0f, &cView::fadeOutAndDestroy, 0.1f, 4, 0.0f,
                     cView::FadeNone, false, true},
        FadeStepCase{"ZeroTimeChangesNothing", 0.5f, &cView::fadeOut, 0.0f, 3, 0.5f, cView::FadeOutHide,
                     true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewSets, DestroyFadeEndsAtMinusAFifthNotAtZero)
{
    Probe* view = make();
    showAndEnable(view);
    // At speed 1 the step time is the alpha change itself, so the steps lead through 0, -0.19 and
    // -0.21 and enclose the end at -0.2 from both sides.
    view->setFadeSpeed(1.0f);
    view->fadeOutAndDestroy();
    sets().stepFades(1.0f); // alpha 0
    EXPECT_TRUE(sets().isInFadingSet(view));
    EXPECT_TRUE(view->isVisible());
    sets().stepFades(0.19f); // -0.19
    EXPECT_TRUE(sets().isInFadingSet(view));
    sets().stepFades(0.02f); // -0.21
    EXPECT_FALSE(sets().isInFadingSet(view));
    EXPECT_TRUE(sets().isQueuedForDeletion(view));
    EXPECT_FLOAT_EQ(view->getViewAlpha(), 0.0f); // hidden
}

TEST_F(ViewSets, FadeStepsNotifyTheAlphaChange)
{
    Probe* root = make(nullptr, "R");
    Probe* child = make(root, "C");
    root->fadeIn();
    // Drops whatever starting the fade has counted, so the single notification comes from the
    // step. The child is not fading itself; it hears of the change through its parent.
    child->resetCounts();
    sets().stepFades(0.1f);
    EXPECT_EQ(child->alpha_changes, 1);
}

TEST_F(ViewSets, FadeInShowsAtOnceFromTheCurrentAlpha)
{
    Probe* view = make();
    view->enable();
    view->fadeIn();
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(sets().isInUpdateSet(view));
    // Showing through fadeIn() does not jump to full alpha: the view is visible and updated at
    // once, but starts at 0.
    EXPECT_FLOAT_EQ(view->getViewAlpha(), 0.0f);
    EXPECT_EQ(view->shows, 1);
}

TEST_F(ViewSets, FadeOutStopsUpdatesButKeepsTheOwnEnable)
{
    Probe* root = make();
    Probe* child = make(root);
    showAndEnable(root);
    showAndEnable(child);
    root->fadeOut();
    EXPECT_FALSE(sets().isInUpdateSet(root));
    EXPECT_FALSE(sets().isInUpdateSet(child));
    // The view's own enable flag is left set, and that is what lets a plain show() bring back its
    // updates and the child's without another enable().
    EXPECT_TRUE(root->isOwnEnabled());
    EXPECT_TRUE(root->isVisible());
    // Ten steps are more than the four the fade needs; the remaining ones find nothing to do.
    for (int i = 0; i < 10; ++i)
        sets().stepFades(0.1f);
    EXPECT_FALSE(root->isVisible());
    root->show();
    EXPECT_TRUE(sets().isInUpdateSet(root));
    EXPECT_TRUE(sets().isInUpdateSet(child));
}

// Unlike a plain fade-out, this one clears the view's own enable flags, both the normal and the
// absolute one, so both passes drop it while it is still visible.
TEST_F(ViewSets, FadeOutAndDestroyDisablesAtOnce)
{
    Probe* view = make();
    showAndEnable(view);
    view->absoluteEnable();
    view->fadeOutAndDestroy();
    EXPECT_FALSE(view->isOwnEnabled());
    EXPECT_FALSE(view->isOwnAbsoluteEnabled());
    EXPECT_FALSE(sets().isInUpdateSet(view));
    EXPECT_FALSE(sets().isInAbsoluteSet(view));
    EXPECT_TRUE(view->isVisible());
}

struct ChildFadeCase
{
    const char* name;
    void (cView::*start)();
    bool visible, queued;
};

class ViewChildFade : public ViewFixture, public ::testing::WithParamInterface<ChildFadeCase>
{
};

// Only top-level views fade over time. With a parent, the request goes straight to its result:
// shown at alpha 1, hidden at 0, or hidden and queued for deletion.
TEST_P(ViewChildFade, AViewWithAParentEndsTheFadeAtOnce)
{
    const ChildFadeCase& f = GetParam();
    Probe* root = make();
    showAndEnable(root);
    Probe* child = make(root);
    // The child starts in the state opposite to the one the request leads to, so the outcome
    // cannot be there beforehand.
    if (f.start != &cView::fadeIn)
        showAndEnable(child);
    (child->*f.start)();
    EXPECT_FALSE(sets().isAnythingFading());
    EXPECT_EQ(child->getFadeState(), cView::FadeNone);
    EXPECT_EQ(child->isVisible(), f.visible);
    EXPECT_FLOAT_EQ(child->getViewAlpha(), f.visible ? 1.0f : 0.0f);
    EXPECT_EQ(sets().isQueuedForDeletion(child), f.queued);
}

INSTANTIATE_TEST_SUITE_P(Requests, ViewChildFade,
                         ::testing::Values(ChildFadeCase{"In", &cView::fadeIn, true, false},
                                           ChildFadeCase{"Out", &cView::fadeOut, false, false},
                                           ChildFadeCase{"OutAndDestroy", &cView::fadeOutAndDestroy, false,
                                                         true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewSets, AViewGivenAParentMidFadeLeavesTheFadingSet)
{
    Probe* owner = make();
    showAndEnable(owner);
    Probe* view = make();
    view->fadeIn();
    view->setParent(owner);
    // A step this short would raise alpha by about 0.033, so the 1.0 below can only come from the
    // fade being finished early because the view now has a parent.
    sets().stepFades(0.01f);
    EXPECT_FALSE(sets().isAnythingFading());
    EXPECT_TRUE(view->isVisible());
    EXPECT_FLOAT_EQ(view->getViewAlpha(), 1.0f);
}

// Deletes another view when its alpha changes.
struct Deleter : Probe
{
    using Probe::Probe;
    // Deleted at the first alpha change and then cleared, so a later change does not delete the
    // same view again.
    cView* victim = nullptr;
    void onAlphaChanged() override
    {
        Probe::onAlphaChanged();
        if (victim)
            delete victim;
        victim = nullptr;
    }
};

TEST_F(ViewSets, AFadeStepThatDeletesAnotherFadingViewSkipsIt)
{
    auto* killer = make<Deleter>(nullptr, "K");
    Probe* victim = make(nullptr, "V"); // made later, so stepped after the killer
    killer->victim = victim;
    killer->fadeIn();
    victim->fadeIn();
    // Taken with both views fading; afterwards the set must be smaller by just the victim.
    const std::size_t fading = sets().fadingSetSize();
    sets().stepFades(0.1f);
    EXPECT_FALSE(cView::exists(victim));
    // The log has not been cleared since the views were made, so this also shows that starting the
    // fade did not notify the victim.
    EXPECT_EQ(log.count("V.alpha"), 0u);
    EXPECT_TRUE(sets().isInFadingSet(killer));
    EXPECT_EQ(sets().fadingSetSize(), fading - 1);
}

// --- deferred deletion

TEST_F(ViewSets, DestroyLaterHidesAtOnceAndDeletesOnce)
{
    Probe* view = make(nullptr, "V");
    showAndEnable(view);
    cView::destroyLater(view);
    // A second request for a view that is already queued must add no entry; the queue size of 1
    // and the single delete note below depend on it.
    cView::destroyLater(view);
    ASSERT_TRUE(cView::exists(view));
    EXPECT_FALSE(view->isVisible());
    EXPECT_FALSE(sets().isInUpdateSet(view));
    EXPECT_EQ(sets().deleteQueueSize(), 1u);
    cView::deleteQueued();
    EXPECT_FALSE(cView::exists(view));
    EXPECT_EQ(log.count("V.delete"), 1u);
    EXPECT_EQ(sets().deleteQueueSize(), 0u);
}

// A parent that is deleted takes its children with it, so a queued child still attached would die
// inside its parent's destructor. The queued views are taken from their parents beforehand, which
// the null parents recorded by both destructors show.
TEST_F(ViewSets, QueuedParentAndChildAreEachDeletedOnceDetachedFirst)
{
    Probe* root = make(nullptr, "R");
    Probe* parent = make(root, "P");
    Probe* child = make(parent, "C");
    Probe* untouched = make(parent, "U");
    std::vector<const cView*> parents_at_deletion;
    for (Probe* v : {parent, child})
        v->on_destroy = [&](Probe& self) { parents_at_deletion.push_back(self.destroyed_with_parent); };
    // The child is queued before its parent; the queue still takes them in creation order.
    cView::destroyLater(child);
    cView::destroyLater(parent);
    cView::deleteQueued();
    EXPECT_EQ(log.count("P.delete"), 1u);
    EXPECT_EQ(log.count("C.delete"), 1u);
    EXPECT_EQ(log.count("U.delete"), 1u); // an unqueued child goes with its parent
    EXPECT_EQ(parents_at_deletion, (std::vector<const cView*>{nullptr, nullptr}));
    EXPECT_EQ(root->getChildCount(), 0u);
    EXPECT_FALSE(cView::exists(untouched));
}

TEST_F(ViewSets, ViewsQueuedByADestructorWaitForTheNextCall)
{
    Probe* first = make(nullptr, "A");
    Probe* second = make(nullptr, "B");
    // Runs while the queue is being worked off. The view it adds belongs to the next batch, so one
    // call handles only what was queued when it began.
    first->on_destroy = [&](Probe&) { cView::destroyLater(second); };
    cView::destroyLater(first);
    cView::deleteQueued();
    EXPECT_TRUE(cView::exists(second));
    EXPECT_TRUE(sets().isQueuedForDeletion(second));
    cView::deleteQueued();
    EXPECT_FALSE(cView::exists(second));
}

TEST_F(ViewSets, ADestructorThatDeletesAnotherQueuedViewDoesNotDeleteItTwice)
{
    Probe* first = make(nullptr, "A");
    Probe* second = make(nullptr, "B");
    // A was made first and is therefore deleted first, while B's entry is still waiting. B's own
    // deletion has to void that entry.
    first->on_destroy = [&](Probe&) { delete second; };
    cView::destroyLater(first);
    cView::destroyLater(second);
    cView::deleteQueued();
    EXPECT_EQ(log.count("B.delete"), 1u);
    EXPECT_FALSE(cView::exists(second));
}

// --- the logic frame

// Notes the renderer's begin and end of frame.
class LoggingGraphics : public test::RecordingGraphics
{
public:
    // Holds a reference to the fixture's log, which must outlive the renderer.
    LoggingGraphics(sEngineStartParams& params, EventLog& log) : RecordingGraphics(params), m_log(log) {}
    void beginFrame() override
    {
        // Noted before the base class does its work, so the entry comes ahead of anything drawn in
        // the frame.
        m_log.add("beginFrame");
        RecordingGraphics::beginFrame();
    }
    void endFrame() override
    {
        m_log.add("endFrame");
        RecordingGraphics::endFrame();
    }

private:
    EventLog& m_log;
};

// The character handler and the frame hook are static functions and find the current test's log
// here. It is set only between SetUp and TearDown.
EventLog* g_frame_log = nullptr;

// A function of its own because the attribute that switches the check off applies to a whole
// function.
VIEWTEST_CALLS_DEAD_VIEWS void showDead(cView* dead) { dead->show(); }

// A logic on a renderer with the recording device, a frame clock on a fake clock, and input from a
// scripted source. Each frame advances the clock by 50 ms, a frame time of 0.05 s.
class LogicFrame : public ViewFixtureOn<test::GraphicsTest>
{
protected:
    // The base fixture goes first because it records the set sizes that TearDown compares with.
    // The handler is added last, once both the input and the log pointer exist.
    void SetUp() override
    {
        ViewFixtureOn<test::GraphicsTest>::SetUp();
        graphics = std::make_unique<LoggingGraphics>(params, log);
        input = std::make_unique<Engine::cInput>(params, std::make_unique<platform::input::ScriptedInputSource>());
        timer = std::make_unique<Engine::cTimer>(clock);
        logic = std::make_unique<Engine::cLogic>();
        g_frame_log = &log;
        input->addCharHandler(&LogicFrame::onChar, nullptr);
    }
    void TearDown() override
    {
        input->removeCharHandler(&LogicFrame::onChar, nullptr);
        // Deletes the views left by the test while logic, timer, input and renderer still exist.
        // Those four then go in the reverse order of their making.
        ViewFixtureOn<test::GraphicsTest>::TearDown();
        logic.reset();
        timer.reset();
        input.reset();
        graphics.reset();
        g_frame_log = nullptr;
    }

    // Whether the frame draws is set by the argument and does not depend on how much time has
    // passed.
    void frame(bool draw_due = true)
    {
        clock.advance(50);
        timer->setFrameDue(draw_due);
        logic->frame();
    }

    static void onChar(int, void*) { g_frame_log->add("input"); }
    static void onTimer(void* user) { static_cast<EventLog*>(user)->add("timer"); }
    static void onHook() { g_frame_log->add("hook"); }

    // The log reduced to the given events, in order.
    std::vector<std::string> only(std::initializer_list<const char*> names) const
    {
        // Keeps the order of the log, not of the names given, so comparing the result with the
        // same names in sequence really checks the order of events.
        std::vector<std::string> kept;
        for (const std::string& event : log.events)
            for (const char* name : names)
                if (event == name)
                    kept.push_back(event);
        return kept;
    }

    platform::FakeClock clock;
    std::unique_ptr<Engine::cInput> input;
    std::unique_ptr<Engine::cTimer> timer;
    std::unique_ptr<Engine::cLogic> logic;
};

TEST_F(LogicFrame, StepsRunInFrameOrder)
{
    Probe* absolute = make(nullptr, "A");
    absolute->absoluteEnable();
    Probe* updated = make(nullptr, "U");
    showAndEnable(updated);
    Probe* fading = make(nullptr, "F");
    Probe* doomed = make(nullptr, "X");
    auto* drawn = make<Drawable>(nullptr, "D", 0.0f);
    drawn->show();
    // The update starts a fade and queues a view; both take effect later in the same frame.
    updated->on_update = [&](Probe&) {
        fading->fadeIn();
        cView::destroyLater(doomed);
    };
    // With a delay of 0 the timer is due in the very next frame.
    Engine::cLogic::addOneShotTimer(0.0f, &LogicFrame::onTimer, &log);
    logic->setFrameHook(&LogicFrame::onHook);
    input->pushChar(u'x');
    // Forgets the notes made while setting up; from here on the log holds a single frame.
    log.clear();

    frame();
    logic->setFrameHook(nullptr);
    // The fade begun in U's update gets its first step in the same frame, after both passes. X,
    // queued by that same update, lives until the frame has been drawn and ended.
    EXPECT_EQ(only({"input", "A.absoluteUpdate", "U.update", "F.alpha", "timer", "hook", "beginFrame", "D.draw",
                    "endFrame", "X.delete"}),
              (std::vector<std::string>{"input", "A.absoluteUpdate", "U.update", "F.alpha", "timer", "hook",
                                        "beginFrame", "D.draw", "endFrame", "X.delete"}));
}

// While anything is fading the logic skips both passes, even for views that take no part in the
// fade. A step of 0.05 s adds 0.165: 0.99 after six frames and 1.155 after the seventh, so the
// first update comes in the eighth.
TEST_F(LogicFrame, NoUpdateRunsWhileAViewFades)
{
    Probe* updated = make(nullptr, "U");
    showAndEnable(updated);
    updated->absoluteEnable();
    Probe* screen = make(nullptr, "S");
    screen->fadeIn(); // 0.165 a frame: reaches 1 in the seventh frame
    for (int i = 0; i < 6; ++i)
        frame();
    EXPECT_NEAR(screen->getViewAlpha(), 0.99f, 1e-4f);
    EXPECT_TRUE(screen->isFading());
    EXPECT_EQ(updated->updates, 0);
    EXPECT_EQ(updated->absolute_updates, 0);
    frame();
    EXPECT_FALSE(screen->isFading());
    EXPECT_FALSE(sets().isAnythingFading());
    EXPECT_EQ(updated->updates, 0); // the passes came before the fade step ended it
    frame();
    EXPECT_EQ(updated->updates, 1);
    EXPECT_EQ(updated->absolute_updates, 1);
}

TEST_F(LogicFrame, FadeOutAndDestroyDeletesAtTheEndOfItsLastFrame)
{
    Probe* screen = make(nullptr, "S");
    showAndEnable(screen);
    screen->fadeOutAndDestroy(); // 0.165 a frame from 1: -0.155 after 7 frames, -0.32 after 8
    for (int i = 0; i < 7; ++i)
        frame();
    ASSERT_TRUE(cView::exists(screen));
    EXPECT_TRUE(screen->isVisible());
    // The view stays visible with a negative alpha for a while, since this kind of fade ends only
    // beyond -0.2.
    EXPECT_LT(screen->getViewAlpha(), 0.0f);
    frame();
    // The fade step queues the view and the end of the same frame empties the queue, so no further
    // frame is needed.
    EXPECT_FALSE(cView::exists(screen));
    EXPECT_FALSE(sets().isAnythingFading());
}

TEST_F(LogicFrame, AViewDestroyedDuringItsUpdateGoesAtTheEndOfTheFrame)
{
    Probe* owner = make(nullptr, "O");
    showAndEnable(owner);
    Probe* view = make(owner, "V");
    showAndEnable(view);
    // Starts at a value that is not null, so the null found later proves both that the destructor
    // ran and that the view had been taken from its owner first.
    const cView* parent_when_deleted = owner;
    bool existed_at_draw = false;
    auto* drawn = make<Drawable>(nullptr, "D", 0.0f);
    drawn->show();
    drawn->on_draw = [&](Drawable&) { existed_at_draw = cView::exists(view); };
    // The view is hidden at once but stays alive, so its update can return normally and the draw
    // step of the same frame still finds it.
    view->on_update = [](Probe& self) { cView::destroyLater(&self); };
    view->on_destroy = [&](Probe& self) { parent_when_deleted = self.destroyed_with_parent; };

    frame();
    EXPECT_TRUE(existed_at_draw);
    EXPECT_FALSE(cView::exists(view));
    EXPECT_EQ(parent_when_deleted, nullptr);
    EXPECT_EQ(owner->getChildCount(), 0u);
    EXPECT_EQ(log.count("V.update"), 1u);

    // The dead pointer is ignored from now on.
    showDead(view);
    // A dead pointer must not enter the queue, or the next frame would delete the view a second
    // time.
    cView::destroyLater(view);
    frame();
    EXPECT_EQ(log.count("V.delete"), 1u);
}

// A pause holds back the passes and the fade step. Input, drawing and the deletion of queued views
// go on, so X is gone after the frame while S stays at alpha 0.
TEST_F(LogicFrame, PausedFramesPollAndDrawButUpdateNothing)
{
    Probe* updated = make(nullptr, "U");
    showAndEnable(updated);
    Probe* screen = make(nullptr, "S");
    auto* drawn = make<Drawable>(nullptr, "D", 0.0f);
    drawn->show();
    Probe* doomed = make(nullptr, "X");
    cView::destroyLater(doomed);
    logic->setPause(true);
    screen->fadeIn();
    input->pushChar(u'x');
    log.clear();
    frame();
    logic->setPause(false);
    EXPECT_EQ(only({"input", "U.update", "S.alpha", "D.draw", "X.delete"}),
              (std::vector<std::string>{"input", "D.draw", "X.delete"}));
    EXPECT_FLOAT_EQ(screen->getViewAlpha(), 0.0f);
}

TEST_F(LogicFrame, StoppedFramesOnlyDeleteQueuedViews)
{
    Probe* updated = make(nullptr, "U");
    showAndEnable(updated);
    auto* drawn = make<Drawable>(nullptr, "D", 0.0f);
    drawn->show();
    Probe* doomed = make(nullptr, "X");
    cView::destroyLater(doomed);
    input->pushChar(u'x');
    logic->setStopped(true);
    log.clear();
    frame();
    logic->setStopped(false);
    // The whole log is compared, without only(), so anything else that was noted would fail the
    // test. The pushed character is not delivered while the logic is stopped, and nothing is
    // drawn.
    EXPECT_EQ(log.events, (std::vector<std::string>{"X.delete"}));
}

TEST_F(LogicFrame, DrawIsSkippedWhenNotDue)
{
    auto* drawn = make<Drawable>(nullptr, "D", 0.0f);
    drawn->show();
    log.clear();
    // A frame shorter than a draw interval, which the clock does not make due by itself.
    clock.advance(5);
    timer->setFrameDue(false);
    logic->frame();
    EXPECT_EQ(log.count("D.draw"), 0u);
    EXPECT_EQ(log.count("beginFrame"), 0u);
    // A direct call draws at once, although the frame before it was not due.
    logic->draw();
    EXPECT_EQ(only({"beginFrame", "D.draw", "endFrame"}),
              (std::vector<std::string>{"beginFrame", "D.draw", "endFrame"}));
}

} // namespace
