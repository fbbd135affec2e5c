// Fuzz target of a profile's property file: any bytes as the current player's "<id>.xml" must either be
// read into the property tables or be put aside, never crash or throw out of the profile object; the
// tables read are written back when the profile ends and that file must read again to the same tables.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/kernel/cProfile.h"
#include "engine/kernel/cProfileProperties.h"
#include "engine/kernel/cResourceManager.h"
#include "fuzz/FuzzInput.h"
#include "tests/support/FakeConstants.h"
#include "tests/support/FakeFileManager.h"

namespace
{

// The profile list naming the player "Fuzz" with the id 1, UTF-16LE with its byte-order mark.
std::string listFile()
{
    const std::u16string text = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
                                u"<Profiles NextID=\"2\" CurrentUser=\"Fuzz\" NowPlaying=\"0\" >\n"
                                u"<Profile Name=\"Fuzz\" ID=\"1\" />\n</Profiles>";
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text)
    {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    test::FakeConstants constants;
    constants.set(L"game", L"profiles", L"profiles");
    test::FakeFileManager files;
    files.addUser("profiles/profiles.xml", listFile());
    files.addUser("profiles/00000001.xml", fuzz::asText(data, size));

    auto resources = std::make_unique<Engine::cResourceManager>();
    std::wstring first;
    {
        Engine::cProfile profile(L"Fuzz");
        first = Engine::cProfile::properties().toDocument();
    }

    // The next run reads what the first one wrote.
    resources.reset();
    resources = std::make_unique<Engine::cResourceManager>();
    {
        Engine::cProfile profile(L"Fuzz");
        if (Engine::cProfile::properties().toDocument() != first)
            std::abort();
    }
    Engine::cProfile::clearProperties();
    return 0;
}
