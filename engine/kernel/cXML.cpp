/*
 * Builds element trees from file bytes and answers queries on them. Loading runs from the
 * file-name constructor or fromBytes() through parseInto(), which picks a reader by the first byte
 * and hands back an error text for its callers to raise. Nodes read from XML text hold raw UTF-8
 * until attributes() or text() decodes it, so code that looks up or edits single entries has to go
 * through those two first. Children sit in a multimap ordered by name, and a change to it has to
 * be followed by childrenChanged(), because getChildAt() remembers an iterator into it.
 */
#include "engine/kernel/cXML.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/cXMLBinaryReader.h"
#include "engine/kernel/cXMLTextParser.h"
#include "engine/kernel/iFileManager.h"

namespace Engine
{

namespace
{

// getAttribute() returns a reference to this for an absent name, so it has to outlive the call.
const std::wstring kEmpty;

// The first child of that name (the first in document order), or null. find() could land on any
// child of an equal name, lower_bound() lands on the first.
iXML* firstChild(const iXML::ChildMap& children, std::string_view name)
{
    // lower_bound() stops at the first name that is not below the wanted one, which may be a
    // different name: with children "a" and "c", asking for "b" lands on "c". Hence both the end
    // check and the comparison.
    auto found = children.lower_bound(name);
    if (found == children.end() || found->first != name)
        return nullptr;
    return found->second.get();
}

// The shared name of a UTF-8 attribute name. Trees use a few hundred names between them, so each is
// widened and looked up in the shared pool once per thread.
// Attribute names are a few characters long: an inline loop beats a library compare call.
bool sameText(std::wstring_view a, std::wstring_view b)
{
    // The loop indexes b by the length of a, so the lengths must agree first.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

cXMLName attributeName(std::string_view utf8)
{
    // A map per thread needs no lock. Entries are never erased, so it grows with the number of
    // distinct attribute names the thread has met, and text is widened only on a miss.
    thread_local std::unordered_map<std::string, cXMLName> names;
    const std::string key(utf8);
    auto found = names.find(key);
    if (found == names.end())
        found = names.emplace(key, cXMLName(utf8ToWide(key))).first;
    return found->second;
}

cXML::TreeSource& installedTreeSource()
{
    // Constructed on the first call, so a source can be installed even during static
    // initialisation. All trees in the process share it.
    static cXML::TreeSource source;
    return source;
}

// Returns false and leaves out untouched when the text does not read as hexadecimal, so a caller
// keeps whatever default it put there.
bool parseColor(const std::wstring& text, DXColor& out)
{
    unsigned long value = 0;
    if (!readHexadecimal(text, value))
        return false;
    // unsigned long has 64 bits on 64-bit Linux, so the mask keeps the low 32: 0x1FF000000 becomes
    // 0xFF000000.
    out = DXColor::fromARGB(static_cast<std::uint32_t>(value & 0xFFFFFFFFul));
    return true;
}

// Parses the bytes into root: the binary form when they begin with '>', XML text otherwise.
// Returns "" on success, else the description of what is wrong with this file's bytes. An empty file
// goes to the XML parser, which refuses it like any other text without an element, with its place.
std::string parseInto(cXML& root, std::string_view bytes, const std::string& fileName)
{
    // The marker byte is cut off here, so the binary reader counts its positions from the byte
    // after it.
    if (!bytes.empty() && bytes.front() == '>')
        return cXMLBinaryReader(fileName).read(root, bytes.substr(1));
    return cXMLTextParser(root, fileName).parse(bytes);
}

} // namespace

cXML::cXML() = default;

cXML::cXML(const std::string& fileName)
{
    // A constructor cannot return the root that loadFile() built, so the contents of that root are
    // moved into this node and the emptied one is dropped.
    std::unique_ptr<cXML> tree = loadFile(fileName);
    takeContents(*tree);
}

cXML::~cXML() = default;

std::unique_ptr<cXML> cXML::fromBytes(std::string_view bytes, const std::string& fileName)
{
    auto root = std::make_unique<cXML>();
    const std::string error = parseInto(*root, bytes, fileName);
    if (!error.empty())
        failWithError(error);
    return root;
}

std::unique_ptr<cXML> cXML::loadFile(const std::string& fileName)
{
    iFileManager* files = iFileManager::getInstance();
    if (!files)
        failWithError("XML file \"" + fileName + "\" cannot be read: there is no file manager");

    // Asked before the quarantine below, which changes what the name refers to. A bad file that is
    // not a user file has no fallback, so its error is raised at once.
    const bool userFile = files->isUserFile(fileName);
    std::vector<std::uint8_t> bytes;
    files->readAll(fileName, bytes);
    // Captures bytes by reference and makes a new view on each call, since the second read may
    // move the buffer.
    auto view = [&bytes]
    { return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()); };

