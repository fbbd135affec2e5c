#include "engine/ui/cViewRegistry.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <iterator>
#include <utility>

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

// How far ahead the draw walk asks for a member's memory. Members in depth order lie anywhere in
// memory, and thousands of them do not stay in the cache from one walk to the next.
constexpr std::size_t kDrawPrefetch = 8;
// What drawing a changed control reads: its first cache lines (the view's flags, the look, the placement
// and the quad).
constexpr std::size_t kControlDrawnBytes = 384;
// Kept quads handed to the renderer in one call at most.
constexpr std::size_t kKeptRun = 64;

void prefetchBytes(const void* start, std::size_t bytes)
{
    const char* first = static_cast<const char*>(start);
    for (std::size_t offset = 0; offset < bytes; offset += 64)
        __builtin_prefetch(first + offset);
}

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
    view->m_registered = true;
    m_views.insert(view);
}

void cViewRegistry::unregisterView(cView* view)
{
    m_views.erase(view);
    view->m_registered = false;
    ++m_deleted_count;
}

bool cViewRegistry::isLive(const cView* view, std::uint64_t serial) const
{
    // A live pointer may be dereferenced; its serial tells a new view at a reused address apart.
    return exists(view) && view->m_serial == serial;
}

// --- update and absolute-update sets

std::size_t cViewRegistry::sPassSet::find(std::uint64_t serial) const
{
    const auto it = std::lower_bound(order.begin(), order.end(), serial,
                                     [](const SerialView& entry, std::uint64_t key) { return entry.first < key; });
    return it != order.end() && it->first == serial ? std::size_t(it - order.begin()) : order.size();
}

bool cViewRegistry::sPassSet::contains(const cView* view) const
{
    if (!changes.empty())
        if (const auto it = changes.find(view->m_serial); it != changes.end())
            return it->second != nullptr;
    return find(view->m_serial) != order.size();
}

std::size_t cViewRegistry::sPassSet::size() const
{
    std::size_t members = order.size();
    for (const auto& [serial, view] : changes)
    {
        if (!view)
            --members; // noted only for a member of order
        else if (find(serial) == order.size())
            ++members;
    }
    return members;
}

void cViewRegistry::sPassSet::add(cView* view)
{
    if (contains(view))
        return;
    const std::uint64_t serial = view->m_serial;
    changes[serial] = view;
    // A member that left earlier in this walk and comes back is still called when its turn comes.
    if (walked)
        if (const std::size_t index = find(serial); index != order.size())
            left_in_walk[index] = 0;
}

void cViewRegistry::sPassSet::remove(cView* view)
{
    // contains(), with the member's index and its pending change looked up once each: thousands of
    // particles leave a second.
    const std::uint64_t serial = view->m_serial;
    const std::size_t index = find(serial);
    const auto change = changes.empty() ? changes.end() : changes.find(serial);
    if (change != changes.end() ? change->second == nullptr : index == order.size())
        return; // not a member, or leaving already
    if (index == order.size())
    {
        changes.erase(change); // joined since the last settling: forgetting the join is enough
        return;
    }
    if (change != changes.end())
        change->second = nullptr;
    else
        changes.emplace(serial, nullptr);
    if (walked)
    {
        left_in_walk[index] = 1;
        any_left_in_walk = true;
    }
}

void cViewRegistry::sPassSet::apply()
{
    walked = false;
    if (any_left_in_walk)
    {
        std::fill(left_in_walk.begin(), left_in_walk.end(), 0);
        any_left_in_walk = false;
    }
    settle();
}

void cViewRegistry::sPassSet::settle()
{
    if (changes.empty())
        return;
    sorted_changes.assign(changes.begin(), changes.end());
    changes.clear();
    std::sort(sorted_changes.begin(), sorted_changes.end(),
              [](const SerialView& a, const SerialView& b) { return a.first < b.first; });
    // One merge of two serial-ordered lists: a change replaces or drops its member, or adds one.
    merged.clear();
    merged.reserve(order.size() + sorted_changes.size());
    auto member = order.begin();
    for (const SerialView& change : sorted_changes)
    {
        while (member != order.end() && member->first < change.first)
            merged.push_back(*member++);
        if (member != order.end() && member->first == change.first)
            ++member;
        if (change.second)
            merged.push_back(change);
    }
    merged.insert(merged.end(), member, order.end());
    order.swap(merged);
    sorted_changes.clear();
}

