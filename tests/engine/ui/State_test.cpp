/*
 * Checks how a look loads from XML, limits its frame grid, copies and compares itself, and holds
 * references to cached pictures, meshes and animations. Several tests load a look from attributes,
 * act on it and read the cache's reference counts, which must show one reference per holder and
 * fall when a look is reloaded, reassigned or destroyed. A look is often loaded more than once in
 * a test, so the order of loads matters. The atlas tests add an atlas table on top of the same
 * files and loaders.
 */
#include "engine/ui/cState.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/engine/ui/ControlFixture.h"

namespace
{

using Engine::cState;
using Engine::iResource;
namespace ResourceKind = Engine::ResourceKind;

// A look that notes which of its resource slots were called (assign must go through them).
class TracingLook : public cState
{
public:
    void setMesh(iResource* mesh) override
    {
        // Noted first and then passed on, so the look still holds the mesh and the reference
        // counts stay real.
        calls.push_back("mesh");
        cState::setMesh(mesh);
    }
    void setAnimation(iResource* animation) override
    {
        calls.push_back("animation");
        cState::setAnimation(animation);
    }
    std::vector<std::string> calls;
};

class Looks : public uitest::ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        addPicture("ui/cow.png");
        addPicture("ui/hen.png");
        // Meshes and animations are not drawn yet: stand-in resources for the files that exist.
        for (int kind : {ResourceKind::kMesh, ResourceKind::kAnimation})
            resources->registerLoader(kind,
                                      [this, kind](const std::string& path) -> std::unique_ptr<iResource>
                                      {
                                          // A missing file has to throw here: the look turns that
                                          // into a logged error and an empty slot. Without the
                                          // check a missing mesh would get a stub and seem to
                                          // load. The kind is captured by value because the loader
                                          // runs after the loop has ended.
                                          if (!files.exists(path))
                                              throw Engine::cString("File \"" + path + "\" not found.");
                                          return std::make_unique<uitest::StubResource>(kind);
                                      });
        // The content does not matter, since the loaders above only ask whether the path exists.
        files.addShipped("models/tractor.mesh", "-");
        files.addShipped("models/tractor_drive.anim", "-");
    }

    // Loads over whatever the look already holds, so a second call shows what a reload keeps and
    // what it drops.
    void load(cState& look, const std::string& attributes) { look.load(*xml("<Look " + attributes + "/>")); }
};

TEST_F(Looks, StartsAsOneStillFrameWithoutResources)
{
    const cState look;
    EXPECT_EQ(look.getPicture(), nullptr);
    EXPECT_EQ(look.getMesh(), nullptr);
    EXPECT_EQ(look.getAnimation(), nullptr);
    EXPECT_EQ(look.getColumns(), 1u);
    EXPECT_EQ(look.getRows(), 1u);
    EXPECT_EQ(look.getFramesCount(), 1u);
    EXPECT_EQ(look.getAnimLength(), 1.0f);
    EXPECT_TRUE(look.getAnimLoop());
    EXPECT_FALSE(look.getPlayAnimation());
    EXPECT_EQ(look.getAtlasIndex(), -1);
    EXPECT_EQ(look.getAtlasRegion(), Engine::sAtlasRegion{});
}

struct GridCase
{
    // Becomes the last part of the test's name, so it must be unique and use only letters, digits
    // and underscores.
    const char* name;
    std::string attributes;
    // Expected results after limiting, not the numbers asked for: 8 frames in a 2 x 2 grid give 4.
    unsigned columns, rows, frames;
};

class FrameGrids : public Looks, public ::testing::WithParamInterface<GridCase>
{
};

