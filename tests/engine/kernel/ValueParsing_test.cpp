/*
 * Checks that the text parsers change their target only as far as the text can be read, whatever
 * the global locale is. The usual pattern is a table of texts: a target gets a known start value,
 * a parser takes it by reference, and the result is compared with the value read or with the
 * start. The numeric, colour and vector parsers hand the target back, so one expectation can cover
 * both result and target. Later tests probe range limits and malformed numbers, then compare
 * generated texts with stream extraction. The global locale is the one state that outlives a test,
 * so its fixture must restore it.
 */
#include "engine/kernel/ValueParsing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <locale>
#include <random>
#include <sstream>
#include <string>

namespace
{

// A numeric locale that reads "0,5" as a half and groups thousands with dots, installed as the
// global locale for the length of a test: the parsers must not notice it.
class CommaDecimalPoint : public std::numpunct<wchar_t>
{
protected:
    wchar_t do_decimal_point() const override { return L','; }
    // With the dot as a grouping mark, a parser that followed this locale would not take the point
    // in "1234.25" as the decimal point.
    wchar_t do_thousands_sep() const override { return L'.'; }
    // The string holds a byte of value 3, not the character 3. It means groups of three digits.
    std::string do_grouping() const override { return "\3"; }
};

class ValueParsingForeignLocale : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The new locale owns the facet and deletes it with its last copy, so there is no delete
        // here. The call returns the locale that was global before, which TearDown needs.
        previous_ = std::locale::global(std::locale(std::locale::classic(), new CommaDecimalPoint));
    }
    // Without this, later tests in the same process would run with the comma locale.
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

// The start values differ from zero and from each other, so a parser that cleared its target or
// stored a default would be noticed.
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
    // Both states are needed: with one alone, a parser that stored a fixed value for empty text
    // could pass.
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
    // Comparing addresses proves that the reference returned is the argument. Comparing values
    // would also accept a reference to some other int holding 5.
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
    // Differs from the numbers expected below, so a kept target cannot be mistaken for a read one.
    const int kStart = 77;
    // A stream extraction stores the limit of the type on overflow. Here 99999999999 must keep the
    // start value, while 2147483647, the largest 32-bit int, must still be read.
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
        // The pointer difference is the index of the case, printed when the check fails.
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
    // "-1.25e2" is -1.25 times 100, so -125. "7.5px" stops at the p, but ",5" has nothing readable
    // before the comma and keeps the start value.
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
    // -9000000000 lies outside 32 bits, so a parser that went through int would fail here.
    EXPECT_EQ(parseLongLong(ll, L"-9000000000"), -9000000000LL);
    unsigned int u = 0;
    // Above the largest int, 2147483647, but below the unsigned limit of 4294967295.
    EXPECT_EQ(parseUInt(u, L"4000000000"), 4000000000u);

    std::uint16_t u16 = 5;
    EXPECT_EQ(parseUInt16(u16, L"65535"), 65535);
    // Set back to 5, otherwise the value kept by the next check would be the 65535 just read.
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
    // "0x1F" is 1 * 16 + 15 = 31. With a capital X the text is read as decimal and stops after the
    // 0, so the result is 0 and not the start value.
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
        // Running from both states tells "unchanged" apart from a parser that stores false, or
        // true, for text it does not know.
        for (const bool start : {false, true})
        {
            bool value = start;
            parseBool(value, c.text);
            // For "2" the table holds -1, so the value expected is whichever start this pass uses.
            // For "00" it is false from either start.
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
    // A quarter is 63.75 / 255, which no alpha byte can produce, so a kept alpha cannot be
    // confused with one that was read.
    const float kAlpha = 0.25f;
    // The digits form one ARGB number and the text length decides whether its top byte becomes
    // alpha. "80ff0000" gives alpha 0x80, or 128 / 255. "abc" is too short for that and leaves
    // 0x0a = 10 in green and 0xbc = 188 in blue.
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
        // 0.5 is 127.5 / 255, so a colour channel that was left alone cannot match an expected
        // value.
        DXColor color(0.5f, 0.5f, 0.5f, kAlpha);
        parseDXColor(color, c.text);
        // Channels are byte values divided by 255, so a small tolerance covers the rounding of the
        // division.
        EXPECT_NEAR(color.r, c.expected.r, 1e-6f) << (&c - cases);
        EXPECT_NEAR(color.g, c.expected.g, 1e-6f) << (&c - cases);
        EXPECT_NEAR(color.b, c.expected.b, 1e-6f) << (&c - cases);
        EXPECT_NEAR(color.a, c.expected.a, 1e-6f) << (&c - cases);
    }
}

