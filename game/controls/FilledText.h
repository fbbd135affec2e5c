#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

// The text with each key ("{price}") replaced by its number, every time it occurs; a key the text lacks
// is left out.
inline std::wstring fillNumbers(std::wstring text,
                                std::initializer_list<std::pair<const wchar_t*, std::int32_t>> numbers)
{
    for (const auto& [key, number] : numbers)
    {
        const std::wstring name(key);
        const std::wstring value = std::to_wstring(number);
        for (std::size_t at = text.find(name); at != std::wstring::npos; at = text.find(name, at + value.size()))
            text.replace(at, name.size(), value);
    }
    return text;
}

// The text with its first key ("{product}") replaced by the word.
inline std::wstring fillWord(std::wstring text, const std::wstring& key, const std::wstring& word)
{
    if (const std::size_t at = text.find(key); at != std::wstring::npos)
        text.replace(at, key.size(), word);
    return text;
}
