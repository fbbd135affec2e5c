/*
 * Brings resource names to one spelling, then judges that spelling. The order matters:
 * isSafeResourcePath splits on "/" alone, so "a\..\b" shows its ".." piece only after
 * normalizeResourcePath has run.
 */
#include "engine/kernel/ResourcePath.h"

#include <algorithm>
#include <string_view>

#include "engine/kernel/TextUtils.h"

namespace Engine
{

std::string normalizeResourcePath(std::wstring name)
{
    toLowerW(name);
    std::replace(name.begin(), name.end(), L'\\', L'/');
    return wideToNarrow(name);
}

std::string normalizeResourcePath(std::string name)
{
    toLowerA(name);
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

bool isSafeResourcePath(const std::string& name)
{
    if (name.empty() || name.size() > kMaxResourcePathLength || name.front() == '/')
        return false;
    // Without the cast, a platform with signed char would see UTF-8 bytes from 0x80 up as negative
    // and refuse every non-ASCII name.
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return false;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t end = name.find('/', start);
        const std::string_view piece(name.data() + start,
                                     (end == std::string::npos ? name.size() : end) - start);
        if (piece.empty() || piece == "." || piece == "..")
            return false;
        if (end == std::string::npos)
            return true;
        // For "a/" start becomes 2, the size, so the next piece is empty and refused.
        start = end + 1;
    }
}

} // namespace Engine