// Zero columns or rows become 1, and the frame count is then held between 1 and columns x rows. In
// NoColumns, 0 x 3 becomes 1 x 3 and all 3 frames fit. FramesWithoutGrid has only the default 1 x
// 1 grid, so 3 becomes 1.
TEST_P(FrameGrids, LoadLimitsTheFrameCountToTheGrid)
{
    const GridCase& c = GetParam();
    cState look;
    load(look, c.attributes);
    EXPECT_EQ(look.getColumns(), c.columns);
    EXPECT_EQ(look.getRows(), c.rows);
    EXPECT_EQ(look.getFramesCount(), c.frames);

    // The setter applies the same limits.
    cState set;
    set.setFrameGrid(look.getColumns(), look.getRows(), look.getFramesCount());
    EXPECT_EQ(set.getFramesCount(), c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, FrameGrids,
    ::testing::Values(
        GridCase{"FullGrid", R"(anim_columns="4" anim_rows="2" frames_count="8")", 4, 2, 8},
        GridCase{"PartlyUsedGrid", R"(anim_columns="4" anim_rows="2" frames_count="5")", 4, 2, 5},
        GridCase{"MoreFramesThanCells", R"(anim_columns="2" anim_rows="2" frames_count="8")", 2, 2, 4},
        GridCase{"FramesWithoutGrid", R"(frames_count="3")", 1, 1, 1},
        GridCase{"NoColumns", R"(anim_columns="0" anim_rows="3" frames_count="3")", 1, 3, 3},
        GridCase{"NoRows", R"(anim_columns="3" anim_rows="0" frames_count="2")", 3, 1, 2},
        GridCase{"NoFrames", R"(anim_columns="2" anim_rows="2" frames_count="0")", 2, 2, 1},
        // 65536 x 65536 cells overflow 32 bits; the frame count must not become 0.
        GridCase{"HugeGrid", R"(anim_columns="65536" anim_rows="65536" frames_count="7")", 65536, 65536, 7},
        GridCase{"UnreadableKeysKeepDefaults", R"(anim_columns="many" frames_count="x")", 1, 1, 1}),
    [](const auto& info) { return info.param.name; });

TEST_F(Looks, LoadReadsLengthLoopAndPlayAndKeepsThemWhenAbsent)
{
    cState look;
    load(look, R"(anim_length="2.5" anim_loop="0" PlayAnimation="1")");
    EXPECT_EQ(look.getAnimLength(), 2.5f);
    EXPECT_FALSE(look.getAnimLoop());
    EXPECT_TRUE(look.getPlayAnimation());

    // Absent animation settings keep their earlier values, unlike absent resource names, which
    // empty their slots.
    load(look, R"(anim_columns="2")");
    EXPECT_EQ(look.getAnimLength(), 2.5f);
    EXPECT_FALSE(look.getAnimLoop());
    EXPECT_TRUE(look.getPlayAnimation());
}

TEST_F(Looks, ReloadingReplacesEveryResourceAndReleasesTheOldOnes)
{
    {
        // Lives in an inner block so that its destructor has run before the last count is read.
        cState look;
        load(look,
             R"(Picture="UI/Cow.png" Mesh="models/tractor.mesh" Animation="models/tractor_drive.anim")");
        ASSERT_NE(look.getPicture(), nullptr);
        // The attribute's mixed-case name and the lower-case cache name lead to the same picture.
        EXPECT_EQ(look.getPicture(), cached("ui/cow.png"));
        ASSERT_NE(look.getMesh(), nullptr);
        ASSERT_NE(look.getAnimation(), nullptr);
        EXPECT_EQ(refCount("ui/cow.png"), 1);
        EXPECT_EQ(refCount("models/tractor.mesh"), 1);
        EXPECT_EQ(refCount("models/tractor_drive.anim"), 1);

        // A node without the three names leaves none and gives every reference back.
        load(look, R"(anim_columns="2")");
        EXPECT_EQ(look.getPicture(), nullptr);
        EXPECT_EQ(look.getMesh(), nullptr);
        EXPECT_EQ(look.getAnimation(), nullptr);
        EXPECT_EQ(refCount("ui/cow.png"), 0);
        EXPECT_EQ(refCount("models/tractor.mesh"), 0);
        EXPECT_EQ(refCount("models/tractor_drive.anim"), 0);

        load(look, R"(Picture="ui/hen.png")");
        EXPECT_EQ(refCount("ui/hen.png"), 1);
        load(look, R"(Picture="ui/hen.png")");
        // Taking the picture again without giving back the first reference would show 2 here.
        EXPECT_EQ(refCount("ui/hen.png"), 1) << "loading the same picture again keeps one reference";
    }
    EXPECT_EQ(refCount("ui/hen.png"), 0) << "the destroyed look released its picture";
}

// A failed load is not fatal: no exception leaves load, the slot ends up null and the other
// attributes are still read.
TEST_F(Looks, AResourceThatCannotBeLoadedIsReportedAndLeftOut)
{
    cState look;
    load(look, R"(Picture="ui/cow.png")");
    ASSERT_NE(look.getPicture(), nullptr);

    {
        // Scoped so that this capture ends before the second one below begins.
        const uitest::ErrorLogCapture log;
        load(look, R"(Picture="ui/missing.png" Mesh="models/missing.mesh" anim_columns="3")");
        EXPECT_EQ(look.getPicture(), nullptr);
        EXPECT_EQ(look.getMesh(), nullptr);
        EXPECT_EQ(refCount("ui/cow.png"), 0) << "the old picture is released all the same";
        EXPECT_EQ(look.getColumns(), 3u) << "the rest of the look still loads";
        EXPECT_TRUE(log.mentions("Picture \"ui/missing.png\" could not be loaded")) << log.text();
        EXPECT_TRUE(log.mentions("Mesh \"models/missing.mesh\" could not be loaded")) << log.text();
    }

    // A picture name cached as another kind is refused the same way.
    load(look, R"(Mesh="models/tractor.mesh")");
    // The mesh must be loaded first, so that the path is cached as a mesh and the picture request
    // meets the wrong kind rather than a missing file.
    ASSERT_NE(look.getMesh(), nullptr);
    const uitest::ErrorLogCapture log;
    load(look, R"(Picture="models/tractor.mesh")");
    EXPECT_EQ(look.getPicture(), nullptr);
    EXPECT_TRUE(log.mentions("Wrong resource type.")) << log.text();
}

TEST_F(Looks, CopiesShareTheResourcesWithOneReferenceEach)
{
    cState look;
    load(
        look,
        R"(Picture="ui/cow.png" Mesh="models/tractor.mesh" anim_columns="2" anim_rows="2" frames_count="3")");
    {
        // The copy has to take references of its own. Its destructor gives one back per resource,
        // so copying bare pointers would leave the counts at 0 instead of 1 after the block.
        const cState copy(look);
        EXPECT_EQ(copy.getPicture(), look.getPicture());
        EXPECT_EQ(copy.getMesh(), look.getMesh());
        EXPECT_EQ(copy.getFramesCount(), 3u);
        EXPECT_FALSE(copy.isDifferent(look));
        EXPECT_EQ(refCount("ui/cow.png"), 2);
        EXPECT_EQ(refCount("models/tractor.mesh"), 2);
    }
    EXPECT_EQ(refCount("ui/cow.png"), 1);
    EXPECT_EQ(refCount("models/tractor.mesh"), 1);
}

TEST_F(Looks, AssignCopiesTheLookAndMovesTheReferences)
{
    cState source;
    load(source, R"(Picture="ui/hen.png" Mesh="models/tractor.mesh" Animation="models/tractor_drive.anim"
                    anim_columns="3" anim_rows="2" frames_count="5" anim_length="0.5" anim_loop="0"
                    PlayAnimation="1")");
    TracingLook target;
    load(target, R"(Picture="ui/cow.png")");
    // Drops whatever loading noted, so only the calls made by assign are compared.
    target.calls.clear();

    target.assign(source);
    EXPECT_FALSE(target.isDifferent(source));
    EXPECT_EQ(target.getPicture(), cached("ui/hen.png"));
    EXPECT_EQ(target.getColumns(), 3u);
    EXPECT_EQ(target.getRows(), 2u);
    EXPECT_EQ(target.getFramesCount(), 5u);
    EXPECT_EQ(target.getAnimLength(), 0.5f);
    EXPECT_FALSE(target.getAnimLoop());
    EXPECT_TRUE(target.getPlayAnimation());
    // The target held the only reference to its old picture, while each resource of the source
    // gains a second holder.
    EXPECT_EQ(refCount("ui/cow.png"), 0);
    EXPECT_EQ(refCount("ui/hen.png"), 2);
    EXPECT_EQ(refCount("models/tractor.mesh"), 2);
    EXPECT_EQ(refCount("models/tractor_drive.anim"), 2);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"mesh", "animation"}))
        << "through the overridable slots";

    // Assigning the same look again changes no count; the animation slot is skipped when equal.
    target.calls.clear();
    // setMesh is called even when the mesh is unchanged, so it must leave the count at 2 when old
    // and new are the same. An override of setMesh has to expect such repeated calls; one of
    // setAnimation does not get them from assign.
    target.assign(source);
    EXPECT_EQ(refCount("ui/hen.png"), 2);
    EXPECT_EQ(refCount("models/tractor.mesh"), 2);
    EXPECT_EQ(refCount("models/tractor_drive.anim"), 2);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"mesh"}));

    // An empty look takes everything away.
    target.assign(cState());
    EXPECT_EQ(target.getPicture(), nullptr);
    EXPECT_EQ(target.getMesh(), nullptr);
    EXPECT_EQ(target.getAnimation(), nullptr);
    // Down from 2 to 1, because only the source still holds the picture.
    EXPECT_EQ(refCount("ui/hen.png"), 1);
    EXPECT_EQ(refCount("models/tractor.mesh"), 1);
}

