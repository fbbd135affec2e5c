#include "engine/kernel/cConfigTable.h"

#include <locale>
#include <sstream>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/XmlEscape.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iXML.h"

namespace Engine
{

namespace
{

// The stream's default format in the classic locale, so a setting reads the same everywhere.
std::wstring formatFloat(float value)
{
    std::wostringstream out;
    out.imbue(std::locale::classic());
    // Default precision is six significant digits, so 0.1234567 is stored as 0.123457 and a value
    // may read back slightly changed.
    out << value;
    return out.str();
}

// Ends the use of a tree from the resource manager on every path out of the caller.
class ReleaseOnExit
{
public:
    // The node must not be null, since the destructor uses it unchecked. Copying is deleted
    // because two holders would release the same tree twice.
    explicit ReleaseOnExit(iXML* node) : m_node(node) {}
    ~ReleaseOnExit() { m_node->release(); }
    ReleaseOnExit(const ReleaseOnExit&) = delete;
    ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;

private:
    iXML* m_node;
};

} // namespace

void cConfigTable::load(const std::string& fileName)
{
    iResourceManager* resources = iResourceManager::getInstance();
    // Thrown as a const char*, so a handler for cString does not catch it.
    if (!resources)
        throw "No resource manager.";
    iXML* root = resources->getXML(fileName);
    ReleaseOnExit release(root);
    addTree(*root);
}

void cConfigTable::addTree(const iXML& root)
{
    std::string name;
    iXML* element = nullptr;
    for (std::size_t index = 0; root.getChildAt(index, element, &name); ++index)
    {
        // An existing section is reused, so trees add up: a later one overrides the keys it
        // repeats and leaves the others as they were. An element without attributes still creates
        // its section.
        Section& section = m_sections[narrowToWide(name)];
        for (const auto& [key, value] : element->getAttributes())
            section[key] = value;
    }
}

const std::wstring* cConfigTable::find(const std::wstring& section, const std::wstring& key)
{
    Section& keys = m_sections[section];
    const auto [entry, inserted] = keys.try_emplace(key);
    return inserted ? nullptr : &entry->second;
}

// When the key is missing, out is not touched, so a caller can put a default there first. The
// other getters follow the same pattern.
bool cConfigTable::getDXColor(const std::wstring& section, const std::wstring& key, DXColor& out)
{
    const std::wstring* text = find(section, key);
    if (text)
        parseDXColor(out, *text);
    return text != nullptr;
}

bool cConfigTable::getWString(const std::wstring& section, const std::wstring& key, std::wstring& out)
{
    const std::wstring* text = find(section, key);
    if (text)
        out = *text;
    return text != nullptr;
}

bool cConfigTable::getString(const std::wstring& section, const std::wstring& key, std::string& out)
{
    const std::wstring* text = find(section, key);
    if (text)
        out = wideToNarrow(*text);
    return text != nullptr;
}

bool cConfigTable::getVector3(const std::wstring& section, const std::wstring& key, Vector3& out)
{
    const std::wstring* text = find(section, key);
    if (text)
        parseVector3(out, *text);
    return text != nullptr;
}

bool cConfigTable::getFloat(const std::wstring& section, const std::wstring& key, float& out)
{
    const std::wstring* text = find(section, key);
    if (text)
        parseFloat(out, *text);
    return text != nullptr;
}

bool cConfigTable::getULong(const std::wstring& section, const std::wstring& key, unsigned long& out)
{
    const std::wstring* text = find(section, key);
    if (text)
        parseULong(out, *text);
    return text != nullptr;
}

bool cConfigTable::getLong(const std::wstring& section, const std::wstring& key, long& out)
{
    const std::wstring* text = find(section, key);
    if (text)
        parseLong(out, *text);
    return text != nullptr;
}

bool cConfigTable::getUInt(const std::wstring& section, const std::wstring& key, unsigned int& out)
{
    const std::wstring* text = find(section, key);
    if (text)
        parseUInt(out, *text);
    return text != nullptr;
}

bool cConfigTable::getInt(const std::wstring& section, const std::wstring& key, int& out)
{
    const std::wstring* text = find(section, key);
    if (text)
        parseInt(out, *text);
    return text != nullptr;
}

bool cConfigTable::getBool(const std::wstring& section, const std::wstring& key, bool& out)
{
    const std::wstring* text = find(section, key);
    if (text)
        parseBool(out, *text);
    return text != nullptr;
}

void cConfigTable::setDXColor(const std::wstring& section, const std::wstring& key, const DXColor& value)
{
    std::wostringstream out;
    out.imbue(std::locale::classic());
    // Hex digits come out in lower case and without padding: 0xFF00FF80 becomes "0xff00ff80", and
    // 0x00000010 becomes "0x10".
    out << L"0x" << std::hex << value.toARGB();
    m_sections[section][key] = out.str();
}

void cConfigTable::setWString(const std::wstring& section, const std::wstring& key, const std::wstring& value)
{
    m_sections[section][key] = value;
}

void cConfigTable::setString(const std::wstring& section, const std::wstring& key, const std::string& value)
{
    m_sections[section][key] = narrowToWide(value);
}

void cConfigTable::setVector3(const std::wstring& section, const std::wstring& key, const Vector3& value)
{
    // (1, 0.5, -2) is stored as "1 0.5 -2".
    m_sections[section][key] =
        formatFloat(value.x) + L" " + formatFloat(value.y) + L" " + formatFloat(value.z);
}

void cConfigTable::setFloat(const std::wstring& section, const std::wstring& key, float value)
{
    m_sections[section][key] = formatFloat(value);
}

void cConfigTable::setULong(const std::wstring& section, const std::wstring& key, unsigned long value)
{
    m_sections[section][key] = std::to_wstring(value);
}

void cConfigTable::setLong(const std::wstring& section, const std::wstring& key, long value)
{
    m_sections[section][key] = std::to_wstring(value);
}

void cConfigTable::setUInt(const std::wstring& section, const std::wstring& key, unsigned int value)
{
    m_sections[section][key] = std::to_wstring(value);
}

void cConfigTable::setInt(const std::wstring& section, const std::wstring& key, int value)
{
    m_sections[section][key] = std::to_wstring(value);
}

void cConfigTable::setBool(const std::wstring& section, const std::wstring& key, bool value)
{
    m_sections[section][key] = value ? L"1" : L"0";
}

// Names cannot be escaped as values can, so an invalid one is skipped and reported in leftOut,
// which is appended to and not cleared. A bad section is listed once by its name and takes all its
// keys with it; a bad key is listed as "section/key" and the rest of its section is still written.
std::wstring cConfigTable::toDocument(std::vector<std::wstring>& leftOut) const
{
    // The declaration names UTF-16, but the text is still a wide string, so whoever writes it to a
    // file has to encode it that way.
    std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><main>";
    for (const auto& [section, keys] : m_sections)
    {
        if (!isXmlName(section))
        {
            leftOut.push_back(section);
            continue;
        }
        text += L"<" + section + L" ";
        for (const auto& [key, value] : keys)
        {
            if (!isXmlName(key))
            {
                leftOut.push_back(section + L"/" + key);
                continue;
            }
            // The closing blank keeps this attribute apart from the next one.
            text += key + L"=\"" + escapeXmlAttribute(value) + L"\" ";
        }
        text += L"/>";
    }
    text += L"</main>";
    return text;
}

} // namespace Engine
