// The fuzz targets built without libFuzzer, all in one program: `farm_fuzz_replay <target> <inputs...>`
// runs the named target once on every file of the folders (or on the files) named after it, in name
// order, so that a seed corpus and every input that once crashed replay as a plain test. An unknown
// target, or an empty or missing corpus, fails, so a lost folder is seen.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "FuzzTargetTable.h"

namespace
{

std::vector<std::filesystem::path> inputsOf(const std::filesystem::path& place)
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    if (std::filesystem::is_directory(place, error))
    {
        for (const auto& entry : std::filesystem::directory_iterator(place, error))
            if (entry.is_regular_file())
                found.push_back(entry.path());
    }
    else if (std::filesystem::is_regular_file(place, error))
        found.push_back(place);
    std::sort(found.begin(), found.end());
    return found;
}

const FuzzTarget* targetNamed(const char* name)
{
    for (const FuzzTarget& target : kFuzzTargets)
        if (std::strcmp(target.name, name) == 0)
            return &target;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    const FuzzTarget* target = argc > 1 ? targetNamed(argv[1]) : nullptr;
    if (!target)
    {
        std::fprintf(stderr, "usage: %s <target> <inputs...>; the targets:\n", argv[0]);
        for (const FuzzTarget& known : kFuzzTargets)
            std::fprintf(stderr, "  %s\n", known.name);
        return 2;
    }
    std::size_t replayed = 0;
    for (int n = 2; n < argc; ++n)
    {
        for (const std::filesystem::path& input : inputsOf(argv[n]))
        {
            std::ifstream file(input, std::ios::binary);
            const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
            // A buffer of exactly the input's size, so a read past it is caught; never a null pointer
            // (an empty input gets one byte, which it does not own).
            const std::size_t size = bytes.size();
            const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[std::max<std::size_t>(size, 1)]);
            std::copy(bytes.begin(), bytes.end(), exact.get());
            std::printf("replaying %s (%zu bytes)\n", input.c_str(), size);
            std::fflush(stdout);
            target->run(exact.get(), size);
            ++replayed;
        }
    }
    std::printf("%zu inputs replayed\n", replayed);
    if (replayed == 0)
    {
        std::fprintf(stderr, "no inputs found\n");
        return 1;
    }
    return 0;
}