struct DifferenceCase
{
    const char* name;
    std::string key; // loaded differently into the second look; empty: the same look
    std::string value;
    bool different;
};

class LookDifferences : public Looks, public ::testing::WithParamInterface<DifferenceCase>
{
};

TEST_P(LookDifferences, IsDifferentComparesWhatIsShown)
{
    // The base leaves room to change one property at a time: 4 columns or 3 rows still allow 4
    // frames, and 3 frames fit into 4 cells. Fewer columns or rows would lower the frame count as
    // well, and a case would then test two differences at once.
    std::map<std::string, std::string> attributes = {
        {"Picture", "ui/cow.png"}, {"anim_columns", "2"}, {"anim_rows", "2"}, {"frames_count", "4"}};
    // Captures by reference, so the second call builds its text from the changed attributes.
    const auto text = [&]
    {
        std::string all;
        for (const auto& [key, value] : attributes)
            all += key + "=\"" + value + "\" ";
        return all;
    };
    cState first;
    load(first, text());
    // The key either replaces a base attribute, such as Picture, or adds one, such as Mesh. The
    // Same case has no key, so both texts are equal.
    if (!GetParam().key.empty())
        attributes[GetParam().key] = GetParam().value;
    cState second;
    load(second, text());
    // Asked in both directions, since a mesh or animation held by just one of the looks must count
    // whichever side it is on.
    EXPECT_EQ(first.isDifferent(second), GetParam().different);
    EXPECT_EQ(second.isDifferent(first), GetParam().different);
}

