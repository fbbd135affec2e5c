/*
 * Loads a table of typed values from one file, serves reads and changes from memory, and saves the
 * whole table when the object is destroyed. The getters and setters pass their section and key
 * straight to m_table, and none of them touches the file. Only the destructor calls write(), so
 * that is the single point where changes reach the disk.
 */
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/cSettings.h"

#include <cstdint>
#include <exception>
#include <vector>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/Utf16File.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iFileManager.h"
#include "engine/kernel/iLogManager.h"

namespace Engine
{

cSettings::cSettings(const std::string& fileName) : m_file_name(fileName)
{
    // Loading waits for the constructor body because m_table is declared before m_file_name and is
    // therefore built before the name exists. If load() throws, the destructor does not run for
    // the unfinished object, so nothing is written over the file.
    m_table.load(m_file_name);
}

cSettings::~cSettings()
{
    // Cleared only after write() returns, so an exception of any type leads to the log line. One
    // that matches no typed handler keeps the text "unknown error".
    bool failed = true;
    std::string failure = "unknown error";
    try
    {
        write();
        failed = false;
    }
    catch (const cString& error)
    {
        failure = error.narrow();
    }
    catch (const char* error)
    {
        // A thrown character pointer may be null, and assigning null to a std::string is
        // undefined, so the default text stays in that case.
        if (error)
            failure = error;
    }
    catch (const std::exception& error)
    {
        failure = error.what();
    }
    catch (...)
    {
    }
    if (failed)
        logErrorLine("Settings not saved to \"" + m_file_name + "\", the previous file is kept: " + failure);
}

void cSettings::write()
{
    // Receives the names that cannot be written as XML. Each is logged and the remaining entries
    // are still saved, so one bad name does not cost the user the other settings.
    std::vector<std::wstring> leftOut;
    const std::wstring document = m_table.toDocument(leftOut);
    for (const std::wstring& name : leftOut)
        logErrorLine("Settings entry \"" + wideToNarrow(name) + "\" has no valid XML name and is not saved.");

    // The document is already complete in memory here, so a failure while building it happens
    // before the file is touched.
    writeUtf16File(document, m_file_name);
}

// The result is the table's own answer; this class supplies no default value when a getter returns
// false.
bool cSettings::getDXColor(const std::wstring& section, const std::wstring& key, DXColor& out)
{
    return m_table.getDXColor(section, key, out);
}

bool cSettings::getWString(const std::wstring& section, const std::wstring& key, std::wstring& out)
{
    return m_table.getWString(section, key, out);
}

bool cSettings::getString(const std::wstring& section, const std::wstring& key, std::string& out)
{
    return m_table.getString(section, key, out);
}

bool cSettings::getVector3(const std::wstring& section, const std::wstring& key, Vector3& out)
{
    return m_table.getVector3(section, key, out);
}

bool cSettings::getFloat(const std::wstring& section, const std::wstring& key, float& out)
{
    return m_table.getFloat(section, key, out);
}

bool cSettings::getULong(const std::wstring& section, const std::wstring& key, unsigned long& out)
{
    return m_table.getULong(section, key, out);
}

bool cSettings::getLong(const std::wstring& section, const std::wstring& key, long& out)
{
    return m_table.getLong(section, key, out);
}

bool cSettings::getUInt(const std::wstring& section, const std::wstring& key, unsigned int& out)
{
    return m_table.getUInt(section, key, out);
}

bool cSettings::getInt(const std::wstring& section, const std::wstring& key, int& out)
{
    return m_table.getInt(section, key, out);
}

bool cSettings::getBool(const std::wstring& section, const std::wstring& key, bool& out)
{
    return m_table.getBool(section, key, out);
}

// Setters neither save nor report anything. If the program ends without destroying this object,
// the changes made through them are lost.
void cSettings::setDXColor(const std::wstring& section, const std::wstring& key, const DXColor& value)
{
    m_table.setDXColor(section, key, value);
}

void cSettings::setWString(const std::wstring& section, const std::wstring& key, const std::wstring& value)
{
    m_table.setWString(section, key, value);
}

void cSettings::setString(const std::wstring& section, const std::wstring& key, const std::string& value)
{
    m_table.setString(section, key, value);
}

void cSettings::setVector3(const std::wstring& section, const std::wstring& key, const Vector3& value)
{
    m_table.setVector3(section, key, value);
}

void cSettings::setFloat(const std::wstring& section, const std::wstring& key, float value)
{
    m_table.setFloat(section, key, value);
}

void cSettings::setULong(const std::wstring& section, const std::wstring& key, unsigned long value)
{
    m_table.setULong(section, key, value);
}

void cSettings::setLong(const std::wstring& section, const std::wstring& key, long value)
{
    m_table.setLong(section, key, value);
}

void cSettings::setUInt(const std::wstring& section, const std::wstring& key, unsigned int value)
{
    m_table.setUInt(section, key, value);
}

// Each type has its own method name instead of an overload, so an implicit conversion of the
// argument cannot select another type's setter.
void cSettings::setInt(const std::wstring& section, const std::wstring& key, int value)
{
    m_table.setInt(section, key, value);
}

void cSettings::setBool(const std::wstring& section, const std::wstring& key, bool value)
{
    m_table.setBool(section, key, value);
}

} // namespace Engine
