#pragma once

namespace Engine
{

// Characters the text fields and the profile screens treat apart from the rest of what is typed.
inline constexpr wchar_t kBackspace = 8;
inline constexpr wchar_t kLineFeed = 10;
inline constexpr wchar_t kCarriageReturn = 13;
inline constexpr wchar_t kSpace = 32;
inline constexpr wchar_t kNoBreakSpace = 160;

} // namespace Engine
