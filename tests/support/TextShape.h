#pragma once

// Fixed-length text shapes for tests that look for dates, times and numbers in logs, where '#' in a
// shape stands for any decimal digit and every other character for itself. Plain loops instead of
// std::regex, which recurses per character and draws false alarms from the compiler's warnings.

#include <cstddef>
#include <string>
#include <string_view>

namespace test
{

// Whether text, from its first character, has the shape.
inline bool startsWithShape(std::string_view text, std::string_view shape)
{
    if (text.size() < shape.size())
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i)
    {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == '#' ? !digit : text[i] != shape[i])
            return false;
    }
    return true;
}

// Whether the whole text has the shape.
inline bool hasShape(std::string_view text, std::string_view shape)
{
    return text.size() == shape.size() && startsWithShape(text, shape);
}

// Every piece of text with the shape replaced by replacement, from left to right without overlaps.
inline std::string replaceShapes(std::string_view text, std::string_view shape, std::string_view replacement)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size())
    {
        if (!shape.empty() && startsWithShape(text.substr(i), shape))
        {
            out += replacement;
            i += shape.size();
        }
        else
            out += text[i++];
    }
    return out;
}

} // namespace test
