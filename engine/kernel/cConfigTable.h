#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/kernel/DXColor.h"
#include "engine/kernel/Vector3.h"

namespace Engine
{

class iXML;

// The store behind the constants and the settings: section name -> key -> value text, all wide.
// Names are ordered by code point (ordinal, case-sensitive), so "Sound" comes before "graphics";
// for the names that can be written to a file (which lie in the Basic Multilingual Plane, see
// isXmlName) that is the order of their UTF-16 code units.
//
// Getters convert the stored text with the value parsers. A key that is absent is entered with an
// empty value and the getter answers false, leaving the out variable alone; so every key ever asked
// for exists afterwards, and asking again answers true (with the default kept by the parser, or the
// empty text for the string getters). Setters store the value's text, creating section and key.
class cConfigTable
{
public:
    using Section = std::map<std::wstring, std::wstring>;
    using Sections = std::map<std::wstring, Section>;

    // Reads the named file's tree through the resource manager, adds it (addTree) and releases the
    // tree. Throws what the resource manager throws when the file cannot be read.
    void load(const std::string& fileName);
    // Each child element of the root, in the tree's children order, is a section and each of its
    // attributes a key; a key met again replaces the earlier value. Text and deeper levels are
    // ignored.
    void addTree(const iXML& root);

    bool getDXColor(const std::wstring& section, const std::wstring& key, DXColor& out);
    bool getWString(const std::wstring& section, const std::wstring& key, std::wstring& out);
    bool getString(const std::wstring& section, const std::wstring& key, std::string& out);
    bool getVector3(const std::wstring& section, const std::wstring& key, Vector3& out);
    bool getFloat(const std::wstring& section, const std::wstring& key, float& out);
    bool getULong(const std::wstring& section, const std::wstring& key, unsigned long& out);
    bool getLong(const std::wstring& section, const std::wstring& key, long& out);
    bool getUInt(const std::wstring& section, const std::wstring& key, unsigned int& out);
    bool getInt(const std::wstring& section, const std::wstring& key, int& out);
    bool getBool(const std::wstring& section, const std::wstring& key, bool& out);

    // "0x" and the 32-bit ARGB value in lower-case hexadecimal without leading zeros.
    void setDXColor(const std::wstring& section, const std::wstring& key, const DXColor& value);
    void setWString(const std::wstring& section, const std::wstring& key, const std::wstring& value);
    void setString(const std::wstring& section, const std::wstring& key, const std::string& value);
    // x, y and z as floats, separated by blanks.
    void setVector3(const std::wstring& section, const std::wstring& key, const Vector3& value);
    // The general form with 6 significant digits (0.5, 1e+06, 1e-05).
    void setFloat(const std::wstring& section, const std::wstring& key, float value);
    void setULong(const std::wstring& section, const std::wstring& key, unsigned long value);
    void setLong(const std::wstring& section, const std::wstring& key, long value);
    void setUInt(const std::wstring& section, const std::wstring& key, unsigned int value);
    void setInt(const std::wstring& section, const std::wstring& key, int value);
    // "1" or "0".
    void setBool(const std::wstring& section, const std::wstring& key, bool value);

    const Sections& sections() const { return m_sections; }

    // The table as one line of XML text: the declaration naming UTF-16, a root "main" and one
    // element per section in table order, each key written as key="value" followed by a blank:
    //   <?xml version="1.0" encoding="UTF-16"?><main><Sound Music="70" /><graphics /></main>
    // Values are escaped (escapeXmlAttribute) so that every text reads back unchanged. A section or
    // key whose name cannot be an XML name is left out (with all its keys, for a section) and
    // appended to leftOut as "section" or "section/key", so one odd name cannot spoil the file.
    std::wstring toDocument(std::vector<std::wstring>& leftOut) const;

private:
    // The value text of (section, key); when absent, enters it with an empty value and answers null.
    const std::wstring* find(const std::wstring& section, const std::wstring& key);

    Sections m_sections;
};

} // namespace Engine
