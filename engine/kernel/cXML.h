#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/kernel/iXML.h"

namespace Engine
{

// An element node of an XML tree, and the loader of whole trees.
//
// A tree is read from a file of either form:
// - XML text in UTF-8 or UTF-16 (with or without byte-order mark), parsed by expat. Only elements,
//   attributes and character data reach the tree; comments, processing instructions and the
//   document type declaration are dropped, and a namespace prefix stays part of its name.
// - the binary form, a file whose first byte is '>' (see cXMLBinaryReader).
//
// In XML text an element whose first attribute is "copy" starts as a deep copy of another element
// and its children then patch that copy (see copyFrom and cXMLTextParser). The value is
// "file|path" or just "path" (an element that came earlier in the same file); the path's pieces,
// separated by "/" or "\", name one child after another from the document element.
//
// A tree is a resource of kind 1: the resource manager builds one per file with the file-name
// constructor, hands out the root as an iXML, and keeps it for the whole run (release() keeps it).
// Queries never change the tree, but they are for one thread at a time: getChildAt remembers the
// last position it reached.
class cXML final : public iXML
{
public:
    // The resource kind of XML trees.
    static constexpr int kResourceKind = 1;
    // The deepest nesting of elements a tree may have, the document element counting as 1.
    static constexpr std::size_t kMaxDepth = 256;
    // How many files may be being read inside one another (through "copy" of other files).
    static constexpr std::size_t kMaxNestedFiles = 32;

    // Where a "copy" of another file takes that file's tree from: the root of the named file's
    // tree (its use ended with release() once copied), or an exception.
    using TreeSource = std::function<iXML*(const std::string& fileName)>;

    // An empty node: no attributes, no children, no text.
    cXML();
    // The tree of the named file, read through the file manager.
    //
    // A malformed file throws cString naming the file (and, for XML text, the line and column)
    // after storing the same text in errorText(). A user file that fails is renamed aside (".corrupt")
    // by the file manager, never deleted, and the shipped file of that name is read instead; when
    // there is none the error is thrown, so the caller can fall back to its backup or default.
    // A name the file manager does not know throws the file manager's not-found error.
    explicit cXML(const std::string& fileName);
    ~cXML() override;

    // Builds a tree from a file's bytes (either form); fileName names the file in errors and counts
    // as being read while the bytes are parsed (so a copy naming it is a cycle). Failures throw as
    // the file-name constructor does (errorText() set), without any fallback.
    static std::unique_ptr<cXML> fromBytes(std::string_view bytes, const std::string& fileName);

    // Replaces where "copy" of another file finds that file's tree; an empty source restores the
    // default, which reads the file through the file manager into a tree that lives only while the
    // copying file is read. The resource manager installs its getXML here so such trees are read
    // once and stay cached.
    static void setTreeSource(TreeSource source);

    // Makes this node a deep copy of source: a merge target (so later children patch it), with a
    // copy of the source's attributes and children replacing its own; its own text is kept and the
    // copied children start with empty text. Nothing happens when source is this node. The source
    // may lie inside this node's subtree. The depth limit is the reader's to check, not this one's.
    void copyFrom(const iXML& source);

    // True on a node made by a copy and on every node inside such a copy.
    bool isMergeTarget() const { return m_merge_target; }

