#pragma once

#include <cstddef>
#include <string>

namespace Engine
{

// Resource names read from content files (resource logs, atlas lists and maps) before they are used.

// The name as the resource cache keys it: lower-cased (A-Z only), every backslash turned into "/", as
// UTF-8.
std::string normalizeResourcePath(std::wstring name);
std::string normalizeResourcePath(std::string name);

// Whether a normalized name may name a resource: not empty, at most kMaxResourcePathLength bytes,
// relative (no leading "/"), no ".." or "." piece, no empty piece ("a//b", a trailing "/"), no control
// character. Such a name cannot reach outside the folders the file manager indexes.
bool isSafeResourcePath(const std::string& name);

inline constexpr std::size_t kMaxResourcePathLength = 1024;

} // namespace Engine
