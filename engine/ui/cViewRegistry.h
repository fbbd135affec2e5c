#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/devices/graphics/sRetainedQuad.h"
#include "engine/ui/cView.h"
#include "engine/ui/sQuadPlacement.h"

namespace Engine
{

class iGraphics;

// The process-wide sets of views that the logic frame walks: the registry of live views, the update
// and absolute-update sets with their deferred changes, the draw set in draw-depth order, the fading
// set and the queue of views to delete at the end of the frame.
//
// Sets are keyed by the views' creation serials (cView::getSerial), so walks run in creation order.
// Views keep themselves in the sets through cView; the logic frame drives the passes.
//
// Changes during a walk:
// - update and absolute-update sets: an insertion or removal during the set's own pass is held in a
//   pending set and applied after the pass (insertions first). A view removed before its turn is
//   skipped; a view added during the pass is first called in the next pass.
// - draw set: joins and leaves during the draw pass are applied after the walk.
// - fading set: the walk steps the views that were fading when it began and still are; views whose
//   fade ended are removed after the walk.
// - delete queue: views queued while deleteQueued runs wait for the next call.
class cViewRegistry
{
public:
    // The one registry; lives until the process ends (never destroyed, so views may outlive main).
    static cViewRegistry& get();

    cViewRegistry(const cViewRegistry&) = delete;
    cViewRegistry& operator=(const cViewRegistry&) = delete;

    // --- live views
    // Called by cView's constructors (which also hands out the view's serial) and destructor.
    void registerView(cView* view);
    void unregisterView(cView* view);
    // Compares the pointer only; never touches the object.
    bool exists(const cView* view) const { return view && m_views.contains(view); }
    // Live and the view of that serial (guards against a new view at a dead one's address).
    bool isLive(const cView* view, std::uint64_t serial) const;

    // --- update and absolute-update sets
    void addToUpdateSet(cView* view);
    void removeFromUpdateSet(cView* view);
    void addToAbsoluteSet(cView* view);
    void removeFromAbsoluteSet(cView* view);
    void applyUpdateSetChanges() { m_update.apply(); }
    void applyAbsoluteSetChanges() { m_absolute.apply(); }
    // The passes: each view of the set, in order, that is not waiting for removal; then the changes
    // made meanwhile are applied (also when a view's update throws).
    void runAbsoluteUpdatePass();
    void runUpdatePass();
    bool isUpdateSetWalked() const { return m_update.walked; }
    bool isAbsoluteSetWalked() const { return m_absolute.walked; }
    // Membership once the pending changes of a running pass are applied.
    bool isInUpdateSet(const cView* view) const { return exists(view) && m_update.contains(view); }
    bool isInAbsoluteSet(const cView* view) const { return exists(view) && m_absolute.contains(view); }

    // --- draw set: ordered by depth, equal depths by creation (the key is set on joining; a member
    // changes its depth by joining again).
    void joinDrawSet(cView* view, cControl* control, float depth, cView::DrawFunction draw);
    void leaveDrawSet(cView* view);
    // The draw pass (see cView::drawAll).
    void drawAll();
    // The members in draw order (as the next pass walks them, pending changes aside).
    std::vector<cView*> drawOrder();

    // --- kept quads: a member drawn as one plain quad keeps it, and later passes queue it again as it
    // is until something it is drawn from changes: the view's visibility (cView), the control's render
    // data or look (cControl marks itself dirty), or the alpha of any view without a parent (the root
    // alpha controls are drawn with). The renderer drops what it kept itself when the screen placement or
    // a device texture changes. A member that only moved or turned since (cControl::setPosition,
    // setAngle) keeps its colours and texture coordinates: its kept quad gets new corners from the
    // member's placement record, kept beside the quad, and the control is not looked at.
    static constexpr std::uint32_t kNoDrawSlot = ~0u;
    void noteDrawChange(std::uint32_t slot) { m_draw_slot_state[slot] = kSlotChanged; }
    // The placement record to write a move into, or null when the member is drawn anew anyway.
    sQuadPlacement* noteDrawMove(std::uint32_t slot)
    {
        if (m_draw_slot_state[slot] == kSlotChanged)
            return nullptr;
        m_draw_slot_state[slot] = kSlotMoved;
        return &m_draw_placements[slot];
    }
    void noteRootAlphaChange() { ++m_root_alpha_changes; }
    // Off: every member is drawn the full way in each pass (to compare against, or to rule keeping out).
    void setKeepingQuads(bool on) { m_keeping_quads = on; }
    bool isKeepingQuads() const { return m_keeping_quads; }