    // iXML
    bool release() override { return true; }
    std::size_t getChildren(std::string_view name, NodeList& out) const override;
    bool getChild(std::string_view name, iXML*& out) const override;
    bool getChildAt(std::size_t index, iXML*& out, std::string* name = nullptr) const override;
    bool getChildBool(std::string_view name, bool& out) const override;
    bool getChildColor(std::string_view name, DXColor& out) const override;
    bool getChildVector2(std::string_view name, Vector2& out) const override;
    bool getChildInt64(std::string_view name, long long& out) const override;
    bool getChildDouble(std::string_view name, double& out) const override;
    bool getChildFloat(std::string_view name, float& out) const override;
    bool getChildULong(std::string_view name, unsigned long& out) const override;
    bool getChildLong(std::string_view name, long& out) const override;
    bool getChildInt(std::string_view name, int& out) const override;
    bool getChildText(std::string_view name, std::wstring& out) const override;
    bool getChildTextNarrow(std::string_view name, std::string& out) const override;
    std::size_t findDescendants(std::string_view name, NodeList& out) const override;
    const std::wstring& getText() const override { return text(); }
    std::string getTextNarrow() const override;
    float getFloat() const override;
    double getDouble() const override;
    int getInt() const override;
    unsigned int getUInt() const override;
    long getLong() const override;
    unsigned long getULong() const override;
    long long getInt64() const override;
    Vector2 getVector2() const override;
    DXColor getColor() const override;
    bool getBool() const override;
    using iXML::findAttribute;
    using iXML::getAttribute;
    const std::wstring& getAttribute(std::wstring_view name) const override;
    const std::wstring& findAttribute(std::wstring_view name) const override { return getAttribute(name); }
    std::size_t getAttributeCount() const override { return attributes().size(); }
    const AttributeList& getAttributes() const override { return attributes(); }
    const AttributeList::value_type* getAttributeAt(std::size_t index) const override;
    std::size_t getChildCount() const override { return m_children.size(); }
    std::size_t childCount() const override { return m_children.size(); }
    std::size_t countChildren(std::string_view name) const override;
    const ChildMap& getChildMap() const override { return m_children; }

private:
    friend class cXMLTextParser;
    friend class cXMLBinaryReader;

    // Adds a new child called name after the children of that name it already has.
    cXML* addChild(std::string name);
    // Attributes and text read from XML text are kept as the file's UTF-8 until they are first asked
    // for: most of a layout's text is indentation that nobody reads, and a tree is built far more
    // cheaply and kept far smaller this way.
    // Keeps the attributes of a node that has none yet: expat's list of name and value pairs, ended by
    // a null name (names are unique within an element).
    void keepRawAttributes(const char** pairs);
    bool hasAttributes() const { return !m_attributes.empty() || !m_raw_attributes.empty(); }
    void appendRawText(const char* text, std::size_t length) { m_raw_text.append(text, length); }
    // The element has ended: its text grows no more.
    void closeRawText() { m_raw_text.shrink_to_fit(); }
    void appendText(const std::wstring& text);
    // The attributes and the text with whatever was kept as UTF-8 decoded.
    const AttributeList& attributes() const;
    const std::wstring& text() const;
    // Sets an attribute, replacing the value of one the node already has.
    void setAttribute(cXMLName name, std::wstring value);
    // Adds an attribute unless the node already has one of that name.
    void addAttribute(cXMLName name, std::wstring value);
    // The first attribute whose name is not below name.
    AttributeList::iterator attributeAt(std::wstring_view name);
    // The child of this name at position (0-based) among the children of that name, or null.
    cXML* childOfName(std::string_view name, std::size_t position) const;
    // Removes every child of this name.
    void removeChildren(std::string_view name);
    // Moves the contents of other (attributes, children, text, merge mark) into this node.
    void takeContents(cXML& other);

    // The source installed with setTreeSource (empty when there is none).
    static const TreeSource& treeSource();
    // Reads the named file's tree through the file manager, with the fallback for user files.
    static std::unique_ptr<cXML> loadFile(const std::string& fileName);

    // Forgets the position remembered by getChildAt; called whenever the children change.
    void childrenChanged() const { m_cursor_index = kNoCursor; }

    static constexpr std::size_t kNoCursor = static_cast<std::size_t>(-1);

    // Decoded lazily (see addRawAttribute); queries stay const.
    mutable AttributeList m_attributes;
    // Attributes not yet decoded: "name\0value\0" pairs, UTF-8, in document order.
    mutable std::string m_raw_attributes;
    ChildMap m_children;
    mutable std::wstring m_text;
    // Character data not yet decoded, UTF-8; it follows m_text.
    mutable std::string m_raw_text;
    bool m_merge_target = false;
    // The last position getChildAt reached, so that walking the children by rising index costs one
    // step per child instead of a walk from the first child each time.
    mutable ChildMap::const_iterator m_cursor;
    mutable std::size_t m_cursor_index = kNoCursor;
};

} // namespace Engine
