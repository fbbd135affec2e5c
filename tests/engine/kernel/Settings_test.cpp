// The user's configuration: what the setters store, the file written at destruction (exact bytes,
// escaping, names that cannot be written), failures to write it, the user copy and its fallback to
// the shipped file, and the whole cycle on disk with the shipped data folder.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cFileManager.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cSettings.h"
#include "tests/engine/kernel/ConfigTestHelpers.h"
#include "tests/engine/kernel/XMLTestHelpers.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/TempDir.h"

using Engine::cSettings;
using Engine::iSettings;
namespace fs = std::filesystem;

namespace
{

// The same name serves for the shipped file and the user copy; which of the two is read depends on
// what the file manager holds.
const std::string kName = "sys/settings.xml";
using configtest::kDeclaration;

// The bytes the settings writer makes of a document: byte-order mark, then UTF-16LE.
std::string written(const std::wstring& document)
{
    return xmltest::utf16(document, false, true);
}

// Settings read their file when constructed and write it when destroyed. The tests keep them in a
// local variable, which goes before the fixture's members, so the file manager is still there for
// the final write.
class SettingsTest : public ::testing::Test
{
protected:
    std::unique_ptr<cSettings> load(const std::string& shipped)
    {
        // The file is read during construction, so it has to be in place first. A test that wants
        // a user copy must likewise add it before calling load().
        files.addShipped(kName, shipped);
        return std::make_unique<cSettings>(kName);
    }

    // The settings of the next run on the same files: a fresh cache, so the file is read again and
    // the user copy written by the last run shadows the shipped one.
    std::unique_ptr<cSettings> nextRun()
    {
        // The reset must come first. The right-hand side of the assignment is built before the old
        // object is released, and a second manager throws while one exists. The previous settings
        // must also be gone by now, as only one instance is allowed.
        resources.reset();
        resources = std::make_unique<Engine::cResourceManager>();
        return std::make_unique<cSettings>(kName);
    }

