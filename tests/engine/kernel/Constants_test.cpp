// The read-only configuration: typed reads by (section, key), how absent keys and unreadable
// values keep the caller's default, how the file's elements become sections, and the shipped file.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cConstants.h"
#include "engine/kernel/cResourceManager.h"
#include "tests/engine/kernel/ConfigTestHelpers.h"
#include "tests/engine/kernel/XMLTestHelpers.h"
#include "tests/support/FakeFileManager.h"

using Engine::cConstants;
using Engine::iConstants;

namespace
{

class ConstantsTest : public ::testing::Test
{
protected:
    // The file is added first because the constructor reads it. The caller owns the result and has
    // to release it before loading again, since a second instance is refused.
    std::unique_ptr<cConstants> load(const std::string& xml)
    {
        files.addShipped("sys/constants.xml", xml);
        return std::make_unique<cConstants>("sys/constants.xml");
    }

    // A file with one section "s" holding one key "k" with the value text.
    std::unique_ptr<cConstants> loadValue(const std::wstring& text)
    {
        // Escaping comes before the conversion to UTF-8, so that characters such as < and & in a
        // value reach the attribute as text and not as markup.
        return load("<main><s k=\"" + wideToUtf8(escapeXml(text)) + "\"/></main>");
    }

    // cConstants is given only a path and still reads what this member holds, so it has to exist
    // before load() is called. Being declared first, it is built before resources and destroyed
    // after it.
    test::FakeFileManager files;
    Engine::cResourceManager resources;
};

// ---------------------------------------------------------------------------------------------
// Absent keys

TEST_F(ConstantsTest, AbsentKeyKeepsTheDefaultAndIsThenPresentButEmpty)
{
    auto constants = load("<main><Time MaxFps=\"200\"/></main>");

    int number = 7;
    EXPECT_FALSE(constants->getInt(L"Time", L"Missing", number));
    EXPECT_EQ(number, 7);
    // The first request entered the key with an empty value: present now, and still unreadable.
    EXPECT_TRUE(constants->getInt(L"Time", L"Missing", number));
    // A true answer says only that the key exists, not that the variable was written. An empty
    // text is no number, so the 7 stays.
    EXPECT_EQ(number, 7);

    // The same in a section the file does not have, for a text: the second request delivers "".
    std::wstring text = L"default";
    EXPECT_FALSE(constants->getWString(L"Nowhere", L"name", text));
    EXPECT_EQ(text, L"default");
    EXPECT_TRUE(constants->getWString(L"Nowhere", L"name", text));
    // An empty text is a valid string, though not a valid number, so here the default is replaced.
    EXPECT_EQ(text, L"");

    // Other keys of the section are untouched.
    float fps = 0.0f;
    EXPECT_TRUE(constants->getFloat(L"Time", L"MaxFps", fps));
    EXPECT_FLOAT_EQ(fps, 200.0f);
}

// ---------------------------------------------------------------------------------------------
// Typed reads of a present key: every getter answers true, whatever the text.

struct ValueCase
{
    // Used as the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* label;
    std::wstring text;
    // Each case reads another type, so the start value, the getter and the expected value are kept
    // inside a function instead of in fields.
    std::function<void(iConstants&)> check;
};

// Without this, googletest would print the bytes of the struct when a case fails.
void PrintTo(const ValueCase& c, std::ostream* out)
{
    *out << c.label;
}

// Joins the fixture's loadValue() with the parameter, so that each case gets its own file and its
// own constants object.
class ConstantsValue : public ConstantsTest, public ::testing::WithParamInterface<ValueCase>
{
};

TEST_P(ConstantsValue, ReadsAsTheTypeSays)
{
    auto constants = loadValue(GetParam().text);
    GetParam().check(*constants);
}

// T is deduced from the getter, start and expected together, so all three must agree exactly: 0u
// for getUInt, 0l for getLong, std::wstring() and not a literal for getWString. A start that
// differs from expected shows that the value was written, and an equal one shows that the default
// was kept.
template <class T>
void expectRead(iConstants& c, bool (iConstants::*getter)(const std::wstring&, const std::wstring&, T&),
                T start, T expected)
{
    T value = start;
    // "s" and "k" are the section and key that loadValue() writes.
    EXPECT_TRUE((c.*getter)(L"s", L"k", value));
    EXPECT_EQ(value, expected);
}

// Channels come from two hex digits each, so 0x80 is 128 / 255, about 0.502. The tolerance of
// 0.001 is smaller than one step of 1 / 255, about 0.0039, so a channel that is off by one still
// fails.
void expectColor(iConstants& c, DXColor start, DXColor expected)
{
    DXColor value = start;
    EXPECT_TRUE(c.getDXColor(L"s", L"k", value));
    EXPECT_NEAR(value.r, expected.r, 1e-3);
    EXPECT_NEAR(value.g, expected.g, 1e-3);
    EXPECT_NEAR(value.b, expected.b, 1e-3);
    EXPECT_NEAR(value.a, expected.a, 1e-3);
}

// For booleans only 0 and 1 count, so "true" and "2" leave the start value alone. Numbers are read
// up to the first character that does not fit: "12abc" gives 12, and "0X1F" gives 0 because only a
// small x marks hex, while "0x1F" gives 16 + 15 = 31. A vector text of "4" sets x and leaves y and
// z. Eight color digits are alpha, red, green and blue; six leave alpha as it was.
INSTANTIATE_TEST_SUITE_P(
    Types, ConstantsValue,
    ::testing::Values(
        ValueCase{"BoolOne", L"1", [](iConstants& c) { expectRead(c, &iConstants::getBool, false, true); }},
        ValueCase{"BoolZero", L"0", [](iConstants& c) { expectRead(c, &iConstants::getBool, true, false); }},
        ValueCase{"BoolWordKeepsDefault", L"true",
                  [](iConstants& c) { expectRead(c, &iConstants::getBool, false, false); }},
        ValueCase{"BoolLeadingBlank", L" 1",
                  [](iConstants& c) { expectRead(c, &iConstants::getBool, false, true); }},
        ValueCase{"BoolOtherNumberKeepsDefault", L"2",
                  [](iConstants& c) { expectRead(c, &iConstants::getBool, true, true); }},
        ValueCase{"IntNegative", L"-40", [](iConstants& c) { expectRead(c, &iConstants::getInt, 0, -40); }},
        ValueCase{"IntValidPrefix", L"12abc",
                  [](iConstants& c) { expectRead(c, &iConstants::getInt, 0, 12); }},
        ValueCase{"IntUnreadableKeepsDefault", L"abc",
                  [](iConstants& c) { expectRead(c, &iConstants::getInt, 5, 5); }},
        ValueCase{"IntEmptyKeepsDefault", L"",
                  [](iConstants& c) { expectRead(c, &iConstants::getInt, 5, 5); }},
        ValueCase{"UInt", L"42", [](iConstants& c) { expectRead(c, &iConstants::getUInt, 0u, 42u); }},
        ValueCase{"Long", L"-123456",
                  [](iConstants& c) { expectRead(c, &iConstants::getLong, 0l, -123456l); }},
        ValueCase{"ULongDecimal", L"31",
                  [](iConstants& c) { expectRead(c, &iConstants::getULong, 0ul, 31ul); }},
        ValueCase{"ULongHex", L"0x1F",
                  [](iConstants& c) { expectRead(c, &iConstants::getULong, 0ul, 31ul); }},
        ValueCase{"ULongUpperCaseXIsNoPrefix", L"0X1F",
                  [](iConstants& c) { expectRead(c, &iConstants::getULong, 9ul, 0ul); }},
        ValueCase{"Float", L"0.25", [](iConstants& c) { expectRead(c, &iConstants::getFloat, 0.0f, 0.25f); }},
        ValueCase{"FloatEmptyKeepsDefault", L"",
                  [](iConstants& c) { expectRead(c, &iConstants::getFloat, 1.5f, 1.5f); }},
        ValueCase{"Vector3", L"1 2.5 -3",
                  [](iConstants& c)
                  { expectRead(c, &iConstants::getVector3, Vector3(), Vector3(1.0f, 2.5f, -3.0f)); }},
        ValueCase{"Vector3PartKeepsTheRest", L"4",
                  [](iConstants& c)
                  { expectRead(c, &iConstants::getVector3, Vector3(7, 8, 9), Vector3(4.0f, 8.0f, 9.0f)); }},
        ValueCase{"ColorArgb", L"0x80ff0000",
                  [](iConstants& c) { expectColor(c, DXColor(0, 1, 1, 1), DXColor(1, 0, 0, 128.0f / 255)); }},
        ValueCase{"ColorRgbKeepsAlpha", L"00ff00",
                  [](iConstants& c) { expectColor(c, DXColor(1, 0, 1, 0.25f), DXColor(0, 1, 0, 0.25f)); }},
        ValueCase{"ColorUnreadableKeepsDefault", L"zz",
                  [](iConstants& c)
                  { expectColor(c, DXColor(0.5f, 0.5f, 0.5f, 1), DXColor(0.5f, 0.5f, 0.5f, 1)); }},
        ValueCase{"WideText", L"Gr\u00FC\u00DFe \u263A <&>",
                  [](iConstants& c) {
                      // The characters <&> have to survive both the escaping in loadValue() and
                      // the parser, along with letters outside ASCII.
                      expectRead(c, &iConstants::getWString, std::wstring(),
                                 std::wstring(L"Gr\u00FC\u00DFe \u263A <&>"));
                  }},
        ValueCase{"WideTextEmptyReplacesDefault", L"",
                  [](iConstants& c)
                  { expectRead(c, &iConstants::getWString, std::wstring(L"default"), std::wstring()); }},
        ValueCase{"NarrowTextIsUtf8", L"Gr\u00FC\u00DFe",
                  [](iConstants& c)
                  {
                      // The two letters outside ASCII become two bytes each, C3 BC and C3 9F. The
                      // literal is split before the "e" because a hex escape takes in every hex
                      // digit that follows it, so \x9Fe would be read as one number.
                      expectRead(c, &iConstants::getString, std::string(),
                                 std::string("Gr\xC3\xBC\xC3\x9F"
                                             "e"));
                  }}),
    [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------
// File layout

TEST_F(ConstantsTest, ElementsOfOneNameAddToOneSectionAndTheLaterValueWins)
{
    // The second <a> sets x to 9 but does not mention y. That y is still 2 shows that the element
    // is merged into the section and does not replace it.
    auto constants = load("<main><a x=\"1\" y=\"2\"/><b z=\"3\"/><a x=\"9\"/></main>");
    int x = 0, y = 0, z = 0;
    EXPECT_TRUE(constants->getInt(L"a", L"x", x));
    EXPECT_TRUE(constants->getInt(L"a", L"y", y));
    EXPECT_TRUE(constants->getInt(L"b", L"z", z));
    EXPECT_EQ(x, 9);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(z, 3);
}

TEST_F(ConstantsTest, NamesAreCaseSensitive)
{
    // Time and time are two sections here, so each has to give its own number. For the key,
    // "maxfps" counts as absent and leaves the -1 in place.
    auto constants = load("<main><Time MaxFps=\"200\"/><time MaxFps=\"30\"/></main>");
    float upper = 0.0f, lower = 0.0f, otherKey = -1.0f;
    EXPECT_TRUE(constants->getFloat(L"Time", L"MaxFps", upper));
    EXPECT_TRUE(constants->getFloat(L"time", L"MaxFps", lower));
    EXPECT_FALSE(constants->getFloat(L"Time", L"maxfps", otherKey));
    EXPECT_FLOAT_EQ(upper, 200.0f);
    EXPECT_FLOAT_EQ(lower, 30.0f);
    EXPECT_FLOAT_EQ(otherKey, -1.0f);
}

TEST_F(ConstantsTest, OnlyAttributesOfTheRootsChildrenAreKeys)
{
    auto constants =
        load("<main v=\"1\"><game a=\"1\">words<inner b=\"2\"><deep c=\"3\"/></inner></game></main>");
    int value = -1;
    EXPECT_TRUE(constants->getInt(L"game", L"a", value));
    EXPECT_EQ(value, 1);
    // One variable serves the four requests below, and the last check shows that none of them
    // wrote to it. Each key is asked for only once, because a request enters an absent key and a
    // second one would answer true.
    value = -1;
    EXPECT_FALSE(constants->getInt(L"main", L"v", value));
    EXPECT_FALSE(constants->getInt(L"inner", L"b", value));
    EXPECT_FALSE(constants->getInt(L"game", L"inner", value));
    EXPECT_FALSE(constants->getInt(L"deep", L"c", value));
    EXPECT_EQ(value, -1);
}

TEST_F(ConstantsTest, ReadsUtf16FilesAsTheSettingsWriterMakesThem)
{
    // These letters lie above U+0400, so both bytes of each UTF-16 unit matter. Swapped bytes or a
    // lost high byte would show in the title.
    auto constants = load(xmltest::utf16(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><main><game "
                                         L"window_title=\"\u0424\u0435\u0440\u043C\u0430\" /></main>",
                                         false, true));
    std::wstring title;
    EXPECT_TRUE(constants->getWString(L"game", L"window_title", title));
    EXPECT_EQ(title, L"\u0424\u0435\u0440\u043C\u0430");
}

// ---------------------------------------------------------------------------------------------
// Construction failures

TEST_F(ConstantsTest, MissingFileThrowsAndLeavesNoInstance)
{
    // Nothing was added to files, so the constructor fails to find the file and has to give up the
    // instance slot before the exception leaves it.
    EXPECT_ANY_THROW(cConstants("sys/constants.xml"));
    EXPECT_EQ(iConstants::getInstance(), nullptr);
    // The slot is free again.
    auto constants = load("<main/>");
    EXPECT_EQ(iConstants::getInstance(), constants.get());
}

TEST_F(ConstantsTest, DamagedFileThrows)
{
    // The file exists but ends in the middle of a tag. The slot has to be released after a parse
    // error too, not only when the file is missing.
    files.addShipped("sys/constants.xml", "<main><game");
    EXPECT_ANY_THROW(cConstants("sys/constants.xml"));
    EXPECT_EQ(iConstants::getInstance(), nullptr);
}

TEST_F(ConstantsTest, SecondInstanceIsRefused)
{
    auto constants = load("<main/>");
    try
    {
        cConstants second("sys/constants.xml");
        FAIL() << "a second instance was built";
    }
    catch (const char* error)
    {
        // The refusal is thrown as a plain C string and not as an Engine::cString, so the handler
        // has to catch const char*.
        EXPECT_STREQ(error, "Object already exist.");
    }
    // The refused constructor must not clear the registration of the first object, which is still
    // in use.
    EXPECT_EQ(iConstants::getInstance(), constants.get());
}

// ---------------------------------------------------------------------------------------------
// The shipped file

TEST_F(ConstantsTest, ShippedFileHoldsWhatTheEngineReads)
{
    // The real file's text is handed to the in-memory file manager, so it takes the same way
    // through the constructor as the small samples above.
    auto constants = load(configtest::shippedFile("sys/constants.xml"));

    std::wstring directory, title;
    ASSERT_TRUE(constants->getWString(L"game", L"app_directory", directory));
    EXPECT_FALSE(directory.empty());
    EXPECT_EQ(directory.find_first_of(L"/\\"), std::wstring::npos) << "one plain folder name";
    EXPECT_NE(directory, L"..");
    EXPECT_TRUE(constants->getWString(L"game", L"window_title", title));
    EXPECT_FALSE(title.empty());

    std::string profiles;
    EXPECT_TRUE(constants->getString(L"game", L"profiles", profiles));
    EXPECT_FALSE(profiles.empty());
    // Starting from -1 makes an unreadable version fail the checks below: the getter would still
    // answer true, but the -1 would stay.
    int high = -1, low = -1;
    EXPECT_TRUE(constants->getInt(L"game", L"version_hi", high));
    EXPECT_TRUE(constants->getInt(L"game", L"version_lo", low));
    EXPECT_GE(high, 0);
    EXPECT_GE(low, 0);

    // Booleans: present and with the documented meaning of the shipped game.
    struct Flag
    {
        const wchar_t* section;
        const wchar_t* key;
        bool expected;
    };
    for (const Flag& flag :
         {Flag{L"game", L"DumpStrings", false}, Flag{L"Tutorial", L"enable", true},
          Flag{L"graphics", L"ShowSysCursor", true}, Flag{L"graphics", L"only_windowed", false},
          Flag{L"graphics", L"only_fullscreen", false}, Flag{L"graphics", L"force_windowed", false},
          Flag{L"graphics", L"show_triangles", false}, Flag{L"graphics", L"show_fps", false},
          Flag{L"graphics", L"show_cursor_pos", false}, Flag{L"graphics", L"show_texture_memory", false}})
    {
        // Starts as the opposite of what is expected. Since getBool() answers true even for a text
        // it cannot read, only a value that was really written passes.
        bool value = !flag.expected;
        EXPECT_TRUE(constants->getBool(flag.section, flag.key, value)) << flag.key;
        EXPECT_EQ(value, flag.expected) << flag.key;
    }

    float minFps = 0.0f, maxFps = 0.0f;
    EXPECT_TRUE(constants->getFloat(L"Time", L"MinFps", minFps));
    EXPECT_TRUE(constants->getFloat(L"Time", L"MaxFps", maxFps));
    // The limits are compared with fixed numbers, so a change to them in the shipped file has to
    // be made here as well.
    EXPECT_FLOAT_EQ(minFps, 15.0f);
    EXPECT_FLOAT_EQ(maxFps, 60.0f);

    // Starts with alpha 0 while 1 is expected, so the file has to give alpha itself. A color of
    // six digits would leave the 0 and fail.
    DXColor back(0.5f, 0.5f, 0.5f, 0.0f), font;
    EXPECT_TRUE(constants->getDXColor(L"graphics", L"back_color", back));
    EXPECT_EQ(back, DXColor(0, 0, 0, 1));
    EXPECT_TRUE(constants->getDXColor(L"graphics", L"sys_font_color", font));
    EXPECT_EQ(font, DXColor(1, 1, 1, 1));

    // Both start at 0, so the expected 1 can come only from the file.
    int tables = 0, lights = 0;
    EXPECT_TRUE(constants->getInt(L"lightConfig", L"count", tables));
    EXPECT_TRUE(constants->getInt(L"lights0", L"count", lights));
    EXPECT_EQ(tables, 1);
    EXPECT_EQ(lights, 1);
}

} // namespace
