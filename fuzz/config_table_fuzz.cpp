// Fuzz target of the constants and settings tables: any bytes as "sys/constants.xml" and as the user's
// "sys/settings.xml" must either be read (every typed getter asked of every key) or fail with
// Engine::cString, never crash. Settings that were read are written back on deletion, and what was
// written must read again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/kernel/cConstants.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cSettings.h"
#include "engine/kernel/cString.h"
#include "fuzz/FuzzInput.h"
#include "tests/support/FakeFileManager.h"

namespace
{

const std::string kConstants = "sys/constants.xml";
const std::string kSettings = "sys/settings.xml";

// Asks every key of every section for each type.
template <class Table> void askEverything(Table& table, const Engine::cConfigTable::Sections& sections)
{
    for (const auto& [section, keys] : sections)
    {
        for (const auto& [key, value] : keys)
        {
            DXColor color;
            std::wstring wide;
            std::string narrow;
            Vector3 vector;
            float real = 0;
            unsigned long ulong = 0;
            long slong = 0;
            unsigned int uint = 0;
            int sint = 0;
            bool flag = false;
            table.getDXColor(section, key, color);
            table.getWString(section, key, wide);
            table.getString(section, key, narrow);
            table.getVector3(section, key, vector);
            table.getFloat(section, key, real);
            table.getULong(section, key, ulong);
            table.getLong(section, key, slong);
            table.getUInt(section, key, uint);
            table.getInt(section, key, sint);
            table.getBool(section, key, flag);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes = fuzz::asText(data, size);
    test::FakeFileManager files;
    files.addShipped(kConstants, bytes).addShipped(kSettings, "<main />").addUser(kSettings, bytes);

    try
    {
        Engine::cResourceManager resources;
        Engine::cConstants constants(kConstants);
        Engine::cConfigTable table;
        table.load(kConstants);
        askEverything(constants, table.sections());
    }
    catch (const Engine::cString&)
    {
    }

    bool settingsRead = false;
    {
        Engine::cResourceManager resources;
        try
        {
            Engine::cSettings settings(kSettings);
            settingsRead = true;
            settings.setWString(L"fuzz", L"text", L"<&\"'>");
        }
        catch (const Engine::cString&)
        {
        }
    }
    if (settingsRead)
    {
        // The written copy must read back.
        Engine::cResourceManager resources;
        Engine::cConfigTable written;
        written.load(kSettings);
        std::wstring text;
        if (!written.getWString(L"fuzz", L"text", text) || text != L"<&\"'>")
            std::abort();
    }
    return 0;
}
