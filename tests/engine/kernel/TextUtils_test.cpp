/*
 * Checks the conversions between UTF-8, UTF-16 and wide text, then the helpers for lower case,
 * numbers, line breaks and XML escaping. Most tests walk a table of inputs and expected outputs,
 * and a few convert text there and back to cover what the tables leave out. Conversions do not
 * fail on bad input: they put U+FFFD in its place and go on. A wide character holds a whole code
 * point throughout, so the tests need a 32-bit wchar_t.
 */
#include "engine/kernel/TextUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{

// The Unicode replacement character, which stands in the expected texts wherever the input is
// invalid.
const wchar_t kBad = static_cast<wchar_t>(0xFFFD);

// ---------------------------------------------------------------------------------------------
// Well-formed text: the same table checks both directions of every UTF-8 conversion.

struct Utf8Case
{
    const char* name;
    std::string utf8;
    std::wstring wide;
};

// Besides ordinary words, the rows sit on both sides of each change in sequence length: 7F and 80,
// 7FF and 800, FFFF and 10000, and on both sides of the surrogate gap. For example, C3 A9 carries
// the bits 00011 and 101001, which join to E9. No row contains a NUL, because the functions under
// test treat it differently.
const std::vector<Utf8Case>& wellFormedCases()
{
    static const std::vector<Utf8Case> cases = {
        {"Empty", "", L""},
        {"Ascii", "Farm 42/data.xml", L"Farm 42/data.xml"},
        {"Latin1", "caf\xC3\xA9 \xC3\x84pfel", L"caf\u00E9 \u00C4pfel"},
        {"Cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
         L"\u041F\u0440\u0438\u0432\u0435\u0442"},
        {"Cjk", "\xE6\x97\xA5\xE6\x9C\xAC", L"\u65E5\u672C"},
        {"Emoji", "a\xF0\x9F\x98\x80z", std::wstring(L"a") + static_cast<wchar_t>(0x1F600) + L"z"},
        {"LastOneByte", "\x7F", L"\u007F"},
        {"FirstTwoByte", "\xC2\x80", L"\u0080"},
        {"LastTwoByte", "\xDF\xBF", L"\u07FF"},
        {"FirstThreeByte", "\xE0\xA0\x80", L"\u0800"},
        {"BeforeSurrogates", "\xED\x9F\xBF", L"\uD7FF"},
        {"AfterSurrogates", "\xEE\x80\x80", L"\uE000"},
        {"LastThreeByte", "\xEF\xBF\xBF", L"\uFFFF"},
        {"FirstFourByte", "\xF0\x90\x80\x80", std::wstring(1, static_cast<wchar_t>(0x10000))},
        {"LastCodePoint", "\xF4\x8F\xBF\xBF", std::wstring(1, static_cast<wchar_t>(0x10FFFF))},
        {"ReplacementCharItself", "\xEF\xBF\xBD", L"\uFFFD"},
    };
    return cases;
}

class WellFormedUtf8 : public ::testing::TestWithParam<Utf8Case>
{
};

TEST_P(WellFormedUtf8, DecodesToExpectedCodePoints)
{
    EXPECT_EQ(narrowToWide(GetParam().utf8), GetParam().wide);
    EXPECT_EQ(utf8ToWide(GetParam().utf8), GetParam().wide);
    // Takes a C string, so it finds the end of the text by its terminating NUL.
    EXPECT_EQ(toWString(GetParam().utf8.c_str()), GetParam().wide);
}

TEST_P(WellFormedUtf8, EncodesToExpectedBytes)
{
    EXPECT_EQ(wideToNarrow(GetParam().wide), GetParam().utf8);
    EXPECT_EQ(wideToUtf8(GetParam().wide), GetParam().utf8);
}

// The row's name becomes part of the test's name, so it must be unique in its table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(TextUtils, WellFormedUtf8, ::testing::ValuesIn(wellFormedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Ill-formed UTF-8: each maximal invalid piece becomes one U+FFFD, the text around it survives.

struct InvalidUtf8Case
{
    const char* name;
    std::string utf8;
    std::wstring wide;
};