// Length, Loop and Play are missing from the base, so the first look has their defaults: 1,
// looping and not playing. Their cases need other values; a length of 1, for example, would
// compare as equal.
INSTANTIATE_TEST_SUITE_P(Looks, LookDifferences,
                         ::testing::Values(DifferenceCase{"Same", "", "", false},
                                           DifferenceCase{"Picture", "Picture", "ui/hen.png", true},
                                           DifferenceCase{"Mesh", "Mesh", "models/tractor.mesh", true},
                                           DifferenceCase{"Animation", "Animation",
                                                          "models/tractor_drive.anim", true},
                                           DifferenceCase{"Columns", "anim_columns", "4", true},
                                           DifferenceCase{"Rows", "anim_rows", "3", true},
                                           DifferenceCase{"Frames", "frames_count", "3", true},
                                           DifferenceCase{"Length", "anim_length", "2", true},
                                           DifferenceCase{"Loop", "anim_loop", "0", true},
                                           DifferenceCase{"Play", "PlayAnimation", "1", true}),
                         [](const auto& info) { return info.param.name; });

// Atlases: a picture name that is a region of an atlas gets the atlas texture and the region's place.
class AtlasLooks : public Looks
{
protected:
    void SetUp() override
    {
        // Must come first, as the lines below add to the files and resources that the base fixture
        // prepares.
        Looks::SetUp();
        addPicture("ui/atlas.png", 64, 32);
        files.addShipped(
            "atlases.xml",
            "<atlases><one><Path>ui/atlas.png</Path><Map>ui/atlas_map.xml</Map></one></atlases>");
        // Both regions lie inside the 64 x 32 texture: the first spans x 16 to 48 and y 8 to 24.
        files.addShipped("ui/atlas_map.xml",
                         "<map>"
                         "<r><Name>ui/icons/seed.png</Name><Pos>16,8</Pos><Size>32,16</Size></r>"
                         "<r><Name>ui/icons/water.png</Name><Pos>0,0</Pos><Size>8,8</Size></r>"
                         "</map>");
        // Made after the list, the map and the texture are added, because the table is given only
        // the resources and files in which to find them.
        atlases = std::make_unique<Engine::cAtlasTable>(*resources, files);
    }
};

