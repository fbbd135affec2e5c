#include "engine/devices/graphics/cHitMaskCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/kernel/cResourceManager.h"

namespace
{

using Engine::cHitMaskCache;
using Mask = cHitMaskCache::Mask;

// A decoder that makes an opaque width x height mask for any file and counts its calls per name.
class CountingDecoder
{
public:
    cHitMaskCache::Decoder decoder(std::size_t width = 2, std::size_t height = 1)
    {
        return [this, width, height](const std::string& name, Mask& mask)
        {
            ++calls[name];
            mask.assign(width, std::vector<int>(height, 1));
            return true;
        };
    }
    int total() const
    {
        int sum = 0;
        for (const auto& [name, count] : calls)
            sum += count;
        return sum;
    }
    std::map<std::string, int> calls;
};

// The button's mask loaded twice: the second load is served from the cache.
void loadTwiceDecodingOnce(cHitMaskCache& cache, Mask& mask, CountingDecoder& decode)
{
    cache.load("ui/button.png", mask, decode.decoder());
    cache.load("ui/button.png", mask, decode.decoder());
    ASSERT_EQ(decode.total(), 1);
}

TEST(HitMaskCache, DecodesEachFileOnceWhateverTheCaseOfItsName)
{
    cHitMaskCache cache;
    CountingDecoder decode;
    Mask first, second;
    cache.load("ui/Button.png", first, decode.decoder());
    cache.load("UI/BUTTON.PNG", second, decode.decoder());
    EXPECT_EQ(decode.total(), 1);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, (Mask{{1}, {1}}));
}

TEST(HitMaskCache, KeepsNothingWhenTheFileHasNoMaskOrFailsToDecode)
{
    cHitMaskCache cache;
    int calls = 0;
    Mask mask{{7}};
    auto none = [&](const std::string&, Mask&) { return ++calls, false; };
    cache.load("a.pvr", mask, none);
    cache.load("a.pvr", mask, none);
    EXPECT_EQ(calls, 2) << "a file without a mask is asked again";
    EXPECT_EQ(mask, (Mask{{7}})) << "and leaves the mask alone";

    auto broken = [](const std::string&, Mask&) -> bool { throw std::runtime_error("damaged"); };
    EXPECT_THROW(cache.load("b.png", mask, broken), std::runtime_error);
    EXPECT_EQ(mask, (Mask{{7}}));
    EXPECT_EQ(cache.size(), 0u);
}

TEST(HitMaskCache, DropsTheMaskUsedLongestAgoWhenFull)
{
    cHitMaskCache cache;
    CountingDecoder decode;
    Mask mask;
    for (std::size_t i = 0; i < cHitMaskCache::kMaxMasks; ++i)
        cache.load("m" + std::to_string(i), mask, decode.decoder());
    cache.load("m0", mask, decode.decoder()); // m1 is now the one used longest ago
    cache.load("extra", mask, decode.decoder());
    EXPECT_EQ(cache.size(), cHitMaskCache::kMaxMasks);

    decode.calls.clear();
    cache.load("m0", mask, decode.decoder());
    EXPECT_EQ(decode.total(), 0) << "kept";
    cache.load("m1", mask, decode.decoder());
    EXPECT_EQ(decode.calls["m1"], 1) << "dropped, so decoded again";
}

TEST(HitMaskCache, KeepsItsPixelsWithinTheBudget)
{
    cHitMaskCache cache;
    CountingDecoder decode;
    Mask mask;
    const std::size_t side = 1024; // a quarter of the budget
    ASSERT_EQ(side * side * 4, cHitMaskCache::kMaxCells);
    for (int i = 0; i < 5; ++i)
        cache.load("big" + std::to_string(i), mask, decode.decoder(side, side));
    EXPECT_EQ(cache.size(), 4u);
    EXPECT_LE(cache.cells(), cHitMaskCache::kMaxCells);

    cache.load("huge", mask, decode.decoder(2 * side + 1, 2 * side));
    EXPECT_EQ(mask.size(), 2 * side + 1) << "a mask past the budget is still answered";
    EXPECT_EQ(cache.size(), 4u) << "but not kept";
}

// Masks go stale when textures do: a file forgotten (rewritten), the textures read again, unused
// resources purged.
TEST(HitMaskCache, DecodesAgainAfterTheResourceManagerLetsItsFilesGo)
{
    Engine::cResourceManager resources;
    const std::function<void()> events[] = {
        [&] { resources.forget("ui/button.png"); },
        [&] { resources.reloadTextures(); },
        [&] { resources.purgeUnreferenced(); },
    };
    for (const auto& event : events)
    {
        cHitMaskCache cache;
        CountingDecoder decode;
        Mask mask;
        ASSERT_NO_FATAL_FAILURE(loadTwiceDecodingOnce(cache, mask, decode));
        event();
        cache.load("ui/button.png", mask, decode.decoder());
        EXPECT_EQ(decode.total(), 2) << (&event - events);
    }
}

// A manager built after another is a new set of files even when it takes the old one's place in
// memory: the masks kept for the old one are decoded again.
TEST(HitMaskCache, DecodesAgainForANewResourceManagerAtTheOldOnesAddress)
{
    std::optional<Engine::cResourceManager> resources;
    resources.emplace();
    const Engine::iResourceManager* first = &*resources;
    cHitMaskCache cache;
    CountingDecoder decode;
    Mask mask;
    ASSERT_NO_FATAL_FAILURE(loadTwiceDecodingOnce(cache, mask, decode));

    resources.reset();
    resources.emplace();
    ASSERT_EQ(&*resources, first) << "the new manager stands where the old one stood";
    ASSERT_EQ(resources->getStaleCount(), 0u) << "and has let nothing go yet";
    cache.load("ui/button.png", mask, decode.decoder());
    EXPECT_EQ(decode.total(), 2);
    cache.load("ui/button.png", mask, decode.decoder());
    EXPECT_EQ(decode.total(), 2) << "kept for the new manager";
}

} // namespace
