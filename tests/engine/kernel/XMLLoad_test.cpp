// Reading XML trees by name through the file manager: both forms, the fallback for damaged user
// files, copies from other files and copy cycles.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/cXML.h"
#include "tests/engine/kernel/XMLTestHelpers.h"
#include "tests/support/FakeFileManager.h"

using Engine::cXML;
using Engine::iXML;
using xmltest::outline;

namespace
{

// Each test gets a new set of fake files. The object is not passed to cXML: its existence is
// enough for reads by name to find it.
class XMLLoad : public ::testing::Test
{
protected:
    // The tree source is a static setting of cXML, and the tests install lambdas that capture
    // their own locals by reference. Left in place, the next test's copies would call into
    // destroyed objects. The destructor also runs when an ASSERT ends a test early.
    ~XMLLoad() override { cXML::setTreeSource(nullptr); }

    // The text of the cString that reading the name throws, or "(no error)".
    static std::string loadError(const std::string& name)
    {
        // Just cString is caught, so an exception of another type escapes and fails the test
        // instead of being taken for an error text.
        try
        {
            cXML tree(name);
        }
        catch (const Engine::cString& error)
        {
            return error.narrow();
        }
        return "(no error)";
    }

    test::FakeFileManager files;
};

TEST_F(XMLLoad, ReadsAFileByNameIgnoringCase)
{
    // The outline leaves out the root's own name, so Menu does not appear in the expected text.
    files.addShipped("ui/menu.xml", "<Menu a=\"1\"><Item/></Menu>");
    cXML tree("UI/Menu.XML");
    EXPECT_EQ(outline(tree), "{a=1}[Item]");
}

TEST_F(XMLLoad, BinaryFormIsToldByTheFirstByteWhateverTheName)
{
    // file() puts '>' before the encoded node. XML text cannot begin with that character, so the
    // first byte is enough to tell the two forms apart.
    const std::string binary = xmltest::BinaryNode().attribute(L"k", L"v").file();
    files.addShipped("data/table.xml", binary).addShipped("data/table.dat", binary);
    EXPECT_EQ(outline(cXML("data/table.xml")), "{k=v}");
    EXPECT_EQ(outline(cXML("data/table.dat")), "{k=v}");
}

TEST_F(XMLLoad, MissingNameThrowsTheFileManagersError)
{
    EXPECT_EQ(loadError("ui/none.xml"), "File \"ui/none.xml\" not found.");
}

TEST(XMLLoadAlone, WithoutAFileManagerReadingByNameFails)
{
    // A plain TEST without the fixture, so no fake manager exists here. Were one still registered,
    // the read would end in its "not found" text instead.
    ASSERT_EQ(Engine::iFileManager::getInstance(), nullptr);
    try
    {
        cXML tree("ui/menu.xml");
        // FAIL records the failure and returns from the test.
        FAIL() << "no error";
    }
    catch (const Engine::cString& error)
    {
        EXPECT_EQ(error.narrow(), "XML file \"ui/menu.xml\" cannot be read: there is no file manager");
    }
}

TEST_F(XMLLoad, MalformedShippedFileThrowsAndStaysInPlace)
{
    files.addShipped("ui/menu.xml", "<Menu>\n<Item></Menu>");
    // The error text is shared and outlives a test. It is emptied first so that the later
    // comparison proves this read filled it.
    Engine::errorText().clear();
    const std::string error = loadError("ui/menu.xml");
    EXPECT_EQ(error, "XML error in \"ui/menu.xml\" at line 2, column 9: mismatched tag");
    EXPECT_EQ(Engine::errorText(), error);
    EXPECT_TRUE(files.hasShipped("ui/menu.xml"));
}

TEST_F(XMLLoad, HealthyUserFileShadowsTheShippedOne)
{
    files.addShipped("sys/settings.xml", "<S from=\"shipped\"/>");
    files.addUser("sys/settings.xml", "<S from=\"user\"/>");
    EXPECT_EQ(cXML("sys/settings.xml").getAttribute(L"from"), L"user");
    EXPECT_TRUE(files.hasUser("sys/settings.xml"));
}

TEST_F(XMLLoad, DamagedUserFileIsSetAsideAndTheShippedOneRead)
{
    files.addShipped("sys/settings.xml", "<S from=\"shipped\"/>");
    // The tag is never closed, so the user file holds no complete element and counts as damaged.
    files.addUser("sys/settings.xml", "<S from=\"user\"");
    cXML tree("sys/settings.xml");
    EXPECT_EQ(outline(tree), "{from=shipped}");
    EXPECT_FALSE(files.hasUser("sys/settings.xml"));
    EXPECT_EQ(files.userContent("sys/settings.xml.corrupt"), "<S from=\"user\""); // kept, not deleted
}

TEST_F(XMLLoad, DamagedUserFileWithoutShippedCopyThrowsSoTheCallerCanFallBack)
{
    // Nine bytes are the '>' (1), the attribute count (4) and the length of the first name (4).
    // The cut falls just before the name's characters, which the length still promises.
    const std::string damaged = xmltest::BinaryNode().attribute(L"a", L"b").file().substr(0, 9);
    files.addUser("profiles/profiles.xml", damaged);
    Engine::errorText().clear();
    const std::string error = loadError("profiles/profiles.xml");
    // rfind with start position 0 can match just at the beginning, so this tests for a prefix. The
    // byte offset after it is left open.
    EXPECT_EQ(error.rfind("Binary XML error in \"profiles/profiles.xml\" at byte ", 0), 0u) << error;
    EXPECT_NE(error.find("renamed aside to \"profiles/profiles.xml.corrupt\""), std::string::npos) << error;
    EXPECT_EQ(Engine::errorText(), error);
    EXPECT_FALSE(files.exists("profiles/profiles.xml"));
    EXPECT_EQ(files.userContent("profiles/profiles.xml.corrupt"), damaged);

    // A later damaged copy goes beside the first, and the error names where it went.
    files.addUser("profiles/profiles.xml", damaged);
    const std::string again = loadError("profiles/profiles.xml");
    EXPECT_NE(again.find("renamed aside to \"profiles/profiles.xml.corrupt.1\""), std::string::npos) << again;
    EXPECT_EQ(files.userContent("profiles/profiles.xml.corrupt.1"), damaged);
}

TEST_F(XMLLoad, DamagedUserAndShippedFilesThrowTheShippedError)
{
    files.addShipped("ui/a.xml", "<A>\n\n</B>");
    files.addUser("ui/a.xml", "<A></B>");
    const std::string error = loadError("ui/a.xml");
    EXPECT_NE(error.find("\"ui/a.xml\" at line 3"), std::string::npos) << error;
    EXPECT_TRUE(files.hasUser("ui/a.xml.corrupt"));
}

TEST_F(XMLLoad, UserFileIsNotSetAsideForAnotherFilesFault)
{
    // The user file is well formed itself; what fails is the file it copies from. Renaming it
    // would lose a good user file.
    files.addUser("ui/a.xml", "<A><B copy=\"ui/gone.xml|X\"/></A>");
    EXPECT_EQ(loadError("ui/a.xml"), "File \"ui/gone.xml\" not found.");
    EXPECT_TRUE(files.hasUser("ui/a.xml"));
}

// ---------------------------------------------------------------------------------------------
// Copies from other files

const char* kCommon = "<Common><Panels><OK w=\"10\"><Label t=\"ok\"/></OK></Panels></Common>";
// Cancel names the same file and path in other case and with backslashes, and has no patches. OK
// patches the copied Label.
const char* kDialog = "<D><OK copy=\"ui/common.xml|Panels/OK\"><Label t=\"yes\"/></OK>"
                      "<Cancel copy=\"UI\\Common.xml|Panels\\OK\"/></D>";
// Children are listed by name, so Cancel precedes OK although it is written second.
const char* kDialogOutline = "[Cancel{w=10}[Label{t=ok}] OK{w=10}[Label{t=yes}]]";

TEST_F(XMLLoad, CopyFromAnotherFileReadsItOnce)
{
    files.addShipped("ui/common.xml", kCommon).addShipped("ui/dialog.xml", kDialog);
    EXPECT_EQ(outline(cXML("ui/dialog.xml")), kDialogOutline);
    // Two elements copy from the file under two spellings, yet it is read once.
    EXPECT_EQ(files.readCount("ui/common.xml"), 1);
}

TEST_F(XMLLoad, CopyFromAnotherFileGoesThroughTheInstalledTreeSource)
{
    files.addShipped("ui/dialog.xml", kDialog);
    // The source lends out a raw pointer, so this tree must outlive the read that uses it.
    auto common = xmltest::parse(kCommon, "ui/common.xml");
    std::vector<std::string> asked;
    cXML::setTreeSource(
        [&](const std::string& name) -> iXML*
        {
            asked.push_back(name);
            return common.get();
        });
    EXPECT_EQ(outline(cXML("ui/dialog.xml")), kDialogOutline);
    EXPECT_EQ(asked, (std::vector<std::string>{"ui/common.xml", "UI/Common.xml"})); // "\\" taken as "/"
    // The file was not added to the fake manager at all: the tree source replaces reading by name
    // here.
    EXPECT_EQ(files.readCount("ui/common.xml"), 0);
    EXPECT_EQ(outline(*common), "[Panels[OK{w=10}[Label{t=ok}]]]"); // the source is not changed
}

TEST_F(XMLLoad, CopyFromAMalformedFileThrowsThatFilesError)
{
    files.addShipped("ui/common.xml", "<Common><Panels></Common>");
    files.addShipped("ui/dialog.xml", kDialog);
    const std::string error = loadError("ui/dialog.xml");
    EXPECT_EQ(error.rfind("XML error in \"ui/common.xml\" at line 1", 0), 0u) << error;
}

// A stand-in for the resource manager's cache: each file's tree is built once by name.
class TreeCache
{
public:
    iXML* get(const std::string& name)
    {
        // The slot is created before the tree is built. Building may call get again for other
        // names, and a std::map reference stays valid through those insertions. Keys are compared
        // exactly, so two spellings of a name get two slots.
        std::unique_ptr<cXML>& tree = m_trees[name];
        // If the constructor throws, the slot stays null and a later call tries again.
        if (!tree)
            tree = std::make_unique<cXML>(name);
        return tree.get();
    }

private:
    std::map<std::string, std::unique_ptr<cXML>> m_trees;
};

TEST_F(XMLLoad, CopyCycleBetweenFilesFailsNamingFileAndElement)
{
    files.addShipped("ui/a.xml", "<A><X copy=\"ui/b.xml|Y\"/></A>");
    files.addShipped("ui/b.xml", "<B>\n  <Y copy=\"UI/A.xml|X\"/></B>");
    const std::string expected =
        "XML error in \"ui/b.xml\" at line 2, column 3: element <Y> copies from "
        "\"UI/A.xml\", which is still being read (copy cycle ui/a.xml -> ui/b.xml -> "
        "ui/a.xml)";
    EXPECT_EQ(loadError("ui/a.xml"), expected);

    // The same when the trees come from a cache that builds them by name, as the resource manager does.
    TreeCache cache;
    cXML::setTreeSource([&](const std::string& name) { return cache.get(name); });
    EXPECT_EQ(loadError("ui/a.xml"), expected);
}

TEST_F(XMLLoad, CopyNamingTheFileBeingReadIsACycle)
{
    // X is already complete when Y is read, but naming the file asks for the whole file again,
    // which counts as a cycle.
    files.addShipped("ui/a.xml", "<A><X v=\"1\"/><Y copy=\"ui/a.xml|X\"/></A>");
    const std::string error = loadError("ui/a.xml");
    EXPECT_NE(error.find("<Y> copies from \"ui/a.xml\", which is still being read (copy cycle ui/a.xml -> "
                         "ui/a.xml)"),
              std::string::npos)
        << error;
}

TEST_F(XMLLoad, ChainsOfCopiedFilesAreCapped)
{
    // Writes f0 to f(n-1), where each X copies the X of the next file and the last holds the real
    // one. With n = 3, f0 copies from f1 and f1 from f2.
    auto chain = [this](int files_in_chain)
    {
        for (int i = 0; i + 1 < files_in_chain; ++i)
            files.addShipped("f" + std::to_string(i) + ".xml",
                             "<R><X copy=\"f" + std::to_string(i + 1) + ".xml|X\"/></R>");
        files.addShipped("f" + std::to_string(files_in_chain - 1) + ".xml", "<R><X end=\"yes\"/></R>");
    };
    chain(static_cast<int>(cXML::kMaxNestedFiles));
    EXPECT_EQ(outline(cXML("f0.xml")), "[X{end=yes}]");

    // This rewrites the files with one more link: f31, the end of the first chain, now copies from
    // f32. It is the 32nd file, and its copy would open a 33rd, so the error names it.
    chain(static_cast<int>(cXML::kMaxNestedFiles) + 1);
    const std::string error = loadError("f0.xml");
    EXPECT_NE(error.find("\"f31.xml\""), std::string::npos) << error;
    EXPECT_NE(error.find("copies of other files nest deeper than 32 files"), std::string::npos) << error;
}

} // namespace
