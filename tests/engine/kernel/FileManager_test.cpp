/*
 * Checks the file manager against real folders: which source a name resolves to, how packs are
 * indexed and read, and how user files are written, removed, set aside and moved. The fixture
 * gives each test its own install folder and data home, with a sys/constants.xml that names the
 * user folder. A test lays out its files and packs first and then calls start(), because the index
 * is built when the manager is constructed; files added behind its back need a new manager. From
 * then on tests look both through the manager and directly on disk, and compare thrown errors as
 * text.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/kernel/cFileManager.h"
#include "engine/kernel/cLog.h"
#include "engine/kernel/cLogManager.h"
#include "engine/kernel/cPackArchive.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cString.h"
#include "tests/engine/kernel/ResourceCacheFixture.h"
#include "tests/engine/kernel/XMLTestHelpers.h"
#include "tests/support/ErrorLogCapture.h"
#include "tests/support/PackBuilder.h"
#include "tests/support/TempDir.h"

using Engine::cFileManager;
using Engine::iFile;
namespace fs = std::filesystem;

namespace
{

using test::ErrorLogCapture;

// The attributes go into the game element as they are, so the caller supplies the quotes and
// leaves out characters that XML would need escaped.
std::string constants(const std::string& gameAttributes)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<constants>\n  <screen width=\"800\"/>\n  <game " +
           gameAttributes + "/>\n</constants>\n";
}

// Base of the tests below. It writes only the install side; the user folder is not there until a
// test puts something in it or a manager starts.
class FileManagerTest : public ::testing::Test
{
protected:
    FileManagerTest()
    {
        m_params.data_folder = "Data";
        fs::create_directories(data() / "sys");
        // The app_directory given here must match the folder name in user().
        test::writeFile(data() / "sys/constants.xml",
                        constants("app_directory=\"TestGame\" window_title=\"Test Game\""));
    }

    fs::path data() const { return m_install.path() / "Data"; }
    // Valid only while the constants name "TestGame". Tests that rewrite them build the path
    // themselves.
    fs::path user() const { return m_xdg.path() / "TestGame"; }

    // A loose file, its folders created.
    static void put(const fs::path& path, const std::string& bytes)
    {
        fs::create_directories(path.parent_path());
        test::writeFile(path, bytes);
    }

    // Reads m_params and the disk as they are now, so changes to either come before the call. Only
    // one manager may exist at a time: the previous one must be destroyed before this is called
    // again.
    std::unique_ptr<cFileManager> start()
    {
        return std::make_unique<cFileManager>(m_params, m_install.path().wstring(), "pack");
    }

    // Reads a whole file as a string and checks on the way that the returned size matches the
    // buffer. Errors pass through to the caller.
    static std::string readAll(Engine::iFileManager& files, const std::string& name)
    {
        std::vector<std::uint8_t> bytes;
        const size_t size = files.readAll(name, bytes);
        EXPECT_EQ(size, bytes.size());
        return std::string(bytes.begin(), bytes.end());
    }

    // Turns an error into its text. Both kinds caught here occur in the engine; another exception
    // type would leave this function and fail the test. Without an error the placeholder text
    // comes back, which makes the comparison fail with a readable message.
    static std::string thrownBy(const std::function<void()>& action)
    {
        try
        {
            action();
        }
        catch (const Engine::cString& error)
        {
            return error.narrow();
        }
        catch (const char* text)
        {
            return text;
        }
        return "(nothing thrown)";
    }

    // The folders are made before the log capture and outlive it. A manager is a local of the test
    // body and is gone before either of them is destroyed.
    test::TempDir m_install;
    test::ScopedXdgHome m_xdg;
    ErrorLogCapture m_logs;
    sEngineStartParams m_params;
};

// ---- where a name resolves --------------------------------------------------------------------

TEST_F(FileManagerTest, EachSourceShadowsTheWeakerOnes)
{
    // The null pointer ends the list. The array has to stay alive until start() has read it.
    const char* further[] = {"extra1", "extra2", nullptr};
    m_params.further_folders = further;
    fs::create_directories(user());
    // name -> the sources that hold it, weakest first; each file's content names its source.
    struct Case
    {
        const char* name;
        const char* expected;
    };
    // The cases together give this order, weakest first: loose files in Data, packs in Data,
    // further folders, packs in the user folder, loose user files. Within one kind the later
    // source wins, so extra2 beats extra1 and b.pack beats a.pack.
    put(data() / "loose-only.txt", "data");
    put(data() / "loose-and-pack.txt", "data");
    put(m_install.path() / "extra1/further-over-pack.txt", "extra1");
    put(m_install.path() / "extra1/later-further.txt", "extra1");
    put(m_install.path() / "extra2/later-further.txt", "extra2");
    put(m_install.path() / "extra2/user-pack-over-further.txt", "extra2");
    put(user() / "user-loose-over-all.txt", "user");
    put(m_install.path() / "extra1/user-loose-over-all.txt", "extra1");
    test::PackBuilder(data() / "a.pack")
        .add("loose-and-pack.txt", "a.pack")
        .add("two-packs.txt", "a.pack")
        .add("upper-pack.txt", "a.pack")
        .add("further-over-pack.txt", "a.pack");
    test::PackBuilder(data() / "b.pack").add("two-packs.txt", "b.pack");
    // Upper case sorts before lower case, so a.pack is walked after B.pack.
    test::PackBuilder(data() / "B.pack").add("upper-pack.txt", "B.pack");
    test::PackBuilder(user() / "mine.pack")
        .add("user-pack-over-further.txt", "user pack")
        .add("user-loose-over-all.txt", "user pack");
    auto files = start();

    const Case cases[] = {
        {"loose-only.txt", "data"},
        {"loose-and-pack.txt", "a.pack"},
        {"two-packs.txt", "b.pack"},
        {"upper-pack.txt", "a.pack"},
        {"further-over-pack.txt", "extra1"},
        {"later-further.txt", "extra2"},
        {"user-pack-over-further.txt", "user pack"},
        {"user-loose-over-all.txt", "user"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAll(*files, c.name), c.expected) << c.name;
    // A pack gives its entries to the index but is not itself a name there.
    EXPECT_FALSE(files->exists("a.pack"));
    EXPECT_FALSE(files->exists("mine.pack"));
}

TEST_F(FileManagerTest, LookUpsIgnoreCaseButNotSeparatorsAndOpenTheRealName)
{
    put(data() / "UI/Menu.XML", "<menu/>");
    auto files = start();
    EXPECT_TRUE(files->exists("ui/menu.xml"));
    EXPECT_TRUE(files->exists("UI/MENU.xml"));
    EXPECT_TRUE(files->exists("SYS/Constants.XML"));
    // A look-up does not turn a backslash into a slash, unlike create(), which accepts
    // "Sys\\Settings.XML".
    EXPECT_FALSE(files->exists("ui\\menu.xml"));
    EXPECT_EQ(readAll(*files, "ui/menu.xml"), "<menu/>");
    // The disk is case sensitive, so opening has to go back to the real name UI/Menu.XML, although
    // the index lists it in lower case.
    auto file = files->open("Ui/mEnu.xml");
    EXPECT_EQ(file->getSize(), 7u);
    std::vector<std::string> names;
    files->findIndexed("ui/", names, true);
    EXPECT_EQ(names, std::vector<std::string>{"ui/menu.xml"});
}

TEST_F(FileManagerTest, AnUnknownNameIsNotFound)
{
    auto files = start();
    std::vector<std::uint8_t> bytes;
    // The message repeats the name as the caller wrote it, not in the lower case used for the
    // search.
    EXPECT_EQ(thrownBy([&] { files->open("No/Such.file"); }), "File \"No/Such.file\" not found.");
    EXPECT_EQ(thrownBy([&] { files->readAll("nope", bytes); }), "File \"nope\" not found.");
}

TEST_F(FileManagerTest, HiddenFilesAndFoldersAreNeverIndexed)
{
    // A leading dot hides a file at the top, and a folder with one hides everything below it, at
    // the top level or deeper.
    put(data() / ".hidden.txt", "x");
    put(data() / ".git/config", "x");
    put(data() / "ui/.cache/skin.png", "x");
    put(data() / "ui/visible.txt", "x");
    auto files = start();
    std::vector<std::string> names;
    // An empty prefix matches every name, so this yields the whole index, in sorted order.
    files->findIndexed("", names, true);
    EXPECT_EQ(names, (std::vector<std::string>{"sys/constants.xml", "ui/visible.txt"}));
}

TEST_F(FileManagerTest, FindIndexedTakesPrefixesOrOneExactName)
{
    put(data() / "ui/a.xml", "");
    put(data() / "ui/c.xml", "");
    // Starts with "ui" but not with "ui/", so the search for the folder must leave it out.
    put(data() / "uix.xml", "");
    // User files mix in, each name once.
    put(user() / "ui/a.xml", "");
    put(user() / "ui/b.xml", "");
    put(user() / "ui/d.xml", "");
    auto files = start();
    std::vector<std::string> names;
    files->findIndexed("UI/", names, true);
    EXPECT_EQ(names, (std::vector<std::string>{"ui/a.xml", "ui/b.xml", "ui/c.xml", "ui/d.xml"}));
    names.clear();
    // With false the name must match exactly. The second call finds nothing for "ui/", and it adds
    // to the vector instead of clearing it, so the first result remains.
    files->findIndexed("ui/a.xml", names, false);
    files->findIndexed("ui/", names, false);
    EXPECT_EQ(names, std::vector<std::string>{"ui/a.xml"});
}

// ---- packs ------------------------------------------------------------------------------------

TEST_F(FileManagerTest, PacksMadeByTheZipToolAreIndexedAndRead)
{
    const fs::path src = m_install.path() / "src";
    const std::string big(200000, 'b');
    put(src / "Textures/Farm/Barn.PNG", big);
    put(src / "sounds/moo.ogg", "moo");
    put(src / "empty.txt", "");
    put(src / "ui/stored.xml", "<stored/>");
    // Run recursively, so the archive also gets records for the folders themselves. The second
    // call adds an entry with -0, which stores it uncompressed, so both ways of reading are
    // covered. The extension .Pack shows that its case does not matter.
    ASSERT_EQ(test::runZip(src, "-r ../Data/content.Pack Textures sounds empty.txt"), 0);
    ASSERT_EQ(test::runZip(src, "-0 ../Data/content.Pack ui/stored.xml"), 0);
    put(data() / "pack_1.zip", "not a pack");
    auto files = start();

    EXPECT_EQ(readAll(*files, "textures/farm/barn.png"), big);
    EXPECT_EQ(readAll(*files, "sounds/moo.ogg"), "moo");
    EXPECT_EQ(readAll(*files, "ui/stored.xml"), "<stored/>");
    // Filled beforehand to show that reading an empty entry empties the buffer rather than leaving
    // old bytes in it.
    std::vector<std::uint8_t> bytes{1, 2, 3};
    EXPECT_EQ(files->readAll("empty.txt", bytes), 0u);
    EXPECT_TRUE(bytes.empty());
    // Folder records add no names; a .zip file is an ordinary loose file.
    EXPECT_FALSE(files->exists("textures/farm/"));
    EXPECT_FALSE(files->exists("textures/"));
    EXPECT_TRUE(files->exists("pack_1.zip"));
}

TEST_F(FileManagerTest, APackInASubFolderKeepsItsEntriesOwnNames)
{
    // The pack's own folder is not put in front of its entries: ui/panel.xml stays so and does not
    // become packs/ui/panel.xml.
    fs::create_directories(data() / "packs");
    test::PackBuilder(data() / "packs/more.pack").add("ui/panel.xml", "<panel/>");
    auto files = start();
    EXPECT_EQ(readAll(*files, "ui/panel.xml"), "<panel/>");
    EXPECT_FALSE(files->exists("packs/ui/panel.xml"));
}

TEST_F(FileManagerTest, TheIndexFilterLeavesPacksOut)
{
    test::PackBuilder(data() / "keep.pack").add("kept.txt", "k");
    test::PackBuilder(data() / "skip.pack").add("skipped.txt", "s");
    // Returning false leaves the pack out. The comparison goes through std::string because == on
    // two char pointers would compare addresses.
    m_params.index_filter = [](const char* pack) { return std::string(pack) != "skip.pack"; };
    auto files = start();
    EXPECT_TRUE(files->exists("kept.txt"));
    EXPECT_FALSE(files->exists("skipped.txt"));
}

TEST_F(FileManagerTest, EntriesWhoseNamesLeaveTheFolderAreLeftOutAndLogged)
{
    // One harmless entry beside four names that could lead out of the folder: a step to the
    // parent, an absolute path, a backslash and a drive letter. The pack as a whole is still used.
    test::PackBuilder(data() / "evil.pack")
        .add("good.txt", "good")
        .add("../outside.txt", "bad")
        .add("/etc/absolute.txt", "bad")
        .add("win\\path.txt", "bad")
        .add("C:/drive.txt", "bad");
    auto files = start();
    std::vector<std::string> names;
    files->findIndexed("", names, true);
    EXPECT_EQ(names, (std::vector<std::string>{"good.txt", "sys/constants.xml"}));
    EXPECT_TRUE(m_logs.mentions("evil.pack")) << m_logs.text();
}

TEST_F(FileManagerTest, ADamagedEntryFailsTheReadInsteadOfReturningBadBytes)
{
    const std::string content(10000, 'c');
    // The first entry has the right size but a checksum off by one. The second claims 10500 bytes
    // while holding 10000. Neither is noticed while indexing, only when the data are read.
    test::PackBuilder(data() / "bad.pack")
        .addLying("crc.bin", content, true, content.size(), test::PackBuilder::crcOf(content) + 1)
        .addLying("short.bin", content, true, content.size() + 500, test::PackBuilder::crcOf(content))
        .add("good.bin", content);
    auto files = start();
    const std::pair<const char*, const char*> cases[] = {{"crc.bin", "checksum mismatch"},
                                                         {"short.bin", "truncated"}};
    for (const auto& [name, cause] : cases)
    {
        // Filled beforehand, so that the check below can tell a cleared buffer from an untouched
        // one.
        std::vector<std::uint8_t> bytes(3, 0xAA);
        const std::string error = thrownBy([&] { files->readAll(name, bytes); });
        // A find result of 0 means that the message begins with this text.
        EXPECT_EQ(error.find("Can't read file \"" + std::string(name) + "\": The entry '" + name +
                             "' of the pack '"),
                  0u)
            << error;
        EXPECT_NE(error.find("bad.pack"), std::string::npos) << error;
        EXPECT_NE(error.find(cause), std::string::npos) << error;
        EXPECT_TRUE(bytes.empty()) << name;
        // The pack's other entries still read after a failure.
        EXPECT_EQ(readAll(*files, "good.bin"), content);
    }
}

TEST_F(FileManagerTest, OfTwoRecordsOfOneNameTheFirstIsIndexedAndTheOtherLogged)
{
    // The two names are equal once case is ignored, so the index has room for one of them. The
    // message quotes the second in its own spelling.
    test::PackBuilder(data() / "twice.pack").add("Dup.txt", "first").add("dup.TXT", "second", false);
    auto files = start();
    EXPECT_EQ(readAll(*files, "dup.txt"), "first");
    EXPECT_TRUE(m_logs.mentions("twice.pack\" holds 'dup.TXT' more than once")) << m_logs.text();
}

TEST_F(FileManagerTest, NamesLongerThan255BytesAreLeftOutAndLogged)
{
    // One byte more than the longest name accepted.
    test::PackBuilder(data() / "long.pack").add(std::string(256, 'n'), "long").add("short.txt", "short");
    auto files = start();
    std::vector<std::string> names;
    files->findIndexed("", names, true);
    EXPECT_EQ(names, (std::vector<std::string>{"short.txt", "sys/constants.xml"}));
    EXPECT_TRUE(m_logs.mentions("its name is too long")) << m_logs.text();
}

TEST_F(FileManagerTest, AnEntryLeftOutOfTheIndexSaysWhyWhenOpened)
{
    // Only the claimed size is too large, the content is seven bytes. The limit is 536870912, so
    // the claim is 536870913, the number the message below must show.
    test::PackBuilder(data() / "big.pack")
        .addLying("huge.bin", "payload", true, Engine::cPackArchive::kMaxEntrySize + 1, 0);
    auto files = start();
    // The name counts as missing for exists(), but open() still knows why and says so instead of
    // "not found".
    EXPECT_FALSE(files->exists("huge.bin"));
    const std::string error = thrownBy([&] { files->open("Huge.bin"); });
    EXPECT_EQ(error.find("File \"Huge.bin\" cannot be opened: the pack \""), 0u) << error;
    EXPECT_NE(error.find("big.pack\" leaves it out: its size 536870913 is above the limit."),
              std::string::npos)
        << error;
    EXPECT_EQ(thrownBy([&] { files->open("other.bin"); }), "File \"other.bin\" not found.");
}

TEST_F(FileManagerTest, StreamedZip64PacksAreIndexedAndRead)
{
    const std::string big(100000, 'z');
    // In a streamed archive the sizes are not known when an entry's header is written and follow
    // after its data, so reading cannot rely on that header.
    test::writeFile(data() / "stream.pack",
                    test::streamedZip64Archive({{"ui/Big.bin", big}, {"ui/stored.txt", "stored", false}}));
    auto files = start();
    EXPECT_EQ(readAll(*files, "ui/big.bin"), big);
    EXPECT_EQ(readAll(*files, "ui/stored.txt"), "stored");
}

TEST_F(FileManagerTest, ADamagedPackInTheInstallFolderStopsStartUpNamingIt)
{
    // The game cannot run without its own data, so a bad pack here ends the start, and the message
    // gives the full path. In the user folder the same damage is only logged, as the next test
    // shows.
    test::writeFile(data() / "broken.pack", "this is no zip archive at all");
    const std::string error = thrownBy([&] { start(); });
    EXPECT_NE(error.find((data() / "broken.pack").string()), std::string::npos) << error;
}

TEST_F(FileManagerTest, ADamagedPackInTheUserFolderIsLoggedAndSkipped)
{
    fs::create_directories(user());
    {
        // The inner scope ends the builder, so that the archive is complete on disk before it is
        // read back below.
        test::PackBuilder(user() / "whole.pack").add("mod.txt", std::string(5000, 'm'));
    }
    const std::string zip = test::readFile(user() / "whole.pack");
    // A zip ends with the record that leads to its directory, at least 22 bytes long. Cutting 30
    // bytes from the tail damages it, while the beginning of the file still looks right.
    test::writeFile(user() / "cut.pack", zip.substr(0, zip.size() - 30));
    test::writeFile(user() / "junk.pack", "junk");
    put(user() / "saved.txt", "still here");
    auto files = start();
    EXPECT_EQ(readAll(*files, "mod.txt"), std::string(5000, 'm'));
    EXPECT_EQ(readAll(*files, "saved.txt"), "still here");
    EXPECT_TRUE(m_logs.mentions("cut.pack")) << m_logs.text();
    EXPECT_TRUE(m_logs.mentions("junk.pack"));
}

TEST_F(FileManagerTest, ManyPackEntriesStayOpenAndReadTogether)
{
    test::PackBuilder builder(data() / "many.pack");
    for (int i = 0; i < 50; ++i)
        builder.add("e/" + std::to_string(i) + ".txt", "entry " + std::to_string(i));
    // Completes the pack now, because the builder itself lives until the end of the test.
    builder.close();
    auto files = start();
    std::vector<std::unique_ptr<iFile>> open;
    for (int i = 0; i < 50; ++i)
        open.push_back(files->open("e/" + std::to_string(i) + ".txt"));
    files.reset(); // entries outlive the manager
    // Read in the opposite order to opening, so an entry cannot depend on a position shared with
    // the one before it.
    for (int i = 49; i >= 0; --i)
    {
        // The buffer starts as zeros and one byte is held back from the read, so the text always
        // ends with a zero.
        char buffer[32] = {};
        ASSERT_GT(open[static_cast<size_t>(i)]->read(buffer, sizeof(buffer) - 1), 0);
        EXPECT_EQ(std::string(buffer), "entry " + std::to_string(i));
    }
}

// ---- the user folder --------------------------------------------------------------------------

TEST_F(FileManagerTest, TheUserFolderLiesInTheDataHomeAndIsOwnerOnly)
{
    auto files = start();
    EXPECT_EQ(files->getUserFolder(), (user().wstring() + L"/"));
    EXPECT_EQ(files->getSecondFolder(), (data().wstring() + L"/"));
    struct stat info
    {
    };
    ASSERT_EQ(stat(user().c_str(), &info), 0);
    // The mask drops the file type bits. What remains must be full rights for the owner and none
    // for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(FileManagerTest, TheUserFolderIsAPathOfPlainFolderNamesInTheDataHome)
{
    // Folders outside the data home of this test's own, so that parallel runs cannot see each other's.
    const fs::path absolute = data() / "absolute";
    // Built from the temporary folder's own name, so it is different for each run and lies right
    // beside the data home, where "../" would lead.
    const std::string sibling = m_xdg.path().filename().string() + "-sibling";
    struct Case
    {
        std::string attributes;
        const char* folder;
    };
    // app_directory is tried first, then window_title, then the fixed name "farm". Backslashes
    // count as separators and a trailing one is dropped, so "a/b/" gives a/b. An empty name, a
    // "..", an absolute path or a colon rules a value out. The title must be a single name: "a/b"
    // is good as a directory, but as a title it leads to "farm".
    const Case cases[] = {
        {"app_directory=\"Plain\" window_title=\"Title\"", "Plain"},
        {"app_directory=\"\" window_title=\"Title Only\"", "Title Only"},
        {"window_title=\"Title Only\"", "Title Only"},
        {"app_directory=\"../" + sibling + "\" window_title=\"Title\"", "Title"},
        {"app_directory=\"..\" window_title=\"Title\"", "Title"},
        {"app_directory=\"" + absolute.string() + "\" window_title=\"Title\"", "Title"},
        {"app_directory=\"Maker\\Game\" window_title=\"Title\"", "Maker/Game"},
        {"app_directory=\"a/b/\" window_title=\"Title\"", "a/b"},
        {"app_directory=\"a/../b\" window_title=\"Title\"", "Title"},
        {"app_directory=\"Maker/C:x\" window_title=\"Title\"", "Title"},
        {"app_directory=\"x\" window_title=\"a/b\"", "x"},
        {"app_directory=\"../x\" window_title=\"a/b\"", "farm"},
        {"app_directory=\"C:x\" window_title=\"Title\"", "Title"},
        {"app_directory=\"../x\" window_title=\"../y\"", "farm"},
    };
    for (const Case& c : cases)
    {
        test::writeFile(data() / "sys/constants.xml", constants(c.attributes));
        // Destroyed at the end of each round, which allows the next round to start a manager.
        auto files = start();
        EXPECT_EQ(files->appDirectory(), c.folder) << c.attributes;
        EXPECT_EQ(files->getUserFolder(), (m_xdg.path() / c.folder).wstring() + L"/") << c.attributes;
    }
    // Nothing was created outside the data home.
    EXPECT_FALSE(fs::exists(m_xdg.path().parent_path() / sibling));
    EXPECT_FALSE(fs::exists(absolute));
}

// The constants are read like any other XML file: the binary form and "copy" work.
TEST_F(FileManagerTest, TheConstantsMayBeBinaryOrCopyAnElement)
{
    test::writeFile(data() / "sys/constants.xml",
                    xmltest::BinaryNode()
                        .child("game", xmltest::BinaryNode().attribute(L"app_directory", L"Binary"))
                        .file());
    // The manager is a temporary that ends with this statement, so the second start() below is not
    // refused.
    EXPECT_EQ(start()->appDirectory(), "Binary");

    // The game element has no attribute of its own for the folder and takes it from the element
    // named in "copy".
    test::writeFile(data() / "sys/constants.xml",
                    "<constants><base app_directory=\"Copied\" /><game copy=\"base\" /></constants>");
    EXPECT_EQ(start()->appDirectory(), "Copied");
}

TEST_F(FileManagerTest, ConstantsWithoutAUsableNameStopStartUp)
{
    // Two empty names are an error, unlike two unsuitable ones, which fall back to "farm" in the
    // table above.
    test::writeFile(data() / "sys/constants.xml", constants("app_directory=\"\" window_title=\"\""));
    EXPECT_EQ(thrownBy([&] { start(); }), "app_directory not defined.");
    // The element is never closed, so parsing fails. The message has to name the file.
    test::writeFile(data() / "sys/constants.xml", "<constants><game app_directory=\"x\"");
    EXPECT_NE(thrownBy([&] { start(); }).find("sys/constants.xml"), std::string::npos);
    fs::remove(data() / "sys/constants.xml");
    EXPECT_EQ(thrownBy([&] { start(); }), "File \"sys/constants.xml\" not found.");
}

TEST_F(FileManagerTest, TheConstantsAreReadFromTheInstallSideOnly)
{
    // The user folder's name comes out of the constants, so a copy inside that folder must not be
    // able to change it. If it were read, the name would be "Hijacked".
    put(user() / "sys/constants.xml", constants("app_directory=\"Hijacked\""));
    auto files = start();
    EXPECT_EQ(files->appDirectory(), "TestGame");
}

TEST_F(FileManagerTest, ASecondManagerIsRefused)
{
    auto files = start();
    EXPECT_EQ(thrownBy([&] { start(); }), "Object already exist.");
    // The failed construction must neither replace nor clear the registered instance.
    EXPECT_EQ(Engine::iFileManager::getInstance(), files.get());
}

TEST_F(FileManagerTest, AUserCopyShadowsTheShippedOneUntilRemoved)
{
    put(data() / "sys/settings.xml", "shipped");
    put(user() / "sys/settings.xml", "mine");
    put(user() / "only-mine.txt", "mine");
    auto files = start();
    EXPECT_EQ(readAll(*files, "sys/settings.xml"), "mine");
    EXPECT_TRUE(files->isUserFile("SYS/Settings.xml"));

    // Removes the file from disk and uncovers the shipped copy in the index at once, without a
    // restart.
    EXPECT_TRUE(files->removeUserFile("sys/settings.xml"));
    EXPECT_FALSE(fs::exists(user() / "sys/settings.xml"));
    EXPECT_EQ(readAll(*files, "sys/settings.xml"), "shipped");
    EXPECT_FALSE(files->isUserFile("sys/settings.xml"));

    EXPECT_TRUE(files->removeUserFile("only-mine.txt"));
    EXPECT_FALSE(files->exists("only-mine.txt"));
    // Nothing is left to remove, which is reported as false and not as an error.
    EXPECT_FALSE(files->removeUserFile("only-mine.txt"));
}

TEST_F(FileManagerTest, CreatedUserFilesAppearWhenClosed)
{
    put(data() / "sys/settings.xml", "shipped");
    auto files = start();
    // The name is brought to lower case with slashes before it is used, so the file appears as
    // sys/settings.xml.
    auto file = files->create("Sys\\Settings.XML", true);
    ASSERT_EQ(file->write("<settings/>", 11), 11);
    // Until close() the new bytes are not visible: the index still gives the shipped file and the
    // target does not exist on disk.
    EXPECT_EQ(readAll(*files, "sys/settings.xml"), "shipped");
    EXPECT_FALSE(fs::exists(user() / "sys/settings.xml"));
    EXPECT_EQ(file->close(), 0);

    EXPECT_EQ(test::readFile(user() / "sys/settings.xml"), "<settings/>");
    EXPECT_TRUE(files->isUserFile("sys/settings.xml"));
    EXPECT_EQ(readAll(*files, "sys/settings.xml"), "<settings/>");
    struct stat info
    {
    };
    ASSERT_EQ(stat((user() / "sys/settings.xml").c_str(), &info), 0);
    // The file is readable and writable for its owner only, and the folder made for it is closed
    // to others too.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((user() / "sys").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(FileManagerTest, CreateWithoutTruncateContinuesAnExistingUserFile)
{
    auto files = start();
    // With false the call continues an existing user file, so it throws when there is none.
    EXPECT_THROW(files->create("log.txt", false), Engine::cString);
    put(user() / "log.txt", "line 1\n");
    // The user's own real name is kept.
    put(user() / "Saves/Slot.DAT", "save");
    // The left side of the comma runs first: the old manager must be gone before the new one can
    // start, and only a new one indexes the two files just put there.
    auto restarted = (files.reset(), start());
    {
        auto file = restarted->create("log.txt", false);
        // Moves past the seven bytes already in the file, so that the second line follows the
        // first. The file is closed when the block ends.
        file->seek(0, iFile::kSeekEnd);
        file->write("line 2\n", 7);
    }
    EXPECT_EQ(test::readFile(user() / "log.txt"), "line 1\nline 2\n");
    {
        // The index leads this to the existing Saves/Slot.DAT. Creating it in lower case would
        // leave two files whose names differ only in case.
        auto file = restarted->create("saves/slot.dat", true);
        file->write("new save", 8);
    }
    EXPECT_EQ(test::readFile(user() / "Saves/Slot.DAT"), "new save");
    EXPECT_FALSE(fs::exists(user() / "saves"));
}

TEST_F(FileManagerTest, AFailedWriteKeepsTheOldUserFile)
{
    put(data() / "save.dat", "shipped");
    put(user() / "save.dat", "previous save");
    auto files = start();
    auto file = files->create("save.dat", true);
    {
        // The limit holds for this block only. By the time close() runs, writing would work again,
        // so close() has to remember the failed write in order to throw and leave the old save in
        // place.
        test::ScopedFileSizeLimit limit(1024);
        EXPECT_EQ(file->write(std::string(5000, 'x').data(), 5000), -1);
    }
    const std::string error = thrownBy([&] { file->close(); });
    EXPECT_NE(error.find("save.dat"), std::string::npos) << error;
    EXPECT_EQ(test::readFile(user() / "save.dat"), "previous save");
    EXPECT_EQ(readAll(*files, "save.dat"), "previous save");
}

TEST_F(FileManagerTest, AFailedFirstWriteLeavesNoUserFileBehind)
{
    put(data() / "fresh.dat", "shipped");
    auto files = start();
    auto file = files->create("fresh.dat", true);
    {
        test::ScopedFileSizeLimit limit(16);
        // The result is ignored on purpose: even then close() has to report the failure.
        file->write(std::string(100, 'x').data(), 100);
    }
    EXPECT_THROW(file->close(), Engine::cString);
    EXPECT_FALSE(files->isUserFile("fresh.dat"));
    EXPECT_EQ(readAll(*files, "fresh.dat"), "shipped");
    std::vector<std::string> names;
    // An empty list also shows that no partly written temporary file stays behind.
    files->listUserFolder("", names);
    EXPECT_TRUE(names.empty()) << ::testing::PrintToString(names);
}

TEST_F(FileManagerTest, UserFileNamesCannotLeaveTheUserFolder)
{
    auto files = start();
    put(m_xdg.path() / "victim.txt", "keep");
    // A parent step, an absolute path, a step out from inside a folder, and an empty name.
    // create() throws for each, while the two calls that act on existing files answer false.
    for (const char* name : {"../victim.txt", "/tmp/evil.txt", "a/../../victim.txt", ""})
    {
        EXPECT_THROW(files->create(name, true), Engine::cString) << name;
        EXPECT_FALSE(files->removeUserFile(name)) << name;
        EXPECT_FALSE(files->quarantineUserFile(name)) << name;
    }
    std::vector<std::string> names;
    files->listUserFolder("..", names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(test::readFile(m_xdg.path() / "victim.txt"), "keep");
}

TEST_F(FileManagerTest, ADamagedUserFileIsSetAsideNotDeleted)
{
    put(data() / "profiles/props.xml", "shipped");
    put(user() / "profiles/props.xml", "damaged 1");
    put(user() / "profiles/list.xml", "damaged list");
    auto files = start();

    // The damaged file is renamed with .corrupt added, so the shipped copy becomes visible again
    // and the bytes can still be examined.
    EXPECT_TRUE(files->quarantineUserFile("Profiles/Props.xml"));
    EXPECT_EQ(test::readFile(user() / "profiles/props.xml.corrupt"), "damaged 1");
    EXPECT_EQ(readAll(*files, "profiles/props.xml"), "shipped");
    EXPECT_TRUE(m_logs.mentions("props.xml.corrupt"));

    // With no shipped copy the name is gone, but the bytes are kept.
    EXPECT_TRUE(files->quarantineUserFile("profiles/list.xml"));
    EXPECT_FALSE(files->exists("profiles/list.xml"));
    EXPECT_EQ(test::readFile(user() / "profiles/list.xml.corrupt"), "damaged list");

    // A later damaged copy does not replace the earlier one.
    {
        // Closing the file at the end of the block puts a new user copy in place, which the next
        // call can set aside. As .corrupt is taken, it gets .corrupt.1.
        auto file = files->create("profiles/props.xml", true);
        file->write("damaged 2", 9);
    }
    EXPECT_TRUE(files->quarantineUserFile("profiles/props.xml"));
    EXPECT_EQ(test::readFile(user() / "profiles/props.xml.corrupt"), "damaged 1");
    EXPECT_EQ(test::readFile(user() / "profiles/props.xml.corrupt.1"), "damaged 2");

    // Only loose user files can be set aside.
    EXPECT_FALSE(files->quarantineUserFile("profiles/props.xml"));
    EXPECT_TRUE(fs::exists(data() / "profiles/props.xml"));
}

TEST_F(FileManagerTest, ListingAUserFolderLeavesPacksAndSubFoldersOut)
{
    put(user() / "profiles/00000001.dat", "a");
    put(user() / "profiles/00000002.dat", "b");
    put(user() / "profiles/extra.PACK", "not read as a pack here");
    put(user() / "profiles/deeper/x.dat", "c");
    auto files = start();
    std::vector<std::string> names;
    // The given text is cut from the front of each result as it stands. With the final slash bare
    // names remain; without it, as below, each begins with the slash.
    files->listUserFolder("profiles/", names);
    EXPECT_EQ(names, (std::vector<std::string>{"00000001.dat", "00000002.dat"}));
    names.clear();
    files->listUserFolder("profiles", names);
    EXPECT_EQ(names, (std::vector<std::string>{"/00000001.dat", "/00000002.dat"}));
}

TEST_F(FileManagerTest, MovingAFileReplacesTheTargetInOneStep)
{
    put(data() / "slot.dat", "shipped");
    put(user() / "incoming.tmp", "new");
    put(user() / "slot.dat", "old");
    auto files = start();
    // Takes full disk paths, not index names. The index follows all the same: the source name
    // disappears and the target gives the new content.
    files->moveFile((user() / "incoming.tmp").string(), (user() / "slot.dat").string());
    EXPECT_EQ(test::readFile(user() / "slot.dat"), "new");
    EXPECT_FALSE(fs::exists(user() / "incoming.tmp"));
    EXPECT_FALSE(files->exists("incoming.tmp"));
    EXPECT_EQ(readAll(*files, "slot.dat"), "new");

    const std::string missing = (user() / "missing").string();
    // The source is missing, so the move must fail before it touches the target, which keeps the
    // content from the first move.
    const std::string error = thrownBy([&] { files->moveFile(missing, (user() / "slot.dat").string()); });
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    EXPECT_EQ(test::readFile(user() / "slot.dat"), "new");
}

// The next request of the target loads the new file; the old object stays with its holder.
TEST_F(FileManagerTest, MovingAFileMakesTheResourceCacheForgetTheTarget)
{
    put(user() / "saves/slot.png", "old");
    put(user() / "saves/slot.tmp", "new");
    auto files = start();
    Engine::cResourceManager resources;
    std::vector<std::string> loaded;
    // The loader notes the content it read, so the list shows both how often the cache loaded and
    // which version it got.
    resources.registerLoader(Engine::ResourceKind::kTexture,
                             [&](const std::string& path) -> std::unique_ptr<Engine::iResource>
                             {
                                 loaded.push_back(readAll(*files, path));
                                 return std::make_unique<test::PlainResource>(Engine::ResourceKind::kTexture);
                             });
    Engine::iResource* old = resources.getResource("saves/slot.png", Engine::ResourceKind::kTexture);
    files->moveFile((user() / "saves/slot.tmp").string(), (user() / "saves/slot.png").string());
    // lookup() only asks what the cache holds and does not load, so null means that the target was
    // forgotten.
    EXPECT_EQ(resources.lookup("saves/slot.png"), nullptr);
    Engine::iResource* fresh = resources.getResource("saves/slot.png", Engine::ResourceKind::kTexture);
    // The old object is still alive, so a new one cannot share its address and the comparison is
    // reliable.
    EXPECT_NE(fresh, old);
    EXPECT_EQ(loaded, (std::vector<std::string>{"old", "new"}));
    // The cache let go of this object during the move, so the test is its holder now and has to
    // delete it.
    delete old;
}

// Across file systems the data are copied into a new version of the target; the source stays.
TEST_F(FileManagerTest, MovingAcrossFileSystemsCopiesIntoANewVersionOfTheTarget)
{
    struct stat shm
    {
    };
    struct stat home
    {
    };
    // A plain rename works only within one file system. The test therefore needs /dev/shm to exist
    // and to be on another device than the data home, and is skipped otherwise.
    if (stat("/dev/shm", &shm) != 0 || stat(m_xdg.path().c_str(), &home) != 0 || shm.st_dev == home.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    // An array and not a pointer to a literal, because mkstemp writes the chosen name over the six
    // X characters.
    char pattern[] = "/dev/shm/farm-move-XXXXXX";
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "from afar", 9), 9);
    close(fd);
    put(user() / "slot.dat", "old");
    auto files = start();
    files->moveFile(pattern, (user() / "slot.dat").string());
    EXPECT_EQ(test::readFile(user() / "slot.dat"), "from afar");
    EXPECT_EQ(readAll(*files, "slot.dat"), "from afar");
    EXPECT_TRUE(fs::exists(pattern));
    // The move left the source in place and it lies outside the fixture's folders, so the test
    // removes it itself.
    fs::remove(pattern);
}

TEST_F(FileManagerTest, AUserFileOutlivingTheManagerIsStillWritten)
{
    auto files = start();
    auto file = files->create("late.txt", true);
    file->write("late", 4);
    // From here on there is no index to update. The open file must hold what it needs to put its
    // data in place by itself.
    files.reset();
    EXPECT_EQ(file->close(), 0);
    EXPECT_EQ(test::readFile(user() / "late.txt"), "late");
}

TEST_F(FileManagerTest, RealFilesOutsideTheIndex)
{
    auto files = start();
    const fs::path path = m_install.path() / "out/deep/file.bin";
    {
        // With true the file is opened for writing and the folders out and deep are created on the
        // way, as neither exists yet.
        auto file = files->openRealFile(path.string(), true);
        EXPECT_EQ(file->write("abc", 3), 3);
    }
    EXPECT_EQ(test::readFile(path), "abc");
    EXPECT_TRUE(files->diskFileExists(path.string()));
    EXPECT_TRUE(files->diskFileExistsW(path.wstring()));
    EXPECT_FALSE(files->diskFileExists((m_install.path() / "nothing").string()));
    EXPECT_THROW(files->openRealFile((m_install.path() / "nothing").string(), false), Engine::cString);
    // The file lies in the install folder but outside Data, and writing it this way does not add
    // it to the index.
    EXPECT_FALSE(files->exists("out/deep/file.bin"));

    std::vector<std::wstring> found;
    // Without recursion the list stays empty, since out holds only the folder deep and folders are
    // not listed. With recursion the one file comes back as a full path.
    files->listFolderW((m_install.path() / "out").wstring(), found, false);
    EXPECT_TRUE(found.empty());
    files->listFolderW((m_install.path() / "out").wstring(), found, true);
    EXPECT_EQ(found, std::vector<std::wstring>{path.wstring()});
}

} // namespace
