// Fuzz target of resource logs: any bytes as a log must either preload every entry it lists (into a
// cache whose device kinds make empty resources for files that exist) or fail with Engine::cString,
// never crash. A few files exist for the entries to find, the log itself among them.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/kernel/cResourceLog.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iXML.h"
#include "fuzz/FuzzInput.h"
#include "tests/support/FakeFileManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    test::FakeFileManager files;
    files.addShipped("reslog.xml", fuzz::asText(data, size))
        .addShipped("ui/a.png", "-")
        .addShipped("ui/b.xml", "<b />")
        .addShipped("sound/c.ogg", "-");
    Engine::cResourceManager resources;
    fuzz::registerEmptyLoaders(resources, files);
    try
    {
        Engine::iXML* log = resources.getXML("reslog.xml");
        const std::size_t count = Engine::cResourceLog::entryCount(*log);
        // In two slices, as the loading screen takes them.
        Engine::cResourceLog::load(resources, *log, 0, count / 2, "reslog.xml");
        Engine::cResourceLog::load(resources, *log, count / 2, count + 1, "reslog.xml");
        log->release();
        Engine::cResourceLog::text(resources);
    }
    catch (const Engine::cString&)
    {
    }
    return 0;
}
