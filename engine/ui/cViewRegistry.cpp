#include "engine/ui/cViewRegistry.h"

#include <cmath>

#include "engine/devices/iGraphics.h"
#include "engine/ui/cControl.h"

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
    sDrawEntry entry{view, control, draw, kNoDrawSlot};
    view->m_in_draw_set = true;
    view->m_draw_depth = depth;
    if (m_draw_walked)
    {
        m_draw_changes.push_back({key, entry});
    }
    else
    {
        entry.slot = takeDrawSlot();
        view->m_draw_slot = entry.slot;
        if (auto it = m_draw.find(key); it != m_draw.end())
            eraseDrawEntry(it);
        m_draw.emplace(key, entry);
        m_draw_walk_stale = true;
    }
}

void cViewRegistry::leaveDrawSet(cView* view)
{
    if (!exists(view) || !view->m_in_draw_set)
        return;
    const sDrawKey key{view->m_draw_depth, view->m_serial};
    view->m_in_draw_set = false;
    // An entry still walked in this pass draws the full way; its slot is freed with the entry.
    view->noteDrawChange();
    view->m_draw_slot = kNoDrawSlot;
    if (m_draw_walked)
    {
        m_draw_changes.push_back({key, {nullptr, nullptr, nullptr, kNoDrawSlot}});
    }
    else
    {
        if (auto it = m_draw.find(key); it != m_draw.end())
            eraseDrawEntry(it);
        m_draw_walk_stale = true;
    }
}

std::uint32_t cViewRegistry::takeDrawSlot()
{
    std::uint32_t slot;
    if (m_free_draw_slots.empty())
    {
        slot = std::uint32_t(m_draw_slots.size());
        m_draw_slots.emplace_back();
        m_draw_slot_changed.push_back(1);
    }
    else
    {
        slot = m_free_draw_slots.back();
        m_free_draw_slots.pop_back();
        m_draw_slots[slot] = sDrawSlot{};
        m_draw_slot_changed[slot] = 1;
    }
    return slot;
}

void cViewRegistry::eraseDrawEntry(DrawMap::iterator it)
{
    const std::uint32_t slot = it->second.slot;
    m_draw.erase(it);
    if (slot == kNoDrawSlot)
        return;
    m_draw_slot_changed[slot] = 1;
    m_free_draw_slots.push_back(slot);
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
    // A member whose kept quad is still what it would draw is queued from it, without a look at the
    // view: its visibility did not change since it was last drawn, and no view was deleted meanwhile.
    iGraphics* graphics = iGraphics::getInstance();
    const bool same_root_alphas = m_keeping_quads && m_root_alpha_changes == m_drawn_root_alpha_changes;
    m_drawn_root_alpha_changes = m_root_alpha_changes;
    for (const auto& [key, entry] : m_draw_walk)
    {
        const bool nothing_deleted = m_deleted_count == deleted_before;
        if (!m_draw_slot_changed[entry.slot] && same_root_alphas && nothing_deleted && graphics &&
            graphics->drawRetainedQuad(m_draw_slots[entry.slot].quad))
            continue;
        cView* view = entry.view;
        const bool live = nothing_deleted || isLive(view, key.serial);
        if (live && view->m_own_visible && view->m_inherited_visible)
            drawMember(entry);
        else
            m_draw_dropped.push_back(key);
    }
}

void cViewRegistry::drawMember(const sDrawEntry& entry)
{
    // Asked here rather than on joining, when the control may not be fully made yet.
    if (entry.draw != &drawView || !entry.control->mayKeepQuad())
    {
        entry.draw(*entry.control);
        return;
    }
    // A change noted while the member draws (by what its drawing calls) leaves the slot changed.
    m_draw_slot_changed[entry.slot] = 0;
    if (!drawViewKeeping(*entry.control, m_draw_slots[entry.slot].quad))
        m_draw_slot_changed[entry.slot] = 1;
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
        eraseDrawEntry(it);
    }
    m_draw_dropped.clear();
    // Joins and leaves made during the walk, in the order they were made.
    for (const sDrawChange& change : m_draw_changes)
    {
        auto it = m_draw.find(change.key);
        if (it != m_draw.end())
            eraseDrawEntry(it);
        if (change.entry.view)
        {
            sDrawEntry entry = change.entry;
            entry.slot = takeDrawSlot();
            m_draw.emplace(change.key, entry);
            touched.emplace_back(change.key.serial, change.entry.view);
        }
    }
    m_draw_changes.clear();
    for (const auto& [serial, view] : touched)
    {
        if (!isLive(view, serial))
            continue;
        const auto it = m_draw.find({view->m_draw_depth, serial});
        view->m_in_draw_set = it != m_draw.end();
        view->m_draw_slot = view->m_in_draw_set ? it->second.slot : kNoDrawSlot;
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
