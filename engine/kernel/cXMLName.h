#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

namespace Engine
{

// The name of an XML attribute, as the tree keeps it: a handle to one shared copy of each distinct
// name text, made on first use and kept for the whole run. The attributes of all trees use a few
// hundred names between them, so each text is stored once instead of once per attribute.
//
// It reads as a const std::wstring& (and converts to one implicitly), and compares with any wide text.
class cXMLName
{
public:
    // The shared copy of text.
    explicit cXMLName(std::wstring_view text);

    const std::wstring& str() const { return *m_text; }
    operator const std::wstring&() const { return *m_text; }
    const wchar_t* c_str() const { return m_text->c_str(); }
    // Kept beside the handle, so a look-up turns down names of another length without reading the text.
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    // Equal texts share one copy, so names compare by identity.
    friend bool operator==(const cXMLName& a, const cXMLName& b) { return a.m_text == b.m_text; }
    friend bool operator==(const cXMLName& a, std::wstring_view b)
    {
        return std::wstring_view(*a.m_text) == b;
    }
    friend std::strong_ordering operator<=>(const cXMLName& a, std::wstring_view b)
    {
        return std::wstring_view(*a.m_text) <=> b;
    }

private:
    const std::wstring* m_text;
    std::size_t m_size;
};

} // namespace Engine
