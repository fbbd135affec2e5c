// Texture atlases: the atlas list and its map files, region look-ups in any case and with either
// separator, textures requested by a region's path, and the checks on every name the files give.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/kernel/cAtlasTable.h"
#include "engine/kernel/iXML.h"
#include "tests/engine/kernel/ResourceCacheFixture.h"

namespace
{

using Engine::cAtlasTable;
namespace Kind = Engine::ResourceKind;

// Each pair is a texture path and its map path, and a region's atlas number is the pair's position
// in this list, counted from 0. The text is joined without escaping, so a path holding & or <
// would break the XML.
std::string atlasList(const std::vector<std::pair<std::string, std::string>>& atlases)
{
    std::string text = "<atlases>";
    for (const auto& [path, map] : atlases)
        text += "<atlas><Path>" + path + "</Path><Map>" + map + "</Map></atlas>";
    return text + "</atlases>";
}

// The strings go into the XML as they stand, so a position is written as "10,20". Leaving pos or
// size empty is not the same as writing "0,0": the element is then absent, and the table takes the
// value of the region before it.
struct Region
{
    std::string name;
    std::string pos;  // empty: no Pos element
    std::string size; // empty: no Size element
};

// Name is written even when it is empty, so a region without any Name element needs hand-written
// XML, as in the region_without_name case.
std::string atlasMap(const std::vector<Region>& regions)
{
    std::string text = "<map>";
    for (const Region& region : regions)
    {
        text += "<region><Name>" + region.name + "</Name>";
        if (!region.pos.empty())
            text += "<Pos>" + region.pos + "</Pos>";
        if (!region.size.empty())
            text += "<Size>" + region.size + "</Size>";
        text += "</region>";
    }
    return text + "</map>";
}

// The table reads the list and the maps in its constructor, so a test has to add its files before
// it calls make().
class Atlases : public test::ResourceCacheTest
{
protected:
    // Two atlases, the second also listing a name of the first.
    void shipTwoAtlases()
    {
        // The list mixes capitals and backslashes, while the expected results are in the clean
        // form: "UI\\Atlas0.PNG" has to come back as "ui/atlas0.png".
        files.addShipped("atlases.xml", atlasList({{"UI\\Atlas0.PNG", "ui/atlas0.xml"},
                                                   {"ui/atlas1.png", "UI/Atlas1.xml"}}));
        files.addShipped("ui/atlas0.xml", atlasMap({{"UI/Buttons/OK.png", "10,20", "64,32"},
                                                    {"ui\\buttons\\cancel.png", "80,20", ""},
                                                    {"ui/icons/star.png", "", "16,16"}}));
        // ok.png returns here in another spelling and with other numbers. The maps hold 3 + 2 = 5
        // regions but only 4 different names.
        files.addShipped("ui/atlas1.xml",
                         atlasMap({{"ui/icons/moon.png", "", ""}, {"UI/BUTTONS/ok.png", "1,2", "3,4"}}));
        // plain.png stands in neither map, so it serves as the path that is no region.
        ship({"ui/atlas0.png", "ui/atlas1.png", "ui/plain.png"});
    }

    // The fixture keeps the table, and the reference is good until the fixture goes. The new table
    // is built before the old pointer is released, so a second call while a table lives throws. If
    // the constructor throws, the pointer stays as it was.
    cAtlasTable& make()
    {
        atlases = std::make_unique<cAtlasTable>(*resources, files);
        return *atlases;
    }

