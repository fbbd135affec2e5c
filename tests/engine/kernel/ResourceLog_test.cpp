// Resource logs: writing the cache out as UTF-16 XML, preloading a log's entries a slice at a time by
// kind, passing over what is no resource, and the checks on the paths a log gives.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/kernel/cAtlasTable.h"
#include "engine/kernel/cResourceLog.h"
#include "engine/kernel/iXML.h"
#include "tests/engine/kernel/ResourceCacheFixture.h"

namespace
{

using Engine::cResourceLog;
namespace Kind = Engine::ResourceKind;

// The path goes in unescaped, so callers can pass ready-made XML such as a character reference.
// The spacing matches the writer's output, which lets the writing tests compare whole logs.
std::string tag(const std::string& path, const std::string& type)
{
    return "<Tag Path=\"" + path + "\" Type=\"" + type + "\" />";
}

// ASCII text as the UTF-16 little-endian bytes the writer stores.
std::string utf16le(const std::string& ascii)
{
    std::string bytes;
    for (char c : ascii)
    {
        // An ASCII character's code is the low byte and the high byte is zero, so 'a' becomes 61
        // 00. Other characters would come out wrong.
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

class ResourceLogs : public test::ResourceCacheTest
{
protected:
    // The log's document element, read through the cache as the loading screens do.
    const Engine::iXML& shipLog(const std::string& name, const std::vector<std::string>& tags)
    {
        std::string text = "<?xml version=\"1.0\"?>\n<ResourceLog>\n";
        for (const std::string& line : tags)
            text += line + "\n";
        files.addShipped(name, text + "</ResourceLog>");
        // The reference is given back at once, yet the returned tree stays valid because the cache
        // keeps XML trees that nobody references.
        Engine::iXML* log = resources->getXML(name);
        log->release();
        return *log;
    }

    // Entries 0 to 4 are the textures t/0.png to t/4.png, so an entry's index can be read from its
    // path.
    const Engine::iXML& fiveTextures()
    {
        std::vector<std::string> tags;
        for (int i = 0; i < 5; ++i)
        {
            ship({"t/" + std::to_string(i) + ".png"});
            tags.push_back(tag("t/" + std::to_string(i) + ".png", "0"));
        }
        return shipLog("menureslog.xml", tags);
    }

    // Gives back the one reference that each getResource call took; the resources themselves stay
    // in the cache.
    void release(const std::vector<Engine::iResource*>& held)
    {
        for (Engine::iResource* resource : held)
            resource->decRef();
    }
};

// ---- writing -------------------------------------------------------------------------------------------

TEST_F(ResourceLogs, TheWrittenLogListsEveryCachedResourceAsUtf16)
{
    ship({"ui/a.png", "fonts/main.fnt", "snd/click.ogg"});
    files.addShipped("ui/screen.xml", "<screen/>");
    // The request order differs from the expected log, which is sorted by path, and "UI/A.png"
    // must be logged in lower case.
    release({resources->getResource("UI/A.png", Kind::kTexture),
             resources->getResource("fonts/main.fnt", Kind::kFont),
             resources->getResource("snd/click.ogg", Kind::kSound)});
    resources->getXML("ui/screen.xml")->release();

    cResourceLog::write(*resources, files, "GameResLog.xml");
    // The name is looked up in a different case from the one written, since the file manager
    // ignores case.
    ASSERT_TRUE(files.hasUser("gameReslog.xml"));
    EXPECT_EQ(files.userContent("GameResLog.xml"),
              utf16le("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<ResourceLog>\n" +
                      tag("fonts/main.fnt", "2") + "\n" + tag("snd/click.ogg", "4") + "\n" +
                      tag("ui/a.png", "0") + "\n" + tag("ui/screen.xml", "1") + "\n</ResourceLog>"));
}

TEST_F(ResourceLogs, AnEmptyCacheWritesAnEmptyLog)
{
    // Even without entries the result is a complete document with its root element, so it can be
    // parsed like any other log.
    cResourceLog::write(*resources, files, "reslog_mainmenu.xml");
    EXPECT_EQ(files.userContent("reslog_mainmenu.xml"),
              utf16le("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<ResourceLog>\n</ResourceLog>"));
}

TEST_F(ResourceLogs, PathsAreEscapedAndKeepTheirCharacters)
{
    const std::string odd = "ui/r&d \"\xC3\xBC\".png"; // ui/r&d "ü".png
    ship({odd});
    resources->getResource(odd, Kind::kTexture)->decRef();
    const std::wstring text = cResourceLog::text(*resources);
    EXPECT_NE(text.find(L"Path=\"ui/r&amp;d &quot;\u00FC&quot;.png\""), std::wstring::npos);

    cResourceLog::write(*resources, files, "log.xml");
    const std::string bytes = files.userContent("log.xml");
    // The length is given because the bytes contain nulls, which would cut the string short. FC 00
    // is the letter and 26 00 the ampersand that begins the escaped quote; UTF-8 bytes widened one
    // by one would give C3 00 BC 00 instead.
    EXPECT_NE(bytes.find(std::string("\xFC\0&\0", 4)), std::string::npos) << "one UTF-16 unit for the letter";
}

TEST_F(ResourceLogs, AWrittenLogLoadsBackEverythingItNames)
{
    const std::string odd = "ui/r&d \xC3\xBC.png";
    ship({"ui/a.png", "fonts/main.fnt", "fx/wave.vsh", "snd/click.ogg", "m/cow.mesh", "m/cow.anim", odd});
    for (const auto& [path, kind] : std::vector<std::pair<std::string, int>>{{"ui/a.png", Kind::kTexture},
                                                                             {"fonts/main.fnt", Kind::kFont},
                                                                             {"fx/wave.vsh", Kind::kShader},
                                                                             {"snd/click.ogg", Kind::kSound},
                                                                             {"m/cow.mesh", Kind::kMesh},
                                                                             {"m/cow.anim", Kind::kAnimation},
                                                                             {odd, Kind::kTexture}})
        resources->getResource(path, kind)->decRef();
    cResourceLog::write(*resources, files, "GameResLog.xml");
    // The references were given back above, so this empties the cache of the seven resources.
    // Without it the load below would find them cached and call no loader; clearing the list then
    // leaves only the second round in it.
    resources->purgeUnreferenced();
    loads.clear();

    const Engine::iXML* log = resources->getXML("gameReslog.xml");
    ASSERT_EQ(cResourceLog::entryCount(*log), 7u);
    cResourceLog::load(*resources, *log, 0, cResourceLog::entryCount(*log), "GameResLog.xml");
    // Loading follows the order of the log, which the writer sorted by path, not the order of the
    // first requests.
    EXPECT_EQ(loads, (std::vector<std::string>{"fonts/main.fnt", "fx/wave.vsh", "m/cow.anim", "m/cow.mesh",
                                               "snd/click.ogg", "ui/a.png", odd}));
    EXPECT_EQ(resources->lookup("fx/wave.vsh")->getKind(), Kind::kShader);
}

// ---- preloading ----------------------------------------------------------------------------------------

struct SliceCase
{
    const char* name;
    // Each pair is a first index and an end index that is not included: {0, 2} covers entries 0
    // and 1.
    std::vector<std::pair<std::size_t, std::size_t>> slices;
    std::vector<std::string> loaded;
};

// gtest finds this through the argument's namespace and prints the case name in place of the
// struct's raw bytes.
void PrintTo(const SliceCase& c, std::ostream* os)
{
    *os << c.name;
}

class ResourceLogSlices : public ResourceLogs, public ::testing::WithParamInterface<SliceCase>
{
};

TEST_P(ResourceLogSlices, LoadTheEntriesTheyCover)
{
    const Engine::iXML& log = fiveTextures();
    // The slices run in order on the same cache, as when a preload is spread over several steps,
    // so a later one sees what an earlier one loaded.
    for (const auto& [first, last] : GetParam().slices)
        cResourceLog::load(*resources, log, first, last);
    EXPECT_EQ(loads, GetParam().loaded);
}

// The largest end index there is; adding even 1 to it would wrap round to 0.
constexpr std::size_t kNoEnd = std::numeric_limits<std::size_t>::max();

INSTANTIATE_TEST_SUITE_P(
    FiveEntries, ResourceLogSlices,
    ::testing::Values(
        SliceCase{"two_slices", {{0, 2}, {2, 5}}, {"t/0.png", "t/1.png", "t/2.png", "t/3.png", "t/4.png"}},
        SliceCase{"past_the_end", {{4, 9}}, {"t/4.png"}},
        SliceCase{"to_the_largest_index", {{3, kNoEnd}}, {"t/3.png", "t/4.png"}},
        SliceCase{"empty", {{3, 3}}, {}}, SliceCase{"reversed", {{4, 2}}, {}},
        SliceCase{"after_the_end", {{5, 7}}, {}}, SliceCase{"repeated", {{1, 2}, {1, 2}}, {"t/1.png"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResourceLogs, PreloadedResourcesStayCachedWithoutReferences)
{
    const Engine::iXML& log = fiveTextures();
    cResourceLog::load(*resources, log, 0, 5);
    for (int i = 0; i < 5; ++i)
    {
        const Engine::iResource* cached = resources->lookup("t/" + std::to_string(i) + ".png");
        ASSERT_NE(cached, nullptr);
        // Preloading holds no reference of its own, so a purge of unreferenced resources before
        // the first use would drop these again.
        EXPECT_EQ(cached->getRefCount(), 0);
    }
    // The different case must still find the preloaded entry, whose count then goes from 0 to 1.
    Engine::iResource* again = resources->getResource("T/2.png", Kind::kTexture);
    EXPECT_EQ(again, resources->lookup("t/2.png"));
    EXPECT_EQ(again->getRefCount(), 1);
    EXPECT_EQ(loads.size(), 5u) << "the request after preloading loads nothing";
}

TEST_F(ResourceLogs, EachKindIsRequestedAsItselfAndOtherEntriesArePassedOver)
{
    // The files of the entries to be passed over are shipped too, so requesting one by mistake
    // would show up in the list of loads.
    ship({"a.png", "b.fnt", "c.vsh", "d.ogg", "e.mesh", "f.anim", "g.png", "h.png", "i.png", "j.png",
          "k.png"});
    files.addShipped("ui/panel.xml", "<panel/>");
    // Passed over are an element that is not a Tag, the types 7, 9 and -1, a type that is no
    // number and a Tag without a type. "zero" must not be taken for 0, which would load j.png as a
    // texture.
    const Engine::iXML& log = shipLog(
        "GameResLog.xml",
        {"<Comment Path=\"k.png\" />", tag("a.png", "0"), tag("ui/panel.xml", "1"), tag("b.fnt", "2"),
         tag("c.vsh", "3"), tag("d.ogg", "4"), tag("e.mesh", "5"), tag("f.anim", "6"), tag("g.png", "7"),
         tag("h.png", "9"), tag("i.png", "-1"), tag("j.png", "zero"), "<Tag Path=\"k.png\" />"});
    cResourceLog::load(*resources, log, 0, cResourceLog::entryCount(log));
    // The panel is missing here because the fixture registers no loader for XML, so nothing notes
    // its path; the lookups below show that it was loaded.
    EXPECT_EQ(loads, (std::vector<std::string>{"a.png", "b.fnt", "c.vsh", "d.ogg", "e.mesh", "f.anim"}));
    const std::vector<std::pair<std::string, int>> kinds{
        {"a.png", Kind::kTexture},   {"b.fnt", Kind::kFont},  {"c.vsh", Kind::kShader},
        {"d.ogg", Kind::kSound},     {"e.mesh", Kind::kMesh}, {"f.anim", Kind::kAnimation},
        {"ui/panel.xml", Kind::kXML}};
    for (const auto& [path, kind] : kinds)
    {
        ASSERT_NE(resources->lookup(path), nullptr) << path;
        EXPECT_EQ(resources->lookup(path)->getKind(), kind) << path;
    }
    resources->purgeUnreferenced();
    EXPECT_NE(resources->lookup("ui/panel.xml"), nullptr) << "XML trees stay";
    EXPECT_EQ(resources->lookup("a.png"), nullptr);
}

TEST_F(ResourceLogs, FailuresOfAListedResourcePassToTheCaller)
{
    ship({"ui/a.png", "ui/b.png"});
    // Caching the path as a font first makes the later request for it as a texture fail on its
    // kind.
    resources->getResource("ui/b.png", Kind::kFont)->decRef();
    const Engine::iXML& missing = shipLog("missing.xml", {tag("ui/a.png", "0"), tag("ui/gone.png", "0")});
    // The loader's own text must arrive unchanged, with no log name or entry number added.
    EXPECT_EQ(thrown([&] { cResourceLog::load(*resources, missing, 0, 2); }),
              "File \"ui/gone.png\" not found.");
    EXPECT_NE(resources->lookup("ui/a.png"), nullptr) << "what came before stays loaded";
    // A path cached as another kind names the log and the entry.
    const Engine::iXML& wrong = shipLog("wrong.xml", {tag("ui/b.png", "0")});
    EXPECT_EQ(thrown([&] { cResourceLog::load(*resources, wrong, 0, 1, "wrong.xml"); }),
              "Resource log \"wrong.xml\": entry 0 (\"ui/b.png\", kind 0): Wrong resource type.");
}

TEST_F(ResourceLogs, TexturesOfAtlasRegionsLoadTheirAtlas)
{
    files.addShipped("atlases.xml",
                     "<a><atlas><Path>ui/atlas0.png</Path><Map>ui/atlas0.xml</Map></atlas></a>");
    files.addShipped("ui/atlas0.xml",
                     "<m><r><Name>ui/buttons/ok.png</Name><Pos>1,1</Pos><Size>8,8</Size></r></m>");
    ship({"ui/atlas0.png"});
    // Nothing below uses this object by name: building it on the cache is what redirects region
    // paths, so it must come after its XML files are shipped and before the load.
    Engine::cAtlasTable atlases(*resources, files);
    const Engine::iXML& log = shipLog("reslog_mainmenu.xml", {tag("UI/Buttons/OK.png", "0")});
    cResourceLog::load(*resources, log, 0, 1);
    // No file is shipped for the button itself, so requesting it directly would throw. The entry's
    // upper-case letters must not keep it from matching the region.
    EXPECT_EQ(loads, std::vector<std::string>{"ui/atlas0.png"});
    EXPECT_EQ(resources->lookup("ui/atlas0.png")->getRefCount(), 0);
}

struct BadPathCase
{
    const char* name;
    std::string path;
    // The path as the error message gives it, after the XML is decoded and backslashes are turned
    // into slashes.
    std::string shown;
};

void PrintTo(const BadPathCase& c, std::ostream* os)
{
    *os << c.name;
}

class ResourceLogPaths : public ResourceLogs, public ::testing::WithParamInterface<BadPathCase>
{
};

TEST_P(ResourceLogPaths, AreCheckedBeforeAnythingIsLoaded)
{
    const BadPathCase& c = GetParam();
    ship({"ui/ok.png"});
    const Engine::iXML& log = shipLog("menureslog.xml", {tag("ui/ok.png", "0"), tag(c.path, "0")});
    EXPECT_EQ(thrown([&] { cResourceLog::load(*resources, log, 0, 2, "menureslog.xml"); }),
              "Resource log \"menureslog.xml\": entry 1 has no valid path (\"" + c.shown + "\").");
    // Paths are checked entry by entry as the load proceeds: entry 0 is already loaded when entry
    // 1 is refused, and it stays loaded.
    EXPECT_EQ(loads, std::vector<std::string>{"ui/ok.png"});
}

// The backslash case shows that the parent check also covers paths written with the other
// separator. "&#9;" is XML for a tab, so the message holds a real tab character.
INSTANTIATE_TEST_SUITE_P(
    Bad, ResourceLogPaths,
    ::testing::Values(BadPathCase{"parent", "../../etc/passwd.png", "../../etc/passwd.png"},
                      BadPathCase{"parent_with_backslashes", "ui\\..\\..\\x.png", "ui/../../x.png"},
                      BadPathCase{"absolute", "/etc/passwd.png", "/etc/passwd.png"},
                      BadPathCase{"empty", "", ""}, BadPathCase{"empty_piece", "ui//ok.png", "ui//ok.png"},
                      BadPathCase{"current_folder", "./ok.png", "./ok.png"},
                      BadPathCase{"control_character", "ui/&#9;.png", "ui/\t.png"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
