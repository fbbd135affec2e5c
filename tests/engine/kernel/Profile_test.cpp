// Player profiles on the in-memory file manager: the list file byte for byte, creating, switching
// and deleting players, the new-game reset, the next id after a lost list, the backup of the list,
// damaged files, and the rules for player names.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/kernel/cProfile.h"
#include "engine/kernel/cProfileProperties.h"
#include "engine/kernel/cResourceManager.h"
#include "tests/engine/kernel/ConfigTestHelpers.h"
#include "tests/engine/kernel/XMLTestHelpers.h"
#include "tests/support/FakeConstants.h"
#include "tests/support/FakeFileManager.h"

using Engine::cProfile;

namespace
{

using configtest::kDeclaration;

// The bytes of a profile list as the game writes it.
std::string listFile(unsigned nextId, const std::wstring& currentUser, bool nowPlaying,
                     const std::vector<std::pair<std::wstring, int>>& entries)
{
    // Builds the exact layout of the writer: a line break after the declaration, after the root
    // tag and after each entry, a space before the root's closing bracket, and no line break at
    // the end. Names go in as given, so a name with markup must be passed already escaped. Entries
    // keep the order of the argument; for a comparison with a written file they have to be listed
    // in the order the game sorts them.
    std::wstring text = kDeclaration + L"\n<Profiles NextID=\"" + std::to_wstring(nextId) +
                        L"\" CurrentUser=\"" + currentUser + L"\" NowPlaying=\"" +
                        (nowPlaying ? L"1" : L"0") + L"\" >\n";
    for (const auto& [name, id] : entries)
        text += L"<Profile Name=\"" + name + L"\" ID=\"" + std::to_wstring(id) + L"\" />\n";
    text += L"</Profiles>";
    return xmltest::utf16(text, false, true);
}

// The bytes of a property file holding the given prop elements.
std::string propertyFile(const std::wstring& props = L"")
{
    // Unlike the list, a property file has no line breaks. Without an argument this is the file of
    // a player who has no values.
    return xmltest::utf16(kDeclaration + L"<Props>" + props + L"</Props>", false, true);
}

std::string thrownText(const std::function<void()>& call)
{
    // Runs the call and turns the two kinds of thrown value handled here, plain text and cString,
    // into a string the tests can compare. An exception of another type passes through and fails
    // the test.
    try
    {
        call();
    }
    catch (const char* text)
    {
        return text;
    }
    catch (const Engine::cString& error)
    {
        return error.narrow();
    }
    // A visible marker, so that a comparison with an expected message shows that nothing was
    // thrown.
    return "(no error)";
}

// Fixture with fake constants and an in-memory user folder. The profile objects are locals of the
// test bodies, so they are destroyed before these members, and the saving done by their destructor
// still finds the fakes. The members are built in the order of declaration, the resource cache
// last, and destroyed in reverse.
class ProfileTest : public ::testing::Test
{
protected:
    ProfileTest()
    {
        // Upper case on purpose: the folder is used lower-cased.
        constants.set(L"game", L"profiles", L"Profiles");
        // The counter is static and keeps its value from one test to the next, so it must start at
        // zero before the callback is registered.
        s_resets = 0;
        Engine::setNewGameCallback(&countReset);
    }
    ~ProfileTest() override
    {
        // The callback and the property tables are reached through functions that need no object.
        // Both are cleared here so that nothing a test leaves behind, even after an early failure,
        // shows up in the next one.
        Engine::setNewGameCallback(nullptr);
        cProfile::clearProperties();
    }

    // Static, so that its address is a plain function pointer; this is also why the counter cannot
    // be an ordinary member.
    static void countReset() { ++s_resets; }

    // A user file of the profiles folder.
    std::string file(const std::string& name) const { return files.userContent("profiles/" + name); }
    bool has(const std::string& name) const { return files.hasUser("profiles/" + name); }
    void put(const std::string& name, const std::string& bytes) { files.addUser("profiles/" + name, bytes); }

    // A fresh resource cache, as the next run of the game starts with.
    void nextRun()
    {
        // The old cache is destroyed before the new one is built. Assigning the new one directly
        // would construct it first and have two caches alive at once. The fake files are
        // untouched, as the disk would be between two runs.
        resources.reset();
        resources = std::make_unique<Engine::cResourceManager>();
    }

    std::vector<std::wstring> names(const cProfile& profile) const
    {
        std::vector<std::wstring> out;
        profile.getProfileNames(out);
        return out;
    }

