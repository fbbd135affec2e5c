#pragma once

#include <cstdint>
#include <cstddef>
#include <map>
#include <vector>

namespace Engine
{

// A set of distinct (callback, owner) pairs, walked in the order they were added (a pair removed and
// added again goes last). The order never depends on where the callbacks or owners sit in memory, so a
// run of the program calls its handlers in the same order every time.
// Walks tolerate handlers that change the set while they run: forEach visits the pairs present when
// it began, passing over those removed meanwhile; pairs added meanwhile wait for the next walk.
template <class Callback> class cHandlerSet
{
public:
    struct sEntry
    {
        Callback callback = nullptr;
        void* owner = nullptr;
    };

    // Null callbacks are refused. Answers whether the pair is new.
    bool add(Callback callback, void* owner)
    {
        if (!callback)
            return false;
        const bool added = m_turns.emplace(sEntry{callback, owner}, m_next_turn).second;
        if (added)
            m_entries.emplace(m_next_turn++, sEntry{callback, owner});
        return added;
    }
    // Answers the number of pairs removed (0 or 1).
    int remove(Callback callback, void* owner)
    {
        if (!callback)
            return 0;
        const auto at = m_turns.find(sEntry{callback, owner});
        if (at == m_turns.end())
            return 0;
        m_entries.erase(at->second);
        m_turns.erase(at);
        return 1;
    }
    bool contains(Callback callback, void* owner) const
    {
        return m_turns.count(sEntry{callback, owner}) != 0;
    }
    void clear()
    {
        m_turns.clear();
        m_entries.clear();
    }
    bool empty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }

    // Appends the pairs, in the order they were added.
    void appendTo(std::vector<sEntry>& out) const
    {
        for (const auto& [turn, entry] : m_entries)
            out.push_back(entry);
    }

    // Calls fn(callback, owner) for each pair present now that is still present when its turn comes.
    template <class Fn> void forEach(Fn&& fn) const
    {
        if (m_entries.empty())
            return;
        std::vector<sEntry> walk;
        walk.reserve(m_entries.size());
        appendTo(walk);
        for (const sEntry& entry : walk)
            if (contains(entry.callback, entry.owner))
                fn(entry.callback, entry.owner);
    }

private:
    // Identity of a pair, for finding it; says nothing about the walking order.
    struct sLess
    {
        bool operator()(const sEntry& a, const sEntry& b) const
        {
            const auto ca = reinterpret_cast<std::uintptr_t>(a.callback);
            const auto cb = reinterpret_cast<std::uintptr_t>(b.callback);
            if (ca != cb)
                return ca < cb;
            return reinterpret_cast<std::uintptr_t>(a.owner) < reinterpret_cast<std::uintptr_t>(b.owner);
        }
    };

    // Each pair's turn, and the pairs by turn.
    std::map<sEntry, std::uint64_t, sLess> m_turns;
    std::map<std::uint64_t, sEntry> m_entries;
    std::uint64_t m_next_turn = 0;
};

} // namespace Engine
