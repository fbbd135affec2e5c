// The property tables of a player profile: the text each type is written as, reading it back, the
// order of the file, escaping, and what odd elements and values read as.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/kernel/cProfileProperties.h"
#include "tests/engine/kernel/XMLTestHelpers.h"

using Engine::cProfileProperties;

namespace
{

// Both constants are written out in full, so comparing a whole document with them also pins the
// declaration, the root name and the lack of line breaks between elements. The head already opens
// the root element, which means it has to be paired with the tail to parse.
const std::wstring kHead = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><Props>";
const std::wstring kPropsTail = L"</Props>";

// The tables read from a property file's text (written as the game writes it: UTF-16 with a mark).
cProfileProperties readBack(const std::wstring& document)
{
    // The parsed root is kept in a local so that it is alive while read() walks it. The tables go
    // back by value and are used after the root is gone, so read() has to leave nothing in them
    // that refers into the document.
    auto root = xmltest::parse(xmltest::utf16(document, false, true), "00000001.xml");
    cProfileProperties tables;
    tables.read(*root);
    return tables;
}

cProfileProperties readProps(const std::wstring& props)
{
    return readBack(kHead + props + kPropsTail);
}

TEST(ProfileProperties, EmptyTablesWriteOnlyTheFrame)
{
    // With no entries the head and the tail meet directly: the root is an opening and a closing
    // tag, not one self-closing element.
    EXPECT_EQ(cProfileProperties().toDocument(), kHead + kPropsTail);
}

// One row of the type table, checked in both directions. The fill function puts a single entry
// into fresh tables, the element is the exact text expected inside the frame, and readsBack
// inspects the tables parsed from that text. It gets them as const, so the rows look entries up
// with at(): a missing entry throws and fails the test instead of being created with a default
// value.
struct WrittenCase
{
    const char* label;
    std::function<void(cProfileProperties&)> fill; // one entry named n
    std::wstring element;
    std::function<bool(const cProfileProperties&)> readsBack;
};

// GoogleTest finds this overload through the argument's namespace and uses it to show the
// parameter; otherwise it would dump the raw bytes of the struct.
void PrintTo(const WrittenCase& c, std::ostream* out)
{
    *out << c.label;
}

class ProfilePropertyType : public ::testing::TestWithParam<WrittenCase>
{
};

TEST_P(ProfilePropertyType, IsWrittenAsItsTextAndReadsBack)
{
    cProfileProperties tables;
    GetParam().fill(tables);
    const std::wstring document = tables.toDocument();
    // The whole document is compared, so a stray second entry fails too. The check below then
    // reads the produced document, not the expected text, and still runs when this one fails.
    EXPECT_EQ(document, kHead + GetParam().element + kPropsTail);
    EXPECT_TRUE(GetParam().readsBack(readBack(document)));
}

// Some rows lose precision on purpose. Floats are written with six significant digits, so
// 123.456789 becomes 123.457 and is compared with that value after reading. In the clamped colour,
// red 2.0 is cut to 1 and gives ff, green -1 is raised to 0 and gives 00, and blue 0.5 gives
// 127.5, rounded to 128 or 80 in hexadecimal. Alpha is 0, and since leading zeros are not written
// the text is 0xff0080, not 0x00ff0080.
INSTANTIATE_TEST_SUITE_P(
    Types, ProfilePropertyType,
    ::testing::Values(
        WrittenCase{"FloatHalf", [](auto& t) { t.floats["volume"] = 0.5f; },
                    L"<prop Name=\"volume\" Val=\"0.5\" Type=\"Float\" />",
                    [](const auto& t) { return t.floats.at("volume") == 0.5f; }},
        WrittenCase{"FloatSixDigits", [](auto& t) { t.floats["n"] = 123.456789f; },
                    L"<prop Name=\"n\" Val=\"123.457\" Type=\"Float\" />",
                    [](const auto& t) { return t.floats.at("n") == 123.457f; }},
        WrittenCase{"DoubleSameForm", [](auto& t) { t.doubles["n"] = 1e6; },
                    L"<prop Name=\"n\" Val=\"1e+06\" Type=\"Double\" />",
                    [](const auto& t) { return t.doubles.at("n") == 1e6; }},
        WrittenCase{"Int", [](auto& t) { t.ints["n"] = -42; },
                    L"<prop Name=\"n\" Val=\"-42\" Type=\"Int\" />",
                    [](const auto& t) { return t.ints.at("n") == -42; }},
        WrittenCase{"UInt", [](auto& t) { t.uints["n"] = 4000000000u; },
                    L"<prop Name=\"n\" Val=\"4000000000\" Type=\"UInt\" />",
                    [](const auto& t) { return t.uints.at("n") == 4000000000u; }},
        WrittenCase{"Long", [](auto& t) { t.longs["n"] = -7; },
                    L"<prop Name=\"n\" Val=\"-7\" Type=\"Long\" />",
                    [](const auto& t) { return t.longs.at("n") == -7; }},
        WrittenCase{"ULongDecimal", [](auto& t) { t.ulongs["n"] = 255; },
                    L"<prop Name=\"n\" Val=\"255\" Type=\"ULong\" />",
                    [](const auto& t) { return t.ulongs.at("n") == 255ul; }},
        WrittenCase{"LongLong", [](auto& t) { t.longlongs["n"] = -9000000000LL; },
                    L"<prop Name=\"n\" Val=\"-9000000000\" Type=\"LongLong\" />",
                    [](const auto& t) { return t.longlongs.at("n") == -9000000000LL; }},
        WrittenCase{"ColorOpaqueWhite", [](auto& t) { t.colors["n"] = DXColor(1, 1, 1, 1); },
                    L"<prop Name=\"n\" Val=\"0xffffffff\" Type=\"DXColor\" />",
                    [](const auto& t)
                    {
                        // Exact float comparison is fine here, because a channel of ff has to read
                        // back as exactly 1.
                        const DXColor& c = t.colors.at("n");
                        return c.r == 1 && c.g == 1 && c.b == 1 && c.a == 1;
                    }},
        WrittenCase{"ColorClampedAndRounded",
                    [](auto& t) { t.colors["n"] = DXColor(2.0f, -1.0f, 0.5f, 0.0f); },
                    L"<prop Name=\"n\" Val=\"0xff0080\" Type=\"DXColor\" />",
                    [](const auto& t) { return t.colors.at("n").toARGB() == 0x00ff0080u; }},
        WrittenCase{"BoolTrue", [](auto& t) { t.bools["n"] = true; },
                    L"<prop Name=\"n\" Val=\"1\" Type=\"Bool\" />",
                    [](const auto& t) { return t.bools.at("n"); }},
        WrittenCase{"BoolFalse", [](auto& t) { t.bools["n"] = false; },
                    L"<prop Name=\"n\" Val=\"0\" Type=\"Bool\" />",
                    [](const auto& t) { return !t.bools.at("n"); }},
        WrittenCase{"UInt16", [](auto& t) { t.uint16s["n"] = 65535; },
                    L"<prop Name=\"n\" Val=\"65535\" Type=\"UInt16\" />",
                    [](const auto& t) { return t.uint16s.at("n") == 65535; }},
        WrittenCase{"Vector2", [](auto& t) { t.vectors["n"] = Vector2(1.5f, -2.0f); },
                    L"<prop Name=\"n\" Val=\"1.5 -2\" Type=\"Vector2\" />",
                    [](const auto& t) { return t.vectors.at("n") == Vector2(1.5f, -2.0f); }},
        WrittenCase{"StringIsWidenedFromUtf8",
                    [](auto& t)
                    {
                        // The literal is split because a hexadecimal escape takes every hex digit
                        // that follows it: written in one piece, the final letter e would become
                        // part of the escape 9F.
                        t.strings["n"] = "Gr\xC3\xBC\xC3\x9F"
                                         "e";
                    },
                    L"<prop Name=\"n\" Val=\"Gr\u00FC\u00DFe\" Type=\"String\" />",
                    [](const auto& t)
                    {
                        // The string table holds UTF-8 bytes while the document holds characters,
                        // so U+00FC must come back as C3 BC and U+00DF as C3 9F.
                        return t.strings.at("n") == "Gr\xC3\xBC\xC3\x9F"
                                                    "e";
                    }},
        WrittenCase{"WString", [](auto& t) { t.wstrings["n"] = L"\u4E2D\U0001F600"; },
                    L"<prop Name=\"n\" Val=\"\u4E2D\U0001F600\" Type=\"WString\" />",
                    [](const auto& t) { return t.wstrings.at("n") == L"\u4E2D\U0001F600"; }},
        WrittenCase{"MarkupInNameAndValueIsEscaped",
                    [](auto& t) { t.wstrings["a\"b<c"] = L"x & y 'z' > \"w\""; },
                    L"<prop Name=\"a&quot;b&lt;c\" Val=\"x &amp; y &apos;z&apos; &gt; &quot;w&quot;\" "
                    L"Type=\"WString\" />",
                    [](const auto& t) { return t.wstrings.at("a\"b<c") == L"x & y 'z' > \"w\""; }},
        WrittenCase{"LineBreaksInAValueSurvive", [](auto& t) { t.strings["n"] = "one\ntwo\tthree\r"; },
                    L"<prop Name=\"n\" Val=\"one&#10;two&#9;three&#13;\" Type=\"String\" />",
                    [](const auto& t) { return t.strings.at("n") == "one\ntwo\tthree\r"; }},
        WrittenCase{"EmptyValue", [](auto& t) { t.wstrings["n"] = L""; },
                    L"<prop Name=\"n\" Val=\"\" Type=\"WString\" />",
                    [](const auto& t) { return t.wstrings.count("n") == 1 && t.wstrings.at("n").empty(); }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ProfileProperties, TablesAreWrittenInTypeOrderAndEntriesInNameOrder)
{
    // The entries go in out of order, with the table that is written last filled first, so the
    // expected order can't come from the order of insertion.
    cProfileProperties tables;
    tables.wstrings["a"] = L"w";
    tables.ints["b"] = 2;
    tables.ints["B"] = 1;
    tables.floats["same"] = 1.5f;
    tables.ints["same"] = 3;
    // Within the Int table the names sort by character code, which puts B (42 hex) before b (62
    // hex) and both before "same". The Float table precedes the Int table, and WString comes last
    // although its entry is named "a".
    EXPECT_EQ(tables.toDocument(), kHead +
                                       L"<prop Name=\"same\" Val=\"1.5\" Type=\"Float\" />"
                                       L"<prop Name=\"B\" Val=\"1\" Type=\"Int\" />"
                                       L"<prop Name=\"b\" Val=\"2\" Type=\"Int\" />"
                                       L"<prop Name=\"same\" Val=\"3\" Type=\"Int\" />"
                                       L"<prop Name=\"a\" Val=\"w\" Type=\"WString\" />" +
                                       kPropsTail);
    // The type belongs to the key: "same" exists as a Float and as an Int, and reading must not
    // let one overwrite the other.
    const cProfileProperties back = readBack(tables.toDocument());
    EXPECT_EQ(back.floats.at("same"), 1.5f) << "one value per type under one name";
    EXPECT_EQ(back.ints.at("same"), 3);
}

TEST(ProfileProperties, ValuesThatDoNotParseReadAsZeroAndNeverAsGarbage)
{
    // Each element has a known type but a value that is empty, absent or in an unusual form. The
    // checks use at(), so they also require that the entry exists: an unreadable value is stored
    // as zero, not dropped.
    const cProfileProperties t = readProps(L"<prop Name=\"i\" Val=\"\" Type=\"Int\" />"
                                           L"<prop Name=\"f\" Val=\"abc\" Type=\"Float\" />"
                                           L"<prop Name=\"c\" Val=\"\" Type=\"DXColor\" />"
                                           L"<prop Name=\"v\" Type=\"Vector2\" />"
                                           L"<prop Name=\"b\" Val=\"true\" Type=\"Bool\" />"
                                           L"<prop Name=\"u\" Val=\"0x1F\" Type=\"ULong\" />"
                                           L"<prop Name=\"rgb\" Val=\"ff0000\" Type=\"DXColor\" />");
    EXPECT_EQ(t.ints.at("i"), 0);
    EXPECT_EQ(t.floats.at("f"), 0.0f);
    EXPECT_EQ(t.colors.at("c").toARGB(), 0u);
    EXPECT_EQ(t.vectors.at("v"), Vector2(0.0f, 0.0f));
    EXPECT_FALSE(t.bools.at("b")) << "only 0 and 1 are booleans";
    // Hexadecimal text is accepted on reading, 1F being 1 * 16 + 15 = 31, although the writer puts
    // ULong values out in decimal.
    EXPECT_EQ(t.ulongs.at("u"), 31ul);
    // The 0x prefix is optional for colours. The value is taken as a plain number, so ff0000 fills
    // red only and does not imply an opaque alpha.
    EXPECT_EQ(t.colors.at("rgb").toARGB(), 0x00ff0000u) << "six digits leave alpha at zero";
}

TEST(ProfileProperties, UnknownTypesAndBareElementsAreIgnoredAndALaterValueWins)
{
    // Type names are matched with their case, so "float" is as unknown as "Unknown" and neither x
    // entry is stored. The bare prop has no name, value or type and must be skipped without an
    // error.
    const cProfileProperties t = readProps(L"<prop Name=\"x\" Val=\"1\" Type=\"float\" />"
                                           L"<prop Name=\"x\" Val=\"1\" Type=\"Unknown\" />"
                                           L"<prop />"
                                           L"<other Name=\"y\" Val=\"5\" Type=\"Int\" />"
                                           L"<prop Name=\"z\" Val=\"1\" Type=\"Int\" />"
                                           L"<prop Name=\"z\" Val=\"2\" Type=\"Int\" />");
    EXPECT_TRUE(t.floats.empty());
    // The two entries are y, taken from an element called other, and z, whose two elements share
    // one slot.
    EXPECT_EQ(t.ints.size(), 2u) << "any element name is read";
    EXPECT_EQ(t.ints.at("y"), 5);
    // Elements are applied in document order, so the second z replaces the 1 stored by the first.
    EXPECT_EQ(t.ints.at("z"), 2);
}

TEST(ProfileProperties, ReadingAddsToTheTablesAndClearEmptiesThemAll)
{
    cProfileProperties t;
    t.ints["kept"] = 1;
    // The document holds only "new". A count of two after reading therefore shows that "kept"
    // survived, so a caller that wants just the file's values has to clear the tables first.
    auto root = xmltest::parse(
        xmltest::utf16(kHead + L"<prop Name=\"new\" Val=\"2\" Type=\"Int\" />" + kPropsTail, false, true));
    t.read(*root);
    EXPECT_EQ(t.ints.size(), 2u);
    t.strings["s"] = "x";
    t.vectors["v"] = Vector2(1.0f, 1.0f);
    // Three different tables are filled by now, so the check after clear() would notice if one of
    // these were left out.
    EXPECT_FALSE(t.empty());
    t.clear();
    EXPECT_TRUE(t.empty());
}

} // namespace