    // Defined inline in the class, so the static counter needs no separate definition.
    static inline int s_resets = 0;
    test::FakeConstants constants;
    test::FakeFileManager files;
    std::unique_ptr<Engine::cResourceManager> resources = std::make_unique<Engine::cResourceManager>();
};

// ---------------------------------------------------------------------------------------------
// Creating, reading back, switching

TEST_F(ProfileTest, FirstRunCreatesTheListAndThePropertyFileAtTheEnd)
{
    // Held by pointer so that the test decides when the destructor runs: it does part of the
    // saving, and the files are checked before and after it.
    auto anna = std::make_unique<cProfile>(L"Anna");
    EXPECT_EQ(s_resets, 2) << "once for the object, once for the new entry";
    EXPECT_EQ(anna->getName(), L"Anna");
    EXPECT_EQ(anna->getId(), "00000001");
    EXPECT_EQ(anna->getNextId(), 2);
    // The list is written as soon as the player is created, with the next id already moved on to 2
    // and the player marked as playing.
    EXPECT_EQ(file("profiles.xml"), listFile(2, L"Anna", true, {{L"Anna", 1}}));
    EXPECT_FALSE(has("00000001.xml")) << "written when the player leaves";

    // Leaving writes the list again, now with NowPlaying at 0, and creates the property file.
    anna.reset();
    EXPECT_EQ(file("profiles.xml"), listFile(2, L"Anna", false, {{L"Anna", 1}}));
    EXPECT_EQ(file("00000001.xml"), propertyFile());
}

TEST_F(ProfileTest, AListAndPropertyFileAreReadAndWrittenBackByteForByte)
{
    // The input has the writer's own form: entries sorted by name, Anna already current,
    // NowPlaying at 0. The properties follow in the writer's type order. Only then can the files
    // after the run equal the input byte for byte.
    const std::string list = listFile(3, L"Anna", false, {{L"Anna", 1}, {L"Bob", 2}});
    const std::string props =
        propertyFile(L"<prop Name=\"volume\" Val=\"0.5\" Type=\"Float\" />"
                     L"<prop Name=\"ratio\" Val=\"0.125\" Type=\"Double\" />"
                     L"<prop Name=\"level\" Val=\"-3\" Type=\"Int\" />"
                     L"<prop Name=\"stars\" Val=\"4000000000\" Type=\"UInt\" />"
                     L"<prop Name=\"delta\" Val=\"-70000\" Type=\"Long\" />"
                     L"<prop Name=\"mask\" Val=\"31\" Type=\"ULong\" />"
                     L"<prop Name=\"money\" Val=\"-9000000000\" Type=\"LongLong\" />"
                     L"<prop Name=\"tint\" Val=\"0xff804020\" Type=\"DXColor\" />"
                     L"<prop Name=\"done\" Val=\"1\" Type=\"Bool\" />"
                     L"<prop Name=\"slot\" Val=\"65535\" Type=\"UInt16\" />"
                     L"<prop Name=\"spot\" Val=\"1.5 -2\" Type=\"Vector2\" />"
                     L"<prop Name=\"farm\" Val=\"Gr\u00FCn &amp; Co\" Type=\"String\" />"
                     L"<prop Name=\"motto\" Val=\"&lt;&quot;Hi&quot;&gt;\" Type=\"WString\" />");
    put("profiles.xml", list);
    put("00000001.xml", props);

    auto anna = std::make_unique<cProfile>(L"Anna");
    EXPECT_EQ(s_resets, 1) << "a known player gets no second reset";
    EXPECT_EQ(names(*anna), (std::vector<std::wstring>{L"Anna", L"Bob"}));
    EXPECT_EQ(cProfile::properties().ints.at("level"), -3);
    EXPECT_EQ(cProfile::properties().strings.at("farm"), "Gr\xC3\xBCn & Co");
    EXPECT_EQ(cProfile::properties().wstrings.at("motto"), L"<\"Hi\">");
    // Opening a known player changes just the NowPlaying mark, from 0 to 1; the ids and the next
    // id stay.
    EXPECT_EQ(file("profiles.xml"), listFile(3, L"Anna", true, {{L"Anna", 1}, {L"Bob", 2}}));

    anna.reset();
    EXPECT_EQ(file("profiles.xml"), list);
    EXPECT_EQ(file("00000001.xml"), props);
    EXPECT_TRUE(cProfile::properties().empty()) << "the tables end with the profile";
}

TEST_F(ProfileTest, SwitchingSavesThePreviousPlayerAndLoadsTheNextOne)
{
    auto profile = std::make_unique<cProfile>(L"Anna");
    cProfile::properties().ints["level"] = 7;
    // The first object must be gone before the next is built, because a second one is refused
    // while the first exists.
    profile.reset();

    profile = std::make_unique<cProfile>(L"Bob");
    EXPECT_EQ(profile->getId(), "00000002");
    EXPECT_TRUE(cProfile::properties().empty()) << "a new player starts without Anna's values";
    cProfile::properties().ints["level"] = 2;
    profile.reset();

    // Both players were new above and ran the reset twice each, so the count is cleared to see the
    // single reset of a return.
    s_resets = 0;
    profile = std::make_unique<cProfile>(L"Anna");
    EXPECT_EQ(s_resets, 1);
    EXPECT_EQ(cProfile::properties().ints.at("level"), 7);
    EXPECT_EQ(file("profiles.xml"), listFile(3, L"Anna", true, {{L"Anna", 1}, {L"Bob", 2}}));
    profile.reset();
    // Bob's value went to the file of his own id and was not mixed with Anna's 7.
    EXPECT_EQ(file("00000002.xml"), propertyFile(L"<prop Name=\"level\" Val=\"2\" Type=\"Int\" />"));
}

TEST_F(ProfileTest, NamesWithMarkupAreEscapedAndReadBackUnchanged)
{
    // The name contains all five characters that XML replaces with entities, so each escape is
    // used at least once.
    const std::wstring name = L"Tom & \"Jerry\" <'3'>";
    auto profile = std::make_unique<cProfile>(name);
    profile.reset();
    const std::wstring escaped = L"Tom &amp; &quot;Jerry&quot; &lt;&apos;3&apos;&gt;";
    EXPECT_EQ(file("profiles.xml"), listFile(2, escaped, false, {{escaped, 1}}));

    // Drops the cache, so the name has to come from parsing the written file again, not from an
    // object kept from the first run.
    nextRun();
    EXPECT_EQ(cProfile::readCurrentUser(), name);
    profile = std::make_unique<cProfile>(name);
    EXPECT_EQ(profile->getId(), "00000001") << "the same player, not a new entry";
    EXPECT_EQ(names(*profile), std::vector<std::wstring>{name});
}

TEST_F(ProfileTest, ASecondProfileObjectIsRefused)
{
    cProfile anna(L"Anna");
    EXPECT_EQ(thrownText([] { cProfile other(L"Bob"); }), "Object already exist.");
    // The refused constructor must leave the registration alone: the first object is still the
    // instance.
    EXPECT_EQ(cProfile::getInstance(), &anna);
}

TEST_F(ProfileTest, TheListIsOrderedByUtf16CodeUnits)
{
    // U+1F600 is written as D83D DE00, so it comes before U+FF21 although its code point is larger;
    // upper-case letters come before lower-case ones.
    const std::wstring emoji = L"\U0001F600";
    // The loop below creates the players in an order that differs from the sorted one. Each object
    // dies at the end of its pass, so no two exist at once.
    const std::wstring fullWidth = L"\uFF21";
    for (const std::wstring& name : {fullWidth, emoji, std::wstring(L"bob"), std::wstring(L"Zed")})
        cProfile profile(name);
    // Opens a name that is already listed, which gives an object to ask without adding a fifth
    // entry.
    cProfile zed(L"Zed");
    // The first code units are 5A, 62, D83D and FF21. Comparing whole code points would put the
    // emoji, 1F600, after FF21 and swap the last two.
    EXPECT_EQ(names(zed), (std::vector<std::wstring>{L"Zed", L"bob", emoji, fullWidth}));
}

// ---------------------------------------------------------------------------------------------
// The nameless object and the current user

TEST_F(ProfileTest, AnObjectWithoutANameNeitherReadsNorWritesTheList)
{
    const std::string list = listFile(3, L"Bob", false, {{L"Anna", 1}, {L"Bob", 2}});
    put("profiles.xml", list);
    auto nobody = std::make_unique<cProfile>(L"");
    EXPECT_EQ(s_resets, 1);
    // The count is taken right after construction: an empty name must not even open the list.
    EXPECT_EQ(files.readCount("profiles/profiles.xml"), 0);
    EXPECT_TRUE(names(*nobody).empty());
    // There is no id to return, so asking for one throws; a default id could end up as a file
    // name.
    EXPECT_EQ(thrownText([&] { nobody->getId(); }), "ProfileID error.");
    // Anna is listed in the file, but this object has no list loaded, so the request must leave
    // the file as it is.
    nobody->deleteProfile(L"Anna");
    nobody.reset();
    EXPECT_EQ(file("profiles.xml"), list) << "the list of the others is kept";
    // An object that saved with an id of zero would have created this file.
    EXPECT_FALSE(has("00000000.xml"));
}

// One row of the current-user table: which list files exist at the start and which player must be
// chosen from them.
struct CurrentUserCase
{
    const char* label;
    std::string list;   // "profiles.xml", none when empty
    std::string backup; // "profiles.xml.bak", none when empty
    std::wstring expected;
};

void PrintTo(const CurrentUserCase& c, std::ostream* out)
{
    *out << c.label;
}

// Combines the fixture with a parameter, so each row starts with its own empty user folder.
class ProfileCurrentUser : public ProfileTest, public ::testing::WithParamInterface<CurrentUserCase>
{
};

TEST_P(ProfileCurrentUser, NamesAListedPlayerWheneverThereIsOne)
{
    // An empty string in a row means that the file is not created at all, which differs from a
    // file without content.
    if (!GetParam().list.empty())
        put("profiles.xml", GetParam().list);
    if (!GetParam().backup.empty())
        put("profiles.xml.bak", GetParam().backup);
    // Asked before anything is read, because reading a damaged list sets it aside. The answer is
    // about existence only: it is true for a backup alone, and also when both files are damaged.
    EXPECT_EQ(cProfile::profilesFileExists(), !GetParam().list.empty() || !GetParam().backup.empty());
    EXPECT_EQ(cProfile::readCurrentUser(), GetParam().expected);
    if (!GetParam().expected.empty())
    {
        // The name is read a second time, when a damaged list may already have been set aside, and
        // must still open a player with an id.
        cProfile profile(cProfile::readCurrentUser());
        EXPECT_NO_THROW(profile.getId());
    }
}

// An empty CurrentUser selects the first player in sorted order, not in file order: the row lists
// Bob before Anna and expects Anna. When neither file can be parsed, the answer is an empty name
// and not an error. An entry without a name is skipped, so Cleo is chosen although she stands
// second.
INSTANTIATE_TEST_SUITE_P(
    Lists, ProfileCurrentUser,
    ::testing::Values(
        CurrentUserCase{"NoList", "", "", L""},
        CurrentUserCase{"Named", listFile(3, L"Bob", false, {{L"Anna", 1}, {L"Bob", 2}}), "", L"Bob"},
        CurrentUserCase{"EmptyMeansFirstListed", listFile(3, L"", false, {{L"Bob", 2}, {L"Anna", 1}}), "",
                        L"Anna"},
        CurrentUserCase{"EmptyListStaysEmpty", listFile(1, L"", false, {}), "", L""},
        CurrentUserCase{"OnlyTheBackupLeft", "", listFile(2, L"Anna", false, {{L"Anna", 1}}), L"Anna"},
        CurrentUserCase{"DamagedListUsesTheBackup", "\xFF\xFE<Pro",
                        listFile(2, L"Anna", false, {{L"Anna", 1}}), L"Anna"},
        CurrentUserCase{"BothDamaged", "\xFF\xFE<", "garbage", L""},
        CurrentUserCase{"NamelessEntriesAreLeftOut",
                        xmltest::utf16(L"<Profiles NextID=\"3\" CurrentUser=\"\"><Profile ID=\"1\"/>"
                                       L"<Profile Name=\"Cleo\" ID=\"2\"/></Profiles>",
                                       false, true),
                        "", L"Cleo"}),
    [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------
// The new-game reset

TEST_F(ProfileTest, TheResetRunsForEveryObjectAndAgainForANewEntry)
{
    put("profiles.xml", listFile(2, L"Anna", false, {{L"Anna", 1}}));
    struct Step
    {
        std::wstring name;
        int resets;
    };
    // The steps build on each other. Bob is new in the second step, which gives two resets, and
    // known in the fourth, which gives one. The nameless object between them gets the one reset
    // every object runs.
    for (const Step& step : {Step{L"Anna", 1}, Step{L"Bob", 2}, Step{L"", 1}, Step{L"Bob", 1}})
    {
        s_resets = 0;
        cProfile profile(step.name);
        EXPECT_EQ(s_resets, step.resets) << wideToNarrow(step.name);
    }
    // With a null callback even a new player, who would run the reset twice, must be created
    // without an error.
    Engine::setNewGameCallback(nullptr);
    EXPECT_NO_THROW(cProfile(L"Cleo")) << "no reset registered";
}

// ---------------------------------------------------------------------------------------------
// Deleting

TEST_F(ProfileTest, DeletingTheOnlyProfileRemovesTheListAndTheProfilesFiles)
{
    auto anna = std::make_unique<cProfile>(L"Anna");
    anna.reset();
    anna = std::make_unique<cProfile>(L"Anna"); // a second run: now there is a backup too
    // These files are planted by hand; deleting has to remove them because their names begin with
    // the player's id.
    put("00000001.save", "saved game");
    put("00000001.save.bak", "older saved game");
    // Makes sure there is a backup to delete. Without it, the later check that the backup is gone
    // would prove nothing.
    ASSERT_TRUE(has("profiles.xml.bak"));

    anna->deleteProfile(L"Anna");
    // No player remains to take over, so the object becomes nameless and loses its id too.
    EXPECT_EQ(anna->getName(), L"");
    EXPECT_EQ(thrownText([&] { anna->getId(); }), "ProfileID error.");
    for (const char* name :
         {"profiles.xml", "profiles.xml.bak", "00000001.xml", "00000001.save", "00000001.save.bak"})
        EXPECT_FALSE(has(name)) << name;
    // The destructor normally saves the list and the properties. After this deletion it must skip
    // both, or the removed player would be back on disk.
    anna.reset();
    EXPECT_FALSE(has("profiles.xml")) << "a deleted profile saves nothing";
    EXPECT_FALSE(has("00000001.xml"));
    EXPECT_FALSE(cProfile::profilesFileExists());
}

TEST_F(ProfileTest, DeletingRemovesExactlyTheFilesOfThatId)
{
    // The two ids are chosen so that the text of one, 10000000, is the beginning of the other,
    // 100000000. Matching files by prefix alone would delete the other player's files as well.
    put("profiles.xml", listFile(100000001, L"Ten", false, {{L"Ten", 10000000}, {L"Hundred", 100000000}}));
    // A file belongs to the id when a dot directly follows the digits; what comes after the dot
    // does not matter, so the set-aside file goes too.
    const std::vector<std::string> ten = {"10000000.xml", "10000000.save", "10000000.xml.corrupt"};
    // None of these has a dot straight after the eight digits: one more digit, a hyphen, or the
    // end of the name follows.
    const std::vector<std::string> others = {"100000000.xml", "100000000.save", "10000000-notes.txt",
                                             "10000000"};
    for (const std::string& name : ten)
        put(name, "x");
    for (const std::string& name : others)
        put(name, "x");

    cProfile profile(L"Ten");
    profile.deleteProfile(L"Ten");
    for (const std::string& name : ten)
        EXPECT_FALSE(has(name)) << name;
    for (const std::string& name : others)
        EXPECT_TRUE(has(name)) << name;
    EXPECT_EQ(profile.getName(), L"Hundred");
}

TEST_F(ProfileTest, DeletingOneOfSeveralMakesTheFirstRemainingPlayerCurrent)
{
    put("profiles.xml", listFile(4, L"Bob", false, {{L"Anna", 1}, {L"Bob", 2}, {L"Cleo", 3}}));
    auto bob = std::make_unique<cProfile>(L"Bob");
    // Runs before the real deletion, so a wrong match would show up as a missing third entry.
    bob->deleteProfile(L"Nobody");
    EXPECT_EQ(names(*bob).size(), 3u) << "an unknown name changes nothing";

    bob->deleteProfile(L"Bob");
    EXPECT_EQ(bob->getName(), L"Anna");
    // The next id stays at 4 although an entry is gone, and NowPlaying is 1 because the object now
    // stands for Anna.
    const std::string afterDelete = listFile(4, L"Anna", true, {{L"Anna", 1}, {L"Cleo", 3}});
    EXPECT_EQ(file("profiles.xml"), afterDelete);
    // Saving here would put NowPlaying back to 0, so the unchanged file shows that the destructor
    // wrote no list.
    bob.reset();
    EXPECT_EQ(file("profiles.xml"), afterDelete) << "the deleted profile's object saves nothing";

    cProfile anna(L"Anna");
    EXPECT_EQ(anna.getNextId(), 4) << "the deleted id is not given out again";
}

TEST_F(ProfileTest, ADeletionWhoseListCannotBeWrittenChangesNothing)
{
    const std::string list = listFile(4, L"Anna", false, {{L"Anna", 1}, {L"Bob", 2}, {L"Cleo", 3}});
    put("profiles.xml", list);
    put("00000001.save", "Anna's game");
    auto anna = std::make_unique<cProfile>(L"Anna");
    cProfile::properties().ints["money"] = 7;
    // Taken after construction, because opening the player has already rewritten the list with
    // NowPlaying at 1.
    const std::string listAtStart = file("profiles.xml");

    // From here on the list file cannot be created, so the deletion fails at the step that has to
    // come first: storing the shortened list.
    files.refuseCreating("profiles/profiles.xml");
    EXPECT_FALSE(thrownText([&] { anna->deleteProfile(L"Anna"); }).empty());
    // The object in memory must match the file, so neither the name nor the entries may change
    // before the new list is stored.
    EXPECT_EQ(anna->getName(), L"Anna");
    EXPECT_EQ(names(*anna).size(), 3u);
    EXPECT_EQ(file("profiles.xml"), listAtStart);
    EXPECT_TRUE(has("00000001.save")) << "the player's files stay while the list still names them";

    files.refuseCreating("");
    anna.reset();
    // Had the failed deletion already moved the object on to Bob, the destructor would write
    // Anna's money into the file of id 2. The next check rules that out, and opening Bob confirms
    // it from his side.
    EXPECT_EQ(file("00000001.xml").empty(), false) << "Anna's values go to Anna's own file";
    EXPECT_FALSE(has("00000002.xml")) << "nothing is written under another player's id";
    auto bob = std::make_unique<cProfile>(L"Bob");
    EXPECT_EQ(cProfile::properties().ints.count("money"), 0u);
}

TEST_F(ProfileTest, DeletingAnotherPlayerKeepsTheCurrentPlayersValues)
{
    put("profiles.xml", listFile(4, L"Bob", false, {{L"Anna", 1}, {L"Bob", 2}, {L"Cleo", 3}}));
    auto bob = std::make_unique<cProfile>(L"Bob");
    cProfile::properties().ints["level"] = 5;
    // The removed player is not the current one, so the object keeps its name and must still save
    // when it is destroyed.
    bob->deleteProfile(L"Cleo");
    bob.reset();

    bob = std::make_unique<cProfile>(L"Bob");
    // Stops the test here if the value is gone, so that at() below is not called for a missing
    // entry.
    ASSERT_EQ(cProfile::properties().ints.count("level"), 1u);
    EXPECT_EQ(cProfile::properties().ints.at("level"), 5);
}

// ---------------------------------------------------------------------------------------------
// The next id

struct NextIdCase
{
    const char* label;
    std::string list;               // none when empty
    std::vector<std::string> files; // other files of the profiles folder
    std::string newId;              // the id text a new player "New" gets
};

void PrintTo(const NextIdCase& c, std::ostream* out)
{
    *out << c.label;
}

// Each row gets a fresh fixture, so the files of one case do not raise the ids of the next.
class ProfileNextId : public ProfileTest, public ::testing::WithParamInterface<NextIdCase>
{
};

TEST_P(ProfileNextId, NeverReusesAnIdThatIsListedOrNamesAFile)
{
    if (!GetParam().list.empty())
        put("profiles.xml", GetParam().list);
    // Each planted file holds a property, even those with another extension. If the new player
    // were given the id of a leftover property file, its "old" value would appear in the tables
    // and fail the last check.
    for (const std::string& name : GetParam().files)
        put(name, std::string(propertyFile(L"<prop Name=\"old\" Val=\"1\" Type=\"Int\" />")));
    cProfile fresh(L"New");
    EXPECT_EQ(fresh.getId(), GetParam().newId);
    EXPECT_TRUE(cProfile::properties().empty()) << "a new player inherits nothing";
}

// The new id is the largest of the stored next id, the highest listed id plus one, and the highest
// id found in a file name plus one. Stored 1 with id 5 listed gives 6; stored 9 with id 1 listed
// gives 9; stored 2 with a file of id 7 gives 8. File names count only when eight digits are
// followed by a dot, so 1234.xml, 00000002x.xml and a bare 00000009 leave the first id at 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileNextId,
    ::testing::Values(
        NextIdCase{"FirstPlayer", "", {}, "00000001"},
        NextIdCase{"LostListWithFilesLeft", "", {"00000001.xml", "00000003.save"}, "00000004"},
        NextIdCase{"StoredValueBehindTheListedIds", listFile(1, L"A", false, {{L"A", 5}}), {}, "00000006"},
        NextIdCase{"StoredValueAheadIsKept", listFile(9, L"A", false, {{L"A", 1}}), {}, "00000009"},
        NextIdCase{"FilesAboveTheStoredValue",
                   listFile(2, L"A", false, {{L"A", 1}}),
                   {"00000007.save.bak"},
                   "00000008"},
        NextIdCase{
            "OtherFilesDoNotCount", "", {"readme.txt", "1234.xml", "00000002x.xml", "00000009"}, "00000001"},
        NextIdCase{"NoStoredValue",
                   xmltest::utf16(L"<Profiles CurrentUser=\"A\"><Profile Name=\"A\" ID=\"2\"/></Profiles>",
                                  false, true),
                   {},
                   "00000003"}),
    [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------
// The backup of the list and damaged files

TEST_F(ProfileTest, EachWriteKeepsThePreviousListAsTheBackup)
{
    auto profile = std::make_unique<cProfile>(L"Anna");
    EXPECT_FALSE(has("profiles.xml.bak")) << "nothing to keep on the first write";
    // This is the list with Anna marked as playing. Closing the profile writes a new one, and the
    // playing version must then be the backup.
    std::string previous = file("profiles.xml");
    profile.reset();
    EXPECT_EQ(file("profiles.xml.bak"), previous);

    // Creating Bob writes the list once more, so the backup moves on by one write to the list Anna
    // left behind.
    previous = file("profiles.xml");
    profile = std::make_unique<cProfile>(L"Bob");
    EXPECT_EQ(file("profiles.xml.bak"), previous);
}

TEST_F(ProfileTest, ADamagedListIsSetAsideAndTheBackupRestoresThePlayers)
{
    auto profile = std::make_unique<cProfile>(L"Anna");
    profile.reset();
    profile = std::make_unique<cProfile>(L"Bob");
    profile.reset();
    const std::string backup = file("profiles.xml.bak");
    // The list has been written four times, on opening and closing each player. The backup is the
    // third version, with both players and Bob still marked as playing; the rest of the test
    // relies on that.
    ASSERT_EQ(backup, listFile(3, L"Bob", true, {{L"Anna", 1}, {L"Bob", 2}}));

    // A byte-order mark followed by cut-off text, which cannot be parsed. The new cache below
    // makes the next read go to this file.
    put("profiles.xml", "\xFF\xFE<Profiles NextID=");
    nextRun();
    // Reading the current user is enough to trigger the recovery: the damaged file is moved aside
    // and the answer comes from the backup, before any profile object exists.
    EXPECT_EQ(cProfile::readCurrentUser(), L"Bob");
    EXPECT_EQ(file("profiles.xml.corrupt"), "\xFF\xFE<Profiles NextID=") << "kept for inspection";

    profile = std::make_unique<cProfile>(L"Bob");
    EXPECT_EQ(profile->getId(), "00000002");
    EXPECT_EQ(names(*profile), (std::vector<std::wstring>{L"Anna", L"Bob"}));
    EXPECT_EQ(file("profiles.xml"), listFile(3, L"Bob", true, {{L"Anna", 1}, {L"Bob", 2}}));
    // Opening Bob writes the list again. The usual step of keeping the previous list must not run
    // with the damaged bytes, or the last good copy would be lost.
    EXPECT_EQ(file("profiles.xml.bak"), backup) << "a damaged list never replaces the backup";
}

TEST_F(ProfileTest, ADamagedPropertyFileIsSetAsideAndThePlayerStartsWithoutValues)
{
    put("profiles.xml", listFile(2, L"Anna", false, {{L"Anna", 1}}));
    // The list is intact and only Anna's own file is cut off, so she must still open, with empty
    // tables.
    put("00000001.xml", "\xFF\xFE<Props><prop");
    auto anna = std::make_unique<cProfile>(L"Anna");
    EXPECT_TRUE(cProfile::properties().empty());
    EXPECT_EQ(file("00000001.xml.corrupt"), "\xFF\xFE<Props><prop");
    // A value set after the damage must be saved normally: the property file is created anew under
    // its old name, holding only this entry.
    cProfile::properties().bools["tutorial"] = true;
    anna.reset();
    EXPECT_EQ(file("00000001.xml"), propertyFile(L"<prop Name=\"tutorial\" Val=\"1\" Type=\"Bool\" />"));
}

// Not based on the fixture above, because it needs a file manager that fails in the way the
// parameter asks for.
class ProfileWriteFault : public ::testing::TestWithParam<configtest::WriteFault>
{
};

TEST_P(ProfileWriteFault, FilesThatCannotBeWrittenAreReportedNotThrown)
{
    // The order of these locals matters: the profile is created last and destroyed first, while
    // the constants, the file manager and the cache are still there for its saving.
    test::FakeConstants constants;
    configtest::FailingFileManager files(GetParam());
    Engine::cResourceManager resources;
    auto anna = std::make_unique<cProfile>(L"Anna");
    // The first write of the list has already failed inside the constructor, and the player must
    // be usable all the same.
    EXPECT_EQ(anna->getId(), "00000001");
    // Destructors do not let exceptions out by default, so one escaping from the saving would end
    // the whole test program instead of failing this check.
    EXPECT_NO_THROW(anna.reset());
    // A failed list must not stop the property file from being tried, so at least two creations
    // are expected.
    EXPECT_GE(files.creates, 2) << "the list and the property file were tried";
    EXPECT_FALSE(files.hasUser("profiles.xml"));
}

INSTANTIATE_TEST_SUITE_P(Faults, ProfileWriteFault,
                         ::testing::Values(configtest::WriteFault::CreateThrowsError,
                                           configtest::WriteFault::CreateThrowsText,
                                           configtest::WriteFault::WriteFails,
                                           configtest::WriteFault::CloseThrows),
                         [](const auto& info) { return configtest::faultName(info.param); });

TEST_F(ProfileTest, AMissingFolderConstantPutsTheFilesInTheUserFolderRoot)
{
    constants.erase(L"game", L"profiles");
    // A missing constant and an empty one give the same result, an empty prefix, so the file names
    // are used as they are.
    EXPECT_EQ(cProfile::getProfilesFolder(), "");
    constants.set(L"game", L"profiles", L"");
    EXPECT_EQ(cProfile::getProfilesFolder(), "");
    constants.set(L"game", L"profiles", L"Save/Players/");
    EXPECT_EQ(cProfile::getProfilesFolder(), "save/players/");

    // Removes the value set just above; with it in place the files would go under save/players/.
    constants.erase(L"game", L"profiles");
    {
        // The inner scope ends the profile before the checks, because the property file is written
        // by the destructor.
        cProfile anna(L"Anna");
    }
    EXPECT_TRUE(files.hasUser("profiles.xml"));
    EXPECT_TRUE(files.hasUser("00000001.xml"));
}

// ---------------------------------------------------------------------------------------------
// Player names

struct NameCharCase
{
    wchar_t c;
    bool allowed;
};

TEST(ProfileNames, CharactersThatAFileCannotCarryAreRefused)
{
    // The rows sit on the edges of the refused ranges: control characters, 7F to 9F, surrogates
    // D800 to DFFF, FFFE and FFFF, and everything from 110000 up. FFFD, one below FFFE, is still
    // allowed. Markup characters are allowed because the list escapes them. Surrogates and 110000
    // are written as casts, since a character literal cannot name them with a universal escape.
    const NameCharCase cases[] = {
        {L'A', true},
        {L' ', true},
        {L'&', true},
        {L'"', true},
        {L'<', true},
        {L'\u00E9', true},
        {L'\u4E2D', true},
        {L'\uFFFD', true},
        {L'\U0001F600', true},
        {L'\0', false},
        {L'\t', false},
        {L'\n', false},
        {L'\r', false},
        {L'\x1B', false},
        {L'\x7F', false},
        {L'\x85', false},
        {L'\x9F', false},
        {static_cast<wchar_t>(0xD800), false},
        {static_cast<wchar_t>(0xDFFF), false},
        {L'\uFFFE', false},
        {L'\uFFFF', false},
        {static_cast<wchar_t>(0x110000), false},
    };
    for (const NameCharCase& c : cases)
        EXPECT_EQ(cProfile::isNameCharacter(c.c), c.allowed) << std::hex << static_cast<unsigned>(c.c);
}

TEST(ProfileNames, ANameIsOneToTheMaximumNumberOfNameCharacters)
{
    EXPECT_TRUE(cProfile::isValidName(L"Anna"));
    // The limit itself is still valid; the check with one more character below fixes the border
    // from the other side.
    EXPECT_TRUE(cProfile::isValidName(std::wstring(cProfile::kMaxNameLength, L'x')));
    EXPECT_FALSE(cProfile::isValidName(L""));
    EXPECT_FALSE(cProfile::isValidName(std::wstring(cProfile::kMaxNameLength + 1, L'x')));
    // One bad character in the middle is enough to refuse the whole name. The escape ends before
    // the n, which is not a hexadecimal digit.
    EXPECT_FALSE(cProfile::isValidName(L"An\x01na"));
    EXPECT_FALSE(cProfile::isValidName(L"Anna\uFFFF"));
}

TEST_F(ProfileTest, ANameWithCharactersAFileCannotCarryStillLeavesAReadableList)
{
    // The name screens refuse such names; a name that reaches the profile anyway must not spoil
    // the file for everybody.
    {
        // The constructor takes the name without refusing it, so the cleaning has to happen where
        // the list is written.
        cProfile odd(L"Tab\there\x01");
    }
    {
        cProfile anna(L"Anna");
    }
    // Without a fresh cache the list might not be parsed again, and this test is about whether the
    // written bytes can be read.
    nextRun();
    EXPECT_EQ(cProfile::readCurrentUser(), L"Anna");
    cProfile anna(L"Anna");
    // Only the number is checked: the odd player must still have an entry, whatever its name has
    // become.
    EXPECT_EQ(names(anna).size(), 2u);
}

} // namespace