    // Members of this class are destroyed before those of the base, so the table goes before the
    // resources and files it was built on.
    std::unique_ptr<cAtlasTable> atlases;
};

// The checks fail on lines inside this helper whichever test called it, so the text in what tells
// the calls apart.
void expectEntry(const Engine::sAtlasEntry& entry, int atlas, Vector2 position, Vector2 size,
                 const std::string& what)
{
    EXPECT_EQ(entry.atlas, atlas) << what;
    EXPECT_EQ(entry.position, position) << what;
    EXPECT_EQ(entry.size, size) << what;
}

TEST_F(Atlases, WithoutAnAtlasListThereAreNone)
{
    ship({"ui/plain.png"});
    cAtlasTable& table = make();
    EXPECT_TRUE(table.getAtlasTextures().empty());
    EXPECT_EQ(table.getRegionCount(), 0u);
    EXPECT_FALSE(table.hasAtlasEntry("ui/plain.png"));
    // Starting from true shows that the call itself writes false.
    bool region = true;
    // The path comes back in the caller's spelling, capitals included. Only the loading below uses
    // the clean name "ui/plain.png".
    EXPECT_EQ(table.resolveTexturePath("UI/Plain.png", &region), "UI/Plain.png");
    EXPECT_FALSE(region);
    Engine::iResource* texture = table.getTexture("UI/Plain.png");
    EXPECT_EQ(texture, resources->lookup("ui/plain.png"));
    EXPECT_EQ(loads, std::vector<std::string>{"ui/plain.png"});
}

TEST_F(Atlases, TheListNamesTexturesInOrderWithCleanPaths)
{
    shipTwoAtlases();
    cAtlasTable& table = make();
    EXPECT_EQ(table.getAtlasTextures(), (std::vector<std::string>{"ui/atlas0.png", "ui/atlas1.png"}));
    EXPECT_EQ(table.getRegionCount(), 4u) << "the repeated name counts once";
    EXPECT_TRUE(loads.empty()) << "no texture is loaded by reading the list";
    EXPECT_NE(resources->lookup("atlases.xml"), nullptr) << "the trees stay cached";
    EXPECT_NE(resources->lookup("ui/atlas1.xml"), nullptr);
}

TEST_F(Atlases, ARegionsPathGetsItsAtlasTextureInAnySpelling)
{
    shipTwoAtlases();
    cAtlasTable& table = make();
    bool region = false;
    Engine::iResource* upper = table.getTexture("UI/Buttons/OK.png", &region);
    EXPECT_TRUE(region);
    Engine::iResource* lower = table.getTexture("ui/buttons/ok.png");
    Engine::iResource* backslashes = table.getTexture("ui\\buttons\\OK.PNG");
    EXPECT_EQ(upper, lower);
    EXPECT_EQ(upper, backslashes);
    EXPECT_EQ(upper, resources->lookup("ui/atlas0.png"));
    // Each getTexture() call adds a reference, so three calls give 3, and the lookup() just above
    // adds none. The file is still loaded only once.
    EXPECT_EQ(upper->getRefCount(), 3);
    EXPECT_EQ(loads, std::vector<std::string>{"ui/atlas0.png"});
    EXPECT_EQ(resources->lookup("ui/buttons/ok.png"), nullptr) << "nothing is cached under the region's path";

    EXPECT_TRUE(table.isAtlasTexture(upper));
    const Engine::sAtlasEntry& a = table.getAtlasEntry("UI/Buttons/OK.png");
    const Engine::sAtlasEntry& b = table.getAtlasEntry("ui/buttons/ok.png");
    // The addresses are compared, since equal values alone would not show that both spellings
    // reach the same record.
    EXPECT_EQ(&a, &b);
    expectEntry(a, 0, {10, 20}, {64, 32}, "ok");
}

// Missing values are carried along in file order, so these numbers depend on the order of the
// regions in shipTwoAtlases(). Moving star.png before cancel.png would give it the position 10,20
// instead of 80,20.
TEST_F(Atlases, RegionsTakeTheFirstAtlasAndInheritMissingValuesWithinTheirMap)
{
    shipTwoAtlases();
    cAtlasTable& table = make();
    // ok.png is also in atlas 1 (at 1,2): the first atlas keeps it.
    expectEntry(table.getAtlasEntry("ui/buttons/ok.png"), 0, {10, 20}, {64, 32}, "listed twice");
    // No Size: the size of the region before it.
    expectEntry(table.getAtlasEntry("ui/buttons/cancel.png"), 0, {80, 20}, {64, 32}, "no size");
    // No Pos: the position of the region before it.
    expectEntry(table.getAtlasEntry("ui/icons/star.png"), 0, {80, 20}, {16, 16}, "no position");
    // The first region of a map starts from zeros, not from the previous map's last region.
    expectEntry(table.getAtlasEntry("ui/icons/moon.png"), 1, {0, 0}, {0, 0}, "first of its map");
    EXPECT_EQ(table.resolveTexturePath("ui/icons/moon.png"), "ui/atlas1.png");
}

TEST_F(Atlases, PathsThatAreNoRegionAnswerZerosAndLoadThemselves)
{
    shipTwoAtlases();
    cAtlasTable& table = make();
    EXPECT_FALSE(table.hasAtlasEntry("ui/plain.png"));
    EXPECT_TRUE(table.hasAtlasEntry("UI\\ICONS\\STAR.PNG"));
    // The answer for an unknown path has atlas 0, which is also a real atlas number. Only
    // hasAtlasEntry() tells the two apart.
    expectEntry(table.getAtlasEntry("ui/plain.png"), 0, {0, 0}, {0, 0}, "no region");
    EXPECT_EQ(&table.getAtlasEntry("ui/plain.png"), &table.getAtlasEntry("nothing/else.png"))
        << "one shared record";

    bool region = true;
    Engine::iResource* plain = table.getTexture("ui/plain.png", &region);
    EXPECT_FALSE(region);
    EXPECT_FALSE(table.isAtlasTexture(plain));
    EXPECT_FALSE(table.isAtlasTexture(nullptr));
}

TEST_F(Atlases, AtlasPathsAndRegionResources)
{
    shipTwoAtlases();
    cAtlasTable& table = make();
    EXPECT_TRUE(table.isAtlasPath("ui/atlas1.png"));
    EXPECT_TRUE(table.isAtlasPath("UI/Atlas0.png"));
    EXPECT_FALSE(table.isAtlasPath("ui/buttons/ok.png")) << "a region is no atlas texture";
    // This is the beginning of both atlas paths, so it shows that the whole path has to match.
    EXPECT_FALSE(table.isAtlasPath("ui/atlas"));

    // A resource cached under a region's own path (requested without the atlas look-up).
    ship({"ui/icons/star.png"});
    Engine::iResource* direct = resources->getResource("ui/icons/star.png", Kind::kTexture);
    ASSERT_NE(direct, nullptr);
    EXPECT_TRUE(table.isAtlasRegion(direct));
    // getTexture() turns the region's path into its atlas texture, which is cached as
    // ui/atlas0.png, and that is no region's path.
    EXPECT_FALSE(table.isAtlasRegion(table.getTexture("ui/icons/star.png")));
    EXPECT_FALSE(table.isAtlasRegion(nullptr));
    // This resource has the texture kind but was never put into the cache, so it belongs to
    // neither group.
    test::PlainResource uncached(Kind::kTexture);
    EXPECT_FALSE(table.isAtlasRegion(&uncached));
    EXPECT_FALSE(table.isAtlasTexture(&uncached));
}

TEST_F(Atlases, AMissingMapStopsTheReading)
{
    files.addShipped("atlases.xml", atlasList({{"ui/atlas0.png", "ui/missing.xml"}}));
    // The list itself is valid. The error comes out of the constructor and names the map, not the
    // list.
    EXPECT_EQ(thrown([&] { make(); }), "File \"ui/missing.xml\" not found.");
    // The failed table left its place free.
    files.addShipped("ui/missing.xml", atlasMap({{"ui/a.png", "0,0", "1,1"}}));
    EXPECT_TRUE(make().hasAtlasEntry("ui/a.png"));
}

TEST_F(Atlases, OnlyOneTableAtATime)
{
    make();
    // The first table is held by the fixture while the lambda tries to build the second.
    EXPECT_EQ(thrown([&] { cAtlasTable second(*resources, files); }), "Object already exist.");
}

struct BadNameCase
{
    // This becomes part of the test's name, so it may hold only letters, digits and underscores
    // and must be unique in the suite.
    const char* name;
    std::string list;
    std::string map; // for ui/map.xml
    std::string message;
};

// Googletest finds this by argument type, so it has to stay in the namespace of BadNameCase.
// Without it a failure would print the struct's bytes.
void PrintTo(const BadNameCase& c, std::ostream* os)
{
    *os << c.name;
}

class AtlasNames : public Atlases, public ::testing::WithParamInterface<BadNameCase>
{
};

TEST_P(AtlasNames, AreCheckedBeforeUse)
{
    const BadNameCase& c = GetParam();
    files.addShipped("atlases.xml", c.list);
    files.addShipped("ui/map.xml", c.map);
    EXPECT_EQ(thrown([&] { make(); }), c.message);
    // A constructor that throws must also leave no instance registered.
    EXPECT_EQ(cAtlasTable::getInstance(), nullptr);
}

// Used where the fault lies in the list, so that the map cannot be the source of the message.
const std::string kGoodMap = atlasMap({{"ui/a.png", "0,0", "1,1"}});

// Messages count atlases and regions from 0, so a good entry placed before the bad one gives the
// number 1. A path is quoted with its backslashes turned into slashes but its ".." parts kept:
// "ui\\..\\..\\x.xml" appears as "ui/../../x.xml". That path goes one folder down and two up,
// which ends above the data folder. A missing element is reported as an empty path.
INSTANTIATE_TEST_SUITE_P(
    Bad, AtlasNames,
    ::testing::Values(
        BadNameCase{"texture_above_the_data", atlasList({{"../secret.png", "ui/map.xml"}}), kGoodMap,
                    "Atlas list \"atlases.xml\": atlas 0 has no valid texture path (\"../secret.png\")."},
        BadNameCase{"absolute_texture",
                    atlasList({{"ui/map.png", "ui/map.xml"}, {"/etc/passwd", "ui/map.xml"}}), kGoodMap,
                    "Atlas list \"atlases.xml\": atlas 1 has no valid texture path (\"/etc/passwd\")."},
        BadNameCase{"no_texture", "<atlases><atlas><Map>ui/map.xml</Map></atlas></atlases>", kGoodMap,
                    "Atlas list \"atlases.xml\": atlas 0 has no valid texture path (\"\")."},
        BadNameCase{"map_above_the_data", atlasList({{"ui/a.png", "ui\\..\\..\\x.xml"}}), kGoodMap,
                    "Atlas list \"atlases.xml\": atlas 0 has no valid map path (\"ui/../../x.xml\")."},
        BadNameCase{"region_climbing_out", atlasList({{"ui/a.png", "ui/map.xml"}}),
                    atlasMap({{"ui/ok.png", "0,0", "1,1"}, {"ui/../../b.png", "0,0", "1,1"}}),
                    "Atlas map \"ui/map.xml\": region 1 has no valid name (\"ui/../../b.png\")."},
        BadNameCase{"region_without_name", atlasList({{"ui/a.png", "ui/map.xml"}}),
                    "<map><region><Pos>1,1</Pos></region></map>",
                    "Atlas map \"ui/map.xml\": region 0 has no valid name (\"\")."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
