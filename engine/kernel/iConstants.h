#pragma once

#include <string>

#include "engine/kernel/DXColor.h"
#include "engine/kernel/Vector3.h"
#include "engine/kernel/cSingleton.h"

namespace Engine
{

// Read-only configuration addressed by (section, key). A getter answers whether the key exists;
// when it does not, the out variable keeps the caller's default.
class iConstants : public cSingleton<iConstants>
{
public:
    virtual ~iConstants() = default;
    virtual bool getDXColor(const std::wstring& section, const std::wstring& key, DXColor& out) = 0;
    virtual bool getWString(const std::wstring& section, const std::wstring& key, std::wstring& out) = 0;
    virtual bool getString(const std::wstring& section, const std::wstring& key, std::string& out) = 0;
    virtual bool getVector3(const std::wstring& section, const std::wstring& key, Vector3& out) = 0;
    virtual bool getFloat(const std::wstring& section, const std::wstring& key, float& out) = 0;
    virtual bool getULong(const std::wstring& section, const std::wstring& key, unsigned long& out) = 0;
    virtual bool getLong(const std::wstring& section, const std::wstring& key, long& out) = 0;
    virtual bool getUInt(const std::wstring& section, const std::wstring& key, unsigned int& out) = 0;
    virtual bool getInt(const std::wstring& section, const std::wstring& key, int& out) = 0;
    virtual bool getBool(const std::wstring& section, const std::wstring& key, bool& out) = 0;
};

} // namespace Engine