    // --- fades
    void addToFadingSet(cView* view);
    void eraseFromFadingSet(cView* view);
    bool isInFadingSet(const cView* view) const;
    // True while any view is in the fading set; the frame then skips both update passes.
    bool isAnythingFading() const { return !m_fading.empty(); }
    // The frame's fade step: updateFade on each fading view with the frame time dt, then the views
    // whose fade ended leave the set.
    void stepFades(float dt);

    // --- deferred deletion
    void queueForDeletion(cView* view);
    void eraseFromDeleteQueue(cView* view);
    bool isQueuedForDeletion(const cView* view) const;
    // Detaches every queued view from its parent, then deletes them.
    void deleteQueued();

    // --- sizes, for the debug overlay and tests
    std::size_t viewCount() const { return m_views.size(); }
    std::size_t updateSetSize() const { return m_update.size(); }
    std::size_t absoluteSetSize() const { return m_absolute.size(); }
    std::size_t drawSetSize() const { return m_draw_members; }
    std::size_t fadingSetSize() const { return m_fading.size(); }
    std::size_t deleteQueueSize() const { return m_delete_queue.size(); }

private:
    cViewRegistry() = default;
    ~cViewRegistry() = default;

    std::uint64_t nextSerial() { return ++m_last_serial; }

    // Drops the members found dead or hidden and applies the changes made during the walk.
    void finishDrawWalk();


    using ViewMap = std::map<std::uint64_t, cView*>;
    using SerialView = std::pair<std::uint64_t, cView*>;

    // A set walked by a pass. The members sit in a flat array in serial order, which the pass walks;
    // joins and leaves are noted apart and merged into the array before the next walk, so that a frame
    // in which a few views come and go does not rebuild the whole set. While the set is walked, a
    // member that leaves is marked in the walk and skipped.
    struct sPassSet
    {
        // The members when the set was last settled, in serial order.
        std::vector<SerialView> order;
        // Joins (the view) and leaves (null) since then, by serial; a leave is noted only for a
        // member of order.
        std::unordered_map<std::uint64_t, cView*> changes;
        // Per entry of order, during a walk: it left the set meanwhile.
        std::vector<std::uint8_t> left_in_walk;
        bool any_left_in_walk = false;
        std::vector<SerialView> sorted_changes;
        std::vector<SerialView> merged;
        bool walked = false;

        void add(cView* view);
        void remove(cView* view);
        // Ends a walk and merges the changes into order.
        void apply();
        bool contains(const cView* view) const;
        std::size_t size() const;
        template <class Call> void run(Call call);

    private:
        // The index of the serial in order, or order.size().
        std::size_t find(std::uint64_t serial) const;
        void settle();
    };

    struct sDrawKey
    {
        float depth;
        std::uint64_t serial;
        bool operator<(const sDrawKey& other) const
        {
            return depth < other.depth || (depth == other.depth && serial < other.serial);
        }
    };
    // One member's place in the draw order. A member's slot carries the ticket of its latest join; an
    // entry whose ticket is no longer its slot's (the member left, or joined again at another depth)
    // is stale and goes when the order is next settled.
    struct sDrawEntry
    {
        sDrawKey key;
        cView* view;
        cControl* control;
        cView::DrawFunction draw;
        std::uint32_t slot;
        std::uint32_t ticket;
    };
    // What the draw pass keeps of a member between passes: the quad it drew last, when it is drawn by
    // drawView and its class allows keeping (cControl::mayKeepQuad).
    struct sDrawSlot
    {
        sRetainedQuad quad;
    };

    std::unordered_set<const cView*> m_views;
    std::uint64_t m_last_serial = 0;
    // Views deleted so far; while it does not change during a walk, every member is still live.
    std::uint64_t m_deleted_count = 0;

    sPassSet m_update;
    sPassSet m_absolute;

