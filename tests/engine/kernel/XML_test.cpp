// The XML tree read from XML text: encodings, structure and queries, typed readers, copies and
// patches, and the errors of malformed files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/cXML.h"
#include "tests/engine/kernel/XMLTestHelpers.h"

using Engine::cXML;
using Engine::iXML;
using xmltest::outline;
using xmltest::parse;
using xmltest::parseError;

namespace
{

// ---------------------------------------------------------------------------------------------
// Encodings

// One document with non-ASCII element names, attribute names and values, text, a character
// reference and a character outside the Basic Multilingual Plane.
const std::wstring kDocument = L"<Root n\u00E4me=\"gr\u00FC\u00DFe \u0416\">caf\u00E9 &#x263A; \U0001F600"
                               L"<Z\u00E4hler wert=\"5\"/></Root>";

// Returns void because ASSERT_TRUE needs that, and the assertion keeps the null counter from being
// dereferenced. It ends this helper alone, not the calling test.
void expectDocumentRead(const cXML& root)
{
    EXPECT_EQ(root.getAttribute(L"n\u00E4me"), L"gr\u00FC\u00DFe \u0416");
    // The numeric reference has become the character U+263A, and the child element adds nothing to
    // its parent's text.
    EXPECT_EQ(root.getText(), L"caf\u00E9 \u263A \U0001F600");
    iXML* counter = nullptr;
    ASSERT_TRUE(root.getChild("Z\xC3\xA4hler", counter)); // child names are kept as UTF-8
    EXPECT_EQ(counter->getAttribute(L"wert"), L"5");
}

// One encoded form of kDocument. The expected tree is not part of the case, because it is the same
// for each form.
struct EncodingCase
{
    // Becomes part of the test's name, so it may hold letters and digits but no blanks or hyphens,
    // and must be unique within the suite.
    const char* label;
    std::string bytes;
};

class XMLEncoding : public ::testing::TestWithParam<EncodingCase>
{
};

TEST_P(XMLEncoding, ReadsTheSameTree)
{
    auto root = parse(GetParam().bytes);
    expectDocumentRead(*root);
}

// Has to stand after kDocument: objects of one file are initialised in the order of their
// definitions, and this one reads the other. The declaration says UTF-16 without a byte order, so
// the order must come from the mark or from the bytes.
const std::wstring kDeclared16 = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + kDocument;

// Without a mark, the position of the zero byte gives the order: '<' is 3C 00 in little-endian and
// 00 3C in big-endian form. A leading line feed gives 0A 00, so the test cannot rest on finding
// '<' first.
INSTANTIATE_TEST_SUITE_P(
    TextForms, XMLEncoding,
    ::testing::Values(EncodingCase{"Utf8", wideToUtf8(kDocument)},
                      EncodingCase{"Utf8WithMark", "\xEF\xBB\xBF" + wideToUtf8(kDocument)},
                      EncodingCase{"Utf8Declared",
                                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + wideToUtf8(kDocument)},
                      EncodingCase{"Utf16LeWithMark", xmltest::utf16(kDocument, false, true)},
                      EncodingCase{"Utf16BeWithMark", xmltest::utf16(kDocument, true, true)},
                      EncodingCase{"Utf16LeWithoutMark", xmltest::utf16(kDocument, false, false)},
                      EncodingCase{"Utf16BeWithoutMark", xmltest::utf16(kDocument, true, false)},
                      EncodingCase{"Utf16LeWithoutMarkDeclared", xmltest::utf16(kDeclared16, false, false)},
                      EncodingCase{"Utf16LeWithMarkDeclared", xmltest::utf16(kDeclared16, false, true)},
                      // Whitespace before the document element, no mark: told by the zero byte.
                      EncodingCase{"Utf16LeLeadingBlank", xmltest::utf16(L"\n" + kDocument, false, false)}),
    [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------
// Malformed text

struct MalformedCase
{
    // Used as the test's name, under the same limits as the encoding labels.
    const char* label;
    // A std::string, not a char pointer, because the UTF-16 case holds zero bytes that would end a
    // C string.
    std::string bytes;
    // What the error text must hold besides the file name.
    std::string where;
    // Looked for as a part of the error text, like the position, so the wording around the two is
    // free to change.
    std::string problem;
};

class XMLMalformed : public ::testing::TestWithParam<MalformedCase>
{
};

TEST_P(XMLMalformed, FailsNamingFileLineAndColumn)
{
    const MalformedCase& c = GetParam();
    // Emptied so that the last comparison cannot pass on text left by an earlier failure.
    Engine::errorText().clear();
    const std::string error = parseError(c.bytes, "ui/broken.xml");
    EXPECT_NE(error.find("\"ui/broken.xml\""), std::string::npos) << error;
    EXPECT_NE(error.find(c.where), std::string::npos) << error;
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    // The thrown text and the shared error text must be identical, not merely both mention the
    // problem.
    EXPECT_EQ(Engine::errorText(), error);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, XMLMalformed,
    ::testing::Values(
        MalformedCase{"MismatchedTag", "<a>\n  <b></c>\n</a>", "line 2, column 8", "mismatched tag"},
        // Columns count characters, not bytes.
        MalformedCase{"MismatchedAfterNonAscii", "<a>\n<b>\xC3\xA9\xC3\xA9</c></a>", "line 2, column 8",
                      "mismatched tag"},
        MalformedCase{"MismatchedInUtf16", xmltest::utf16(L"<a>\n<b>ee</c></a>", false, true),
                      "line 2, column 8", "mismatched tag"},
        MalformedCase{"Unclosed", "<a><b/>", "line 1", "no element found"},
        MalformedCase{"JunkAfterDocument", "<a/>\n<b/>", "line 2, column 1", "junk after document element"},
        MalformedCase{"NotXml", "hello", "line 1, column 1", "syntax error"},
        MalformedCase{"BadCharacterReference", "<a>&#0;</a>", "line 1, column 4", "invalid character number"},
        MalformedCase{"UndefinedEntity", "<a>&nope;</a>", "line 1, column 4", "undefined entity"},
        // An empty file is refused like any text without an element (expat's column 0, shown from 1).
        MalformedCase{"Empty", "", "line 1, column 1", "no element found"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(XMLDepth, NestingUpToTheCapIsReadAndOneMoreFails)
{
    // Puts one opening tag on each line, so an element's line number equals its depth. The closing
    // tags share the line after the last opening tag.
    auto nested = [](std::size_t levels)
    {
        std::string text;
        for (std::size_t i = 0; i < levels; ++i)
            text += "<e>\n";
        for (std::size_t i = 0; i < levels; ++i)
            text += "</e>";
        return text;
    };
    auto root = parse(nested(cXML::kMaxDepth));
    const iXML* node = root.get();
    // The document element counts as level 1, so the walk ends with depth equal to the number of
    // levels read.
    std::size_t depth = 1;
    iXML* child = nullptr;
    // Goes down until an element has no child "e". The condition also sets child for the step in
    // the body.
    while (node->getChild("e", child))
    {
        node = child;
        ++depth;
    }
    EXPECT_EQ(depth, cXML::kMaxDepth);

    const std::string error = parseError(nested(cXML::kMaxDepth + 1));
    EXPECT_NE(error.find("line 257, column 1"), std::string::npos) << error;
    EXPECT_NE(error.find("deeper than 256 levels"), std::string::npos) << error;
}

// ---------------------------------------------------------------------------------------------
// Structure and queries

TEST(XMLStructure, DocumentElementWithAttributesOnly)
{
    auto root = parse("<Screen x=\"1\" y=\"2\"/>");
    EXPECT_EQ(root->getAttribute(L"x"), L"1");
    EXPECT_EQ(root->getAttributeCount(), 2u);
    EXPECT_EQ(root->getChildCount(), 0u);
    EXPECT_TRUE(root->getText().empty());
    // Set to null so that the check after the failed call shows that the output was not written.
    iXML* child = nullptr;
    EXPECT_FALSE(root->getChildAt(0, child));
    EXPECT_EQ(child, nullptr);

    auto bare = parse("<Screen/>");
    // With no attributes even position 0 is out of range, and the answer is a null pointer, so
    // callers must test it before use.
    EXPECT_EQ(bare->getAttributeAt(0), nullptr);
}

TEST(XMLStructure, ChildrenAreOrderedByNameThenDocumentOrder)
{
    // Aa is written last but comes first by name. The two Buttons keep their document order, 1
    // before 3, although a Label stands between them.
    auto root = parse("<P><Button id=\"1\"/><Label id=\"2\"/><Button id=\"3\"/><Aa id=\"4\"/></P>");
    const std::vector<std::pair<std::string, std::wstring>> expected = {
        {"Aa", L"4"}, {"Button", L"1"}, {"Button", L"3"}, {"Label", L"2"}};
    ASSERT_EQ(root->getChildCount(), expected.size());
    EXPECT_EQ(root->childCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        iXML* child = nullptr;
        std::string name;
        ASSERT_TRUE(root->getChildAt(i, child, &name));
        EXPECT_EQ(name, expected[i].first);
        EXPECT_EQ(child->getAttribute(L"id"), expected[i].second);
    }
    // Starts from a valid pointer instead of null, so that a failed call which cleared its output
    // would be noticed.
    iXML* unchanged = root.get();
    EXPECT_FALSE(root->getChildAt(expected.size(), unchanged));
    EXPECT_EQ(unchanged, root.get());
    // Any order of indexes, not only rising ones.
    for (std::size_t i : {3u, 1u, 2u, 0u, 3u, 2u})
    {
        iXML* child = nullptr;
        ASSERT_TRUE(root->getChildAt(i, child));
        EXPECT_EQ(child->getAttribute(L"id"), expected[i].second) << i;
    }

    iXML* first = nullptr;
    // Where a name occurs more than once, getChild gives the first in document order, here id 1
    // and not 3.
    ASSERT_TRUE(root->getChild("Button", first));
    EXPECT_EQ(first->getAttribute(L"id"), L"1");
    EXPECT_EQ(root->countChildren("Button"), 2u);
    EXPECT_EQ(root->countChildren("button"), 0u); // names are case-sensitive
}

TEST(XMLStructure, GetChildrenAppendsInDocumentOrderAndCounts)
{
    auto root = parse("<P><B n=\"1\"/><A/><B n=\"2\"/></P>");
    // The list starts with one entry, which tells appending from replacing.
    iXML::NodeList list{root.get()};
    // The answer is the number of children found by this call, 2, and not the size of the list,
    // which is now 3. findDescendants answers differently.
    EXPECT_EQ(root->getChildren("B", list), 2u);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1]->getAttribute(L"n"), L"1");
    EXPECT_EQ(list[2]->getAttribute(L"n"), L"2");

    // Finding nothing is no error: the answer is 0 and the list keeps its three entries.
    EXPECT_EQ(root->getChildren("Missing", list), 0u);
    EXPECT_EQ(list.size(), 3u);
    iXML* missing = root.get();
    EXPECT_FALSE(root->getChild("Missing", missing));
    EXPECT_EQ(missing, root.get());
}

TEST(XMLStructure, FindDescendantsTakesOwnChildrenFirstThenEachChildInOrder)
{
    // The children are written X, T, A but kept as A, T, X. Going down in document order would
    // give "bacd" instead of the expected "bdca".
    auto root = parse("<R><X n=\"1\"><T n=\"a\"/></X><T n=\"b\"><T n=\"c\"/></T><A><T n=\"d\"/></A></R>");
    iXML::NodeList list;
    EXPECT_EQ(root->findDescendants("T", list), 4u);
    std::wstring order;
    for (iXML* node : list)
        order += node->getAttribute(L"n");
    // Own child b first; then below A (d), below T (c), below X (a), in the children's order.
    EXPECT_EQ(order, L"bdca");
    EXPECT_EQ(root->findDescendants("T", list), 8u); // appends, answers the list's size
}

TEST(XMLStructure, TextIsAllCharacterDataUntrimmed)
{
    // Comment and processing instruction vanish without leaving a gap, the CDATA section gives its
    // characters literally, and the child's text goes to the child. The pieces "\n  one ", "\n  ",
    // "<raw>" and " two\n" are then joined as they stand, blanks included.
    auto root =
        parse("<R>\n  one <!-- dropped --><?pi dropped?>\n  <C>in &amp; &lt;child&gt;</C><![CDATA[<raw>]]>"
              " two\n</R>");
    EXPECT_EQ(root->getText(), L"\n  one \n  <raw> two\n");
    EXPECT_EQ(root->getTextNarrow(), "\n  one \n  <raw> two\n");
    std::wstring text;
    ASSERT_TRUE(root->getChildText("C", text));
    EXPECT_EQ(text, L"in & <child>");
}

TEST(XMLStructure, DoctypeIsDroppedAndPrefixesStayInNames)
{
    // The entity is declared in the DOCTYPE, so the declaration must be processed although nothing
    // of it remains in the tree: &who; reads as "world".
    auto root = parse("<!DOCTYPE R [<!ENTITY who \"world\">]>\n"
                      "<R xmlns:ui=\"urn:x\" ui:skin=\"dark\"><ui:Panel/>hello &who;</R>");
    // Prefixes are not resolved to namespaces. The name is matched as written, and xmlns:ui is
    // itself an ordinary attribute.
    EXPECT_EQ(root->getAttribute(L"ui:skin"), L"dark");
    EXPECT_EQ(root->getAttribute(L"xmlns:ui"), L"urn:x");
    EXPECT_EQ(root->countChildren("ui:Panel"), 1u);
    EXPECT_EQ(root->getText(), L"hello world");
}

TEST(XMLStructure, AttributesByNameAndPosition)
{
    // Written out of name order, and with mid empty. An empty value and an absent attribute both
    // read as empty text, so getAttribute cannot tell them apart.
    auto root = parse("<R zeta=\"3\" alpha=\"1\" mid=\"\"/>");
    EXPECT_EQ(root->getAttribute(L"alpha"), L"1");
    EXPECT_EQ(root->findAttribute(L"zeta"), L"3");
    EXPECT_TRUE(root->getAttribute(L"absent").empty());
    EXPECT_EQ(&root->getAttribute(L"absent"), &root->getAttribute(L"other")); // one shared empty text
    EXPECT_TRUE(root->getAttribute(L"ALPHA").empty());                        // case-sensitive

    const std::vector<std::wstring> byName = {L"alpha", L"mid", L"zeta"};
    for (std::size_t i = 0; i < byName.size(); ++i)
    {
        const auto* attribute = root->getAttributeAt(i);
        ASSERT_NE(attribute, nullptr);
        EXPECT_EQ(attribute->first, byName[i]);
    }
    // Valid positions are 0 to 2; one past the end answers null.
    EXPECT_EQ(root->getAttributeAt(3), nullptr);
}

// A key given as a literal, a view or a string finds the same value, through the tree's class or its
// interface, on a short element (scanned) and a long one (searched).
TEST(XMLStructure, AttributeLookUpByEveryKindOfKey)
{
    // The names are near misses of one another: Size and size differ in case, while Siz and Sizes
    // differ in length from Size but share its beginning. A comparison by prefix, or one ignoring
    // case, would pick a wrong value.
    std::string many = "<R Size=\"big\" size=\"small\" Siz=\"p\" Sizes=\"s\" e=\"\"";
    // Adds k0 to k19, which raises the element from 5 attributes to 25, so that both ways of
    // looking up are used.
    for (int i = 0; i < 20; ++i)
        many += " k" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    many += "/>";
    for (const std::string& text : {std::string("<R Size=\"big\" size=\"small\" Siz=\"p\" Sizes=\"s\" e=\"\"/>"),
                                     many})
    {
        SCOPED_TRACE(text.size());
        auto root = parse(text);
        const iXML& node = *root;
        struct Case
        {
            std::wstring key;
            std::wstring expected;
        };
        // Four of the keys expect empty text for different reasons: SIZE and Si are absent, e is
        // present but empty, and the last key is itself empty.
        const Case cases[] = {
            {L"Size", L"big"}, {L"size", L"small"}, {L"SIZE", L""}, {L"Siz", L"p"},
            {L"Sizes", L"s"},  {L"Si", L""},         {L"e", L""},   {L"", L""},
        };
        for (const Case& each : cases)
        {
            // The same key goes in as a view through the interface, as a string through the
            // interface, and as a string through the class.
            EXPECT_EQ(node.getAttribute(std::wstring_view(each.key)), each.expected) << each.key;
            EXPECT_EQ(node.findAttribute(each.key), each.expected) << each.key;
            EXPECT_EQ(root->getAttribute(each.key), each.expected) << each.key;
        }
        // Literal keys take their own path: the length comes from the literal.
        EXPECT_EQ(node.getAttribute(L"Size"), L"big");
        EXPECT_EQ(node.getAttribute(L"size"), L"small");
        EXPECT_EQ(root->getAttribute(L"Sizes"), L"s");
        EXPECT_EQ(root->findAttribute(L"Siz"), L"p");
        EXPECT_TRUE(node.getAttribute(L"SIZE").empty());
        EXPECT_TRUE(node.findAttribute(L"").empty());
        // Compares addresses: the literal and the view overloads must refer to the same empty text
        // when nothing is found.
        EXPECT_EQ(&node.getAttribute(L"absent"), &node.getAttribute(std::wstring_view(L"SIZE")));
    }
}

TEST(XMLStructure, AttributeNamesAreSharedAndReadAsWideText)
{
    auto root = parse("<R><A Picture=\"a.png\"/><B Picture=\"b.png\" Pict=\"c\"/></R>");
    iXML* a = nullptr;
    iXML* b = nullptr;
    ASSERT_TRUE(root->getChild("A", a));
    ASSERT_TRUE(root->getChild("B", b));
    const Engine::cXMLName& first = a->getAttributes()[0].first;
    // Position 1, because Pict sorts before Picture although it is written after it.
    const Engine::cXMLName& second = b->getAttributes()[1].first;
    EXPECT_EQ(&first.str(), &second.str()); // one copy of the text
    EXPECT_TRUE(first == second);
    EXPECT_FALSE(first == b->getAttributes()[0].first);
    EXPECT_TRUE(first == L"Picture");
    // Pict is a prefix of Picture, and the shorter text sorts first, as with plain strings.
    EXPECT_TRUE(b->getAttributes()[0].first < L"Picture");
    const std::wstring& text = first;
    EXPECT_EQ(text, L"Picture");
    // A name built separately from the same text equals the one read from a file.
    EXPECT_EQ(Engine::cXMLName(L"Picture"), first);
}

// Attributes and text stay as the file's UTF-8 until they are asked for; whichever is asked first, and
// however, the node reads the same.
TEST(XMLStructure, AttributesAndTextReadTheSameWhateverIsAskedFirst)
{
    const std::string bytes = "<R z=\"h\xC3\xA9 &amp; &lt;\" \xC3\xA4=\"\xE2\x80\x94\" a=\"1\">\n  x &amp; "
                              "\xC3\xBC<C/>\n  y</R>";
    const std::vector<std::pair<std::wstring, std::wstring>> attributes = {
        {L"a", L"1"}, {L"z", L"h\u00E9 & <"}, {L"\u00E4", L"\u2014"}};
    const std::wstring text = L"\n  x & \u00FC\n  y";
    // Asks for the count, then each attribute by position and by name, then the text. The ASSERT
    // leaves just the lambda, so a wrong count skips the loop that would use positions which may
    // not exist.
    const auto check = [&](const iXML& node)
    {
        ASSERT_EQ(node.getAttributeCount(), attributes.size());
        for (std::size_t i = 0; i < attributes.size(); ++i)
        {
            EXPECT_EQ(node.getAttributeAt(i)->first, attributes[i].first);
            EXPECT_EQ(node.getAttributeAt(i)->second, attributes[i].second);
            EXPECT_EQ(node.getAttribute(attributes[i].first), attributes[i].second);
        }
        EXPECT_EQ(node.getText(), text);
    };

    // Each order gets a newly parsed tree, because the first question can be asked of a node just
    // once. Reusing one tree would test a single order.
    auto text_first = parse(bytes);
    EXPECT_EQ(text_first->getText(), text);
    check(*text_first);
    auto attribute_first = parse(bytes);
    EXPECT_EQ(attribute_first->getAttribute(L"z"), L"h\u00E9 & <");
    check(*attribute_first);
    auto count_first = parse(bytes);
    EXPECT_EQ(count_first->getAttributes().size(), 3u);
    check(*count_first);
}

TEST(XMLStructure, ACopyOfANodeNothingWasAskedOfTakesItsAttributesAndPatchesThem)
{
    // Use is resolved while the file is still being read, before a caller can ask anything of
    // Base. It takes k=v and n=1, its own n=2 replaces the 1, and its In adds r=s to the copied
    // p=q.
    auto root = parse(
        "<R><Base k=\"v\" n=\"1\">t<In p=\"q\"/></Base><Use copy=\"Base\" n=\"2\"><In r=\"s\"/></Use></R>");
    iXML* use = nullptr;
    ASSERT_TRUE(root->getChild("Use", use));
    EXPECT_EQ(use->getAttribute(L"k"), L"v");
    EXPECT_EQ(use->getAttribute(L"n"), L"2");
    // The copy attribute is an instruction here and is not kept on the element.
    EXPECT_EQ(use->getAttribute(L"copy"), L"");
    iXML* in = nullptr;
    ASSERT_TRUE(use->getChild("In", in));
    EXPECT_EQ(in->getAttribute(L"p"), L"q");
    EXPECT_EQ(in->getAttribute(L"r"), L"s");
    EXPECT_EQ(in->getAttributeCount(), 2u);
}

TEST(XMLStructure, ReleaseKeepsTheTree)
{
    auto root = parse("<R><C/></R>");
    // Answers true on repeated calls and destroys nothing: the unique pointer still owns the tree,
    // which is used afterwards.
    EXPECT_TRUE(root->release());
    EXPECT_TRUE(root->release());
    EXPECT_EQ(root->getChildCount(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Typed readers

struct OwnTextCase
{
    // Placed between the tags unchanged, so line breaks around the digits are part of the case.
    std::string text;
    float f;
    double d;
    // Reading stops at the first character that does not fit, so 2.5 gives 2.
    int i;
    long l;
    // Read by a rule of its own: the text 0x1F gives 31 here, while the signed and floating
    // readers give 0.
    unsigned long ul;
    long long i64;
    // Not a test for non-zero: 2.5 gives false, and so does the word "true".
    bool b;
};

class XMLOwnText : public ::testing::TestWithParam<OwnTextCase>
{
};

// Sends one text through seven readers, which shows where they disagree about the same characters.
TEST_P(XMLOwnText, ReadsTheOwnText)
{
    const OwnTextCase& c = GetParam();
    auto root = parse("<R>" + c.text + "</R>");
    EXPECT_FLOAT_EQ(root->getFloat(), c.f);
    EXPECT_DOUBLE_EQ(root->getDouble(), c.d);
    EXPECT_EQ(root->getInt(), c.i);
    EXPECT_EQ(root->getLong(), c.l);
    EXPECT_EQ(root->getULong(), c.ul);
    EXPECT_EQ(root->getInt64(), c.i64);
    EXPECT_EQ(root->getBool(), c.b);
}

// The prefix is matched by case: 0x1F is 31 as unsigned long, but 0X1F is 0 for all readers.
// 9000000000 is above the int limit 2147483647 and gives 0 there instead of a cut-off number. Its
// expected long value needs a platform whose long has 64 bits.
INSTANTIATE_TEST_SUITE_P(Values, XMLOwnText,
                         ::testing::Values(OwnTextCase{"1", 1.0f, 1.0, 1, 1l, 1ul, 1ll, true},
                                           OwnTextCase{"\n  0\n", 0.0f, 0.0, 0, 0l, 0ul, 0ll, false},
                                           OwnTextCase{"2.5", 2.5f, 2.5, 2, 2l, 2ul, 2ll, false},
                                           OwnTextCase{"0x1F", 0.0f, 0.0, 0, 0l, 31ul, 0ll, false},
                                           OwnTextCase{"0X1F", 0.0f, 0.0, 0, 0l, 0ul, 0ll, false},
                                           // Too big for int: int readers give 0, wider ones read it.
                                           OwnTextCase{"9000000000", 9e9f, 9e9, 0, 9000000000l, 9000000000ul,
                                                       9000000000ll, false},
                                           // Unreadable and empty texts give zero and false.
                                           OwnTextCase{"true", 0.0f, 0.0, 0, 0l, 0ul, 0ll, false},
                                           OwnTextCase{"", 0.0f, 0.0, 0, 0l, 0ul, 0ll, false}));

TEST(XMLTypedReaders, ColourIsAARRGGBBWithoutKeepingAlpha)
{
    struct Case
    {
        std::string text;
        DXColor expected;
    };
    // With eight digits the first pair is alpha: 80 is 128, giving 128/255, and then ff, 00 and 00
    // give red 1, green 0 and blue 0. Blanks around the digits and a 0x prefix are accepted. Text
    // without a readable number gives the default colour.
    const Case cases[] = {
        {"80ff0000", {1.0f, 0.0f, 0.0f, 128.0f / 255.0f}},
        {"ff0000", {1.0f, 0.0f, 0.0f, 0.0f}}, // six digits: alpha 0
        {"0xff00ff00", {0.0f, 1.0f, 0.0f, 1.0f}},
        {" 0000ff ", {0.0f, 0.0f, 1.0f, 0.0f}},
        {"", {}},
        {"zz", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The same text is put in the element itself and in a child C, because the two readers
        // treat unreadable text differently.
        auto root = parse("<R>" + c.text + "<C>" + c.text + "</C></R>");
        EXPECT_EQ(root->getColor(), c.expected);
        // Starts as grey, which no case expects, so an untouched output can be told from one that
        // was written.
        DXColor fromChild{0.5f, 0.5f, 0.5f, 0.5f};
        // True even for "" and "zz": the answer says that the child exists, not that its text was
        // a colour.
        EXPECT_TRUE(root->getChildColor("C", fromChild));
        // A shortcut that fits these cases: the unreadable ones, "" and "zz", contain no
        // hexadecimal digit.
        const bool readable = c.text.find_first_of("0123456789abcdef") != std::string::npos;
        EXPECT_EQ(fromChild, readable ? c.expected : DXColor(0.5f, 0.5f, 0.5f, 0.5f));
    }
}

TEST(XMLTypedReaders, Vector2AndUnsigned)
{
    // The element's own text is just "3 4". The pair may be separated by a blank or a semicolon,
    // and U holds a number above the int limit that still fits 32 unsigned bits.
    auto root = parse("<R>3 4<V>5;6</V><X>7</X><U>4000000000</U></R>");
    EXPECT_EQ(root->getVector2(), Vector2(3.0f, 4.0f));
    // Reads the leading number of "3 4" and stops at the blank.
    EXPECT_EQ(root->getUInt(), 3u);
    Vector2 v(1.0f, 1.0f);
    EXPECT_TRUE(root->getChildVector2("V", v));
    EXPECT_EQ(v, Vector2(5.0f, 6.0f));
    Vector2 half(1.0f, 1.0f);
    EXPECT_TRUE(root->getChildVector2("X", half)); // only x given: y kept
    EXPECT_EQ(half, Vector2(7.0f, 1.0f));
    unsigned long big = 0;
    EXPECT_TRUE(root->getChildULong("U", big));
    EXPECT_EQ(big, 4000000000ul);

    auto empty = parse("<R/>");
    EXPECT_EQ(empty->getVector2(), Vector2(0.0f, 0.0f));
}

TEST(XMLTypedReaders, ChildReadersReadTheFirstChildOfTheName)
{
    // N occurs twice and the first, 12, must win. W needs more than 32 bits. The escape in T
    // relies on the compiler encoding narrow literals as UTF-8, which the byte comparison at the
    // end spells out.
    auto root = parse("<R><N>12</N><N>99</N><F>0.25</F><B>1</B><T>h\u00E9llo</T><D>2.5</D><L>-7</L>"
                      "<W>123456789012</W></R>");
    int i = 0;
    EXPECT_TRUE(root->getChildInt("N", i));
    EXPECT_EQ(i, 12);
    long l = 0;
    EXPECT_TRUE(root->getChildLong("L", l));
    EXPECT_EQ(l, -7);
    long long w = 0;
    EXPECT_TRUE(root->getChildInt64("W", w));
    EXPECT_EQ(w, 123456789012ll);
    float f = 0.0f;
    EXPECT_TRUE(root->getChildFloat("F", f));
    EXPECT_FLOAT_EQ(f, 0.25f);
    double d = 0.0;
    EXPECT_TRUE(root->getChildDouble("D", d));
    EXPECT_DOUBLE_EQ(d, 2.5);
    bool b = false;
    EXPECT_TRUE(root->getChildBool("B", b));
    EXPECT_TRUE(b);
    std::wstring t;
    EXPECT_TRUE(root->getChildText("T", t));
    EXPECT_EQ(t, L"h\u00E9llo");
    std::string narrow;
    EXPECT_TRUE(root->getChildTextNarrow("T", narrow));
    EXPECT_EQ(narrow, "h\xC3\xA9llo");
}

TEST(XMLTypedReaders, AbsentChildAnswersFalseAndUnreadableTextKeepsTheOutput)
{
    auto root = parse("<R><Bad>words</Bad><Empty/></R>");
    // The outputs start with values other than zero or empty, so a reader that stored a default
    // for unreadable text would be caught.
    int i = 5;
    long l = 5;
    long long w = 5;
    unsigned long ul = 5;
    float f = 5.0f;
    double d = 5.0;
    bool b = true;
    Vector2 v(5.0f, 5.0f);
    DXColor c(0.5f, 0.5f, 0.5f, 0.5f);
    std::wstring t = L"keep";
    std::string n = "keep";
    // The three names cover an absent child, a child with text that is no number, and a child
    // without text. The outputs are not reset between rounds.
    for (const char* name : {"Missing", "Bad", "Empty"})
    {
        SCOPED_TRACE(name);
        // Presence alone decides the answer. A caller that must know whether the text was readable
        // has to compare the output with its starting value.
        const bool present = std::string(name) != "Missing";
        EXPECT_EQ(root->getChildInt(name, i), present);
        EXPECT_EQ(root->getChildLong(name, l), present);
        EXPECT_EQ(root->getChildInt64(name, w), present);
        EXPECT_EQ(root->getChildULong(name, ul), present);
        EXPECT_EQ(root->getChildFloat(name, f), present);
        EXPECT_EQ(root->getChildDouble(name, d), present);
        EXPECT_EQ(root->getChildBool(name, b), present);
        EXPECT_EQ(root->getChildVector2(name, v), present);
        EXPECT_EQ(root->getChildColor(name, c), present);
        EXPECT_EQ(i, 5);
        EXPECT_EQ(l, 5);
        EXPECT_EQ(w, 5);
        EXPECT_EQ(ul, 5ul);
        EXPECT_EQ(f, 5.0f);
        EXPECT_EQ(d, 5.0);
        EXPECT_TRUE(b);
        EXPECT_EQ(v, Vector2(5.0f, 5.0f));
        EXPECT_EQ(c, DXColor(0.5f, 0.5f, 0.5f, 0.5f));
    }
    // The text readers also leave their output alone when the child is absent.
    EXPECT_FALSE(root->getChildText("Missing", t));
    EXPECT_FALSE(root->getChildTextNarrow("Missing", n));
    EXPECT_EQ(t, L"keep");
    EXPECT_EQ(n, "keep");
    // Unlike the number readers, this one overwrites its output for an empty child, since empty
    // text is a valid text.
    EXPECT_TRUE(root->getChildText("Empty", t));
    EXPECT_TRUE(t.empty());
}

// ---------------------------------------------------------------------------------------------
// Copies and patches within one file

// A base with two A children and a B; each case adds the copying element's children.
std::string withBase(const std::string& copy)
{
    // Base has to come first, because a copy finds just what was read before it. The x values tell
    // the two A children apart in the outlines.
    return "<R><Base k=\"base\"><A x=\"1\"/><A x=\"2\"/><B/></Base>" + copy + "</R>";
}

// One way of patching a copy of Base, with the result expected for the copying element.
struct CopyCase
{
    const char* label;
    std::string copy;     // the copying element, placed after Base
    std::string expected; // outline of that element
};

class XMLCopy : public ::testing::TestWithParam<CopyCase>
{
};

// Runs each case on a newly parsed file, and checks Base as well as the copy, so a patch that
// reached the shared source would show.
TEST_P(XMLCopy, PatchesTheCopy)
{
    auto root = parse(withBase(GetParam().copy));
    iXML* copy = nullptr;
    ASSERT_TRUE(root->getChild("Copy", copy));
    EXPECT_EQ(outline(*copy), GetParam().expected);
    // The source is never changed by patches of its copy.
    iXML* base = nullptr;
    ASSERT_TRUE(root->getChild("Base", base));
    EXPECT_EQ(outline(*base), "{k=base}[A{x=1} A{x=2} B]");
}

// In a run of equal names, the first patch goes to the first copied child and the second to the
// second; a surplus one becomes a new child. Another name in between restarts the run: in
// RunRestartsAfterAnotherName, z=1 and later z=2 both reach the A with x=1, which ends with z=2. A
// remove drops the copied children of its name, patched ones too, along with its own contents, and
// a later A starts as new. Both copy and remove act just as the first attribute; elsewhere they
// stay as ordinary attributes. Empty path pieces are skipped, so "/Base\\A//" finds the first A.
INSTANTIATE_TEST_SUITE_P(
    Patches, XMLCopy,
    ::testing::Values(
        CopyCase{"PlainCopy", "<Copy copy=\"Base\"/>", "{k=base}[A{x=1} A{x=2} B]"},
        CopyCase{"RunOfPatchesMatchesInOrder", "<Copy copy=\"Base\"><A z=\"7\"/><A z=\"7\"/></Copy>",
                 "{k=base}[A{x=1,z=7} A{x=2,z=7} B]"},
        CopyCase{"MorePatchesThanCopiesAddNewChildren", "<Copy copy=\"Base\"><A/><A/><A n=\"3\"/><C/></Copy>",
                 "{k=base}[A{x=1} A{x=2} A{n=3} B C]"},
        CopyCase{"RunRestartsAfterAnotherName", "<Copy copy=\"Base\"><A z=\"1\"/><B/><A z=\"2\"/></Copy>",
                 "{k=base}[A{x=1,z=2} A{x=2} B]"},
        CopyCase{"RemoveDeletesEveryCopiedChildOfItsName",
                 "<Copy copy=\"Base\"><A y=\"5\"/><A remove=\"\"><Inner/></A></Copy>", "{k=base}[B]"},
        CopyCase{"FurtherChildAfterRemoveIsNew",
                 "<Copy copy=\"Base\"><A y=\"5\"/><A remove=\"yes\"/><A w=\"3\"/></Copy>",
                 "{k=base}[A{w=3} B]"},
        CopyCase{"RemoveWithoutMatchRemovesNothing", "<Copy copy=\"Base\"><C remove=\"\"/><C/></Copy>",
                 "{k=base}[A{x=1} A{x=2} B C]"},
        CopyCase{"RemoveNotFirstAttributeIsAPatch", "<Copy copy=\"Base\"><B q=\"1\" remove=\"\"/></Copy>",
                 "{k=base}[A{x=1} A{x=2} B{q=1,remove=}]"},
        CopyCase{"ElementAttributeReplacesCopiedOne", "<Copy copy=\"Base\" k=\"mine\" extra=\"e\"/>",
                 "{extra=e,k=mine}[A{x=1} A{x=2} B]"},
        CopyCase{"PatchesReachIntoCopiedGrandchildren", "<Copy copy=\"Base\"><A><Deep d=\"1\"/></A></Copy>",
                 "{k=base}[A{x=1}[Deep{d=1}] A{x=2} B]"},
        CopyCase{"PathWithBackslashesAndEmptyPieces", "<Copy copy=\"/Base\\\\A//\"/>", "{x=1}"},
        CopyCase{"PathToNothingCopiesNothing", "<Copy copy=\"Base/Nope\"><A/></Copy>", "[A]"},
        CopyCase{"CopyOnlyAsFirstAttribute", "<Copy a=\"1\" copy=\"Base\"/>", "{a=1,copy=Base}"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(XMLCopyRules, RemoveOutsideACopyIsAnOrdinaryChild)
{
    // The parent is no copy, so there is nothing to remove from, and the attribute and the child
    // In are kept.
    auto root = parse("<R><A remove=\"\"><In/></A><A/></R>");
    EXPECT_EQ(outline(*root), "[A{remove=}[In] A]");
}

TEST(XMLCopyRules, CopyOfALaterElementCopiesNothing)
{
    // The copy is resolved when its own tag is read, and Later is not in the tree yet. The result
    // is an empty element and not an error.
    auto root = parse("<R><Copy copy=\"Later\"/><Later a=\"1\"/></R>");
    iXML* copy = nullptr;
    ASSERT_TRUE(root->getChild("Copy", copy));
    EXPECT_EQ(outline(*copy), "");
}

TEST(XMLCopyRules, CopyOfItselfCopiesNothing)
{
    // The element gains nothing from itself, but its other attribute stays and the copy attribute
    // is dropped. Copying an enclosing element, in contrast, is an error.
    auto root = parse("<R><Self copy=\"Self\" a=\"1\"/></R>");
    EXPECT_EQ(outline(*root), "[Self{a=1}]");
}

TEST(XMLCopyRules, CopyKeepsItsOwnTextAndCopiedChildrenStartEmpty)
{
    // A copy takes attributes and children but not text, at both levels shown here. Text in the
    // copying element is therefore its own.
    auto root = parse("<R><Base>base text<C>child text</C></Base><Copy copy=\"Base\">own</Copy></R>");
    iXML* copy = nullptr;
    ASSERT_TRUE(root->getChild("Copy", copy));
    EXPECT_EQ(copy->getText(), L"own");
    iXML* child = nullptr;
    ASSERT_TRUE(copy->getChild("C", child));
    EXPECT_TRUE(child->getText().empty());
}

TEST(XMLCopyRules, CopiedNodesAreMergeTargetsAndNewOnesAreNot)
{
    auto root = parse("<R><Base><A/></Base><Copy copy=\"Base\"><A/><New><Inner/></New></Copy></R>");
    iXML* copy = nullptr;
    ASSERT_TRUE(root->getChild("Copy", copy));
    // The query belongs to cXML and not to the interface, hence the cast, which relies on the
    // tree's nodes being cXML objects.
    auto& node = static_cast<cXML&>(*copy);
    // The mark decides how children are taken: in a marked node they patch copied children of the
    // same name, in others they are added.
    EXPECT_TRUE(node.isMergeTarget());
    iXML* a = nullptr;
    iXML* added = nullptr;
    ASSERT_TRUE(copy->getChild("A", a));
    ASSERT_TRUE(copy->getChild("New", added));
    EXPECT_TRUE(static_cast<cXML*>(a)->isMergeTarget());
    EXPECT_FALSE(static_cast<cXML*>(added)->isMergeTarget());
    EXPECT_EQ(added->getChildCount(), 1u); // children of a new child are plain children
}

TEST(XMLCopyRules, CopyOfACopyAndNestedCopies)
{
    // Mid takes A with x=1, adds y=2, and gets a Sub that holds its own copy of A. Top copies that
    // patched result, adds z=3 to A, and its plain Sub patches the copied one, so the A inside
    // gains w=4 beside x=1.
    auto root = parse("<R><Base><A x=\"1\"/></Base>"
                      "<Mid copy=\"Base\"><A y=\"2\"/><Sub copy=\"Base\"/></Mid>"
                      "<Top copy=\"Mid\"><A z=\"3\"/><Sub><A w=\"4\"/></Sub></Top></R>");
    iXML* top = nullptr;
    ASSERT_TRUE(root->getChild("Top", top));
    EXPECT_EQ(outline(*top), "[A{x=1,y=2,z=3} Sub[A{w=4,x=1}]]");
}

TEST(XMLCopyRules, CopyOfAnEnclosingElementFails)
{
    const std::string error =
        parseError("<R>\n<Outer>\n  <Inner copy=\"Outer\"/>\n</Outer>\n</R>", "ui/loop.xml");
    EXPECT_NE(error.find("\"ui/loop.xml\" at line 3, column 3"), std::string::npos) << error;
    EXPECT_NE(error.find("<Inner> copies \"Outer\", which encloses it"), std::string::npos) << error;

    // The document element itself encloses everything.
    EXPECT_NE(parseError("<R><A><B copy=\"/\"/></A></R>").find("encloses it"), std::string::npos);
}

TEST(XMLCopyRules, CopyThatWouldNestTooDeepFails)
{
    // A chain of 200 levels copied at depth 100 would reach 300 levels.
    std::string chain;
    for (int i = 0; i < 200; ++i)
        chain += "<e>";
    for (int i = 0; i < 200; ++i)
        chain += "</e>";
    // R is level 1 and the 99 <d> elements are levels 2 to 100, so Copy stands at 101. It takes
    // the place of the first <e>, and the other 199 reach level 300. The chain itself fits, ending
    // at level 202, so the failure comes from the copy.
    std::string deep;
    for (int i = 0; i < 99; ++i)
        deep += "<d>";
    deep += "<Copy copy=\"Chain/e\"/>";
    for (int i = 0; i < 99; ++i)
        deep += "</d>";
    const std::string error = parseError("<R><Chain>" + chain + "</Chain>" + deep + "</R>");
    EXPECT_NE(error.find("<Copy> copies \"Chain/e\", which would nest elements deeper than 256 levels"),
              std::string::npos)
        << error;

    // The same copy a little higher up fits.
    std::string shallow;
    // With 50 <d> elements Copy stands at level 52, and its 199 copied levels end at 251, within
    // the cap of 256.
    for (int i = 0; i < 50; ++i)
        shallow += "<d>";
    shallow += "<Copy copy=\"Chain/e\"/>";
    for (int i = 0; i < 50; ++i)
        shallow += "</d>";
    EXPECT_EQ(parseError("<R><Chain>" + chain + "</Chain>" + shallow + "</R>"), "(no error)");
}

TEST(XMLCopyFrom, SourceInsideTheTargetIsCopiedBeforeTheTargetIsCleared)
{
    auto root = parse("<R><T a=\"1\"><S b=\"2\"><U/></S></T></R>");
    iXML* target = nullptr;
    ASSERT_TRUE(root->getChild("T", target));
    iXML* source = nullptr;
    ASSERT_TRUE(target->getChild("S", source));
    // S is part of T, so clearing T first would destroy the source before it was read. Afterwards
    // T has S's attribute and child, and S is no longer in the tree, so the source pointer must
    // not be used again.
    static_cast<cXML*>(target)->copyFrom(*source);
    EXPECT_EQ(outline(*target), "{b=2}[U]");

    // Copying a node onto itself changes nothing.
    static_cast<cXML*>(target)->copyFrom(*target);
    EXPECT_EQ(outline(*target), "{b=2}[U]");
    // The root was read normally and nothing was copied into it, so it carries no mark.
    EXPECT_FALSE(static_cast<cXML*>(root.get())->isMergeTarget());
}

} // namespace
