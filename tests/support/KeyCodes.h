#pragma once

namespace test
{

// The scan codes of the keys the tests press.
inline constexpr int kEscape = 1;
inline constexpr int kEnter = 28;
inline constexpr int kSpace = 57;

} // namespace test