TEST_F(AtlasLooks, ARegionNameGivesTheAtlasTextureAndTheRegion)
{
    cState look;
    load(look, R"(Picture="UI/Icons/Seed.png")");
    EXPECT_EQ(look.getPicture(), cached("ui/atlas.png"));
    // Indices count from 0 in the atlas list, and the region holds the map's Pos followed by its
    // Size.
    EXPECT_EQ(look.getAtlasIndex(), 0);
    EXPECT_EQ(look.getAtlasRegion(), (Engine::sAtlasRegion{16, 8, 32, 16}));

    // The atlas asked for under its own name, and a picture of its own, are not regions.
    load(look, R"(Picture="ui/atlas.png")");
    // The texture is the same as for the region, so the picture alone cannot tell the two apart;
    // the index and region do.
    EXPECT_EQ(look.getPicture(), cached("ui/atlas.png"));
    EXPECT_EQ(look.getAtlasIndex(), -1);
    EXPECT_EQ(look.getAtlasRegion(), Engine::sAtlasRegion{});
    load(look, R"(Picture="ui/cow.png")");
    EXPECT_EQ(look.getAtlasIndex(), -1);
}

TEST_F(AtlasLooks, RegionsAreCopiedByAssignButNotCompared)
{
    cState seed;
    load(seed, R"(Picture="ui/icons/seed.png")");
    cState water;
    load(water, R"(Picture="ui/icons/water.png")");
    // A caller that skips assign whenever isDifferent returns false would therefore keep showing
    // the old region.
    EXPECT_FALSE(seed.isDifferent(water)) << "same atlas texture, same grid: only the regions differ";

    water.assign(seed);
    EXPECT_EQ(water.getAtlasRegion(), seed.getAtlasRegion());
    EXPECT_EQ(water.getAtlasIndex(), 0);
    // Both looks already held the atlas before assign, so replacing it with itself must still
    // leave one reference each.
    EXPECT_EQ(refCount("ui/atlas.png"), 2);
}

} // namespace
