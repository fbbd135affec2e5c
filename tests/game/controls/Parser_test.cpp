/*
 * Drives the text parser through its public readers, mostly with tables of input, expected value
 * and cursor position. The cursor matters as much as the value: readers are chained on one text,
 * so a test often checks where a success or a failure leaves it. Later sections cover position
 * counting, copies and a parser with no text, and the last one runs scan, which matches an input
 * against a format and throws a message on failure.
 */
#include "game/controls/cParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/kernel/cString.h"

namespace
{

cParser connected(const std::wstring& text)
{
    cParser parser;
    parser.connect(text, 1, 0);
    return parser;
}

// --- Tokens ------------------------------------------------------------------------------------

struct TokenCase
{
    const char* name;
    std::wstring text;
    int code;
    wchar_t left_on; // the character the cursor stays on afterwards
};

class NextToken : public testing::TestWithParam<TokenCase>
{
};

TEST_P(NextToken, ClassifiesTheFirstCharacterAfterWhiteSpace)
{
    cParser parser = connected(GetParam().text);
    // A punctuation character is consumed and its code returned, while any other character gives
    // kTokenOther and stays unread for the next reader. For "   (x" the blanks are skipped, the
    // code is 6 and the cursor rests on x; for "   x" it rests on x as well, but with nothing
    // consumed.
    EXPECT_EQ(parser.nextToken(), GetParam().code);
    EXPECT_EQ(parser.current(), GetParam().left_on);
}

INSTANTIATE_TEST_SUITE_P(Cases, NextToken,
                         testing::Values(TokenCase{"open_paren", L"   (x", 6, L'x'},
                                         TokenCase{"letter_stays", L"   x", cParser::kTokenOther, L'x'},
                                         TokenCase{"only_blanks", L" \t\r\n", cParser::kTokenEnd, 0},
                                         TokenCase{"slash", L"/a", 0, L'a'},
                                         TokenCase{"grave", L"`a", 30, L'a'},
                                         TokenCase{"at_sign", L"@a", 29, L'a'},
                                         TokenCase{"underscore_is_other", L"_", cParser::kTokenOther, L'_'}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParserTokens, TokenCharIsTheInverseOfNextToken)
{
    // Codes from 0 up to kTokenEnd must each map to a character that reads back as the same code.
    // A new token therefore has to be added to both directions of the mapping.
    for (int code = 0; code < cParser::kTokenEnd; ++code)
    {
        cParser parser = connected(std::wstring(1, cParser::tokenChar(code)));
        EXPECT_EQ(parser.nextToken(), code) << code;
    }
    // Codes outside that range, on either side, have no character and give 0.
    EXPECT_EQ(cParser::tokenChar(cParser::kTokenEnd), 0);
    EXPECT_EQ(cParser::tokenChar(-1), 0);
}

TEST(ParserTokens, ExpectAndPeekKeepThePlaceOnAMismatch)
{
    cParser parser = connected(L" ( word");
    // Code 6 is the opening parenthesis and 7 is a mismatch. The offset stays 0 after both peeks
    // and the failed expectToken, so even the leading blank is given back.
    EXPECT_FALSE(parser.peekToken(7));
    EXPECT_TRUE(parser.peekToken(6));
    EXPECT_EQ(parser.offset(), 0u);
    EXPECT_FALSE(parser.expectToken(7));
    EXPECT_EQ(parser.offset(), 0u);
    EXPECT_TRUE(parser.expectToken(6));
    EXPECT_FALSE(parser.expectKeyword(L"other"));
    // The failed keyword leaves the cursor on the blank after the parenthesis; the matching one
    // below skips that blank by itself.
    EXPECT_EQ(parser.current(), L' ');
    EXPECT_TRUE(parser.expectKeyword(L"word"));
    EXPECT_TRUE(parser.isEnd());
}

// --- Numbers -----------------------------------------------------------------------------------

struct IntCase
{
    const char* name;
    std::wstring text;
    std::optional<std::int32_t> value; // nothing when the read fails
    // ReadHex compares this after a successful read, ReadInt after a failed one too, where leading
    // blanks remain skipped.
    std::size_t cursor_after;          // offset of the cursor afterwards
};

class ReadHex : public testing::TestWithParam<IntCase>
{
};

TEST_P(ReadHex, ReadsPrefixedAndSuffixedForms)
{
    cParser parser = connected(GetParam().text);
    // An arbitrary starting value that shows whether a failed read wrote to the output.
    std::int32_t value = 12345;
    const int read = parser.readHex(value);
    ASSERT_EQ(read == 1, GetParam().value.has_value());
    if (read)
    {
        EXPECT_EQ(value, *GetParam().value);
        EXPECT_EQ(parser.offset(), GetParam().cursor_after);
    }
    else
    {
        EXPECT_EQ(value, 12345) << "a failed read leaves the output alone";
    }
}

// Two forms are accepted: 0x with up to eight digits, or a number that begins with a digit and
// ends in h. So 0FFh is 255 but FFh fails, and 1Fh is 16 + 15 = 31. The eight-digit form fills all
// 32 bits, which makes 0xFFFFFFFF read as -1. A prefix with no digits counts as 0, and mixing both
// marks, as in 0x1fh, is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadHex,
    testing::Values(IntCase{"prefixed", L"0x1f", 31, 4}, IntCase{"upper_prefix_eight_digits", L"0XFF00FF00",
                                                               std::int32_t(0xFF00FF00u), 10},
                    IntCase{"all_bits", L"0xFFFFFFFF", -1, 10}, IntCase{"suffixed", L"0FFh", 255, 4},
                    IntCase{"short_suffixed", L"7h", 7, 2}, IntCase{"suffixed_then_blank", L"1Fh ", 31, 3},
                    IntCase{"prefixed_before_paren", L"0x1F)", 31, 4},
                    IntCase{"prefix_without_digits", L"0x ", 0, 2},
                    IntCase{"letter_first", L"FFh", std::nullopt, 0},
                    IntCase{"prefixed_with_h", L"0x1fh", std::nullopt, 0},
                    IntCase{"suffixed_without_h", L"123", std::nullopt, 0},
                    IntCase{"suffixed_before_paren", L"12)", std::nullopt, 0},
                    IntCase{"bad_letter", L"0x12g", std::nullopt, 0},
                    IntCase{"nine_digits", L"0x123456789", std::nullopt, 0},
                    IntCase{"empty", L"", std::nullopt, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class ReadInt : public testing::TestWithParam<IntCase>
{
};

TEST_P(ReadInt, ReadsSignedDecimalsWithinThirtyTwoBits)
{
    cParser parser = connected(GetParam().text);
    std::int32_t value = 12345;
    const int read = parser.readInt(value);
    ASSERT_EQ(read == 1, GetParam().value.has_value());
    if (read)
    {
        EXPECT_EQ(value, *GetParam().value);
    }
    // Checked on failure as well: for "  .5" the cursor ends at 2, past the blanks but before the
    // refused number.
    EXPECT_EQ(parser.offset(), GetParam().cursor_after);
}

// A success also skips blanks after the number, so "+12 x" ends at 4, on the x. A second sign or a
// letter ends the number, as in 1-2 and 12ab, but a full stop makes the read fail. The largest
// value is 2147483647, and -2147483648 is refused.
INSTANTIATE_TEST_SUITE_P(Cases, ReadInt,
                         testing::Values(IntCase{"plus_then_blank_skipped", L"+12 x", 12, 4},
                                         IntCase{"minus_zero", L"-0", 0, 2}, IntCase{"negative", L" -42", -42, 4},
                                         IntCase{"stops_at_second_sign", L"1-2", 1, 1},
                                         IntCase{"largest", L"2147483647", 2147483647, 10},
                                         IntCase{"too_large", L"2147483648", std::nullopt, 0},
                                         IntCase{"most_negative_refused", L"-2147483648", std::nullopt, 0},
                                         IntCase{"double_sign", L"--1", std::nullopt, 0},
                                         IntCase{"real", L"1.5", std::nullopt, 0},
                                         IntCase{"leading_dot", L"  .5", std::nullopt, 2},
                                         IntCase{"no_digits", L"  x", std::nullopt, 2},
                                         IntCase{"ends_at_letter", L"12ab", 12, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParserNumbers, HexOrIntTriesHexFirstThenDecimalFromTheSamePlace)
{
    // The three numbers are read in turn. 0x10 is hex for 16; 12 lacks the closing h, so the hex
    // attempt fails and the decimal one starts again from the same place; 0Ah is hex for 10.
    cParser parser = connected(L"0x10 12 0Ah");
    std::int32_t value = 0;
    ASSERT_TRUE(parser.readHexOrInt(value));
    EXPECT_EQ(value, 16);
    ASSERT_TRUE(parser.readHexOrInt(value));
    EXPECT_EQ(value, 12);
    char byte = 0;
    ASSERT_TRUE(parser.readByte(byte));
    EXPECT_EQ(byte, 10);

    // 0x1FF is 511, whose lowest eight bits are 0xFF. The comparison goes through an unsigned type
    // because char may be signed.
    cParser big = connected(L"0x1FF");
    ASSERT_TRUE(big.readByte(byte));
    EXPECT_EQ(std::uint8_t(byte), 0xFF) << "only the lowest eight bits are kept";
}

TEST(ParserNumbers, SixtyFourBitReaders)
{
    std::int64_t signed_value = 0;
    // Differs from readInt, which refuses a number with a full stop: here the whole part is read
    // and the cursor stays on the stop.
    cParser dotted = connected(L"-12.5");
    ASSERT_TRUE(dotted.readInt64(signed_value));
    EXPECT_EQ(signed_value, -12);
    EXPECT_EQ(dotted.current(), L'.') << "a full stop ends the number";
    cParser large = connected(L"2147483648");
    EXPECT_FALSE(large.readInt64(signed_value));

    std::uint64_t unsigned_value = 0;
    // This is 2 to the 64th plus 1, so the wrapped value is 1. The leading plus sign is accepted.
    cParser wrapping = connected(L"+18446744073709551617");
    ASSERT_TRUE(wrapping.readUInt64(unsigned_value));
    EXPECT_EQ(unsigned_value, 1u) << "wraps modulo 2 to the 64th";
    // A sign after the digits makes this reader fail, whereas readInt stops in front of it and
    // succeeds.
    cParser minus = connected(L"12-3");
    EXPECT_FALSE(minus.readUInt64(unsigned_value));
}

struct RealCase
{
    const char* name;
    std::wstring text;
    std::optional<double> value;
};

class ReadFloat : public testing::TestWithParam<RealCase>
{
};

TEST_P(ReadFloat, ReadsDecimalReals)
{
    cParser parser = connected(GetParam().text);
    float value = -7.0f;
    const int read = parser.readFloat(value);
    ASSERT_EQ(read == 1, GetParam().value.has_value());
    if (read)
    {
        EXPECT_FLOAT_EQ(value, float(*GetParam().value));
    }
}

// An exponent needs a lower-case e and an explicit sign, so 1.5e+3 is 1500 while 1.5e3 and 1E+3
// fail. A trailing f is allowed after digits but not alone, and a closing parenthesis may follow
// the number. Input without a digit, or with a second full stop, fails.
INSTANTIATE_TEST_SUITE_P(Cases, ReadFloat,
                         testing::Values(RealCase{"exponent", L"1.5e+3", 1500.0}, RealCase{"suffix_f", L"2f", 2.0},
                                         RealCase{"negative", L" -0.25)", -0.25},
                                         RealCase{"exponent_without_sign", L"1.5e3", std::nullopt},
                                         RealCase{"only_f", L"f", std::nullopt},
                                         RealCase{"two_dots", L"1.2.3", std::nullopt},
                                         RealCase{"letter", L"1x", std::nullopt},
                                         RealCase{"punctuation_first", L")", std::nullopt},
                                         RealCase{"sign_only", L"-", std::nullopt},
                                         RealCase{"upper_e_is_a_letter", L"1E+3", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParserNumbers, DoubleIsLooserAndNeedsNoDigit)
{
    double value = -1.0;
    // Nothing but blanks still counts as a successful read of 0, so a caller cannot use the result
    // to learn whether a number was there.
    cParser empty = connected(L"  ");
    ASSERT_TRUE(empty.readDouble(value));
    EXPECT_EQ(value, 0.0);
    cParser suffixed = connected(L"3.5F rest");
    ASSERT_TRUE(suffixed.readDouble(value));
    EXPECT_EQ(value, 3.5);
    EXPECT_EQ(suffixed.current(), L' ');
    cParser two_signs = connected(L"-1-");
    EXPECT_FALSE(two_signs.readDouble(value));
    // In this place readFloat is the looser one: it accepts a number followed by a closing
    // parenthesis, and readDouble does not.
    cParser stray = connected(L"1)");
    EXPECT_FALSE(stray.readDouble(value));
}

TEST(ParserNumbers, BooleansAreCaseSensitive)
{
    std::int32_t value = 7;
    cParser words = connected(L"true false 1 0");
    // One parser serves all four reads, so each has to leave the cursor where the next can find
    // its word. Words and digits both give 1 or 0.
    for (int expected : {1, 0, 1, 0})
    {
        ASSERT_TRUE(words.readBool(value));
        EXPECT_EQ(value, expected);
    }
    cParser upper = connected(L"TRUE");
    EXPECT_FALSE(upper.readBool(value));
}

// --- Strings and groups ------------------------------------------------------------------------

struct StringCase
{
    const char* name;
    std::wstring text;
    std::optional<std::wstring> quoted; // readQuoted
    std::optional<std::wstring> escaped; // readString
};

class QuotedStrings : public testing::TestWithParam<StringCase>
{
};

TEST_P(QuotedStrings, RawAndEscapedReaders)
{
    const StringCase& param = GetParam();
    std::wstring out = L"untouched";
    cParser raw = connected(param.text);
    ASSERT_EQ(raw.readQuoted(out) == 1, param.quoted.has_value());
    if (param.quoted)
    {
        EXPECT_EQ(out, *param.quoted);
    }
    else
    {
        EXPECT_EQ(raw.offset(), param.text.find_first_not_of(L' ')) << "back where the string began";
    }

    // A second parser on the same text, so that the escaped reader does not start where the raw
    // one stopped.
    cParser escaped = connected(param.text);
    out = L"untouched";
    ASSERT_EQ(escaped.readString(out) == 1, param.escaped.has_value());
    if (param.escaped)
    {
        EXPECT_EQ(out, *param.escaped);
    }
}

// The raw reader drops the backslash and keeps the next character, so \n becomes n and \q becomes
// q. The escaped reader turns \n into a carriage return and a line feed and drops an unknown
// escape whole, which makes a\qb into ab. A bare tab inside the quotes stops the raw reader but
// not the escaped one.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuotedStrings,
    testing::Values(StringCase{"plain", L" \"abc\"", L"abc", L"abc"},
                    StringCase{"escaped_quote", L"\"a\\\"b\"", L"a\"b", L"a\"b"},
                    StringCase{"backslash_n", L"\"a\\nb\"", L"anb", L"a\r\nb"},
                    StringCase{"other_escape_dropped", L"\"a\\qb\"", L"aqb", L"ab"},
                    StringCase{"unterminated", L"\"abc", std::nullopt, std::nullopt},
                    StringCase{"backslash_at_end", L"\"abc\\", std::nullopt, std::nullopt},
                    StringCase{"control_character", L"\"a\tb\"", std::nullopt, L"a\tb"},
                    StringCase{"no_quote", L"abc", std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParserStrings, SingleQuotedAndPlainStrings)
{
    std::wstring out;
    // The escaped quote in the first string does not close it. The second read skips the blank
    // between the strings and expands \n in the same way as the double-quoted reader.
    cParser single = connected(L"'it\\'s' 'x\\ny'");
    ASSERT_TRUE(single.readSingleQuoted(out));
    EXPECT_EQ(out, L"it's");
    ASSERT_TRUE(single.readSingleString(out));
    EXPECT_EQ(out, L"x\r\ny");

    // The backslash has no special meaning here, so the quote right after it closes the string and
    // the result is a and the backslash.
    cParser plain = connected(L"\"a\\\" tail");
    ASSERT_TRUE(plain.readPlainString(out));
    EXPECT_EQ(out, L"a\\") << "no escapes at all";
    cParser open = connected(L"\"never closed");
    EXPECT_FALSE(open.readPlainString(out));
}

TEST(ParserStrings, IdentifiersAndRestOfLine)
{
    cParser parser = connected(L"  name_1.x  = value  \r\nnext");
    std::wstring word;
    ASSERT_TRUE(parser.readIdentifier(word));
    EXPECT_EQ(word, L"name_1.x");
    // The blanks after the name are skipped too, so the cursor is already on the equals sign. The
    // next read finds no name there and succeeds with an empty word, so a loop over identifiers
    // must check for progress itself.
    EXPECT_EQ(parser.current(), L'=');
    ASSERT_TRUE(parser.readIdentifier(word));
    EXPECT_EQ(word, L"") << "an identifier may be empty";

    // Filled beforehand because readRestOfLine appends to its output and does not replace it. The
    // blanks at the end of the line are left out, and the cursor stops on the carriage return.
    std::wstring line = L">";
    parser.advance();
    ASSERT_EQ(parser.readRestOfLine(line), 1);
    EXPECT_EQ(line, L"> value");
    EXPECT_EQ(parser.current(), L'\r');
}

struct GroupCase
{
    const char* name;
    std::wstring text;
    bool with_delimiters;
    std::optional<std::wstring> group;
    wchar_t left_on;
};

class ReadGroup : public testing::TestWithParam<GroupCase>
{
};

TEST_P(ReadGroup, ReadsBalancedParentheses)
{
    cParser parser = connected(GetParam().text);
    std::wstring out = L"untouched";
    ASSERT_EQ(parser.readGroup(L'(', L')', out, GetParam().with_delimiters) == 1, GetParam().group.has_value());
    // A failed read leaves the output as it was, for a missing opening parenthesis as well as for
    // an unclosed group.
    EXPECT_EQ(out, GetParam().group.value_or(L"untouched"));
    EXPECT_EQ(parser.current(), GetParam().left_on);
}

// Inner pairs are counted, so in "( a ( b ) )rest" the first closing parenthesis ends the inner
// pair and the second ends the group, leaving the cursor on r. Without an opening parenthesis the
// cursor stops on the first character after the blanks; an unclosed group leaves it at the end of
// the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadGroup,
    testing::Values(GroupCase{"nested_with_blanks", L"( a ( b ) )rest", false, L" a ( b ) ", L'r'},
                    GroupCase{"not_a_group", L" a(b)c", false, std::nullopt, L'a'},
                    GroupCase{"whole_group", L"(a(b)c)x", true, L"(a(b)c)", L'x'},
                    GroupCase{"empty_pair", L"()", false, L"", 0},
                    GroupCase{"unclosed", L"(abc", false, std::nullopt, 0},
                    GroupCase{"unclosed_nested", L"((a)", false, std::nullopt, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParserStrings, ReadBetweenTokens)
{
    cParser parser = connected(L" [ab c] d");
    std::wstring out;
    // Here the limits are token codes, not characters: 10 and 11 stand for the square brackets.
    // The text between them keeps its blanks, and the closing bracket is consumed.
    ASSERT_TRUE(parser.readBetween(10, 11, out));
    EXPECT_EQ(out, L"ab c");
    EXPECT_EQ(parser.current(), L' ');
    cParser open = connected(L"[abc");
    EXPECT_FALSE(open.readBetween(10, 11, out));
}

TEST(ParserKeys, KeyedReadersNeedTheExactKeyFirst)
{
    cParser parser = connected(L"width= 0x10 name=\"a b\" size = 1.5 flag=true");
    std::int32_t width = 0, flag = 0;
    std::wstring name;
    float size = 0;
    // A key that does not match leaves the cursor in place, so a caller can try one key after
    // another, as the next line does.
    EXPECT_FALSE(parser.readKeyInt(L"height=", width));
    ASSERT_TRUE(parser.readKeyInt(L"width=", width));
    // The keyed integer reader takes hex as well: 0x10 is 16.
    EXPECT_EQ(width, 16);
    ASSERT_TRUE(parser.readKeyString(L"name=", name));
    EXPECT_EQ(name, L"a b");
    // The key is matched with its blank and equals sign as one piece of text, so it has to be
    // spelled as in the input.
    ASSERT_TRUE(parser.readKeyFloat(L"size =", size));
    EXPECT_FLOAT_EQ(size, 1.5f);
    ASSERT_TRUE(parser.readKeyBool(L"flag=", flag));
    EXPECT_EQ(flag, 1);
}

// --- Position, copies and the unconnected parser ------------------------------------------------

TEST(ParserPosition, LinesCountCarriageReturnsAndColumnsCountFromLineFeeds)
{
    cParser parser;
    parser.connect(L"ab\r\ncd", 1, 0);
    EXPECT_EQ(parser.lineNumber(), 1);
    EXPECT_EQ(parser.columnNumber(), 0u);
    // Offset 5 is the d. The line number rises at the carriage return, and the column is the
    // distance from the line feed at offset 3, so 5 - 3 = 2. The first character after a line feed
    // thus has column 1, while the very first character of the text has column 0 here.
    parser.seek(5);
    EXPECT_EQ(parser.lineNumber(), 2);
    EXPECT_EQ(parser.columnNumber(), 2u);

    cParser offset_start;
    offset_start.connect(L"abc", 10, 4);
    // On the first line the given column is added to the offset: 4 + 2 = 6. The line number starts
    // from the given 10.
    offset_start.seek(2);
    EXPECT_EQ(offset_start.lineNumber(), 10);
    EXPECT_EQ(offset_start.columnNumber(), 6u) << "the first column counts on the first line only";
}

TEST(ParserPosition, CursorStaysInsideTheText)
{
    cParser parser = connected(L"ab");
    // Seeking past the end stops at offset 2, the length of the text. Advancing there or stepping
    // back from 0 leaves the cursor where it is.
    parser.seek(100);
    EXPECT_TRUE(parser.isEnd());
    parser.advance();
    EXPECT_EQ(parser.offset(), 2u);
    parser.seek(0);
    parser.stepBack();
    EXPECT_EQ(parser.offset(), 0u);
    // A pointer into a different array, which the parser must not accept as a position in its own
    // text.
    const wchar_t outside[] = L"zz";
    const wchar_t* old = parser.setCursor(outside);
    EXPECT_EQ(parser.getCursor(), old) << "a position outside the text is ignored";
}

TEST(ParserPosition, AnEmbeddedZeroEndsTheText)
{
    // The length is given because the constructor would otherwise stop at the zero. The parser
    // itself does stop there: its length is 2, the closing parenthesis is out of reach, and the
    // group counts as unclosed.
    cParser parser = connected(std::wstring(L"(a\0b)", 5));
    std::wstring out;
    EXPECT_FALSE(parser.readGroup(L'(', L')', out, false));
    EXPECT_EQ(parser.length(), 2u);
}

TEST(ParserPosition, ACopyKeepsItsOwnTextAndTheSameOffsets)
{
    // Held by pointer so that the original can be destroyed before the copy is read. A copy that
    // still pointed into the original's text would then read freed memory.
    auto original = std::make_unique<cParser>(connected(L"one two"));
    original->seek(4);
    // The mark is set on the t of two and the cursor moved on to the w. The copy must carry both
    // places over into its own text, so restore brings it back to the t.
    original->mark();
    original->seek(5);
    cParser copy(*original);
    original.reset();
    EXPECT_EQ(copy.current(), L'w');
    copy.restore();
    EXPECT_EQ(copy.current(), L't');
    std::wstring word;
    ASSERT_TRUE(copy.readIdentifier(word));
    EXPECT_EQ(word, L"two");
}

TEST(ParserPosition, WithoutATextNothingIsRead)
{
    cParser parser;
    std::int32_t value = 3;
    std::wstring text;
    // The skips return -1 when there is no text at all, unlike the 0 that skipLine gives at the
    // end of a text.
    EXPECT_EQ(parser.skipSpaces(), -1);
    EXPECT_EQ(parser.skipLine(), -1);
    EXPECT_EQ(parser.readRestOfLine(text), -1);
    EXPECT_EQ(parser.nextToken(), cParser::kTokenEnd);
    EXPECT_FALSE(parser.readInt(value));
    EXPECT_FALSE(parser.readGroup(L'(', L')', text, false));
    EXPECT_TRUE(parser.isEnd());
    cParser copy(parser);
    EXPECT_TRUE(copy.isEnd());
}

TEST(ParserSkips, SkipsStopAtTheirClassesAndTheEnd)
{
    cParser parser = connected(L"abc12 ;x\nnext");
    EXPECT_EQ(parser.skipLetters(), 1);
    EXPECT_EQ(parser.current(), L'1');
    EXPECT_EQ(parser.skipToSpace(), 1);
    EXPECT_EQ(parser.current(), L' ');
    // The argument is a token code, not a character: 5 stands for the semicolon.
    EXPECT_EQ(parser.skipToChar(5), 1);
    EXPECT_EQ(parser.current(), L';');
    // Skips the line feed as well, so the cursor lands on the first character of the next line.
    EXPECT_EQ(parser.skipLine(), 1);
    EXPECT_EQ(parser.current(), L'n');
    EXPECT_EQ(parser.skipToDigit(), 0) << "the end came first";
    EXPECT_TRUE(parser.isEnd());
    EXPECT_EQ(parser.skipLine(), 0);
}

// --- scan --------------------------------------------------------------------------------------

TEST(ParserScan, ReadsByFormat)
{
    cParser input = connected(L"width 12 colour 0xFF size 2.5 name \"x y\" 50 %");
    std::int32_t width = 0, colour = 0;
    float size = 0;
    std::wstring name;
    // Words and the number 50 in the format must match the input, and %% matches one percent sign.
    // The directives fill the outputs in the order given, so the pointer types must follow the
    // format: integers for %i and %x, a float for %f, a wide string for %s, which is read without
    // its quotes.
    EXPECT_EQ(scan(input, L"width %i colour %x size %f name %s 50 %%", {&width, &colour, &size, &name}), 1);
    EXPECT_EQ(width, 12);
    EXPECT_EQ(colour, 255);
    EXPECT_FLOAT_EQ(size, 2.5f);
    EXPECT_EQ(name, L"x y");
}

struct ScanFailure
{
    const char* name;
    std::wstring input;
    std::wstring format;
    std::wstring message;
};

class ScanFailures : public testing::TestWithParam<ScanFailure>
{
};

TEST_P(ScanFailures, ThrowTheirMessage)
{
    cParser input = connected(GetParam().input);
    std::int32_t value = 0;
    try
    {
        // Every case gets one integer output. That is what makes %f fail on its type and the
        // second %i fail for want of an output.
        scan(input, GetParam().format, {&value});
        FAIL() << "no failure";
    }
    catch (const Engine::cString& failure)
    {
        EXPECT_EQ(failure.wide(), GetParam().message);
    }
}

// The message depends on the stage that fails. Input that differs from the literal format text
// gives "couldn't parse format string", and an unknown directive gives "unsupported format
// string". A directive that cannot read its value or store it gives the generic message.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanFailures,
    testing::Values(ScanFailure{"other_word", L"height 12", L"width %i", L"couldn't parse format string"},
                    ScanFailure{"unknown_directive", L"1", L"%q", L"unsupported format string"},
                    ScanFailure{"failed_read", L"width x", L"width %i", L"generic error while metaparse"},
                    ScanFailure{"stray_format_character", L"a", L"(", L"couldn't parse format string"},
                    ScanFailure{"wrong_output_type", L"1.5", L"%f", L"generic error while metaparse"},
                    ScanFailure{"too_few_outputs", L"1 2", L"%i %i", L"generic error while metaparse"},
                    ScanFailure{"quoted_mismatch", L"\"a\"", L"\"b\"", L"couldn't parse format string"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
