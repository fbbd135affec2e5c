#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/kernel/DXColor.h"
#include "engine/kernel/Vector2.h"
#include "engine/kernel/cXMLName.h"

namespace Engine
{

// One element of an XML tree: its attributes (wide name and wide value), its child elements and its
// own character data. The root of a tree stands for the document element.
//
// Children are ordered by name first (names compared byte by byte) and, among children of one name,
// in document order; index-based access follows that order, not the document order of mixed names.
// Queries never change the tree.
class iXML
{
public:
    // (name, value) pairs sorted by name, one per name; names compared as wide strings,
    // case-sensitive. A name reads as a const std::wstring& (see cXMLName).
    using AttributeList = std::vector<std::pair<cXMLName, std::wstring>>;
    using ChildMap = std::multimap<std::string, std::unique_ptr<iXML>, std::less<>>;
    using NodeList = std::vector<iXML*>;

    iXML() = default;
    iXML(const iXML&) = delete;
    iXML& operator=(const iXML&) = delete;
    // Deletes the node and its whole subtree.
    virtual ~iXML() = default;

    // Ends the caller's use of a tree it got from the resource manager. Trees stay cached for the
    // whole run, so this changes nothing and answers true.
    virtual bool release() = 0;

    // Appends the children called name, in document order; answers how many were appended.
    virtual std::size_t getChildren(std::string_view name, NodeList& out) const = 0;
    // The first child called name; false (out unchanged) when there is none.
    virtual bool getChild(std::string_view name, iXML*& out) const = 0;
    // The child at index in the children's order, and its name when name is given; false (outputs
    // unchanged) when index is not below the child count.
    virtual bool getChildAt(std::size_t index, iXML*& out, std::string* name = nullptr) const = 0;

    // Typed readers of the first child called name: false (out unchanged) when there is none.
    // Otherwise the child's text is read into out with the value parsers, so a child whose text
    // cannot be read leaves out as it was and still answers true. Colours are read as by getColor.
    virtual bool getChildBool(std::string_view name, bool& out) const = 0;
    virtual bool getChildColor(std::string_view name, DXColor& out) const = 0;
    virtual bool getChildVector2(std::string_view name, Vector2& out) const = 0;
    virtual bool getChildInt64(std::string_view name, long long& out) const = 0;
    virtual bool getChildDouble(std::string_view name, double& out) const = 0;
    virtual bool getChildFloat(std::string_view name, float& out) const = 0;
    virtual bool getChildULong(std::string_view name, unsigned long& out) const = 0;
    virtual bool getChildLong(std::string_view name, long& out) const = 0;
    virtual bool getChildInt(std::string_view name, int& out) const = 0;
    virtual bool getChildText(std::string_view name, std::wstring& out) const = 0;
    // The first child's text as UTF-8.
    virtual bool getChildTextNarrow(std::string_view name, std::string& out) const = 0;

    // Appends every descendant called name: first this node's own children of that name, then,
    // for each child in the children's order, the same search below it. Answers the list's size.
    virtual std::size_t findDescendants(std::string_view name, NodeList& out) const = 0;

    // The node's own character data, all of it in document order and untrimmed (line breaks and
    // indentation between child elements included).
    virtual const std::wstring& getText() const = 0;
    // The own text as UTF-8.
    virtual std::string getTextNarrow() const = 0;

    // The own text read with the value parsers. A text that cannot be read gives 0, false,
    // (0, 0) or transparent black.
    virtual float getFloat() const = 0;
    virtual double getDouble() const = 0;
    virtual int getInt() const = 0;
    virtual unsigned int getUInt() const = 0;
    virtual long getLong() const = 0;
    // Hexadecimal after a leading "0x", decimal otherwise.
    virtual unsigned long getULong() const = 0;
    virtual long long getInt64() const = 0;
    virtual Vector2 getVector2() const = 0;
    // The text as one hexadecimal number AARRGGBB (a leading "0x" allowed), each channel divided by
    // 255; six digits therefore give alpha 0.
    virtual DXColor getColor() const = 0;
    // "1" true, "0" false.
    virtual bool getBool() const = 0;

    // The attribute's value, or a shared empty string when the node has no such attribute.
    virtual const std::wstring& getAttribute(std::wstring_view name) const = 0;
    // The same as getAttribute.
    virtual const std::wstring& findAttribute(std::wstring_view name) const = 0;
    // A key written as a literal has its length known here, so look-ups do not count it at each call.
    template <std::size_t N> const std::wstring& getAttribute(const wchar_t (&name)[N]) const
    {
        return getAttribute(std::wstring_view(name, N - 1));
    }
    template <std::size_t N> const std::wstring& findAttribute(const wchar_t (&name)[N]) const
    {
        return findAttribute(std::wstring_view(name, N - 1));
    }
    virtual std::size_t getAttributeCount() const = 0;
    // All attributes, ordered by name.
    virtual const AttributeList& getAttributes() const = 0;
    // The attribute at index in name order, or null when index is not below the attribute count.
    virtual const AttributeList::value_type* getAttributeAt(std::size_t index) const = 0;

    virtual std::size_t getChildCount() const = 0;
    // The same as getChildCount.
    virtual std::size_t childCount() const = 0;
    // The number of children called name.
    virtual std::size_t countChildren(std::string_view name) const = 0;
    // All children as (name, node), in the children's order.
    virtual const ChildMap& getChildMap() const = 0;
};

} // namespace Engine
