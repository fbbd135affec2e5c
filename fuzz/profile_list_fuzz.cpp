// Fuzz target of the profile list: any bytes as "profiles.xml" (and as its backup) must either be read
// or be put aside and replaced, with the player's profile made, saved and read again; never a crash or
// an exception out of the profile object, which reports damaged files in the log instead.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/kernel/cProfile.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cString.h"
#include "fuzz/FuzzInput.h"
#include "tests/support/FakeConstants.h"
#include "tests/support/FakeFileManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes = fuzz::asText(data, size);
    test::FakeConstants constants;
    constants.set(L"game", L"profiles", L"profiles");
    test::FakeFileManager files;
    files.addUser("profiles/profiles.xml", bytes);
    // Half the inputs also damage the backup, so that both fall-backs are taken.
    if (size % 2 == 1)
        files.addUser("profiles/profiles.xml.bak", bytes);

    auto resources = std::make_unique<Engine::cResourceManager>();
    Engine::cProfile::readCurrentUser();
    {
        Engine::cProfile profile(L"Fuzz");
        std::vector<std::wstring> names;
        profile.getProfileNames(names);
        if (profile.getName() != L"Fuzz")
            std::abort();
        profile.getId();
    }

    // What was written is read back as the next run would.
    resources.reset();
    resources = std::make_unique<Engine::cResourceManager>();
    if (Engine::cProfile::readCurrentUser() != L"Fuzz")
        std::abort();
    Engine::cProfile::clearProperties();
    return 0;
}