    // A slot and a ticket for a joining member, and its entry among the joins to merge.
    void placeDrawMember(sDrawEntry entry);
    // Frees a member's slot unless it was freed (or retaken) since the ticket was given.
    void freeDrawSlot(std::uint32_t slot, std::uint32_t ticket);
    std::uint32_t takeDrawSlot();
    std::uint32_t nextDrawTicket();
    // Drops the stale entries from the draw order, puts the members whose depth changed in place back
    // in order and merges the joins into it.
    void settleDrawOrder();
    // Sorts the order by key, in a way that suits how much it is out of order; scratch is working room.
    // When the whole order is sorted anew, the joins (with live tickets) are taken into it and emptied.
    void sortDrawOrder(std::vector<sDrawEntry>& entries, std::vector<sDrawEntry>& scratch,
                       std::vector<sDrawEntry>& joins);
    // Queues a member from its kept quad, placed again when it moved; false when the quad must be built
    // anew (the renderer dropped it).
    bool queueKeptQuad(iGraphics& graphics, std::uint32_t slot);
    // Draws one member the full way (drawView or its own draw function), keeping its quad where it can.
    void drawMember(const sDrawEntry& entry);

    // The draw order (ascending keys), as last settled.
    std::vector<sDrawEntry> m_draw;
    // Members joined since, in joining order.
    std::vector<sDrawEntry> m_draw_joined;
    std::vector<sDrawEntry> m_draw_merged;
    // Working room of the radix sort: each entry's depth bits and its index, in two copies.
    std::vector<std::uint64_t> m_draw_sort_keys;
    std::vector<std::uint64_t> m_draw_sort_scratch;
    // Per slot: the index of the member's entry in m_draw as last settled, or kUnplaced while its entry
    // waits among the joins (or the slot is free). A settled member changing depth rewrites its key there.
    static constexpr std::uint32_t kUnplaced = ~0u;
    std::vector<std::uint32_t> m_draw_place;
    // A key in m_draw changed since the order was last settled.
    bool m_draw_keys_moved = false;
    bool m_draw_unsettled = false;
    std::size_t m_draw_members = 0;
    std::uint32_t m_last_draw_ticket = 0;
    // Slots are taken outside draw walks only (joins during a walk get theirs when it ends), so that they
    // stay in place while a walk draws into them.
    std::vector<sDrawSlot> m_draw_slots;
    // Per slot: what changed since the member's quad was kept. Apart from the slots, so that marking and
    // testing it touch little memory.
    enum : std::uint8_t
    {
        kSlotKept = 0,    // nothing: the kept quad is queued as it is
        kSlotChanged = 1, // something the member is drawn from (or nothing is kept): drawn anew
        kSlotMoved = 2,   // only its position or angle: the kept quad is placed again
    };
    std::vector<std::uint8_t> m_draw_slot_state;
    // Per slot: whether the member's class may keep its quad (cControl::mayKeepQuad), asked at its first
    // draw and kept, since the question compares class names and a member's class does not change while
    // it holds the slot; kKeepUnasked until then.
    enum : std::uint8_t
    {
        kKeepUnasked = 0,
        kKeepNo = 1,
        kKeepYes = 2,
    };
    std::vector<std::uint8_t> m_draw_slot_keeps;
    // Per slot: where the kept quad lies, while the member is one that draws as cControl (see drawMember).
    // Small and contiguous, so that moving a member and placing its quad again touch little memory.
    std::vector<sQuadPlacement> m_draw_placements;
    // Per slot: the ticket of the member's latest join; 0 for a free slot.
    std::vector<std::uint32_t> m_draw_slot_ticket;
    std::vector<std::uint32_t> m_free_draw_slots;
    // Alpha changes of views without a parent, and how many there were when the last pass began.
    std::uint64_t m_root_alpha_changes = 0;
    std::uint64_t m_drawn_root_alpha_changes = 0;
    bool m_keeping_quads = true;
    bool m_draw_walked = false;
    // Joins (with their view) and leaves (without) made during the walk, applied after it in order.
    std::vector<sDrawEntry> m_draw_changes;
    // Members the walk found dead or hidden.
    std::vector<sDrawEntry> m_draw_dropped;

    ViewMap m_fading;
    std::vector<std::pair<std::uint64_t, cView*>> m_fade_walk;

    ViewMap m_delete_queue;
};

} // namespace Engine