template <class Call> void cViewRegistry::sPassSet::run(Call call)
{
    settle();
    walked = true;
    cPassEnd end([this] { apply(); });
    if (left_in_walk.size() != order.size())
        left_in_walk.assign(order.size(), 0);
    // order does not change during the walk; a view deleted meanwhile is marked as left, so its entry
    // is skipped without being touched.
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        if (any_left_in_walk && left_in_walk[i])
            continue;
        call(order[i].second);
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
    // Called by the view on itself, so the pointer is good; the flag tells a view being destroyed.
    if (!view || !view->m_registered || !draw)
        return;
    if (std::isnan(depth))
        depth = 0; // keeps the set's order well defined
    if (view->m_in_draw_set)
    {
        if (view->m_draw_depth == depth)
            return;
        if (!m_draw_walked && view->m_draw_slot != kNoDrawSlot)
        {
            view->m_draw_depth = depth;
            const std::uint32_t slot = view->m_draw_slot;
            m_draw_slot_state[slot] = kSlotChanged;
            // A settled member takes its new key where it stands; the order is mended when it is next
            // settled. Sparkles move in depth every frame, and most stay near their place.
            if (const std::uint32_t place = m_draw_place[slot]; place != kUnplaced)
            {
                m_draw[place].key.depth = depth;
                m_draw_keys_moved = true;
                m_draw_unsettled = true;
                return;
            }
            // A member still among the joins keeps its slot: a new ticket makes its old entry stale.
            m_draw_slot_ticket[slot] = nextDrawTicket();
            m_draw_joined.push_back({{depth, view->m_serial}, view, control, draw, slot, m_draw_slot_ticket[slot]});
            m_draw_unsettled = true;
            return;
        }
        leaveDrawSet(view);
    }
    view->m_in_draw_set = true;
    view->m_draw_depth = depth;
    const sDrawEntry entry{{depth, view->m_serial}, view, control, draw, kNoDrawSlot, 0};
    if (m_draw_walked)
        m_draw_changes.push_back(entry); // placed when the walk ends
    else
        placeDrawMember(entry);
}

void cViewRegistry::leaveDrawSet(cView* view)
{
    if (!exists(view) || !view->m_in_draw_set)
        return;
    view->m_in_draw_set = false;
    const std::uint32_t slot = view->m_draw_slot;
    view->m_draw_slot = kNoDrawSlot;
    if (slot == kNoDrawSlot)
        return; // joined during the running walk and not placed yet: its join is dropped when it ends
    // An entry still walked in this pass draws the full way; its slot is freed when the walk ends.
    m_draw_slot_state[slot] = kSlotChanged;
    if (m_draw_walked)
        m_draw_changes.push_back({{}, nullptr, nullptr, nullptr, slot, m_draw_slot_ticket[slot]});
    else
        freeDrawSlot(slot, m_draw_slot_ticket[slot]);
}

void cViewRegistry::placeDrawMember(sDrawEntry entry)
{
    entry.slot = takeDrawSlot();
    entry.ticket = nextDrawTicket();
    m_draw_slot_ticket[entry.slot] = entry.ticket;
    entry.view->m_draw_slot = entry.slot;
    m_draw_joined.push_back(entry);
    m_draw_unsettled = true;
    ++m_draw_members;
}

std::uint32_t cViewRegistry::nextDrawTicket()
{
    if (++m_last_draw_ticket == 0)
        m_last_draw_ticket = 1; // 0 marks a free slot
    return m_last_draw_ticket;
}

std::uint32_t cViewRegistry::takeDrawSlot()
{
    std::uint32_t slot;
    if (m_free_draw_slots.empty())
    {
        slot = std::uint32_t(m_draw_slots.size());
        m_draw_slots.emplace_back();
        m_draw_slot_state.push_back(kSlotChanged);
        m_draw_slot_keeps.push_back(kKeepUnasked);
        m_draw_placements.emplace_back();
        m_draw_slot_ticket.push_back(0);
        m_draw_place.push_back(kUnplaced);
    }
    else
    {
        slot = m_free_draw_slots.back();
        m_free_draw_slots.pop_back();
        m_draw_slots[slot] = sDrawSlot{};
        m_draw_slot_state[slot] = kSlotChanged;
        m_draw_slot_keeps[slot] = kKeepUnasked;
    }
    return slot;
}

