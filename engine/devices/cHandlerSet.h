#pragma once

#include <cstdint>
#include <set>
#include <vector>

namespace Engine
{

// An ordered set of distinct (callback, owner) pairs, ordered by callback, then owner.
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
        return m_entries.insert(sEntry{callback, owner}).second;
    }
    // Answers the number of pairs removed (0 or 1).
    int remove(Callback callback, void* owner)
    {
        if (!callback)
            return 0;
        return static_cast<int>(m_entries.erase(sEntry{callback, owner}));
    }
    bool contains(Callback callback, void* owner) const
    {
        return m_entries.count(sEntry{callback, owner}) != 0;
    }
    void clear() { m_entries.clear(); }
    bool empty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }

    // Appends the pairs, in set order.
    void appendTo(std::vector<sEntry>& out) const
    {
        out.insert(out.end(), m_entries.begin(), m_entries.end());
    }

    // Calls fn(callback, owner) for each pair present now that is still present when its turn comes.
    template <class Fn> void forEach(Fn&& fn) const
    {
        if (m_entries.empty())
            return;
        const std::vector<sEntry> walk(m_entries.begin(), m_entries.end());
        for (const sEntry& entry : walk)
            if (contains(entry.callback, entry.owner))
                fn(entry.callback, entry.owner);
    }

private:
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

    std::set<sEntry, sLess> m_entries;
};

} // namespace Engine