std::wstring w(std::initializer_list<wchar_t> chars)
{
    return std::wstring(chars);
}

// A piece that could still have become a valid character counts as one error, so the cut-off E6 97
// gives one U+FFFD. In E0 80 AF the 80 may not follow E0, so E0 is an error by itself and the two
// stray continuation bytes add one each, three in all. Encoded surrogates and values above 10FFFF
// break up the same way at their second byte.
const std::vector<InvalidUtf8Case>& invalidCases()
{
    // The literal in the first row is split because a hex escape takes in all hex digits that
    // follow, and "b" is one.
    static const std::vector<InvalidUtf8Case> cases = {
        {"LoneContinuation",
         "a\x80"
         "b",
         w({L'a', kBad, L'b'})},
        {"TwoLoneContinuations", "\x80\xBF", w({kBad, kBad})},
        {"TruncatedTwoByteAtEnd", "a\xC3", w({L'a', kBad})},
        {"TruncatedThreeByteAtEnd", "\xE6\x97", w({kBad})},
        {"TruncatedFourByteAtEnd", "\xF0\x9F\x98", w({kBad})},
        {"TruncatedThenAscii", "\xE6\x97Z", w({kBad, L'Z'})},
        {"LeadThenLead", "\xC3\xC3\xA9", w({kBad, L'\u00E9'})},
        {"OverlongSlashTwoByte", "\xC0\xAF", w({kBad, kBad})},
        {"OverlongC1", "\xC1\xBF", w({kBad, kBad})},
        {"OverlongThreeByte", "\xE0\x80\xAF", w({kBad, kBad, kBad})},
        {"OverlongFourByte", "\xF0\x80\x80\xAF", w({kBad, kBad, kBad, kBad})},
        {"EncodedHighSurrogate", "\xED\xA0\x80", w({kBad, kBad, kBad})},
        {"EncodedLowSurrogate", "\xED\xBF\xBF", w({kBad, kBad, kBad})},
        {"AboveLastCodePoint", "\xF4\x90\x80\x80", w({kBad, kBad, kBad, kBad})},
        {"ByteF5", "\xF5\x80", w({kBad, kBad})},
        {"ByteFF", "x\xFFy", w({L'x', kBad, L'y'})},
        {"Latin1ByteAlone", "\xE9t\xE9", w({kBad, L't', kBad})},
    };
    return cases;
}

class InvalidUtf8 : public ::testing::TestWithParam<InvalidUtf8Case>
{
};

TEST_P(InvalidUtf8, BecomesReplacementCharacters)
{
    EXPECT_EQ(narrowToWide(GetParam().utf8), GetParam().wide);
    EXPECT_EQ(utf8ToWide(GetParam().utf8), GetParam().wide);
}

