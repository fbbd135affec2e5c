#pragma once

// Views for the view-tree and view-set tests: a probe that counts and logs its notifications and
// passes, a drawable probe that joins the draw set like a control, and a fixture that deletes what a
// test left behind and checks that every view and set entry is gone afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/cView.h"
#include "engine/ui/cViewRegistry.h"

namespace viewtest
{

using Engine::cView;
using Engine::cViewRegistry;

// Calls on a pointer to a deleted view are ignored without touching the object, but the
// sanitizer's dynamic-type check at a call site reads the object's type; helpers that make such
// calls on purpose switch that one check off.
#if defined(__GNUC__) || defined(__clang__)
#define VIEWTEST_CALLS_DEAD_VIEWS __attribute__((no_sanitize("vptr")))
#else
#define VIEWTEST_CALLS_DEAD_VIEWS
#endif

inline void showAndEnable(cView* view)
{
    view->show();
    view->enable();
}

// Ordered record of what happened, as "name.event".
struct EventLog
{
    std::vector<std::string> events;

    void add(const std::string& event) { events.push_back(event); }
    void clear() { events.clear(); }
    std::size_t count(const std::string& event) const
    {
        return static_cast<std::size_t>(std::count(events.begin(), events.end(), event));
    }
    // Index of the first occurrence, or -1.
    long indexOf(const std::string& event) const
    {
        auto it = std::find(events.begin(), events.end(), event);
        return it == events.end() ? -1 : static_cast<long>(it - events.begin());
    }
};

class Probe : public cView
{
public:
    explicit Probe(cView* parent = nullptr, std::string name = "", EventLog* log = nullptr)
        : cView(parent), name(std::move(name)), log(log)
    {
    }
    Probe(const Probe& other) : cView(other), name(other.name + "'"), log(other.log) {}
    ~Probe() override
    {
        destroyed_with_parent = getParent();
        note("delete");
        if (on_destroy)
            on_destroy(*this);
    }

    void update() override
    {
        ++updates;
        note("update");
        if (on_update)
            on_update(*this);
    }
    void absoluteUpdate() override
    {
        ++absolute_updates;
        note("absoluteUpdate");
        if (on_absolute_update)
            on_absolute_update(*this);
    }
    void onShow() override
    {
        ++shows;
        note("show");
        cView::onShow();
    }
    void onHide() override
    {
        ++hides;
        note("hide");
        cView::onHide();
        if (on_hide)
            on_hide(*this);
    }
    void onEnable() override
    {
        ++enables;
        note("enable");
        cView::onEnable();
    }
    void onDisable() override
    {
        ++disables;
        note("disable");
        cView::onDisable();
    }
    void onAbsoluteEnable() override
    {
        ++absolute_enables;
        note("absoluteEnable");
        cView::onAbsoluteEnable();
    }
    void onAbsoluteDisable() override
    {
        ++absolute_disables;
        note("absoluteDisable");
        cView::onAbsoluteDisable();
    }
    void onAlphaChanged() override
    {
        ++alpha_changes;
        note("alpha");
        cView::onAlphaChanged();
    }

    void resetCounts()
    {
        shows = hides = enables = disables = absolute_enables = absolute_disables = alpha_changes = 0;
        updates = absolute_updates = 0;
    }

    std::string name;
    EventLog* log;
    int shows = 0, hides = 0, enables = 0, disables = 0;
    int absolute_enables = 0, absolute_disables = 0, alpha_changes = 0;
    int updates = 0, absolute_updates = 0;
    std::function<void(Probe&)> on_update, on_absolute_update, on_hide, on_destroy;
    // The parent the view still had when its destructor ran.
    cView* destroyed_with_parent = nullptr;

protected:
    void note(const char* event)
    {
        if (log && !name.empty())
            log->add(name + "." + event);
    }
};

// Stands in for a control: joins the draw set with its depth when shown, leaves it when hidden, and
// notes "name.draw" when the draw pass reaches it. The draw set hands the draw function the control
// pointer it was given; here that is this object itself, never used as a control.
class Drawable : public Probe
{
public:
    explicit Drawable(cView* parent = nullptr, std::string name = "", EventLog* log = nullptr,
                      float depth = 0)
        : Probe(parent, std::move(name), log), depth(depth)
    {
    }
    ~Drawable() override { leaveDrawSet(); }

