/*
 * Reads the binary form of an XML tree into cXML nodes by recursive descent, each node being its
 * attributes, then its children, then its text. The read helpers share one position in the bytes
 * and check lengths before using them. Any problem is thrown as a BinaryError, which unwinds the
 * whole recursion and becomes the text that read() returns.
 */
#include "engine/kernel/cXMLBinaryReader.h"

#include <utility>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cXML.h"

namespace Engine
{

namespace
{

// Thrown inside the reader only, and turned into the error text by read().
struct BinaryError
{
    std::string text;
};

// The smallest node: three counts of 0.
constexpr std::size_t kMinNodeSize = 12;
// The smallest attribute: two lengths of 0.
constexpr std::size_t kMinAttributeSize = 8;
// The smallest child: a name length and the smallest node.
constexpr std::size_t kMinChildSize = 4 + kMinNodeSize;

} // namespace

cXMLBinaryReader::cXMLBinaryReader(const std::string& fileName) : m_file_name(fileName) {}

std::string cXMLBinaryReader::read(cXML& root, std::string_view bytes)
{
    m_bytes = bytes;
    m_pos = 0;
    try
    {
        // A failure part way leaves the nodes read so far in root, so the caller should discard
        // it.
        readNode(root, 1);
        if (left() != 0)
            fail(std::to_string(left()) + " bytes follow the end of the root element");
    }
    catch (BinaryError& error)
    {
        return std::move(error.text);
    }
    return {};
}

void cXMLBinaryReader::readNode(cXML& node, std::size_t depth)
{
    if (depth > cXML::kMaxDepth)
        fail("elements nest deeper than " + std::to_string(cXML::kMaxDepth) + " levels");

    const std::uint32_t attributes = readCount("attribute count", kMinAttributeSize);
    for (std::uint32_t i = 0; i < attributes; ++i)
    {
        const cXMLName name(readUtf16("attribute name length"));
        std::wstring value = readUtf16("attribute value length");
        // For a repeated name the first value is kept.
        node.addAttribute(name, std::move(value));
    }

    const std::uint32_t children = readCount("child count", kMinChildSize);
    for (std::uint32_t i = 0; i < children; ++i)
    {
        // An item size of 1 bounds the length by the bytes left, so the name is complete and m_pos
        // cannot pass the end.
        const std::uint32_t length = readCount("child name length", 1);
        std::string name(m_bytes.substr(m_pos, length));
        m_pos += length;
        readNode(*node.addChild(std::move(name)), depth + 1);
    }

    node.appendText(readUtf16("text length"));
}

std::uint32_t cXMLBinaryReader::readUInt32(const char* what)
{
    // Fails before m_pos moves, so the error gives the offset where the number starts.
    if (left() < 4)
        fail(std::string("the file ends inside the ") + what);
    const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.data() + m_pos);
    m_pos += 4;
    // Little-endian whatever the host's byte order: 10 01 00 00 in hexadecimal gives 0x110, or
    // 272.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint32_t cXMLBinaryReader::readCount(const char* what, std::size_t itemSize)
{
    const std::uint32_t count = readUInt32(what);
    // Refuses impossible counts before anything is looped over or allocated: with 80 bytes left
    // and 8 per attribute, at most 10 pass. Dividing avoids the overflow a multiplication could
    // have.
    if (count > left() / itemSize)
    {
        m_pos -= 4; // report the offset of the count itself
        // Stepping back made left() include the count's own 4 bytes again, so they are subtracted.
        fail(std::string(what) + " " + std::to_string(count) + " is more than the " +
             std::to_string(left() - 4) + " bytes left can hold");
    }
    return count;
}

std::wstring cXMLBinaryReader::readUtf16(const char* what)
{
    const std::uint32_t units = readCount(what, 2);
    std::u16string text(units, u'\0');
    const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.data() + m_pos);
    // Each unit is two bytes, low byte first: 41 00 becomes 'A'.
    for (std::uint32_t i = 0; i < units; ++i)
        text[i] = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
    m_pos += 2 * static_cast<std::size_t>(units);
    return utf16ToWide(text);
}

void cXMLBinaryReader::fail(const std::string& problem) const
{
    // The offset counts the '>' in front of the root node.
    throw BinaryError{"Binary XML error in \"" + m_file_name + "\" at byte " + std::to_string(m_pos + 1) +
                      ": " + problem};
}

} // namespace Engine