INSTANTIATE_TEST_SUITE_P(TextUtils, InvalidUtf8, ::testing::ValuesIn(invalidCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The eight-bytes-at-a-time ASCII path must hand over correctly wherever a multi-byte sequence,
// a bad byte or a NUL sits relative to an eight-byte boundary.
TEST(TextUtilsUtf8, SpecialByteAtEveryOffsetOfLongAsciiRun)
{
    // Twenty bytes make two full blocks of eight and a rest of four, so the special byte visits
    // every place in a block and in the tail.
    for (std::size_t pos = 0; pos < 20; ++pos)
    {
        std::string bytes(20, 'a');
        // One byte is replaced by two, so the input grows to 21 bytes while the expected text
        // stays at 20 characters.
        bytes.replace(pos, 1, "\xC3\xA9");
        std::wstring expected(20, L'a');
        expected[pos] = L'\u00E9';
        EXPECT_EQ(narrowToWide(bytes), expected) << "multi-byte at " << pos;

        std::string bad(20, 'b');
        bad[pos] = '\x80';
        std::wstring badExpected(20, L'b');
        badExpected[pos] = kBad;
        EXPECT_EQ(narrowToWide(bad), badExpected) << "bad byte at " << pos;

        std::string withNul(20, 'c');
        // A NUL ends the text for utf8ToWide, which leaves the pos characters before it.
        // narrowToWide goes by the string's length and keeps all 20.
        withNul[pos] = '\0';
        EXPECT_EQ(utf8ToWide(withNul), std::wstring(pos, L'c')) << "NUL at " << pos;
        EXPECT_EQ(narrowToWide(withNul).size(), 20u) << "NUL at " << pos;
    }
}

TEST(TextUtilsUtf8, EveryCodePointSurvivesBothWays)
{
    std::wstring all;
    // Starts at 1 because the UTF-8 forms stop at a NUL, which would cut off everything after it.
    for (std::uint32_t cp = 1; cp <= 0x10FFFF; ++cp)
    {
        // Surrogates are left out since they are not valid characters and would come back as
        // U+FFFD.
        if (cp < 0xD800 || cp > 0xDFFF)
        {
            all.push_back(static_cast<wchar_t>(cp));
        }
    }
    const std::string narrow = wideToNarrow(all);
    EXPECT_EQ(narrowToWide(narrow), all);
    EXPECT_EQ(utf8ToWide(wideToUtf8(all)), all);
}

// ---------------------------------------------------------------------------------------------
// Narrow texts are UTF-8 throughout, so a non-ASCII character comes back unchanged.

TEST(TextUtilsNarrow, NonAsciiTextSurvivesNarrowAndBack)
{
    // The text holds sequences of one, two, three and four bytes.
    const std::wstring text =
        L"\u00E9t\u00E9 \u0416 \u6C34 " + std::wstring(1, static_cast<wchar_t>(0x1F33D));
    EXPECT_EQ(narrowToWide(wideToNarrow(text)), text);
}

TEST(TextUtilsNarrow, LongTextIsNotCut)
{
    const std::wstring text(1000, L'\u0416');
    const std::string narrow = wideToNarrow(text);
    // Each of the 1000 letters takes two bytes in UTF-8. A conversion through a buffer of fixed
    // size would show up here as a shorter result.
    EXPECT_EQ(narrow.size(), 2000u);
    EXPECT_EQ(narrowToWide(narrow), text);
}

TEST(TextUtilsNarrow, EmbeddedNulKeptByNarrowFormsButEndsUtf8Forms)
{
    // The explicit length is needed, because a string built from the bare literal would end at the
    // NUL.
    const std::string bytes("ab\0cd", 5);
    const std::wstring wide(L"ab\0cd", 5);
    EXPECT_EQ(narrowToWide(bytes), wide);
    EXPECT_EQ(wideToNarrow(wide), bytes);
    EXPECT_EQ(utf8ToWide(bytes), L"ab");
    EXPECT_EQ(wideToUtf8(wide), "ab");
}

TEST(TextUtilsNarrow, NulEndsAnOpenSequence)
{
    // The bytes are E6 97 00 78. The unfinished sequence becomes one U+FFFD and must not swallow
    // the NUL, which then ends the text here and is kept, together with the x, in the next check.
    EXPECT_EQ(utf8ToWide(std::string("\xE6\x97\0x", 4)), w({kBad}));
    EXPECT_EQ(narrowToWide(std::string("\xE6\x97\0x", 4)), w({kBad, L'\0', L'x'}));
}

TEST(TextUtilsNarrow, ToWStringOfNullIsEmpty)
{
    // A null pointer is accepted and gives the same result as an empty text.
    EXPECT_EQ(toWString(nullptr), L"");
    EXPECT_EQ(toWString(""), L"");
}

struct InvalidWideCase
{
    const char* name;
    std::wstring wide;
    std::string utf8;
};

class InvalidWide : public ::testing::TestWithParam<InvalidWideCase>
{
};

TEST_P(InvalidWide, BecomesEncodedReplacementCharacter)
{
    EXPECT_EQ(wideToNarrow(GetParam().wide), GetParam().utf8);
    EXPECT_EQ(wideToUtf8(GetParam().wide), GetParam().utf8);
}

// Each invalid value becomes EF BF BD, the UTF-8 form of U+FFFD. The negative case matters where
// wchar_t is signed: a check only for values above 10FFFF would let -1 through.
INSTANTIATE_TEST_SUITE_P(
    TextUtils, InvalidWide,
    ::testing::Values(InvalidWideCase{"LoneHighSurrogate", w({L'a', static_cast<wchar_t>(0xD800), L'b'}),
                                      "a\xEF\xBF\xBD"
                                      "b"},
                      InvalidWideCase{"LoneLowSurrogate", w({static_cast<wchar_t>(0xDFFF)}), "\xEF\xBF\xBD"},
                      InvalidWideCase{"AboveLastCodePoint", w({static_cast<wchar_t>(0x110000)}),
                                      "\xEF\xBF\xBD"},
                      InvalidWideCase{"Negative", w({static_cast<wchar_t>(-1), L'x'}), "\xEF\xBF\xBDx"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// UTF-16

struct Utf16Case
{
    const char* name;
    std::u16string units;
    std::wstring wide;
};

class Utf16Decode : public ::testing::TestWithParam<Utf16Case>
{
};

TEST_P(Utf16Decode, JoinsPairsAndReplacesLoneSurrogates)
{
    EXPECT_EQ(utf16ToWide(GetParam().units), GetParam().wide);
}

const wchar_t kGrin = static_cast<wchar_t>(0x1F600);

// A pair joins as 10000 + (high - D800) * 400 + (low - DC00), all in hex, so D83D DE00 gives 10000
// + F400 + 200 = 1F600. In TwoHighsThenLow only the first unit is replaced: the decoder must look
// at the second one afresh, or it would lose the valid pair.
INSTANTIATE_TEST_SUITE_P(
    TextUtils, Utf16Decode,
    ::testing::Values(Utf16Case{"Empty", u"", L""}, Utf16Case{"Ascii", u"Hello", L"Hello"},
                      Utf16Case{"Cyrillic", u"\u0416\u0438", L"\u0416\u0438"},
                      Utf16Case{"Cjk", u"\u6C34", L"\u6C34"},
                      Utf16Case{"EmojiPair", u"a\U0001F600b", w({L'a', kGrin, L'b'})},
                      Utf16Case{"LastCodePoint", std::u16string{0xDBFF, 0xDFFF},
                                w({static_cast<wchar_t>(0x10FFFF)})},
                      Utf16Case{"LoneHighAtEnd", std::u16string{u'a', 0xD83D}, w({L'a', kBad})},
                      Utf16Case{"LoneHighThenAscii", std::u16string{0xD83D, u'x'}, w({kBad, L'x'})},
                      Utf16Case{"TwoHighsThenLow", std::u16string{0xD83D, 0xD83D, 0xDE00}, w({kBad, kGrin})},
                      Utf16Case{"LoneLow", std::u16string{0xDE00, u'x'}, w({kBad, L'x'})},
                      Utf16Case{"ReversedPair", std::u16string{0xDE00, 0xD83D}, w({kBad, kBad})},
                      Utf16Case{"NulKept", std::u16string(u"a\0b", 3), std::wstring(L"a\0b", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

struct WideToUtf16Case
{
    const char* name;
    std::wstring wide;
    std::u16string units;
};

class Utf16Encode : public ::testing::TestWithParam<WideToUtf16Case>
{
};

TEST_P(Utf16Encode, SplitsAboveBmpAndReplacesInvalid)
{
    EXPECT_EQ(wideToUtf16(GetParam().wide), GetParam().units);
}

// Above FFFF, 10000 is subtracted and the remaining 20 bits are split in half. For 1F600 the rest
// is F600, whose upper ten bits 3D give D83D and whose lower ten bits 200 give DE00. FFFF and
// 10000 check the border between one unit and two.
INSTANTIATE_TEST_SUITE_P(
    TextUtils, Utf16Encode,
    ::testing::Values(
        WideToUtf16Case{"Ascii", L"abc", u"abc"}, WideToUtf16Case{"LastBmp", L"\uFFFF", u"\uFFFF"},
        WideToUtf16Case{"FirstAboveBmp", w({static_cast<wchar_t>(0x10000)}), std::u16string{0xD800, 0xDC00}},
        WideToUtf16Case{"Emoji", w({L'a', kGrin}), std::u16string{u'a', 0xD83D, 0xDE00}},
        WideToUtf16Case{"LastCodePoint", w({static_cast<wchar_t>(0x10FFFF)}), std::u16string{0xDBFF, 0xDFFF}},
        WideToUtf16Case{"SurrogateValue", w({static_cast<wchar_t>(0xDC00)}), u"\uFFFD"},
        WideToUtf16Case{"AboveLastCodePoint", w({static_cast<wchar_t>(0x110000)}), u"\uFFFD"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextUtilsUtf16, MixedTextSurvivesBothWays)
{
    const std::wstring text = L"Farm \u00E9 \u0416 \u6C34 " + std::wstring(1, kGrin);
    EXPECT_EQ(utf16ToWide(wideToUtf16(text)), text);
}

// ---------------------------------------------------------------------------------------------

TEST(TextUtilsLower, OnlyAsciiCapitalsChange)
{
    struct Case
    {
        std::wstring in;
        std::wstring out;
    };
    const Case cases[] = {
        {L"\u00C4B", L"\u00C4b"},
        {L"ABCXYZ", L"abcxyz"},
        {L"@[`{az09", L"@[`{az09"}, // the neighbours of A-Z and a-z stay
        {L"\u0416\u0401", L"\u0416\u0401"},
        {L"Data/Textures/Cow.PNG", L"data/textures/cow.png"},
        {L"", L""},
    };
    for (const Case& c : cases)
    {
        std::wstring text = c.in;
        toLowerW(text);
        EXPECT_EQ(text, c.out);

        std::string narrow = wideToNarrow(c.in);
        toLowerA(narrow);
        EXPECT_EQ(narrow, wideToNarrow(c.out));
    }
}

TEST(TextUtilsNumbers, IntToWString)
{
    struct Case
    {
        int value;
        const wchar_t* text;
    };
    // INT_MIN has no positive counterpart in an int, so code that negates the value before writing
    // its digits would overflow on the last row.
    const Case cases[] = {
        {-42, L"-42"},
        {0, L"0"},
        {7, L"7"},
        {1000000, L"1000000"},
        {INT_MAX, L"2147483647"},
        {INT_MIN, L"-2147483648"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(intToWString(c.value), c.text) << c.value;
    }
}

TEST(TextUtilsLineBreaks, ExpandsSlashN)
{
    struct Case
    {
        std::wstring in;
        std::wstring out;
    };
    // Only a slash directly followed by a small n is a line break. In "//n" the first slash stays
    // and the second forms the break, and a slash at the end has no next character to look at. A
    // backslash before the n means nothing here.
    const Case cases[] = {
        {L"a/n/nb", L"a\n\nb"},
        {L"/n", L"\n"},
        {L"end/", L"end/"},
        {L"/", L"/"},
        {L"//n", L"/\n"},
        {L"/n/", L"\n/"},
        {L"/N", L"/N"},
        {L"n/", L"n/"},
        {L"a\\nb", L"a\\nb"},
        {L"", L""},
        {L"no breaks", L"no breaks"},
    };
    for (const Case& c : cases)
    {
        std::wstring text = c.in;
        expandLineBreaks(text);
        EXPECT_EQ(text, c.out) << wideToNarrow(c.in);
    }
}

TEST(TextUtilsXml, EscapesEachSpecialCharacterOnce)
{
    struct Case
    {
        std::wstring in;
        std::wstring out;
    };
    // The input is taken as plain text, so "&amp;" is not recognised as already escaped and its
    // ampersand is escaped again. Ampersands that the escaping itself adds must stay untouched:
    // "<" gives "&lt;", not "&amp;lt;".
    const Case cases[] = {
        {L"&'><\"", L"&amp;&apos;&gt;&lt;&quot;"},
        {L"&amp;", L"&amp;amp;"},
        {L"Tom & Jerry's \"farm\" <3>", L"Tom &amp; Jerry&apos;s &quot;farm&quot; &lt;3&gt;"},
        {L"plain \u00E9", L"plain \u00E9"},
        {L"", L""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(escapeXml(c.in), c.out) << wideToNarrow(c.in);
    }
}

} // namespace
