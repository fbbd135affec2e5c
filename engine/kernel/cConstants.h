#pragma once

#include <string>

#include "engine/kernel/cConfigTable.h"
#include "engine/kernel/iConstants.h"

namespace Engine
{

// The read-only configuration shipped with the program ("sys/constants.xml"): one element per
// section under the root, each attribute a key. See cConfigTable for how values are read; asking
// for an absent key enters it empty, so a second request answers true. Never written back.
class cConstants final : public iConstants
{
public:
    // Throws "Object already exist." when constants exist, and what the resource manager throws when
    // the file cannot be read.
    explicit cConstants(const std::string& fileName);
    ~cConstants() override = default;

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

    const std::string& fileName() const { return m_file_name; }

private:
    cConfigTable m_table;
    std::string m_file_name;
};

} // namespace Engine
