/*
 * Serves the program's constants by handing each typed request to a table that the constructor
 * fills from one XML file. The getters convert nothing themselves, so the rules for absent keys
 * and malformed text are the table's, and an out variable keeps its caller's default when false
 * comes back.
 */
#include "engine/kernel/cConstants.h"

namespace Engine
{

// The file is read in the body, after the table and the name are built; when load throws, no
// object comes to be and the error reaches the caller.
cConstants::cConstants(const std::string& fileName) : m_file_name(fileName)
{
    m_table.load(m_file_name);
}

bool cConstants::getDXColor(const std::wstring& section, const std::wstring& key, DXColor& out)
{
    return m_table.getDXColor(section, key, out);
}

bool cConstants::getWString(const std::wstring& section, const std::wstring& key, std::wstring& out)
{
    return m_table.getWString(section, key, out);
}

bool cConstants::getString(const std::wstring& section, const std::wstring& key, std::string& out)
{
    return m_table.getString(section, key, out);
}

bool cConstants::getVector3(const std::wstring& section, const std::wstring& key, Vector3& out)
{
    return m_table.getVector3(section, key, out);
}

bool cConstants::getFloat(const std::wstring& section, const std::wstring& key, float& out)
{
    return m_table.getFloat(section, key, out);
}

bool cConstants::getULong(const std::wstring& section, const std::wstring& key, unsigned long& out)
{
    return m_table.getULong(section, key, out);
}

bool cConstants::getLong(const std::wstring& section, const std::wstring& key, long& out)
{
    return m_table.getLong(section, key, out);
}

bool cConstants::getUInt(const std::wstring& section, const std::wstring& key, unsigned int& out)
{
    return m_table.getUInt(section, key, out);
}

bool cConstants::getInt(const std::wstring& section, const std::wstring& key, int& out)
{
    return m_table.getInt(section, key, out);
}

bool cConstants::getBool(const std::wstring& section, const std::wstring& key, bool& out)
{
    return m_table.getBool(section, key, out);
}

} // namespace Engine