    auto root = std::make_unique<cXML>();
    std::string error = parseInto(*root, view(), fileName);
    if (error.empty())
        return root;
    if (!userFile)
        failWithError(error);

    // A damaged user copy is kept aside for inspection; the name then falls back to the shipped file.
    std::string aside;
    files->quarantineUserFile(fileName, &aside);
    if (!files->exists(fileName))
        failWithError(error + " (the damaged user file was renamed aside to \"" + aside +
                      "\"; no shipped copy exists)");
    bytes.clear();
    files->readAll(fileName, bytes);
    // The failed parse may have left nodes in the first root, so the retry starts from an empty
    // one.
    root = std::make_unique<cXML>();
    error = parseInto(*root, view(), fileName);
    if (!error.empty())
        failWithError(error);
    return root;
}

void cXML::setTreeSource(TreeSource source)
{
    installedTreeSource() = std::move(source);
}

const cXML::TreeSource& cXML::treeSource()
{
    return installedTreeSource();
}

// Recurses through addChild() and copyFrom() for each child of the source, which is how every
// copied descendant becomes a merge target too. Text is not read from the source at any level.
void cXML::copyFrom(const iXML& source)
{
    if (&source == this)
        return;
    // Build the copy apart first: the source may lie inside this node's subtree, which the
    // assignment below deletes.
    cXML copy;
    copy.m_attributes = source.getAttributes();
    // The source may also be an ancestor of this node. New nodes hang off the local copy, so the
    // walk goes over a tree that does not grow under it.
    for (const auto& [name, child] : source.getChildMap())
        copy.addChild(name)->copyFrom(*child);
    m_merge_target = true;
    m_attributes = std::move(copy.m_attributes);
    // Raw attributes left here would make the next attributes() call discard the copied list and
    // decode the old one again.
    m_raw_attributes.clear();
    m_children = std::move(copy.m_children);
    childrenChanged();
}

cXML* cXML::addChild(std::string name)
{
    auto child = std::make_unique<cXML>();
    cXML* node = child.get();
    // A multimap inserts after the elements of an equal key, so document order is kept.
    m_children.emplace(std::move(name), std::move(child));
    // An insertion leaves the remembered iterator valid but can make its index wrong: adding "a"
    // when "b" is remembered at 0 moves "b" to 1.
    childrenChanged();
    return node;
}

void cXML::keepRawAttributes(const char** pairs)
{
    std::size_t bytes = 0;
    // This pass sums the sizes so that the appends below need one allocation. Both loops stop at a
    // null pointer, not at an empty string, so an empty value is kept as its terminator alone.
    for (const char** text = pairs; *text; ++text)
        bytes += std::strlen(*text) + 1;
    m_raw_attributes.reserve(bytes);
    for (const char** text = pairs; *text; ++text)
        m_raw_attributes.append(*text, std::strlen(*text) + 1);
}

// Decodes on the first call and afterwards returns the stored list. The list is sorted by name,
// which the binary searches in attributeAt() and getAttribute() depend on.
const cXML::AttributeList& cXML::attributes() const
{
    if (m_raw_attributes.empty())
        return m_attributes;
    std::vector<std::pair<std::string_view, std::string_view>> pairs;
    const std::string_view raw(m_raw_attributes);
    // Each round takes one name and one value. For "b\01\0a\02\0" the first round finds the ends
    // at 1 and 3, yields b=1 and continues at 4 with a=2; the sort then puts a first.
    for (std::size_t at = 0; at < raw.size();)
    {
        const std::size_t name_end = raw.find('\0', at);
        const std::size_t value_end = raw.find('\0', name_end + 1);
        pairs.emplace_back(raw.substr(at, name_end - at), raw.substr(name_end + 1, value_end - name_end - 1));
        at = value_end + 1;
    }
    // UTF-8 sorts in code point order, as the wide names do.
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Kept only for a node without decoded attributes (keepRawAttributes), so the list is built afresh.
    m_attributes.clear();
    m_attributes.reserve(pairs.size());
    for (const auto& [name, value] : pairs)
        m_attributes.emplace_back(attributeName(name), utf8ToWide(std::string(value)));
    // The views in pairs point into this string, so it can be cleared only after the loop above
    // has converted them.
    m_raw_attributes.clear();
    m_raw_attributes.shrink_to_fit();
    return m_attributes;
}

const std::wstring& cXML::text() const
{
    if (!m_raw_text.empty())
    {
        // Appended, not assigned: m_text may already hold earlier text, and the raw part comes
        // after it.
        m_text += utf8ToWide(m_raw_text);
        m_raw_text.clear();
        m_raw_text.shrink_to_fit();
    }
    return m_text;
}

void cXML::appendText(const std::wstring& text)
{
    // Decodes pending raw text first; otherwise it would end up behind the text added here,
    // although it came earlier.
    this->text();
    m_text += text;
}

cXML::AttributeList::iterator cXML::attributeAt(std::wstring_view name)
{
    // Decoding has to come first: an entry inserted while raw attributes remain would be lost when
    // attributes() rebuilds the list.
    attributes();
    return std::lower_bound(m_attributes.begin(), m_attributes.end(), name,
                            [](const auto& attribute, std::wstring_view key)
                            { return attribute.first < key; });
}

void cXML::setAttribute(cXMLName name, std::wstring value)
{
    // The position found is either the attribute itself or the place where a new one keeps the
    // list sorted, so one search serves both branches.
    auto at = attributeAt(name.str());
    if (at != m_attributes.end() && at->first == name)
        at->second = std::move(value);
    else
        m_attributes.emplace(at, name, std::move(value));
}

void cXML::addAttribute(cXMLName name, std::wstring value)
{
    // The first value of a repeated name stays, whereas setAttribute() lets the last one win.
    auto at = attributeAt(name.str());
    if (at == m_attributes.end() || !(at->first == name))
        m_attributes.emplace(at, name, std::move(value));
}

cXML* cXML::childOfName(std::string_view name, std::size_t position) const
{
    auto [first, last] = m_children.equal_range(name);
    for (; first != last; ++first, --position)
    {
        // For position 2, two entries are passed and the third is returned. The cast relies on the
        // stored child being a cXML, which is what addChild() creates.
        if (position == 0)
            return static_cast<cXML*>(first->second.get());
    }
    return nullptr;
}

void cXML::removeChildren(std::string_view name)
{
    auto [first, last] = m_children.equal_range(name);
    // Destroys the removed nodes with their subtrees, so pointers to them must not be used
    // afterwards. Without a match the range is empty and nothing is erased.
    m_children.erase(first, last);
    childrenChanged();
}

void cXML::takeContents(cXML& other)
{
    // Decoded and raw parts have to move together, because the attributes or the text may be in
    // either form.
    m_attributes = std::move(other.m_attributes);
    m_raw_attributes = std::move(other.m_raw_attributes);
    m_children = std::move(other.m_children);
    m_text = std::move(other.m_text);
    m_raw_text = std::move(other.m_raw_text);
    m_merge_target = other.m_merge_target;
    // Both nodes forget their position: the old iterator here pointed to replaced children, and
    // the one in other points to nodes that now belong to this map.
    childrenChanged();
    other.childrenChanged();
}

std::size_t cXML::getChildren(std::string_view name, NodeList& out) const
{
    auto [first, last] = m_children.equal_range(name);
    // Matches are appended to whatever out already holds, so the result is the number added, not
    // the size of the list.
    const std::size_t before = out.size();
    for (; first != last; ++first)
        out.push_back(first->second.get());
    return out.size() - before;
}

bool cXML::getChild(std::string_view name, iXML*& out) const
{
    iXML* child = firstChild(m_children, name);
    // out is written only on success, so a caller's earlier pointer survives a miss.
    if (child)
        out = child;
    return child != nullptr;
}

// The index follows the map's order, by name and then by document order among equal names, so it
// is not the position in the file.
bool cXML::getChildAt(std::size_t index, iXML*& out, std::string* name) const
{
    if (index >= m_children.size())
        return false;
    auto it = m_children.begin();
    std::size_t at = 0;
    // Only forward steps are taken from the remembered position: after index 4, index 5 costs one
    // step, while index 2 starts again from the first child.
    if (m_cursor_index != kNoCursor && m_cursor_index <= index)
    {
        it = m_cursor;
        at = m_cursor_index;
    }
    it = std::next(it, static_cast<std::ptrdiff_t>(index - at));
    m_cursor = it;
    m_cursor_index = index;
    out = it->second.get();
    if (name)
        *name = it->first;
    return true;
}

bool cXML::getChildBool(std::string_view name, bool& out) const
{
    const iXML* child = firstChild(m_children, name);
    if (child)
        parseBool(out, child->getText());
    // As in the typed getters below, true means that the child exists; whether its text could be
    // parsed is not reported.
    return child != nullptr;
}

bool cXML::getChildColor(std::string_view name, DXColor& out) const
{
    const iXML* child = firstChild(m_children, name);
    if (child)
        parseColor(child->getText(), out);
    return child != nullptr;
}

bool cXML::getChildVector2(std::string_view name, Vector2& out) const
{
    const iXML* child = firstChild(m_children, name);
    if (child)
        parseVector2(out, child->getText());
    return child != nullptr;
}

bool cXML::getChildInt64(std::string_view name, long long& out) const
{
    const iXML* child = firstChild(m_children, name);
    if (child)
        parseLongLong(out, child->getText());
    return child != nullptr;
}

bool cXML::getChildDouble(std::string_view name, double& out) const
{
    const iXML* child = firstChild(m_children, name);
    if (child)
        parseDouble(out, child->getText());
    return child != nullptr;
}

bool cXML::getChildFloat(std::string_view name, float& out) const
{
    const iXML* child = firstChild(m_children, name);
    if (child)
        parseFloat(out, child->getText());
    return child != nullptr;
}

bool cXML::getChildULong(std::string_view name, unsigned long& out) const
{
    const iXML* child = firstChild(m_children, name);
    if (child)
        parseULong(out, child->getText());
    return child != nullptr;
}

bool cXML::getChildLong(std::string_view name, long& out) const
{
    const iXML* child = firstChild(m_children, name);
    if (child)
        parseLong(out, child->getText());
    return child != nullptr;
}

bool cXML::getChildInt(std::string_view name, int& out) const
{
    const iXML* child = firstChild(m_children, name);
    if (child)
        parseInt(out, child->getText());
    return child != nullptr;
}

bool cXML::getChildText(std::string_view name, std::wstring& out) const
{
    const iXML* child = firstChild(m_children, name);
    if (child)
        out = child->getText();
    return child != nullptr;
}

bool cXML::getChildTextNarrow(std::string_view name, std::string& out) const
{
    const iXML* child = firstChild(m_children, name);
    if (child)
        out = wideToNarrow(child->getText());
    return child != nullptr;
}

// Adds matching children of this node first, then descends into each child, matching or not. The
// result is the whole size of out, including entries it held before the call.
std::size_t cXML::findDescendants(std::string_view name, NodeList& out) const
{
    getChildren(name, out);
    for (const auto& entry : m_children)
        entry.second->findDescendants(name, out);
    return out.size();
}

std::string cXML::getTextNarrow() const
{
    return wideToNarrow(text());
}

float cXML::getFloat() const
{
    float value = 0.0f;
    // The result is what parseFloat() returns; value only gives it a place to write, starting from
    // 0. The getters below follow the same pattern.
    return parseFloat(value, text());
}

double cXML::getDouble() const
{
    double value = 0.0;
    return parseDouble(value, text());
}

int cXML::getInt() const
{
    int value = 0;
    return parseInt(value, text());
}

unsigned int cXML::getUInt() const
{
    unsigned int value = 0;
    return parseUInt(value, text());
}

long cXML::getLong() const
{
    long value = 0;
    return parseLong(value, text());
}

unsigned long cXML::getULong() const
{
    unsigned long value = 0;
    return parseULong(value, text());
}

long long cXML::getInt64() const
{
    long long value = 0;
    return parseLongLong(value, text());
}

Vector2 cXML::getVector2() const
{
    Vector2 value;
    return parseVector2(value, text());
}

DXColor cXML::getColor() const
{
    DXColor value;
    // Text that is not hexadecimal leaves value as it was default-constructed, and that colour is
    // returned.
    parseColor(text(), value);
    return value;
}

bool cXML::getBool() const
{
    bool value = false;
    return parseBool(value, text());
}

// The reference points into this node's attribute list, or to kEmpty for an absent name, so it
// must not be kept across a change of the attributes.
const std::wstring& cXML::getAttribute(std::wstring_view name) const
{
    const AttributeList& list = attributes();
    // Elements carry a handful of attributes and loaders ask for many keys that are absent: a scan
    // that compares lengths first turns nearly every entry down without reading its text.
    constexpr std::size_t kScannedAttributes = 16;
    if (list.size() <= kScannedAttributes)
    {
        for (const auto& [key, value] : list)
        {
            if (key.size() == name.size() && sameText(key.str(), name))
                return value;
        }
        return kEmpty;
    }
    auto found =
        std::lower_bound(list.begin(), list.end(), name,
                         [](const auto& attribute, std::wstring_view key) { return attribute.first < key; });
    // The search may stop at a greater name, so the entry counts only if its name is equal.
    return found == list.end() || !(found->first == name) ? kEmpty : found->second;
}

const iXML::AttributeList::value_type* cXML::getAttributeAt(std::size_t index) const
{
    // This check also decodes the attributes, which is what makes the direct use of m_attributes
    // below valid. Indexes follow name order.
    if (index >= attributes().size())
        return nullptr;
    return &m_attributes[index];
}

std::size_t cXML::countChildren(std::string_view name) const
{
    return m_children.count(name);
}

} // namespace Engine