    void onShow() override
    {
        joinDrawSetWith(asControl(), depth, &Drawable::record);
        Probe::onShow();
    }
    void onHide() override
    {
        leaveDrawSet();
        Probe::onHide();
    }
    // Moves to another depth, re-keying the draw set entry when a visible member.
    void setDepth(float value)
    {
        depth = value;
        if (isVisible() && isInDrawSet())
            joinDrawSetWith(asControl(), depth, &Drawable::record);
    }
    // Puts the view into the draw set without showing it (a path that skips onShow).
    void forceIntoDrawSet() { joinDrawSetWith(asControl(), depth, &Drawable::record); }

    // Every view the draw function was called for, in call order.
    static std::vector<const cView*>& drawn()
    {
        static std::vector<const cView*> list;
        return list;
    }

    float depth;
    std::function<void(Drawable&)> on_draw;

private:
    Engine::cControl* asControl() { return reinterpret_cast<Engine::cControl*>(static_cast<cView*>(this)); }
    static void record(Engine::cControl& control)
    {
        auto* self = static_cast<Drawable*>(reinterpret_cast<cView*>(&control));
        drawn().push_back(self);
        self->note("draw");
        if (self->on_draw)
            self->on_draw(*self);
    }
};

// Deletes every view a test made and left alive, then checks that no view and no set entry of the
// test remains. Base is the fixture to build on (its SetUp and TearDown run around these).
template <class Base = ::testing::Test> class ViewFixtureOn : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        cViewRegistry& sets = cViewRegistry::get();
        m_views = sets.viewCount();
        m_update = sets.updateSetSize();
        m_absolute = sets.absoluteSetSize();
        m_draw = sets.drawSetSize();
        m_fading = sets.fadingSetSize();
        m_queue = sets.deleteQueueSize();
        Drawable::drawn().clear();
    }

    void TearDown() override
    {
        cViewRegistry& sets = cViewRegistry::get();
        sets.deleteQueued();
        // Top-level views own the rest; views made top-level by a test are among the made ones.
        for (bool again = true; again;)
        {
            again = false;
            for (cView* view : m_made)
            {
                if (cView::exists(view) && !view->getParent())
                {
                    delete view;
                    again = true;
                    break;
                }
            }
        }
        EXPECT_EQ(sets.viewCount(), m_views);
        EXPECT_EQ(sets.updateSetSize(), m_update);
        EXPECT_EQ(sets.absoluteSetSize(), m_absolute);
        EXPECT_EQ(sets.drawSetSize(), m_draw);
        EXPECT_EQ(sets.fadingSetSize(), m_fading);
        EXPECT_EQ(sets.deleteQueueSize(), m_queue);
        Base::TearDown();
    }

    template <class T = Probe, class... Args> T* make(cView* parent = nullptr, std::string name = "",
                                                      Args&&... args)
    {
        T* view = new T(parent, std::move(name), &log, std::forward<Args>(args)...);
        m_made.push_back(view);
        return view;
    }
    template <class T> T* adopt(T* view)
    {
        m_made.push_back(view);
        return view;
    }

    static cViewRegistry& sets() { return cViewRegistry::get(); }

    EventLog log;

private:
    std::vector<cView*> m_made;
    std::size_t m_views = 0, m_update = 0, m_absolute = 0, m_draw = 0, m_fading = 0, m_queue = 0;
};

using ViewFixture = ViewFixtureOn<>;

} // namespace viewtest
