#include "engine/kernel/ValueParsing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <locale>
#include <string>

namespace
{

// A numeric locale that reads "0,5" as a half and groups thousands with dots, installed as the
// global locale for the length of a test: the parsers must not notice it.
class CommaDecimalPoint : public std::numpunct<wchar_t>
{
protected:
    wchar_t do_decimal_point() const override { return L','; }
    wchar_t do_thousands_sep() const override { return L'.'; }
    std::string do_grouping() const override { return "\3"; }
};

class ValueParsingForeignLocale : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous_ = std::locale::global(std::locale(std::locale::classic(), new CommaDecimalPoint));
    }
    void TearDown() override { std::locale::global(previous_); }

private:
    std::locale previous_;
};

TEST_F(ValueParsingForeignLocale, NumbersReadTheSameAsInTheClassicLocale)
{
    float f = 0.0f;
    EXPECT_FLOAT_EQ(parseFloat(f, L"0.5"), 0.5f);
    double d = 0.0;
    EXPECT_DOUBLE_EQ(parseDouble(d, L"1234.25"), 1234.25);
    int i = 0;
    EXPECT_EQ(parseInt(i, L"1000"), 1000);
    Vector2 v;
    parseVector2(v, L"1.5 2.5");
    EXPECT_EQ(v, Vector2(1.5f, 2.5f));
}