void cViewRegistry::freeDrawSlot(std::uint32_t slot, std::uint32_t ticket)
{
    if (m_draw_slot_ticket[slot] != ticket)
        return;
    m_draw_slot_ticket[slot] = 0;
    m_draw_slot_state[slot] = kSlotChanged;
    m_draw_place[slot] = kUnplaced;
    m_free_draw_slots.push_back(slot);
    --m_draw_members;
    m_draw_unsettled = true; // its entry in the order is stale now
}

void cViewRegistry::settleDrawOrder()
{
    if (!m_draw_unsettled)
        return;
    m_draw_unsettled = false;
    const auto stale = [this](const sDrawEntry& entry) { return m_draw_slot_ticket[entry.slot] != entry.ticket; };
    const auto by_key = [](const sDrawEntry& a, const sDrawEntry& b) { return a.key < b.key; };
    std::erase_if(m_draw, stale);
    std::erase_if(m_draw_joined, stale);
    if (m_draw_keys_moved)
    {
        m_draw_keys_moved = false;
        sortDrawOrder(m_draw, m_draw_merged, m_draw_joined);
    }
    if (!m_draw_joined.empty())
    {
        std::sort(m_draw_joined.begin(), m_draw_joined.end(), by_key);
        if (m_draw.empty() || !(m_draw_joined.front().key < m_draw.back().key))
        {
            // All behind the last member (new views at the depth of the rest, as particles are born).
            m_draw.insert(m_draw.end(), m_draw_joined.begin(), m_draw_joined.end());
        }
        else
        {
            // Sorting the joins and merging them costs the set one pass, however many members joined.
            m_draw_merged.clear();
            m_draw_merged.reserve(m_draw.size() + m_draw_joined.size());
            std::merge(m_draw.begin(), m_draw.end(), m_draw_joined.begin(), m_draw_joined.end(),
                       std::back_inserter(m_draw_merged), by_key);
            m_draw.swap(m_draw_merged);
        }
        m_draw_joined.clear();
    }
    for (std::uint32_t place = 0; place < m_draw.size(); ++place)
        m_draw_place[m_draw[place].slot] = place;
}

namespace
{

// The depth as an unsigned number in the same order (negative depths below positive ones).
std::uint32_t orderedDepthBits(float depth)
{
    const auto bits = std::bit_cast<std::uint32_t>(depth);
    return bits & 0x80000000u ? ~bits : bits | 0x80000000u;
}

// Insertion sort: one step per pair of neighbours out of order.
template <class Entry> void insertionSort(std::vector<Entry>& entries)
{
    for (std::size_t i = 1; i < entries.size(); ++i)
    {
        if (!(entries[i].key < entries[i - 1].key))
            continue;
        Entry moving = entries[i];
        std::size_t j = i;
        do
        {
            entries[j] = entries[j - 1];
            --j;
        } while (j > 0 && moving.key < entries[j - 1].key);
        entries[j] = moving;
    }
}

} // namespace