TEST(ValueParsingColor, UnreadableTextLeavesColour)
{
    // "0x" has no digit after its prefix, and the # stops the reading before the valid digits
    // behind it.
    for (const wchar_t* text : {L"zz", L"0x", L"#ff0000", L"-"})
    {
        DXColor color(0.1f, 0.2f, 0.3f, 0.4f);
        parseDXColor(color, text);
        // Exact comparison is right here: nothing is converted, so the four floats must come back
        // as they were.
        EXPECT_EQ(color, DXColor(0.1f, 0.2f, 0.3f, 0.4f));
    }
}

TEST(ValueParsingColor, ReadsBackTheStoredFormOfOpaqueAndTranslucentColours)
{
    // Stored colours are "0x" and the ARGB value in lower-case hexadecimal.
    for (const std::uint32_t argb : {0xFFFFFFFFu, 0xFF000000u, 0x80FF8000u, 0x10203040u})
    {
        wchar_t text[16];
        // %x does not pad with zeros. The four values have a non-zero top digit, so the text is
        // ten characters long and its alpha is read. A value such as 0x00FF8000 would print as
        // "0xff8000".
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
    // Negative and different in each component, so a part that was skipped shows up as its own
    // start value.
    const Vector2 kStart(-1.0f, -2.0f);
    // In "3  4" the first blank is the separator and the second is leading white space of the next
    // number. In "3;;4" the second semicolon is no number, so y stays -2.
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
    // In "1 y 3" the second part fails and z keeps -3, although the 3 behind it could be read.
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
    // The word comes back as UTF-8: U+041F becomes the two bytes D0 9F, so three Cyrillic letters
    // give six bytes. Text made of blanks alone gives an empty word.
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

namespace
{

// Bad input for the number parsers: each text leaves every target as it was (kKept), or reads as the
// value given.
constexpr double kKept = 77.0;

TEST(ValueParsingBadInput, RealNumbers)
{
    struct Case
    {
        const wchar_t* text;
        // Float and double have columns of their own because their ranges differ: the same text
        // can fit one and not the other.
        double asFloat;
        double asDouble;
    };
    // The largest float is about 3.4e38 and the largest double about 1.8e308, so 1e39 fits the
    // double alone and 1e309 neither. The two ends of the range differ: a number too large keeps
    // the target, one too small is stored as 0.
    const Case cases[] = {
        {L"nan", kKept, kKept},
        {L"NaN", kKept, kKept},
        {L"inf", kKept, kKept},
        {L"-inf", kKept, kKept},
        {L"infinity", kKept, kKept},
        {L"1e", kKept, kKept}, // an exponent without digits spoils the number
        {L"1e+", kKept, kKept},
        {L"2E-x", kKept, kKept},
        {L".", kKept, kKept},
        {L"-", kKept, kKept},
        {L"+", kKept, kKept},
        {L"- 5", kKept, kKept},
        {L"+-5", kKept, kKept},
        {L"e5", kKept, kKept},
        {L"1e39", kKept, 1e39},      // too large for a float
        {L"-1e39", kKept, -1e39},
        {L"1e309", kKept, kKept},    // too large for both
        {L"1e-50", 0.0, 1e-50},      // too small for a float reads as 0
        {L"1e-400", 0.0, 0.0},
        {L"0x1p3", 0.0, 0.0},        // no hexadecimal reals: the 0 is read
        {L"5.", 5.0, 5.0},
        {L".5", 0.5, 0.5},
        {L"+.5", 0.5, 0.5},
        {L"007.25", 7.25, 7.25},
        {L"1.5.3", 1.5, 1.5},        // trailing junk is ignored
        {L"1e5e3", 1e5, 1e5},
        {L"2.5E+2 units", 250.0, 250.0},
        {L"\t\n\v\f\r 4", 4.0, 4.0},
        {L"\u00a04", kKept, kKept},  // a no-break space is no blank
        {L"1\u0663", 1.0, 1.0},      // only ASCII digits count
        {L"1,5", 1.0, 1.0},          // the point is the only decimal separator
    };
    for (const Case& c : cases)
    {
        float f = static_cast<float>(kKept);
        EXPECT_FLOAT_EQ(parseFloat(f, c.text), static_cast<float>(c.asFloat)) << (&c - cases);
        double d = kKept;
        EXPECT_DOUBLE_EQ(parseDouble(d, c.text), c.asDouble) << (&c - cases);
    }
}

TEST(ValueParsingBadInput, Integers)
{
    struct Case
    {
        const wchar_t* text;
        long long asInt; // kKept: unchanged
        long long asLongLong;
        unsigned long long asUInt;
        unsigned long long asUInt16;
    };
    const long long k = static_cast<long long>(kKept);
    // For unsigned types the digits must fit before the minus is applied. "-2147483649" as
    // unsigned int is 4294967296 - 2147483649 = 2147483647. "-65536" fails for 16 bits because
    // 65536 is over 65535, while "-1" wraps to 65535.
    const Case cases[] = {
        {L"2147483648", k, 2147483648LL, 2147483648ULL, k},
        {L"-2147483648", -2147483648LL, -2147483648LL, 2147483648ULL, k},
        {L"-2147483649", k, -2147483649LL, 2147483647ULL, k},
        {L"4294967296", k, 4294967296LL, k, k},
        {L"9223372036854775808", k, k, k, k},
        {L"-9223372036854775808", k, -9223372036854775807LL - 1, k, k},
        {L"-1", -1, -1, 4294967295ULL, 65535}, // a minus wraps unsigned types round
        {L"-65536", -65536, -65536, 4294901760ULL, k},
        {L"nan", k, k, k, k},
        {L"1e3", 1, 1, 1, 1},
        {L"12.9", 12, 12, 12, 12},
        {L"0x10", 0, 0, 0, 0},  // decimal only: the 0 is read
        {L"000", 0, 0, 0, 0},
        {L"+7", 7, 7, 7, 7},
        {L"++7", k, k, k, k},
        {L"- 7", k, k, k, k},
        {L"\u00a07", k, k, k, k},
        {L"7\u0663", 7, 7, 7, 7},
    };
    for (const Case& c : cases)
    {
        int i = static_cast<int>(k);
        EXPECT_EQ(parseInt(i, c.text), c.asInt) << (&c - cases);
        long l = k;
        // Shares the long long column, which holds where long is 64 bits wide.
        EXPECT_EQ(parseLong(l, c.text), c.asLongLong) << (&c - cases);
        long long ll = k;
        EXPECT_EQ(parseLongLong(ll, c.text), c.asLongLong) << (&c - cases);
        unsigned int u = static_cast<unsigned int>(k);
        EXPECT_EQ(parseUInt(u, c.text), c.asUInt) << (&c - cases);
        std::uint16_t u16 = static_cast<std::uint16_t>(k);
        EXPECT_EQ(parseUInt16(u16, c.text), c.asUInt16) << (&c - cases);
    }
}

TEST(ValueParsingBadInput, Hexadecimal)
{
    struct Case
    {
        const wchar_t* text;
        // Whether the read succeeds. When it does not, the value column is ignored and the target
        // must still be 77.
        bool read;
        unsigned long value;
    };
    // Unlike parseULong, readHexadecimal needs no prefix and takes 0x in either case. Sixteen f
    // digits fill 64 bits, so a seventeenth digit in front no longer fits. "fg" stops at the g and
    // gives 15.
    const Case cases[] = {
        {L"ff", true, 0xFF},
        {L"0xff", true, 0xFF},
        {L"0XFF", true, 0xFF},
        {L" \t0x1A", true, 0x1A},
        {L"0x", false, 0},
        {L"0x0x5", true, 0}, // one prefix only
        {L"00x5", true, 0},
        {L"ffffffffffffffff", true, 0xFFFFFFFFFFFFFFFFul},
        {L"1ffffffffffffffff", false, 0}, // does not fit
        {L"-1", true, 0xFFFFFFFFFFFFFFFFul},
        {L"fg", true, 0xF},
        {L"g", false, 0},
        {L"", false, 0},
    };
    for (const Case& c : cases)
    {
        unsigned long value = 77;
        EXPECT_EQ(readHexadecimal(c.text, value), c.read) << (&c - cases);
        EXPECT_EQ(value, c.read ? c.value : 77ul) << (&c - cases);
    }

    unsigned long ul = 77;
    EXPECT_EQ(parseULong(ul, L"0x1ffffffffffffffff"), 77ul) << "does not fit";
    // parseULong differs from readHexadecimal here: the latter reads 0 from "0x0x5", while this
    // text gives 0x1F, or 31.
    EXPECT_EQ(parseULong(ul, L"0x0x1f"), 0x1Ful) << "the stream takes a second prefix after the first";
    DXColor color(0.1f, 0.2f, 0.3f, 0.4f);
    // The text is long enough to set alpha, yet a number that does not fit must leave all four
    // channels alone.
    EXPECT_EQ(parseDXColor(color, L"0x1ffffffffffffffff"), DXColor(0.1f, 0.2f, 0.3f, 0.4f));
}

TEST(ValueParsingBadInput, VectorsStopAtTheFirstBadPart)
{
    Vector2 v(-1.0f, -2.0f);
    EXPECT_EQ(parseVector2(v, L"nan 4"), Vector2(-1.0f, -2.0f));
    EXPECT_EQ(parseVector2(v, L"3 inf"), Vector2(3.0f, -2.0f));
    // The line above has stored 3 in x, so the start value is restored before the next failure is
    // checked.
    v = Vector2(-1.0f, -2.0f);
    EXPECT_EQ(parseVector2(v, L"1e 4"), Vector2(-1.0f, -2.0f));
    // The first number ends at its second point, which is skipped as the separator. y then reads
    // the 3, and the 4 is not reached.
    EXPECT_EQ(parseVector2(v, L"1.5.3 4"), Vector2(1.5f, 3.0f)) << "the second point is the separator";
    v = Vector2(-1.0f, -2.0f);
    // 5e39 is too large for a float. That counts as a failed part, so the 4 is not read either.
    EXPECT_EQ(parseVector2(v, L"5e39 4"), Vector2(-1.0f, -2.0f));
    Vector3 w(-1.0f, -2.0f, -3.0f);
    EXPECT_EQ(parseVector3(w, L"1 2 1e99"), Vector3(1.0f, 2.0f, -3.0f));
}

// The rules of a wide string stream in the classic locale, which the parsers keep: each parser is
// compared with a stream extraction over texts made of the characters numbers are made of.
template <typename T> T streamRead(const std::wstring& text, T start, bool hex = false)
{
    std::wistringstream in(text);
    // A new stream takes the global locale, so the classic one is set explicitly to keep the
    // comparison independent of it.
    in.imbue(std::locale::classic());
    if (hex)
        in >> std::hex;
    T value{};
    // On failure the stream may have stored 0 or the limit of the type in value. Returning start
    // instead matches parsers that leave their target alone.
    return in >> value ? value : start;
}

template <typename T> bool sameBits(T a, T b)
{
    // Compares bytes because == treats 0.0 and -0.0 as equal. A text such as "-0" must keep its
    // sign.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST(ValueParsingStreamRules, GeneratedTextsReadAsAStreamReadsThem)
{
    // 0, 1 and x occur twice and so are drawn more often, which makes prefixes likelier. The
    // letters also allow "nan" and broken exponents.
    const wchar_t alphabet[] = L"0123456789+-.eExXaF ;\t0x1n\u00a0";
    // Leaves out the terminating zero, which must not be drawn as a character.
    const std::size_t letters = std::size(alphabet) - 1;
    // A fixed seed makes mt19937 deliver the same sequence in each run, so a failing text can be
    // reproduced.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i)
    {
        std::wstring text;
        // Lengths run from 0 to 11, so empty texts are covered too.
        const std::size_t length = random() % 12;
        for (std::size_t k = 0; k < length; ++k)
            text += alphabet[random() % letters];
        // Narrowed for the failure message only; the parsers get the wide text.
        const std::string shown = "\"" + std::string(text.begin(), text.end()) + "\"";

        float f = 7.0f;
        EXPECT_TRUE(sameBits(parseFloat(f, text), streamRead(text, 7.0f))) << shown;
        double d = 7.0;
        EXPECT_TRUE(sameBits(parseDouble(d, text), streamRead(text, 7.0))) << shown;
        int n = 7;
        EXPECT_EQ(parseInt(n, text), streamRead(text, 7)) << shown;
        std::uint16_t u16 = 7;
        // The type is spelled out because the literal 7 would otherwise make this a read of an
        // int, with a different range.
        EXPECT_EQ(parseUInt16(u16, text), streamRead<std::uint16_t>(text, 7)) << shown;
        unsigned long hex = 7;
        readHexadecimal(text, hex);
        // The result of the read above can be ignored: a failed one leaves 7 in hex, and
        // streamRead returns the same 7 as its start.
        EXPECT_EQ(hex, streamRead(text, 7ul, true)) << shown;
    }
}

} // namespace
