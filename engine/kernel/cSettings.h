#pragma once

#include <string>

#include "engine/kernel/cConfigTable.h"
#include "engine/kernel/iSettings.h"

namespace Engine
{

// The user's configuration ("sys/settings.xml"): read like the constants (the user folder's copy,
// written by an earlier run, wins over the shipped one), changed at run time with the setters, and
// written back to the user folder once, when the object is deleted.
//
// The written file is UTF-16 little-endian with a byte-order mark (FF FE) holding one line of XML
// (cConfigTable::toDocument): values are escaped, so any text reads back unchanged. The file is
// replaced atomically: a failure to create, write or commit it keeps the previous file and is
// reported in the log "error"; the destructor never throws.
class cSettings final : public iSettings
{
public:
    // Throws "Object already exist." when settings exist, and what the resource manager throws when
    // the file cannot be read.
    explicit cSettings(const std::string& fileName);
    // Writes the file (see above).
    ~cSettings() override;

    bool getDXColor(const std::wstring& section, const std::wstring& key, DXColor& out) override;
    bool getWString(const std::wstring& section, const std::wstring& key, std::wstring& out) override;
    bool getString(const std::wstring& section, const std::wstring& key, std::string& out) override;
    bool getVector3(const std::wstring& section, const std::wstring& key, Vector3& out) override;
    bool getFloat(const std::wstring& section, const std::wstring& key, float& out) override;
    bool getULong(const std::wstring& section, const std::wstring& key, unsigned long& out) override;
    bool getLong(const std::wstring& section, const std::wstring& key, long& out) override;
    bool getUInt(const std::wstring& section, const std::wstring& key, unsigned int& out) override;
    bool getInt(const std::wstring& section, const std::wstring& key, int& out) override;
    bool getBool(const std::wstring& section, const std::wstring& key, bool& out) override;

    void setDXColor(const std::wstring& section, const std::wstring& key, const DXColor& value) override;
    void setWString(const std::wstring& section, const std::wstring& key, const std::wstring& value) override;
    void setString(const std::wstring& section, const std::wstring& key, const std::string& value) override;
    void setVector3(const std::wstring& section, const std::wstring& key, const Vector3& value) override;
    void setFloat(const std::wstring& section, const std::wstring& key, float value) override;
    void setULong(const std::wstring& section, const std::wstring& key, unsigned long value) override;
    void setLong(const std::wstring& section, const std::wstring& key, long value) override;
    void setUInt(const std::wstring& section, const std::wstring& key, unsigned int value) override;
    void setInt(const std::wstring& section, const std::wstring& key, int value) override;
    void setBool(const std::wstring& section, const std::wstring& key, bool value) override;

    const std::string& fileName() const { return m_file_name; }

private:
    // Creates the user file and writes the table into it; throws on any failure.
    void write();

    cConfigTable m_table;
    std::string m_file_name;
};

} // namespace Engine
