#pragma once

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "engine/kernel/iConstants.h"

namespace test
{

// An in-memory constants service for tests. Being an Engine::iConstants, it is the process's
// constants singleton for its lifetime, so create at most one at a time.
//
// A getter answers true when the (section, key) was set and converts the stored text with a wide
// string stream: leading blanks skipped, the longest valid prefix read, the out variable left as it
// was when nothing valid can be read. Absent keys answer false and leave the out variable alone.
// Unlike the real store, asking for an absent key does not add it.
class FakeConstants : public Engine::iConstants
{
public:
    FakeConstants() = default;

    FakeConstants& set(const std::wstring& section, const std::wstring& key, const std::wstring& value)
    {
        m_values[{section, key}] = value;
        return *this;
    }
    void erase(const std::wstring& section, const std::wstring& key) { m_values.erase({section, key}); }
    bool has(const std::wstring& section, const std::wstring& key) const
    {
        return m_values.count({section, key}) != 0;
    }

    // RRGGBB (alpha kept) or AARRGGBB in hexadecimal, optional "0x".
    bool getDXColor(const std::wstring& section, const std::wstring& key, DXColor& out) override
    {
        const std::wstring* text = find(section, key);
        if (!text)
            return false;
        std::wstring digits = *text;
        if (digits.rfind(L"0x", 0) == 0)
            digits.erase(0, 2);
        std::uint32_t argb = 0;
        if (read(digits, argb, std::hex))
        {
            const float alpha = out.a;
            out = DXColor::fromARGB(argb);
            if (digits.size() <= 6)
                out.a = alpha;
        }
        return true;
    }
    bool getWString(const std::wstring& section, const std::wstring& key, std::wstring& out) override
    {
        const std::wstring* text = find(section, key);
        if (!text)
            return false;
        out = *text;
        return true;
    }
    // Wide characters above 0x7F become '?'; tests keep to ASCII.
    bool getString(const std::wstring& section, const std::wstring& key, std::string& out) override
    {
        const std::wstring* text = find(section, key);
        if (!text)
            return false;
        out.clear();
        for (wchar_t c : *text)
            out += c < 0x80 ? static_cast<char>(c) : '?';
        return true;
    }
    // x, one separator character, y, one separator character, z.
    bool getVector3(const std::wstring& section, const std::wstring& key, Vector3& out) override
    {
        const std::wstring* text = find(section, key);
        if (!text)
            return false;
        std::wistringstream in(*text);
        Vector3 v;
        wchar_t sep1 = 0, sep2 = 0;
        if (in >> v.x && in.get(sep1) && in >> v.y && in.get(sep2) && in >> v.z)
            out = v;
        return true;
    }
    bool getFloat(const std::wstring& s, const std::wstring& k, float& out) override
    {
        return get(s, k, out);
    }
    // Hexadecimal after a leading "0x", decimal otherwise.
    bool getULong(const std::wstring& s, const std::wstring& k, unsigned long& out) override
    {
        const std::wstring* text = find(s, k);
        if (!text)
            return false;
        const std::size_t start = text->find_first_not_of(L" \t\r\n");
        if (start != std::wstring::npos && text->compare(start, 2, L"0x") == 0)
            read(text->substr(start + 2), out, std::hex);
        else
            read(*text, out);
        return true;
    }
    bool getLong(const std::wstring& s, const std::wstring& k, long& out) override { return get(s, k, out); }
    bool getUInt(const std::wstring& s, const std::wstring& k, unsigned int& out) override
    {
        return get(s, k, out);
    }
    bool getInt(const std::wstring& s, const std::wstring& k, int& out) override { return get(s, k, out); }
    // A number: 0 is false, 1 is true; anything else leaves the out variable.
    bool getBool(const std::wstring& s, const std::wstring& k, bool& out) override { return get(s, k, out); }

private:
    const std::wstring* find(const std::wstring& section, const std::wstring& key) const
    {
        auto it = m_values.find({section, key});
        return it == m_values.end() ? nullptr : &it->second;
    }

    template <class T>
    static bool read(const std::wstring& text, T& out, std::ios_base& (*base)(std::ios_base&) = std::dec)
    {
        std::wistringstream in(text);
        T value{};
        if (!(in >> base >> value))
            return false;
        out = value;
        return true;
    }

    template <class T> bool get(const std::wstring& section, const std::wstring& key, T& out) const
    {
        const std::wstring* text = find(section, key);
        if (!text)
            return false;
        read(*text, out);
        return true;
    }

    std::map<std::pair<std::wstring, std::wstring>, std::wstring> m_values;
};

} // namespace test
