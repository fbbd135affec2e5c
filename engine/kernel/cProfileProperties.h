#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/kernel/DXColor.h"
#include "engine/kernel/Vector2.h"

namespace Engine
{

class iXML;

// The named values of one player profile: thirteen tables, one per value type, each ordered by name
// (byte order). The same name may stand in several tables at once, one value per type.
//
// Stored as a property file, UTF-16 with a byte-order mark and no line breaks:
//   <?xml version="1.0" encoding="UTF-16"?><Props><prop Name="volume" Val="0.5" Type="Float" /></Props>
// one prop element per entry, the tables in the order of the members below, entries in name order.
// Names and values are escaped, so any text reads back unchanged; a reader that does not unescape
// sees the same text for every value without & < > " or '.
class cProfileProperties
{
public:
    template <class T> using Table = std::map<std::string, T>;

    Table<float> floats;          // "Float": the general form with 6 significant digits
    Table<double> doubles;        // "Double": the same form
    Table<int> ints;              // "Int": decimal
    Table<unsigned int> uints;    // "UInt"
    Table<long> longs;            // "Long"
    Table<unsigned long> ulongs;  // "ULong": decimal; "0x" reads hexadecimal
    Table<long long> longlongs;   // "LongLong"
    Table<DXColor> colors;        // "DXColor": "0x" and the packed ARGB value in hexadecimal
    Table<bool> bools;            // "Bool": 0 or 1
    Table<std::uint16_t> uint16s; // "UInt16"
    Table<Vector2> vectors;       // "Vector2": x, a blank, y
    Table<std::string> strings;   // "String": UTF-8 in memory
    Table<std::wstring> wstrings; // "WString"

    // Empties every table.
    void clear();
    bool empty() const;

    // Adds every child element of the root, in the tree's children order, whatever its element
    // name (readProperty). The tables are not emptied first.
    void read(const iXML& root);
    // One element: its Type attribute (case-sensitive) picks the table, its Name the entry, its Val
    // the value, which replaces an earlier value of that name and type. An unknown Type is ignored.
    // A Val that is empty or does not parse stores the type's zero (false, empty text).
    void readProperty(const iXML& element);

    // The whole property file as text (see above).
    std::wstring toDocument() const;
};

} // namespace Engine