TEST(ValueParsingEmpty, EmptyTextLeavesEveryTargetUnchanged)
{
    float f = 1.5f;
    double d = 2.5;
    int i = -3;
    unsigned int u = 4;
    long l = -5;
    long long ll = -6;
    std::uint16_t u16 = 7;
    unsigned long ul = 8;
    bool bTrue = true;
    bool bFalse = false;
    DXColor c(0.1f, 0.2f, 0.3f, 0.4f);
    Vector2 v2(1.0f, 2.0f);
    Vector3 v3(1.0f, 2.0f, 3.0f);

    EXPECT_EQ(parseFloat(f, L""), 1.5f);
    EXPECT_EQ(parseDouble(d, L""), 2.5);
    EXPECT_EQ(parseInt(i, L""), -3);
    EXPECT_EQ(parseUInt(u, L""), 4u);
    EXPECT_EQ(parseLong(l, L""), -5);
    EXPECT_EQ(parseLongLong(ll, L""), -6);
    EXPECT_EQ(parseUInt16(u16, L""), 7);
    EXPECT_EQ(parseULong(ul, L""), 8ul);
    EXPECT_TRUE(parseBool(bTrue, L""));
    EXPECT_FALSE(parseBool(bFalse, L""));
    EXPECT_EQ(parseDXColor(c, L""), DXColor(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(parseVector2(v2, L""), Vector2(1.0f, 2.0f));
    EXPECT_EQ(parseVector3(v3, L""), Vector3(1.0f, 2.0f, 3.0f));
}

TEST(ValueParsingNumbers, ReturnsTheTargetItself)
{
    int i = 0;
    EXPECT_EQ(&parseInt(i, L"5"), &i);
    DXColor c;
    EXPECT_EQ(&parseDXColor(c, L"ffffff"), &c);
}

TEST(ValueParsingNumbers, Int)
{
    struct Case
    {
        const wchar_t* text;
        int expected;
    };
    const int kStart = 77;
    const Case cases[] = {
        {L"42", 42},
        {L"-7", -7},
        {L"  12", 12},
        {L"12abc", 12},   // reading stops at the first non-digit
        {L"abc", kStart}, // nothing readable
        {L"-", kStart},
        {L"99999999999", kStart}, // does not fit
        {L"2147483647", 2147483647},
    };
    for (const Case& c : cases)
    {
        int value = kStart;
        EXPECT_EQ(parseInt(value, c.text), c.expected) << (&c - cases);
    }
}

TEST(ValueParsingNumbers, FloatAndDouble)
{
    struct Case
    {
        const wchar_t* text;
        double expected;
    };
    const double kStart = 9.0;
    const Case cases[] = {
        {L"0.5", 0.5}, {L"-1.25e2", -125.0}, {L" 3", 3.0}, {L"7.5px", 7.5}, {L"abc", kStart}, {L",5", kStart},
    };
    for (const Case& c : cases)
    {
        float f = static_cast<float>(kStart);
        EXPECT_FLOAT_EQ(parseFloat(f, c.text), static_cast<float>(c.expected));
        double d = kStart;
        EXPECT_DOUBLE_EQ(parseDouble(d, c.text), c.expected);
    }
}

TEST(ValueParsingNumbers, WiderAndNarrowerIntegers)
{
    long l = 0;
    EXPECT_EQ(parseLong(l, L"-123456"), -123456);
    long long ll = 0;
    EXPECT_EQ(parseLongLong(ll, L"-9000000000"), -9000000000LL);
    unsigned int u = 0;
    EXPECT_EQ(parseUInt(u, L"4000000000"), 4000000000u);

    std::uint16_t u16 = 5;
    EXPECT_EQ(parseUInt16(u16, L"65535"), 65535);
    u16 = 5;
    EXPECT_EQ(parseUInt16(u16, L"65536"), 5) << "does not fit";
    EXPECT_EQ(parseUInt16(u16, L"x"), 5);
}

TEST(ValueParsingNumbers, ULongHexOnlyAfterLowerCasePrefix)
{
    struct Case
    {
        const wchar_t* text;
        unsigned long expected;
    };
    const unsigned long kStart = 5;
    const Case cases[] = {
        {L"0x1F", 31},   {L"0x1f", 31},
        {L"0X1F", 0}, // the 0 is read, the rest ignored
        {L"31", 31},     {L"0xffffffff", 0xFFFFFFFFul},
        {L"010", 10}, // no octal
        {L"0x", kStart}, {L"0xg", kStart},
        {L"ff", kStart}, // hexadecimal digits without the prefix are not a number
    };
    for (const Case& c : cases)
    {
        unsigned long value = kStart;
        EXPECT_EQ(parseULong(value, c.text), c.expected);
    }
}

TEST(ValueParsingBool, OnlyZeroAndOneCount)
{
    struct Case
    {
        const wchar_t* text;
        int expected; // 0 false, 1 true, -1 unchanged
    };
    const Case cases[] = {
        {L"0", 0},     {L"1", 1},      {L" 1", 1}, {L"1 ", 1},  {L"00", 0},
        {L"true", -1}, {L"false", -1}, {L"2", -1}, {L"-1", -1}, {L"yes", -1},
    };
    for (const Case& c : cases)
    {
        for (const bool start : {false, true})
        {
            bool value = start;
            parseBool(value, c.text);
            const bool expected = c.expected == -1 ? start : c.expected == 1;
            EXPECT_EQ(value, expected) << "start " << start << ", case " << (&c - cases);
        }
    }
}

TEST(ValueParsingColor, SixAndEightDigitForms)
{
    struct Case
    {
        const wchar_t* text;
        DXColor expected;
    };
    const float kAlpha = 0.25f;
    const Case cases[] = {
        {L"ff0000", DXColor(1.0f, 0.0f, 0.0f, kAlpha)},
        {L"00ff00", DXColor(0.0f, 1.0f, 0.0f, kAlpha)},
        {L"0000ff", DXColor(0.0f, 0.0f, 1.0f, kAlpha)},
        {L"80ff0000", DXColor(1.0f, 0.0f, 0.0f, 128.0f / 255.0f)},
        {L"1ff0000", DXColor(1.0f, 0.0f, 0.0f, 1.0f / 255.0f)}, // seven characters: alpha read
        {L"0xffffffff", DXColor(1.0f, 1.0f, 1.0f, 1.0f)},
        {L"0xff000000", DXColor(0.0f, 0.0f, 0.0f, 1.0f)},
        {L"FF8000", DXColor(1.0f, 128.0f / 255.0f, 0.0f, kAlpha)},
        // The length counts the prefix: "0xff00" has six characters and keeps alpha, "0xff0000"
        // has eight and sets alpha from its (missing, so zero) top byte.
        {L"0xff00", DXColor(0.0f, 1.0f, 0.0f, kAlpha)},
        {L"0xff0000", DXColor(1.0f, 0.0f, 0.0f, 0.0f)},
        {L"abc", DXColor(0.0f, 10.0f / 255.0f, 188.0f / 255.0f, kAlpha)}, // 0x000abc
    };
    for (const Case& c : cases)
    {
        DXColor color(0.5f, 0.5f, 0.5f, kAlpha);
        parseDXColor(color, c.text);
        EXPECT_NEAR(color.r, c.expected.r, 1e-6f) << (&c - cases);
        EXPECT_NEAR(color.g, c.expected.g, 1e-6f) << (&c - cases);
        EXPECT_NEAR(color.b, c.expected.b, 1e-6f) << (&c - cases);
        EXPECT_NEAR(color.a, c.expected.a, 1e-6f) << (&c - cases);
    }
}

TEST(ValueParsingColor, UnreadableTextLeavesColour)
{
    for (const wchar_t* text : {L"zz", L"0x", L"#ff0000", L"-"})
    {
        DXColor color(0.1f, 0.2f, 0.3f, 0.4f);
        parseDXColor(color, text);
        EXPECT_EQ(color, DXColor(0.1f, 0.2f, 0.3f, 0.4f));
    }
}

TEST(ValueParsingColor, ReadsBackTheStoredFormOfOpaqueAndTranslucentColours)
{
    // Stored colours are "0x" and the ARGB value in lower-case hexadecimal.
    for (const std::uint32_t argb : {0xFFFFFFFFu, 0xFF000000u, 0x80FF8000u, 0x10203040u})
    {
        wchar_t text[16];
        std::swprintf(text, 16, L"0x%x", static_cast<unsigned>(argb));
        DXColor color;
        parseDXColor(color, text);
        EXPECT_EQ(color.toARGB(), argb) << std::hex << argb;
    }
}

TEST(ValueParsingVector, Vector2)
{
    struct Case
    {
        const wchar_t* text;
        Vector2 expected;
    };
    const Vector2 kStart(-1.0f, -2.0f);
    const Case cases[] = {
        {L"3;4", Vector2(3.0f, 4.0f)},
        {L"3 4", Vector2(3.0f, 4.0f)},
        {L"3  4", Vector2(3.0f, 4.0f)},
        {L"1.5,-2.5", Vector2(1.5f, -2.5f)},
        {L" 3 4", Vector2(3.0f, 4.0f)},
        {L"3", Vector2(3.0f, -2.0f)},
        {L"3;", Vector2(3.0f, -2.0f)},
        {L"3;;4", Vector2(3.0f, -2.0f)}, // exactly one separator is skipped
        {L"x 4", kStart},                // once a part fails, the rest is not read
        {L"", kStart},
    };
    for (const Case& c : cases)
    {
        Vector2 v = kStart;
        parseVector2(v, c.text);
        EXPECT_EQ(v, c.expected) << (&c - cases);
    }
}

TEST(ValueParsingVector, Vector3)
{
    struct Case
    {
        const wchar_t* text;
        Vector3 expected;
    };
    const Vector3 kStart(-1.0f, -2.0f, -3.0f);
    const Case cases[] = {
        {L"1 2 3", Vector3(1.0f, 2.0f, 3.0f)},
        {L"1;2;3", Vector3(1.0f, 2.0f, 3.0f)},
        {L"0.5,0.25,-8", Vector3(0.5f, 0.25f, -8.0f)},
        {L"1 2", Vector3(1.0f, 2.0f, -3.0f)},
        {L"1", Vector3(1.0f, -2.0f, -3.0f)},
        {L"1 y 3", Vector3(1.0f, -2.0f, -3.0f)},
        {L"", kStart},
    };
    for (const Case& c : cases)
    {
        Vector3 v = kStart;
        parseVector3(v, c.text);
        EXPECT_EQ(v, c.expected) << (&c - cases);
    }
}

TEST(ValueParsingWord, FirstWhiteSpaceDelimitedWord)
{
    struct Case
    {
        const wchar_t* text;
        std::string expected;
    };
    const Case cases[] = {
        {L"hello world", "hello"},
        {L"  \tpadded\n", "padded"},
        {L"one", "one"},
        {L"", ""},
        {L"   ", ""},
        {L"\u041F\u0440\u0438 \u043C\u0438\u0440", "\xD0\x9F\xD1\x80\xD0\xB8"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(parseWord(c.text), c.expected) << (&c - cases);
    }
}

} // namespace