    test::FakeFileManager files;
    std::unique_ptr<Engine::cResourceManager> resources = std::make_unique<Engine::cResourceManager>();
};

// ---------------------------------------------------------------------------------------------
// The text each setter stores

struct SetterCase
{
    // Also becomes part of the test's name, so labels must be unique within their list and consist
    // of letters and digits.
    const char* label;
    std::function<void(iSettings&)> set; // sets ("s", "k")
    std::wstring stored;
};

// GoogleTest finds this overload by argument type and uses it to print the parameter. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const SetterCase& c, std::ostream* out)
{
    *out << c.label;
}

class SettingsSetter : public SettingsTest, public ::testing::WithParamInterface<SetterCase>
{
};

TEST_P(SettingsSetter, StoresTheValueText)
{
    auto settings = load("<main/>");
    GetParam().set(*settings);
    // A start value that no case expects, so a getter that leaves the variable alone cannot pass
    // by accident.
    std::wstring text = L"unset";
    EXPECT_TRUE(settings->getWString(L"s", L"k", text));
    EXPECT_EQ(text, GetParam().stored);
}

// Floats keep six significant digits, so 123.456789 becomes 123.457, and turn to exponents from
// 1e6 up and below 0.0001. Colours are alpha, red, green, blue in hex without leading zeros. In
// the clamped case red 2.0 becomes ff, green -1.0 becomes 00, and blue 0.5 * 255 = 127.5 rounds to
// 128, hex 80, giving 0xffff0080.
INSTANTIATE_TEST_SUITE_P(
    Types, SettingsSetter,
    ::testing::Values(
        SetterCase{"BoolTrue", [](iSettings& s) { s.setBool(L"s", L"k", true); }, L"1"},
        SetterCase{"BoolFalse", [](iSettings& s) { s.setBool(L"s", L"k", false); }, L"0"},
        SetterCase{"FloatHalf", [](iSettings& s) { s.setFloat(L"s", L"k", 0.5f); }, L"0.5"},
        SetterCase{"FloatNegative", [](iSettings& s) { s.setFloat(L"s", L"k", -2.25f); }, L"-2.25"},
        SetterCase{"FloatSixDigits", [](iSettings& s) { s.setFloat(L"s", L"k", 123.456789f); }, L"123.457"},
        SetterCase{"FloatMillionIsExponent", [](iSettings& s) { s.setFloat(L"s", L"k", 1e6f); }, L"1e+06"},
        SetterCase{"FloatTinyIsExponent", [](iSettings& s) { s.setFloat(L"s", L"k", 1e-5f); }, L"1e-05"},
        SetterCase{"FloatSmallIsFixed", [](iSettings& s) { s.setFloat(L"s", L"k", 0.0001f); }, L"0.0001"},
        SetterCase{"ColorOpaqueWhite", [](iSettings& s) { s.setDXColor(L"s", L"k", DXColor(1, 1, 1, 1)); },
                   L"0xffffffff"},
        SetterCase{"ColorOpaqueBlack", [](iSettings& s) { s.setDXColor(L"s", L"k", DXColor(0, 0, 0, 1)); },
                   L"0xff000000"},
        SetterCase{"ColorNoLeadingZeros", [](iSettings& s) { s.setDXColor(L"s", L"k", DXColor(0, 0, 1, 0)); },
                   L"0xff"},
        SetterCase{"ColorRoundedAndClamped",
                   [](iSettings& s) { s.setDXColor(L"s", L"k", DXColor(2.0f, -1.0f, 0.5f, 1.0f)); },
                   L"0xffff0080"},
        SetterCase{"Vector3", [](iSettings& s) { s.setVector3(L"s", L"k", Vector3(1.0f, 2.5f, -3.0f)); },
                   L"1 2.5 -3"},
        SetterCase{"Int", [](iSettings& s) { s.setInt(L"s", L"k", INT_MIN); }, L"-2147483648"},
        SetterCase{"UInt", [](iSettings& s) { s.setUInt(L"s", L"k", 4000000000u); }, L"4000000000"},
        SetterCase{"Long", [](iSettings& s) { s.setLong(L"s", L"k", -9l); }, L"-9"},
        SetterCase{"ULongIsDecimal", [](iSettings& s) { s.setULong(L"s", L"k", 255ul); }, L"255"},
        SetterCase{"NarrowTextFromUtf8",
                   [](iSettings& s)
                   {
                       // The literal is split because "e" is a hex digit: written in one piece, it
                       // would be taken as part of the escape before it.
                       s.setString(L"s", L"k",
                                   "Gr\xC3\xBC\xC3\x9F"
                                   "e");
                   },
                   L"Gr\u00FC\u00DFe"},
        SetterCase{"WideText", [](iSettings& s) { s.setWString(L"s", L"k", L"a \"b\" <c>"); },
                   L"a \"b\" <c>"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SettingsTest, SetterReplacesAShippedValue)
{
    auto settings = load("<main><graphics width=\"800\"/></main>");
    settings->setInt(L"graphics", L"width", 1024);
    int width = 0;
    EXPECT_TRUE(settings->getInt(L"graphics", L"width", width));
    EXPECT_EQ(width, 1024);
}

TEST_F(SettingsTest, AbsentKeyKeepsTheDefaultAndIsThenPresent)
{
    auto settings = load("<main/>");
    unsigned int volume = 55;
    // The first request returns false and leaves 55 in place, but it also registers the key. The
    // second therefore returns true, yet the stored text is empty and cannot be converted, so 55
    // survives again.
    EXPECT_FALSE(settings->getUInt(L"Sound", L"Music", volume));
    EXPECT_TRUE(settings->getUInt(L"Sound", L"Music", volume));
    EXPECT_EQ(volume, 55u);
}

// ---------------------------------------------------------------------------------------------
// The file written at destruction: exact bytes

struct DocumentCase
{
    const char* label;
    std::string shipped;
    // Runs after loading and before the write. It may only read, because asking for an absent key
    // already changes the document.
    std::function<void(iSettings&)> change;
    std::wstring body; // the document after the declaration
};

void PrintTo(const DocumentCase& c, std::ostream* out)
{
    *out << c.label;
}

class SettingsDocument : public SettingsTest, public ::testing::WithParamInterface<DocumentCase>
{
};

TEST_P(SettingsDocument, IsWrittenInTheOneLineLayout)
{
    auto settings = load(GetParam().shipped);
    GetParam().change(*settings);
    // Destroying the settings is what writes the file, so this must happen before the user copy is
    // inspected.
    settings.reset();
    ASSERT_TRUE(files.hasUser(kName));
    EXPECT_EQ(files.userContent(kName), written(kDeclaration + GetParam().body));
}

// Names sort by character code, so "Sound" comes before "graphics". A section without keys shrinks
// to a single tag, while an empty root keeps separate opening and closing tags. Tabs and line ends
// in values are written as numeric references.
INSTANTIATE_TEST_SUITE_P(
    Layout, SettingsDocument,
    ::testing::Values(
        // Upper-case letters sort before lower-case ones; keys in order within a section.
        DocumentCase{"SectionsAndKeysInOrder",
                     "<main><graphics width=\"800\" fullscreen=\"0\"/><Sound Music=\"70\"/></main>",
                     [](iSettings&) {},
                     L"<main><Sound Music=\"70\" /><graphics fullscreen=\"0\" width=\"800\" /></main>"},
        DocumentCase{"EmptyTable", "<main/>", [](iSettings&) {}, L"<main></main>"},
        DocumentCase{"SectionWithoutKeys", "<main><blank/><a k=\"1\"/></main>", [](iSettings&) {},
                     L"<main><a k=\"1\" /><blank /></main>"},
        DocumentCase{"KeyAskedButNeverSetIsWrittenEmpty", "<main/>",
                     [](iSettings& s)
                     {
                         // The caller's default of 32 is not stored. The key is written with an
                         // empty value, so a later run can still apply whatever default its caller
                         // passes.
                         int depth = 32;
                         s.getInt(L"graphics", L"depth", depth);
                     },
                     L"<main><graphics depth=\"\" /></main>"},
        DocumentCase{"SetValuesJoinTheirSections", "<main><graphics width=\"800\"/></main>",
                     [](iSettings& s)
                     {
                         // One call adds a key to a section that came from the file, the other
                         // creates its section. Both end up in sorted position and not in the
                         // order of the calls.
                         s.setBool(L"graphics", L"fullscreen", true);
                         s.setUInt(L"Sound", L"Sound", 80);
                     },
                     L"<main><Sound Sound=\"80\" /><graphics fullscreen=\"1\" width=\"800\" /></main>"},
        DocumentCase{"ValuesAreEscaped", "<main/>",
                     [](iSettings& s) { s.setWString(L"game", L"title", L"a\"b<c&d'e>f\tg\nh\ri"); },
                     L"<main><game title=\"a&quot;b&lt;c&amp;d&apos;e&gt;f&#9;g&#10;h&#13;i\" /></main>"},
        DocumentCase{"NonAsciiIsWrittenAsUtf16", "<main/>",
                     [](iSettings& s) { s.setWString(L"\u00E9t\u00E9", L"smile", L"\U0001F600"); },
                     L"<main><\u00E9t\u00E9 smile=\"\U0001F600\" /></main>"},
        // A name that cannot be written is left out, so the rest of the file stays readable.
        DocumentCase{"UnwritableNamesAreLeftOut", "<main><game ok=\"3\"/></main>",
                     [](iSettings& s)
                     {
                         // The names fail for different reasons: a space, a markup character, no
                         // characters, a leading digit, and an emoji, which is fine in a value but
                         // not in a name. The two bad section names vanish with their keys; the
                         // "game" section only loses its bad keys.
                         s.setInt(L"two words", L"k", 1);
                         s.setInt(L"game", L"a<b", 2);
                         s.setInt(L"game", L"", 4);
                         s.setInt(L"9lives", L"k", 5);
                         s.setInt(L"game", L"smile\U0001F600", 6);
                     },
                     L"<main><game ok=\"3\" /></main>"}),
    [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------
// Reading back what was written

TEST_F(SettingsTest, TextsReadBackUnchanged)
{
    // The text that already looks escaped must gain a second level of escaping, or it would come
    // back as a plain ampersand. Tabs and line ends need numeric references, because an XML parser
    // turns literal ones in attribute values into spaces.
    const std::vector<std::wstring> values = {
        L"plain",
        L"",
        L"quote \" apostrophe ' less < greater > ampersand &",
        L"&amp; already looks escaped &#10;",
        L"tab\tline feed\ncarriage return\r\nend",
        L"  padded  ",
        L"\u00E9t\u00E9 \u263A \U0001F600",
    };
    auto settings = load("<main/>");
    for (std::size_t i = 0; i < values.size(); ++i)
        settings->setWString(L"texts", L"k" + std::to_wstring(i), values[i]);
    // Split for the sake of the escape: "b" is a hex digit, so in one literal it would be read as
    // part of the control character's code.
    settings->setWString(L"texts", L"control",
                         L"a\x01"
                         L"b");
    // Writes the file and frees the place for the next instance. Both are needed before nextRun(),
    // which reads the written copy and constructs new settings.
    settings.reset();

    settings = nextRun();
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        std::wstring text = L"unset";
        EXPECT_TRUE(settings->getWString(L"texts", L"k" + std::to_wstring(i), text)) << i;
        EXPECT_EQ(text, values[i]) << i;
    }
    // XML cannot carry most control characters: they come back as the replacement character.
    std::wstring control;
    EXPECT_TRUE(settings->getWString(L"texts", L"control", control));
    EXPECT_EQ(control, L"a\uFFFDb");
}

TEST_F(SettingsTest, TypedValuesReadBackUnchanged)
{
    auto settings = load("<main/>");
    settings->setBool(L"v", L"bool", true);
    settings->setInt(L"v", L"int", -17);
    // Larger than a signed 32-bit number can hold, so writing or reading it through int would
    // change the value.
    settings->setUInt(L"v", L"uint", 4000000000u);
    settings->setLong(L"v", L"long", -99999l);
    settings->setULong(L"v", L"ulong", 4294967295ul);
    // 0.125 is exact in binary and fits into six digits, so nothing is lost in the text. A float
    // that needs more digits would not come back identical.
    settings->setFloat(L"v", L"float", 0.125f);
    settings->setVector3(L"v", L"vector", Vector3(-1.5f, 0.0f, 1e-5f));
    settings->setDXColor(L"v", L"color", DXColor(1.0f, 0.0f, 0.2f, 0.6f));
    settings->setString(L"v", L"narrow", "caf\xC3\xA9");
    settings.reset();

    settings = nextRun();
    // The variables start with values that differ from the expected ones, so a getter that returns
    // true without storing anything is caught below.
    bool flag = false;
    int number = 0;
    unsigned int unsignedNumber = 0;
    long longNumber = 0;
    unsigned long unsignedLong = 0;
    float real = 0.0f;
    Vector3 vector;
    DXColor color;
    std::string narrow;
    EXPECT_TRUE(settings->getBool(L"v", L"bool", flag));
    EXPECT_TRUE(settings->getInt(L"v", L"int", number));
    EXPECT_TRUE(settings->getUInt(L"v", L"uint", unsignedNumber));
    EXPECT_TRUE(settings->getLong(L"v", L"long", longNumber));
    EXPECT_TRUE(settings->getULong(L"v", L"ulong", unsignedLong));
    EXPECT_TRUE(settings->getFloat(L"v", L"float", real));
    EXPECT_TRUE(settings->getVector3(L"v", L"vector", vector));
    EXPECT_TRUE(settings->getDXColor(L"v", L"color", color));
    EXPECT_TRUE(settings->getString(L"v", L"narrow", narrow));
    EXPECT_TRUE(flag);
    EXPECT_EQ(number, -17);
    EXPECT_EQ(unsignedNumber, 4000000000u);
    EXPECT_EQ(longNumber, -99999l);
    EXPECT_EQ(unsignedLong, 4294967295ul);
    EXPECT_FLOAT_EQ(real, 0.125f);
    EXPECT_EQ(vector, Vector3(-1.5f, 0.0f, 1e-5f));
    // Compared in packed form because the file keeps only 8 bits per channel. 0.2 * 255 = 51 and
    // 0.6 * 255 = 153, so the stored value is 0x99ff0033.
    EXPECT_EQ(color.toARGB(), DXColor(1.0f, 0.0f, 0.2f, 0.6f).toARGB());
    EXPECT_EQ(narrow, "caf\xC3\xA9");
}

// A key asked for but never set comes back present and empty: numbers keep the default.
TEST_F(SettingsTest, EmptyValueOfAnEarlierRunKeepsTheDefault)
{
    auto settings = load("<main/>");
    unsigned int sprites = 1024;
    EXPECT_FALSE(settings->getUInt(L"graphics", L"reserve_sprite_count", sprites));
    settings.reset();

    settings = nextRun();
    // A different default from the first run's 1024. Getting 2048 back shows that the earlier
    // default was not saved and that the empty value leaves the variable alone.
    sprites = 2048;
    std::wstring text = L"unset";
    // True means that the key is present, not that a number was read. Callers must set the
    // variable to a usable default beforehand.
    EXPECT_TRUE(settings->getUInt(L"graphics", L"reserve_sprite_count", sprites));
    EXPECT_EQ(sprites, 2048u);
    EXPECT_TRUE(settings->getWString(L"graphics", L"reserve_sprite_count", text));
    EXPECT_EQ(text, L"");
}

// ---------------------------------------------------------------------------------------------
// Which file is read

TEST_F(SettingsTest, UserCopyWinsOverTheShippedFile)
{
    // The user copy lacks the height that the shipped file has, so the missing key below shows
    // that one file replaces the other as a whole.
    files.addUser(kName, "<main><graphics width=\"1024\"/></main>");
    auto settings = load("<main><graphics width=\"800\" height=\"600\"/></main>");
    int width = 0, height = 0;
    EXPECT_TRUE(settings->getInt(L"graphics", L"width", width));
    EXPECT_FALSE(settings->getInt(L"graphics", L"height", height)) << "the shipped file is not merged in";
    EXPECT_EQ(width, 1024);
}

TEST_F(SettingsTest, DamagedUserCopyIsSetAsideAndTheShippedFileRead)
{
    // Cut off in the middle of an attribute value, as after an interrupted write.
    files.addUser(kName, "<main><graphics width=\"10");
    auto settings = load("<main><graphics width=\"800\"/></main>");
    int width = 0;
    EXPECT_TRUE(settings->getInt(L"graphics", L"width", width));
    EXPECT_EQ(width, 800);
    // The damaged bytes are kept unchanged under another name, so the write at the end of the run
    // does not destroy them.
    EXPECT_EQ(files.userContent(kName + ".corrupt"), "<main><graphics width=\"10");

    // The end of the run puts a readable user copy back under the normal name, now built from the
    // shipped values.
    settings.reset();
    EXPECT_EQ(files.userContent(kName), written(kDeclaration + L"<main><graphics width=\"800\" /></main>"));
}

TEST_F(SettingsTest, MissingFileThrowsAndLeavesNoInstance)
{
    // The braces matter: with parentheses the statement would declare a variable called kName
    // instead of constructing settings from the name.
    EXPECT_ANY_THROW(cSettings{kName});
    // A constructor that throws gets no destructor call, so nothing would later clear the instance
    // pointer or skip the write; both have to be right at this point.
    EXPECT_EQ(iSettings::getInstance(), nullptr);
    EXPECT_FALSE(files.hasUser(kName)) << "nothing is written for settings that never existed";
}

TEST_F(SettingsTest, SecondInstanceIsRefused)
{
    auto settings = load("<main/>");
    EXPECT_ANY_THROW(cSettings{kName});
    // The refused object must neither replace the registered instance nor clear it on its way out.
    EXPECT_EQ(iSettings::getInstance(), settings.get());
}

// ---------------------------------------------------------------------------------------------
// Failures to write

class SettingsWriteFailure : public ::testing::TestWithParam<configtest::WriteFault>
{
protected:
    // Declared before the cache, so it is created first and outlives it. The fault to simulate
    // comes from the test parameter.
    configtest::FailingFileManager files{GetParam()};
    Engine::cResourceManager resources;
};

TEST_P(SettingsWriteFailure, KeepsThePreviousFileAndDoesNotThrow)
{
    // The old file holds width 1024 in the writer's own format, and the test then sets 640. A
    // write that got through would therefore change the bytes compared below.
    const std::string previous = written(kDeclaration + L"<main><graphics width=\"1024\" /></main>");
    files.addShipped(kName, "<main/>");
    files.addUser(kName, previous);
    auto settings = std::make_unique<cSettings>(kName);
    settings->setInt(L"graphics", L"width", 640);

    // The write takes place inside a destructor. Destructors are noexcept by default, so an
    // exception that got out would end the program and not just fail this check.
    EXPECT_NO_THROW(settings.reset());
    // Shows that the simulated fault was really reached, and that the write was not tried a second
    // time.
    EXPECT_EQ(files.creates, 1);
    EXPECT_EQ(files.userContent(kName), previous);
    EXPECT_EQ(iSettings::getInstance(), nullptr);
}

// The faults cover the stages of a write: creating the file, with two kinds of exception, writing
// to it, and closing it. The previous file must survive a failure at any of them.
INSTANTIATE_TEST_SUITE_P(Faults, SettingsWriteFailure,
                         ::testing::Values(configtest::WriteFault::CreateThrowsError,
                                           configtest::WriteFault::CreateThrowsText,
                                           configtest::WriteFault::WriteFails,
                                           configtest::WriteFault::CloseThrows),
                         [](const auto& info) { return configtest::faultName(info.param); });

// ---------------------------------------------------------------------------------------------
// The shipped defaults, and the whole cycle on disk

TEST_F(SettingsTest, ShippedDefaults)
{
    auto settings = load(configtest::shippedFile("sys/settings.xml"));
    // Starts as true because the shipped value is false. The numbers below start at 0 for the same
    // reason.
    bool fullscreen = true;
    int width = 0, height = 0;
    unsigned int sprites = 0, music = 0, sound = 0;
    EXPECT_TRUE(settings->getBool(L"graphics", L"fullscreen", fullscreen));
    EXPECT_TRUE(settings->getInt(L"graphics", L"width", width));
    EXPECT_TRUE(settings->getInt(L"graphics", L"height", height));
    EXPECT_TRUE(settings->getUInt(L"graphics", L"reserve_sprite_count", sprites));
    EXPECT_TRUE(settings->getUInt(L"Sound", L"Music", music));
    EXPECT_TRUE(settings->getUInt(L"Sound", L"Sound", sound));
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_EQ(sprites, 2048u); // room for a frame of 2,000 quads in one buffer fill
    EXPECT_EQ(music, 70u);
    EXPECT_EQ(sound, 80u);
}

// The shipped data folder installed in a temporary program folder, the user folder in a temporary
// XDG tree, and the real file manager: each run builds the managers and the settings afresh.
class SettingsOnDisk : public ::testing::Test
{
protected:
    SettingsOnDisk()
    {
        // Creates only the Data folder; the recursive copy below makes "sys" itself along with its
        // contents. Working on a copy keeps the source data folder out of the test.
        fs::create_directories(m_install.path() / "Data");
        fs::copy(fs::path(FARM_DATA_DIR) / "sys", m_install.path() / "Data" / "sys",
                 fs::copy_options::recursive);
        m_params.data_folder = "Data";
    }

    // One run: reads the settings, lets the caller look and change, writes them at the end.
    void run(const std::function<void(iSettings&)>& body)
    {
        // The order of these locals carries the run: the settings are destroyed first and write
        // their file while the cache and the file manager still exist.
        Engine::cFileManager files(m_params, m_install.path().wstring());
        // Saved in the fixture because the file manager is gone when run() returns, while the
        // tests look at the files afterwards.
        m_user_folder = fs::path(wideToNarrow(files.getUserFolder()));
        Engine::cResourceManager resources;
        cSettings settings(kName);
        body(settings);
    }

    // Meaningful only after the first run(), which fills in the user folder; until then the path
    // is relative to an empty one.
    fs::path userFile() const { return m_user_folder / "sys" / "settings.xml"; }

    test::TempDir m_install;
    test::ScopedXdgHome m_xdg;
    sEngineStartParams m_params;
    fs::path m_user_folder;
};

TEST_F(SettingsOnDisk, ChangesSurviveARestartAndADamagedCopyFallsBackToTheShippedOne)
{
    run([](iSettings& settings) { settings.setUInt(L"Sound", L"Music", 30); });
    ASSERT_TRUE(fs::exists(userFile()));
    // The two bytes are the byte-order mark of little-endian UTF-16, checked on the real file and
    // not in the fake one's memory.
    EXPECT_EQ(test::readFile(userFile()).substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(m_user_folder.parent_path().filename(), "farm-game");

    run(
        [](iSettings& settings)
        {
            unsigned int music = 0;
            EXPECT_TRUE(settings.getUInt(L"Sound", L"Music", music));
            // Set to 30 in the first run. The shipped value is 70, so this one can only have come
            // from the user copy on disk.
            EXPECT_EQ(music, 30u);
        });

    // A valid byte-order mark followed by a single byte, which is half a UTF-16 unit. The file can
    // be opened but not parsed, so the next run has to fall back.
    test::writeFile(userFile(), "\xFF\xFE<");
    run(
        [](iSettings& settings)
        {
            unsigned int music = 0;
            EXPECT_TRUE(settings.getUInt(L"Sound", L"Music", music));
            EXPECT_EQ(music, 70u) << "the shipped default";
        });
    // The file set aside holds exactly the damaged bytes, which shows that it was preserved before
    // the new copy was written.
    EXPECT_EQ(test::readFile(m_user_folder / "sys" / "settings.xml.corrupt"), "\xFF\xFE<");
    EXPECT_TRUE(fs::exists(userFile())) << "rewritten at the end of the run";
}

} // namespace
