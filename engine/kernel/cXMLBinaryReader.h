#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine
{

class cXML;

// Reads the binary form of an XML tree, the compact form of a file whose first byte is '>'.
//
// After that byte comes the root node; a node is, with every integer unsigned 32-bit
// little-endian:
//   attribute count A; A times: name length n (UTF-16 units), n UTF-16LE units, value length m,
//   m UTF-16LE units (a repeated name keeps its first value);
//   child count C; C times: name length k (bytes), k bytes of the UTF-8 name, the child node;
//   text length t (UTF-16 units), t UTF-16LE units of the node's text.
//
// Nothing is trusted: every count and length is checked against the bytes left before anything is
// allocated, nesting stops at cXML::kMaxDepth levels, and the root must end exactly at the end of the
// file.
class cXMLBinaryReader
{
public:
    // fileName names the file in error texts.
    explicit cXMLBinaryReader(const std::string& fileName);

    // Reads the node in bytes (the file without its leading '>') into root. Returns "" on success,
    // else a description naming the file and the byte offset (counted from the start of the file)
    // where the data went wrong; root may then hold part of the tree.
    std::string read(cXML& root, std::string_view bytes);

private:
    void readNode(cXML& node, std::size_t depth);
    std::uint32_t readUInt32(const char* what);
    // A count of items each at least itemSize bytes long, checked against the bytes left.
    std::uint32_t readCount(const char* what, std::size_t itemSize);
    // A length prefix followed by that many UTF-16LE units, as wide text.
    std::wstring readUtf16(const char* what);
    [[noreturn]] void fail(const std::string& problem) const;

    std::size_t left() const { return m_bytes.size() - m_pos; }

    const std::string& m_file_name;
    std::string_view m_bytes;
    std::size_t m_pos = 0;
};

} // namespace Engine