void cViewRegistry::sortDrawOrder(std::vector<sDrawEntry>& entries, std::vector<sDrawEntry>& scratch,
                                  std::vector<sDrawEntry>& joins)
{
    std::size_t count = entries.size();
    std::size_t descents = 0;
    for (std::size_t i = 1; i < count; ++i)
        descents += entries[i].key < entries[i - 1].key;
    if (descents == 0)
        return;
    // A few members out of place (a picture moved in front of another): insertion sort moves just those.
    if (descents * 16 < count || count < 64)
    {
        insertionSort(entries);
        return;
    }
    // The joins go into the same sort rather than being merged after it.
    entries.insert(entries.end(), joins.begin(), joins.end());
    joins.clear();
    count = entries.size();
    // Many (sparkles circling through each other): a stable radix sort on the depth, eleven bits at a
    // time, in passes that cost the same however the members moved. Members of equal depth keep the
    // order they had, which is by creation for all but those that changed depth; the insertion sort
    // after it puts those few right. The passes move small records (the depth's bits and the entry's
    // index) and the entries are moved once, at the end.
    constexpr int kDigitBits = 11;
    constexpr int kDigits = 3; // 33 bits: the depth's 32
    constexpr std::uint32_t kBuckets = 1u << kDigitBits;
    std::uint32_t counts[kDigits][kBuckets] = {};
    std::vector<std::uint64_t>& keys = m_draw_sort_keys;
    keys.resize(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t bits = orderedDepthBits(entries[i].key.depth);
        keys[i] = (std::uint64_t(bits) << 32) | i;
        for (int digit = 0; digit < kDigits; ++digit)
            ++counts[digit][(bits >> (kDigitBits * digit)) & (kBuckets - 1)];
    }
    std::vector<std::uint64_t>& sorted = m_draw_sort_scratch;
    sorted.resize(count);
    for (int digit = 0; digit < kDigits; ++digit)
    {
        std::uint32_t* bucket = counts[digit];
        const int shift = 32 + kDigitBits * digit;
        if (bucket[(keys[0] >> shift) & (kBuckets - 1)] == count)
            continue; // every member has the same digit here
        std::uint32_t start = 0;
        for (std::uint32_t b = 0; b < kBuckets; ++b)
            start += std::exchange(bucket[b], start);
        for (const std::uint64_t key : keys)
            sorted[bucket[(key >> shift) & (kBuckets - 1)]++] = key;
        keys.swap(sorted);
    }
    scratch.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        scratch[i] = entries[std::uint32_t(keys[i])];
    entries.swap(scratch);
    insertionSort(entries);
}

void cViewRegistry::drawAll()
{
    settleDrawOrder();
    m_draw_walked = true;
    cPassEnd end([this] { finishDrawWalk(); });
    // Outside a walk a deleted view leaves the set at once, so the members are live when the walk
    // begins; the registry is asked only once a view was deleted during the walk. The order does not
    // change during the walk: joins and leaves wait for its end.
    const std::uint64_t deleted_before = m_deleted_count;
    // A member whose kept quad is still what it would draw is queued from it, without a look at the
    // view: its visibility did not change since it was last drawn, and no view was deleted meanwhile.
    iGraphics* graphics = iGraphics::getInstance();
    const bool same_root_alphas = m_keeping_quads && m_root_alpha_changes == m_drawn_root_alpha_changes;
    m_drawn_root_alpha_changes = m_root_alpha_changes;
    // One member in its turn: from its kept quad when that still holds, else drawn the full way.
    const auto drawInTurn = [&](const sDrawEntry& entry)
    {
        const bool nothing_deleted = m_deleted_count == deleted_before;
        if (m_draw_slot_state[entry.slot] != kSlotChanged && same_root_alphas && nothing_deleted && graphics &&
            queueKeptQuad(*graphics, entry.slot))
            return;
        cView* view = entry.view;
        const bool live = nothing_deleted || isLive(view, entry.key.serial);
        if (live && view->m_own_visible && view->m_inherited_visible)
            drawMember(entry);
        else
            m_draw_dropped.push_back(entry);
    };
    // Members in a row that are queued from their kept quads (placed again where they only moved or
    // turned) go to the renderer as one run. Only drawing a member the full way can delete a view, and a
    // run is handed over before that.
    std::array<sRetainedDraw, kKeptRun> run;
    std::array<sQuadCorner[4], kKeptRun> moved_to;
    std::size_t run_first = 0;
    std::size_t run_size = 0;
    const auto handRunOver = [&]
    {
        const std::size_t queued = graphics->drawRetainedQuads(run.data(), run_size);
        for (std::size_t i = 0; i < queued; ++i)
            if (run[i].movedTo)
                m_draw_slot_state[m_draw[run_first + i].slot] = kSlotKept;
        // The renderer refused one (it dropped what it kept): that one and those after it in their turn.
        for (std::size_t i = run_first + queued; i < run_first + run_size; ++i)
            drawInTurn(m_draw[i]);
        run_size = 0;
    };
    const bool runs = same_root_alphas && graphics;
    const std::size_t members = m_draw.size();
    for (std::size_t i = 0; i < members; ++i)
    {
        // Ask a few turns ahead for what the member's turn will read: a member with a draw function of
        // its own at least its view's first line, a control drawn anew by drawView its first lines,
        // and a member queued from its kept quad only that quad.
        if (i + kDrawPrefetch < members)
        {
            const sDrawEntry& ahead = m_draw[i + kDrawPrefetch];
            if (ahead.draw != &drawView)
                __builtin_prefetch(ahead.view);
            else if (m_draw_slot_state[ahead.slot] == kSlotChanged)
                prefetchBytes(ahead.view, kControlDrawnBytes);
            else
                prefetchBytes(&m_draw_slots[ahead.slot].quad, sizeof(sRetainedQuad));
        }
        const sDrawEntry& entry = m_draw[i];
        const std::uint8_t state = m_draw_slot_state[entry.slot];
        if (runs && state != kSlotChanged && m_deleted_count == deleted_before)
        {
            if (run_size == 0)
                run_first = i;
            sRetainedDraw& draw = run[run_size];
            draw.kept = &m_draw_slots[entry.slot].quad;
            draw.movedTo = nullptr;
            if (state == kSlotMoved)
            {
                m_draw_placements[entry.slot].placeCorners(moved_to[run_size]);
                draw.movedTo = &moved_to[run_size];
            }
            if (++run_size == run.size())
                handRunOver();
            continue;
        }
        if (run_size > 0)
            handRunOver();
        drawInTurn(entry);
    }
    if (run_size > 0)
        handRunOver();
}

