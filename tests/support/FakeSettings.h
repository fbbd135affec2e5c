/*
 * Answers settings lookups from a map of texts keyed by section and key. The text and number
 * setters turn a value into text and overwrite the entry; the matching getters fetch it through
 * find and convert it to the asked type, so a value may be written as one type and read as
 * another. An absent key answers false and leaves the output argument as it was, so a default the
 * caller put there survives.
 */
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "engine/kernel/iSettings.h"

namespace test
{

// An in-memory settings service for tests (the process's settings singleton while it lives).
// Numbers and booleans are kept as text the way the real store keeps them; colours and vectors
// are not needed by the tests that use it and answer false.
class FakeSettings : public Engine::iSettings
{
public:
    // Null means absent, while an empty text still counts as found. The pointer leads into the
    // map, so a later set of the same key changes the text behind it.
    const std::wstring* find(const std::wstring& section, const std::wstring& key) const
    {
        auto found = m_values.find({section, key});
        return found == m_values.end() ? nullptr : &found->second;
    }

    bool getDXColor(const std::wstring&, const std::wstring&, DXColor&) override { return false; }
    bool getVector3(const std::wstring&, const std::wstring&, Vector3&) override { return false; }
    bool getWString(const std::wstring& s, const std::wstring& k, std::wstring& out) override
    {
        const std::wstring* text = find(s, k);
        if (text)
            out = *text;
        return text;
    }
    bool getString(const std::wstring& s, const std::wstring& k, std::string& out) override
    {
        const std::wstring* text = find(s, k);
        // Narrows character by character with no encoding step; plain ASCII survives the trip
        // through setString and back.
        if (text)
            out.assign(text->begin(), text->end());
        return text;
    }
    bool getFloat(const std::wstring& s, const std::wstring& k, float& out) override { return read(s, k, out); }
    bool getULong(const std::wstring& s, const std::wstring& k, unsigned long& out) override { return read(s, k, out); }
    bool getLong(const std::wstring& s, const std::wstring& k, long& out) override { return read(s, k, out); }
    bool getUInt(const std::wstring& s, const std::wstring& k, unsigned int& out) override { return read(s, k, out); }
    bool getInt(const std::wstring& s, const std::wstring& k, int& out) override { return read(s, k, out); }
    bool getBool(const std::wstring& s, const std::wstring& k, bool& out) override
    {
        // Starts outside 0 and 1, so text that fails to parse leaves out alone. A stored 2 does
        // too, yet the answer is true because the key exists.
        int number = -1;
        const bool found = read(s, k, number);
        if (number == 0 || number == 1)
            out = number == 1;
        return found;
    }

    void setDXColor(const std::wstring&, const std::wstring&, const DXColor&) override {}
    void setVector3(const std::wstring&, const std::wstring&, const Vector3&) override {}
    void setWString(const std::wstring& s, const std::wstring& k, const std::wstring& v) override { m_values[{s, k}] = v; }
    void setString(const std::wstring& s, const std::wstring& k, const std::string& v) override
    {
        m_values[{s, k}] = std::wstring(v.begin(), v.end());
    }
    void setFloat(const std::wstring& s, const std::wstring& k, float v) override { write(s, k, v); }
    void setULong(const std::wstring& s, const std::wstring& k, unsigned long v) override { write(s, k, v); }
    void setLong(const std::wstring& s, const std::wstring& k, long v) override { write(s, k, v); }
    void setUInt(const std::wstring& s, const std::wstring& k, unsigned int v) override { write(s, k, v); }
    void setInt(const std::wstring& s, const std::wstring& k, int v) override { write(s, k, v); }
    void setBool(const std::wstring& s, const std::wstring& k, bool v) override { m_values[{s, k}] = v ? L"1" : L"0"; }

private:
    template <class T> bool read(const std::wstring& s, const std::wstring& k, T& out) const
    {
        const std::wstring* text = find(s, k);
        if (!text)
            return false;
        std::wistringstream stream(*text);
        T value;
        // For "abc" the extraction fails and out keeps its value, but the key exists, so the
        // answer is still true. Parsing stops at the first character that does not fit: "1.5" read
        // as int gives 1.
        if (stream >> value)
            out = value;
        return true;
    }
    template <class T> void write(const std::wstring& s, const std::wstring& k, T value)
    {
        std::wostringstream stream;
        // Default formatting keeps six significant digits of a float, so 1234567.0f is stored as
        // 1.23457e+06 and reads back as 1234570.
        stream << value;
        m_values[{s, k}] = stream.str();
    }

    std::map<std::pair<std::wstring, std::wstring>, std::wstring> m_values;
};

} // namespace test
