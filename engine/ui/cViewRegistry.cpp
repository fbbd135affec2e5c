#include "engine/ui/cViewRegistry.h"

#include <cmath>

namespace Engine
{
namespace
{

// Clears a walked flag and applies the deferred changes when a pass ends, also by an exception.
template <class Finish> class cPassEnd
{
public:
    explicit cPassEnd(Finish finish) : m_finish(finish) {}
    ~cPassEnd() { m_finish(); }
    cPassEnd(const cPassEnd&) = delete;
    cPassEnd& operator=(const cPassEnd&) = delete;

private:
    Finish m_finish;
};

} // namespace

cViewRegistry& cViewRegistry::get()
{
    // Never destroyed: views that outlive main must still find their sets.
    static cViewRegistry* const registry = new cViewRegistry();
    return *registry;
}

void cViewRegistry::registerView(cView* view)
{
    view->m_serial = nextSerial();
    m_views.insert(view);
}

void cViewRegistry::unregisterView(cView* view)
{
    m_views.erase(view);
    ++m_deleted_count;
}

bool cViewRegistry::isLive(const cView* view, std::uint64_t serial) const
{
    // A live pointer may be dereferenced; its serial tells a new view at a reused address apart.
    return exists(view) && view->m_serial == serial;
}

// --- update and absolute-update sets

void cViewRegistry::sPassSet::add(cView* view)
{
    if (walked)
    {
        pending_removals.erase(view->m_serial);
        pending_insertions.emplace(view->m_serial, view);
    }
    else if (members.emplace(view->m_serial, view).second)
    {
        walk_order_stale = true;
    }
}

void cViewRegistry::sPassSet::remove(cView* view)
{
    if (walked)
    {
        pending_insertions.erase(view->m_serial);
        // Only a member needs a pending removal; it is what the pass checks before each call.
        if (members.contains(view->m_serial))
            pending_removals.emplace(view->m_serial, view);
    }
    else if (members.erase(view->m_serial) != 0)
    {
        walk_order_stale = true;
    }
}

void cViewRegistry::sPassSet::apply()
{
    if (!pending_insertions.empty() || !pending_removals.empty())
        walk_order_stale = true;
    for (const auto& [serial, view] : pending_insertions)
        members.emplace(serial, view);
    for (const auto& [serial, view] : pending_removals)
        members.erase(serial);
    pending_insertions.clear();
    pending_removals.clear();
    walked = false;
}

bool cViewRegistry::sPassSet::contains(const cView* view) const
{
    const std::uint64_t serial = view->m_serial;
    if (pending_insertions.contains(serial))
        return true;
    return members.contains(serial) && !pending_removals.contains(serial);
}

template <class Call> void cViewRegistry::sPassSet::run(Call call)
{
    walked = true;
    cPassEnd end([this] { apply(); });
    if (walk_order_stale)
    {
        walk_order.assign(members.begin(), members.end());
        walk_order_stale = false;
    }
    // The members are not changed during the walk; a view deleted meanwhile is in the pending
    // removals, so its entry is skipped without being touched.
    for (const auto& [serial, view] : walk_order)
    {
        if (!pending_removals.empty() && pending_removals.contains(serial))
            continue;
        call(view);
    }
}

void cViewRegistry::addToUpdateSet(cView* view)
{
    if (exists(view))
        m_update.add(view);
}

void cViewRegistry::removeFromUpdateSet(cView* view)
{
    if (exists(view))
        m_update.remove(view);
}

void cViewRegistry::addToAbsoluteSet(cView* view)
{
    if (exists(view))
        m_absolute.add(view);
}

void cViewRegistry::removeFromAbsoluteSet(cView* view)
{
    if (exists(view))
        m_absolute.remove(view);
}

void cViewRegistry::runAbsoluteUpdatePass()
{
    m_absolute.run([](cView* view) { view->absoluteUpdate(); });
}

void cViewRegistry::runUpdatePass()
{
    m_update.run([](cView* view) { view->update(); });
}

// --- draw set

void cViewRegistry::joinDrawSet(cView* view, cControl* control, float depth, cView::DrawFunction draw)
{
    if (!exists(view) || !draw)
        return;
    if (std::isnan(depth))
        depth = 0; // keeps the set's order well defined
    if (view->m_in_draw_set)
    {
        if (view->m_draw_depth == depth)
            return;
        leaveDrawSet(view);
    }
    const sDrawKey key{depth, view->m_serial};
    const sDrawEntry entry{view, control, draw};
    view->m_in_draw_set = true;
    view->m_draw_depth = depth;
    if (m_draw_walked)
    {
        m_draw_changes.push_back({key, entry});
    }
    else
    {
        m_draw.insert_or_assign(key, entry);
        m_draw_walk_stale = true;
    }
}

void cViewRegistry::leaveDrawSet(cView* view)
{
    if (!exists(view) || !view->m_in_draw_set)
        return;
    const sDrawKey key{view->m_draw_depth, view->m_serial};
    view->m_in_draw_set = false;
    if (m_draw_walked)
    {
        m_draw_changes.push_back({key, {nullptr, nullptr, nullptr}});
    }
    else
    {
        m_draw.erase(key);
        m_draw_walk_stale = true;
    }
}

void cViewRegistry::drawAll()
{
    m_draw_walked = true;
    cPassEnd end([this] { finishDrawWalk(); });
    // Outside a walk a deleted view leaves the set at once, so the members are live when the walk
    // begins; the registry is asked only once a view was deleted during the walk.
    const std::uint64_t deleted_before = m_deleted_count;
    if (m_draw_walk_stale)
    {
        m_draw_walk.assign(m_draw.begin(), m_draw.end());
        m_draw_walk_stale = false;
    }
    for (const auto& [key, entry] : m_draw_walk)
    {
        cView* view = entry.view;
        const bool live = m_deleted_count == deleted_before || isLive(view, key.serial);
        if (live && view->m_own_visible && view->m_inherited_visible)
            entry.draw(*entry.control);
        else
            m_draw_dropped.push_back(key);
    }
}

void cViewRegistry::finishDrawWalk()
{
    m_draw_walked = false;
    if (m_draw_dropped.empty() && m_draw_changes.empty())
        return;
    m_draw_walk_stale = true;
    // The views whose membership the walk changed; their flags are settled once the set is.
    std::vector<std::pair<std::uint64_t, cView*>> touched;
    for (const sDrawKey& key : m_draw_dropped)
    {
        auto it = m_draw.find(key);
        if (it == m_draw.end())
            continue;
        touched.emplace_back(key.serial, it->second.view);
        m_draw.erase(it);
    }
    m_draw_dropped.clear();
    // Joins and leaves made during the walk, in the order they were made.
    for (const sDrawChange& change : m_draw_changes)
    {
        if (change.entry.view)
        {
            m_draw.insert_or_assign(change.key, change.entry);
            touched.emplace_back(change.key.serial, change.entry.view);
        }
        else
        {
            m_draw.erase(change.key);
        }
    }
    m_draw_changes.clear();
    for (const auto& [serial, view] : touched)
    {
        if (isLive(view, serial))
            view->m_in_draw_set = m_draw.contains({view->m_draw_depth, serial});
    }
}

std::vector<cView*> cViewRegistry::drawOrder() const
{
    std::vector<cView*> order;
    order.reserve(m_draw.size());
    for (const auto& [key, entry] : m_draw)
        order.push_back(entry.view);
    return order;
}

// --- fades

void cViewRegistry::addToFadingSet(cView* view)
{
    if (exists(view))
        m_fading.emplace(view->m_serial, view);
}

void cViewRegistry::eraseFromFadingSet(cView* view)
{
    if (exists(view))
        m_fading.erase(view->m_serial);
}

bool cViewRegistry::isInFadingSet(const cView* view) const
{
    return exists(view) && m_fading.contains(view->m_serial);
}

void cViewRegistry::stepFades(float dt)
{
    if (m_fading.empty())
        return;
    // Walk a copy: a step may hide, queue or even delete views, and may start other fades.
    m_fade_walk.assign(m_fading.begin(), m_fading.end());
    std::vector<std::uint64_t> ended;
    for (const auto& [serial, view] : m_fade_walk)
    {
        auto it = m_fading.find(serial);
        if (it == m_fading.end())
            continue; // deleted or taken out meanwhile
        view->updateFade(dt);
        if (isLive(view, serial) && view->m_fade_state == cView::FadeNone)
            ended.push_back(serial);
    }
    m_fade_walk.clear();
    for (std::uint64_t serial : ended)
    {
        auto it = m_fading.find(serial);
        // A fade started again after its end in this walk keeps the view in the set.
        if (it != m_fading.end() && it->second->m_fade_state == cView::FadeNone)
            m_fading.erase(it);
    }
}

// --- deferred deletion

void cViewRegistry::queueForDeletion(cView* view)
{
    if (exists(view))
        m_delete_queue.emplace(view->m_serial, view);
}

void cViewRegistry::eraseFromDeleteQueue(cView* view)
{
    if (exists(view))
        m_delete_queue.erase(view->m_serial);
}

bool cViewRegistry::isQueuedForDeletion(const cView* view) const
{
    return exists(view) && m_delete_queue.contains(view->m_serial);
}

void cViewRegistry::deleteQueued()
{
    if (m_delete_queue.empty())
        return;
    // Detach every queued view first, so that a queued view whose parent is queued too is deleted
    // once, here, and not again by its parent's destructor.
    const std::vector<std::pair<std::uint64_t, cView*>> queued(m_delete_queue.begin(),
                                                               m_delete_queue.end());
    std::vector<std::pair<std::uint64_t, cView*>> doomed;
    doomed.reserve(queued.size());
    for (const auto& [serial, view] : queued)
    {
        if (!m_delete_queue.contains(serial))
            continue;
        view->setParent(nullptr);
        doomed.emplace_back(serial, view);
    }
    for (const auto& [serial, view] : doomed)
    {
        // A destructor that ran meanwhile may have deleted this view already; its destructor took
        // it out of the queue, so the serial tells.
        if (m_delete_queue.contains(serial))
            delete view;
    }
}

} // namespace Engine