bool cViewRegistry::queueKeptQuad(iGraphics& graphics, std::uint32_t slot)
{
    sRetainedQuad& kept = m_draw_slots[slot].quad;
    if (m_draw_slot_state[slot] == kSlotKept)
        return graphics.drawRetainedQuad(kept);
    sQuadCorner corners[4];
    m_draw_placements[slot].placeCorners(corners);
    if (!graphics.drawRetainedQuadMoved(kept, corners))
        return false;
    m_draw_slot_state[slot] = kSlotKept;
    return true;
}

void cViewRegistry::drawMember(const sDrawEntry& entry)
{
    // Asked here rather than on joining, when the control may not be fully made yet.
    std::uint8_t& keeps = m_draw_slot_keeps[entry.slot];
    if (entry.draw == &drawView && keeps == kKeepUnasked)
        keeps = entry.control->mayKeepQuad() ? kKeepYes : kKeepNo;
    if (entry.draw != &drawView || keeps == kKeepNo)
    {
        entry.draw(*entry.control);
        return;
    }
    // A change noted while the member draws (by what its drawing calls) leaves the slot changed.
    m_draw_slot_state[entry.slot] = kSlotKept;
    if (!drawViewKeeping(*entry.control, m_draw_slots[entry.slot].quad))
    {
        m_draw_slot_state[entry.slot] = kSlotChanged;
        return;
    }
    // A quad kept by a control that draws as cControl was built from this placement.
    m_draw_placements[entry.slot] = entry.control->quadPlacement();
}

void cViewRegistry::finishDrawWalk()
{
    m_draw_walked = false;
    // Members found dead or hidden leave first (a view that joined again meanwhile keeps its join).
    for (const sDrawEntry& dropped : m_draw_dropped)
    {
        freeDrawSlot(dropped.slot, dropped.ticket);
        cView* view = dropped.view;
        if (isLive(view, dropped.key.serial) && view->m_draw_slot == dropped.slot)
        {
            view->m_in_draw_set = false;
            view->m_draw_slot = kNoDrawSlot;
        }
    }
    m_draw_dropped.clear();
    // Then the joins and leaves made during the walk, in the order they were made. A join counts when
    // its view still wants that place: live, in the set at that depth and not placed yet.
    for (const sDrawEntry& change : m_draw_changes)
    {
        cView* view = change.view;
        if (!view)
            freeDrawSlot(change.slot, change.ticket);
        else if (isLive(view, change.key.serial) && view->m_in_draw_set && view->m_draw_slot == kNoDrawSlot &&
                 view->m_draw_depth == change.key.depth)
            placeDrawMember(change);
    }
    m_draw_changes.clear();
}

std::vector<cView*> cViewRegistry::drawOrder()
{
    if (!m_draw_walked)
        settleDrawOrder();
    std::vector<cView*> order;
    order.reserve(m_draw.size());
    for (const sDrawEntry& entry : m_draw)
    {
        if (m_draw_slot_ticket[entry.slot] == entry.ticket)
            order.push_back(entry.view);
    }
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
