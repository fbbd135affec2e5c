/*
 * Declares a store of typed values addressed by section and key, with one setter for each getter.
 * As with the constants, a getter answers whether the key exists and leaves the out variable alone
 * when it does not. It is a pure interface, so storage and writing back belong to the implementing
 * class.
 */
#pragma once

#include <string>

#include "engine/kernel/DXColor.h"
#include "engine/kernel/Vector3.h"
#include "engine/kernel/cSingleton.h"

namespace Engine
{

// The user's configuration: the same typed getters as the constants, plus setters; written back
// to the user folder when the object is deleted at shut-down.
class iSettings : public cSingleton<iSettings>
{
public:
    // Virtual so that deleting through an iSettings pointer runs the implementing class's
    // destructor, on which the write-back at shut-down depends.
    virtual ~iSettings() = default;
    // Set out to the default before the call: a float holding 0.5 still holds 0.5 after getFloat
    // answers false.
    virtual bool getDXColor(const std::wstring& section, const std::wstring& key, DXColor& out) = 0;
    virtual bool getWString(const std::wstring& section, const std::wstring& key, std::wstring& out) = 0;
    virtual bool getString(const std::wstring& section, const std::wstring& key, std::string& out) = 0;
    virtual bool getVector3(const std::wstring& section, const std::wstring& key, Vector3& out) = 0;
    virtual bool getFloat(const std::wstring& section, const std::wstring& key, float& out) = 0;
    // The out variable must have exactly the named type, since a non-const reference to unsigned
    // long does not bind to an unsigned int.
    virtual bool getULong(const std::wstring& section, const std::wstring& key, unsigned long& out) = 0;
    virtual bool getLong(const std::wstring& section, const std::wstring& key, long& out) = 0;
    virtual bool getUInt(const std::wstring& section, const std::wstring& key, unsigned int& out) = 0;
    virtual bool getInt(const std::wstring& section, const std::wstring& key, int& out) = 0;
    virtual bool getBool(const std::wstring& section, const std::wstring& key, bool& out) = 0;

    virtual void setDXColor(const std::wstring& section, const std::wstring& key, const DXColor& value) = 0;
    virtual void setWString(const std::wstring& section, const std::wstring& key, const std::wstring& value) = 0;
    // Only the value is narrow here; section and key stay wide, as in the other methods.
    virtual void setString(const std::wstring& section, const std::wstring& key, const std::string& value) = 0;
    virtual void setVector3(const std::wstring& section, const std::wstring& key, const Vector3& value) = 0;
    virtual void setFloat(const std::wstring& section, const std::wstring& key, float value) = 0;
    virtual void setULong(const std::wstring& section, const std::wstring& key, unsigned long value) = 0;
    virtual void setLong(const std::wstring& section, const std::wstring& key, long value) = 0;
    virtual void setUInt(const std::wstring& section, const std::wstring& key, unsigned int value) = 0;
    virtual void setInt(const std::wstring& section, const std::wstring& key, int value) = 0;
    virtual void setBool(const std::wstring& section, const std::wstring& key, bool value) = 0;
};

} // namespace Engine
