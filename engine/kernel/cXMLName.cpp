#include "engine/kernel/cXMLName.h"

#include <mutex>
#include <set>

namespace Engine
{

namespace
{

struct NamePool
{
    std::mutex lock;
    // A node-based set: the texts never move, so handles stay valid.
    std::set<std::wstring, std::less<>> texts;
};

NamePool& pool()
{
    // Never destroyed: trees held by other statics may still read their names at process end.
    static NamePool* const shared = new NamePool;
    return *shared;
}

} // namespace

cXMLName::cXMLName(std::wstring_view text)
{
    NamePool& names = pool();
    std::lock_guard<std::mutex> guard(names.lock);
    auto found = names.texts.find(text);
    if (found == names.texts.end())
        found = names.texts.emplace(text).first;
    m_text = &*found;
    m_size = found->size();
}

} // namespace Engine
