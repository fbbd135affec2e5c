#pragma once

// Helpers shared by the XML tree tests: byte encodings, a writer of the binary form, reading with
// the error text caught, and a one-line outline of a tree for whole-structure comparisons.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/cXML.h"

namespace xmltest
{

// Wide text as UTF-16 bytes, optionally with a byte-order mark.
inline std::string utf16(const std::wstring& text, bool bigEndian, bool byteOrderMark)
{
    std::u16string units = wideToUtf16(text);
    if (byteOrderMark)
        units.insert(units.begin(), u'\xFEFF');
    std::string bytes;
    for (char16_t unit : units)
    {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

inline std::string u32(std::uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A node of the binary form, written as the reader expects it.
struct BinaryNode
{
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    std::vector<std::pair<std::string, BinaryNode>> children;
    std::wstring text;

    BinaryNode& attribute(std::wstring name, std::wstring value)
    {
        attributes.emplace_back(std::move(name), std::move(value));
        return *this;
    }
    BinaryNode& child(std::string name, BinaryNode node)
    {
        children.emplace_back(std::move(name), std::move(node));
        return *this;
    }
    BinaryNode& withText(std::wstring value)
    {
        text = std::move(value);
        return *this;
    }

    static std::string units(const std::wstring& value)
    {
        const std::u16string u = wideToUtf16(value);
        return u32(static_cast<std::uint32_t>(u.size())) + utf16(value, false, false);
    }

    // The node without the file's leading '>'.
    std::string encode() const
    {
        std::string bytes = u32(static_cast<std::uint32_t>(attributes.size()));
        for (const auto& [name, value] : attributes)
            bytes += units(name) + units(value);
        bytes += u32(static_cast<std::uint32_t>(children.size()));
        for (const auto& [name, node] : children)
            bytes += u32(static_cast<std::uint32_t>(name.size())) + name + node.encode();
        return bytes + units(text);
    }
    std::string file() const { return ">" + encode(); }
};

inline std::unique_ptr<Engine::cXML> parse(const std::string& bytes, const std::string& name = "test.xml")
{
    return Engine::cXML::fromBytes(bytes, name);
}

// The text of the cString that reading the bytes throws, or "(no error)".
inline std::string parseError(const std::string& bytes, const std::string& name = "test.xml")
{
    try
    {
        Engine::cXML::fromBytes(bytes, name);
    }
    catch (const Engine::cString& error)
    {
        return error.narrow();
    }
    return "(no error)";
}

inline bool isBlank(const std::wstring& text)
{
    return text.find_first_not_of(L" \t\r\n") == std::wstring::npos;
}

// One line describing a subtree: {attributes in name order}"text"[children in the children's order],
// the text only when it is not blank, the braces and brackets only when not empty. UTF-8.
inline std::string outline(const Engine::iXML& node)
{
    std::string out;
    if (node.getAttributeCount() != 0)
    {
        out += "{";
        bool first = true;
        for (const auto& [name, value] : node.getAttributes())
        {
            out += (first ? "" : ",") + wideToUtf8(name) + "=" + wideToUtf8(value);
            first = false;
        }
        out += "}";
    }
    if (!isBlank(node.getText()))
        out += "\"" + wideToUtf8(node.getText()) + "\"";
    if (node.getChildCount() != 0)
    {
        out += "[";
        bool first = true;
        for (const auto& [name, child] : node.getChildMap())
        {
            out += (first ? "" : " ") + name + outline(*child);
            first = false;
        }
        out += "]";
    }
    return out;
}

} // namespace xmltest
