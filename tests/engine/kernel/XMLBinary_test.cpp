// The binary form of the XML tree: what it reads, and how it refuses damaged or hostile files.

#include <gtest/gtest.h>

#include <string>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/cXML.h"
#include "tests/engine/kernel/XMLTestHelpers.h"

using Engine::cXML;
using Engine::iXML;
using xmltest::BinaryNode;
using xmltest::outline;
using xmltest::parse;
using xmltest::parseError;
using xmltest::u32;

namespace
{

// Two children share a name and stand on either side of a third, so tests can see how names and
// file order affect the result.
BinaryNode sampleTree()
{
    BinaryNode root;
    root.attribute(L"title", L"\u0416\u00E9 \U0001F600").attribute(L"x", L"1");
    root.child("Label", BinaryNode().attribute(L"id", L"2").withText(L"second"));
    root.child("Button", BinaryNode().attribute(L"id", L"1").child("Inner", BinaryNode()));
    root.child("Label", BinaryNode().attribute(L"id", L"3"));
    root.withText(L"root text");
    return root;
}

TEST(XMLBinary, ReadsAttributesChildrenAndText)
{
    auto root = parse(sampleTree().file());
    EXPECT_EQ(root->getAttribute(L"title"), L"\u0416\u00E9 \U0001F600"); // surrogate pair joined
    EXPECT_EQ(root->getText(), L"root text");
    // The outline lists Button before the Labels although the file starts with a Label. The two
    // Labels keep their file order, id 2 before id 3.
    EXPECT_EQ(outline(*root), "{title=\xD0\x96\xC3\xA9 \xF0\x9F\x98\x80,x=1}\"root text\""
                              "[Button{id=1}[Inner] Label{id=2}\"second\" Label{id=3}]");
    EXPECT_FALSE(root->isMergeTarget());
}

TEST(XMLBinary, RepeatedAttributeKeepsItsFirstValue)
{
    auto root = parse(BinaryNode().attribute(L"a", L"first").attribute(L"a", L"second").file());
    EXPECT_EQ(root->getAttribute(L"a"), L"first");
    EXPECT_EQ(root->getAttributeCount(), 1u);
}

TEST(XMLBinary, CopyAttributesAreNotApplied)
{
    BinaryNode root;
    root.child("Base", BinaryNode().attribute(L"x", L"1"));
    root.child("Copy", BinaryNode().attribute(L"copy", L"Base"));
    // Copy shows its copy attribute as plain data and does not gain x=1 from Base.
    EXPECT_EQ(outline(*parse(root.file())), "[Base{x=1} Copy{copy=Base}]");
}

TEST(XMLBinary, EmptyRootIsTwelveZeroBytes)
{
    // After the marker come three 32-bit numbers: attribute count, child count and text length.
    // With all of them zero that makes 3 * 4 = 12 bytes.
    auto root = parse(">" + std::string(12, '\0'));
    EXPECT_EQ(root->getChildCount(), 0u);
    EXPECT_EQ(root->getAttributeCount(), 0u);
    EXPECT_TRUE(root->getText().empty());
}

TEST(XMLBinary, EveryTruncationFailsNamingTheFile)
{
    const std::string file = sampleTree().file();
    // Starts at 1 so that the marker is present, and stops one byte short of the complete file,
    // which would be valid.
    for (std::size_t length = 1; length < file.size(); ++length)
    {
        SCOPED_TRACE(length);
        // The error text is shared between calls. Clearing it makes sure the comparison below sees
        // the message of this length alone.
        Engine::errorText().clear();
        const std::string error = parseError(file.substr(0, length), "data/table.bin");
        // rfind with position 0 can match only at the start, so this checks the beginning of the
        // message.
        EXPECT_EQ(error.rfind("Binary XML error in \"data/table.bin\" at byte ", 0), 0u) << error;
        EXPECT_EQ(Engine::errorText(), error);
    }
}

TEST(XMLBinary, BytesAfterTheRootFail)
{
    const std::string error = parseError(sampleTree().file() + "xy");
    EXPECT_NE(error.find("2 bytes follow the end of the root element"), std::string::npos) << error;
}

// Counts and lengths that claim more than the file holds are refused before anything is allocated.
struct OversizedCase
{
    // Also becomes part of the test name, so it may hold only letters, digits and underscores.
    const char* label;
    std::string file;
    std::string problem;
};

class XMLBinaryOversized : public ::testing::TestWithParam<OversizedCase>
{
};

TEST_P(XMLBinaryOversized, FailsWithoutAllocating)
{
    const std::string error = parseError(GetParam().file, "huge.xml");
    EXPECT_NE(error.find("\"huge.xml\""), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().problem), std::string::npos) << error;
}

const std::string kNoText = u32(0);
// Attribute count, child count and text length, each zero: the smallest complete element.
const std::string kEmptyNode = u32(0) + u32(0) + u32(0);

// Offsets count the marker as byte 0, so the attribute count is at 1 and, without attributes, the
// child count is at 5. Lengths of attribute names, values and text are in two-byte units: a text
// length of 3 needs 6 bytes and fails with 5 left. A length of 0x80000000 would become 0 if
// doubled in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Counts, XMLBinaryOversized,
    ::testing::Values(
        OversizedCase{"AttributeCount", ">" + u32(0xFFFFFFFFu) + kEmptyNode,
                      "at byte 1: attribute count 4294967295 is more than the 12 bytes left can hold"},
        // Two attributes need at least 16 bytes; 12 are left.
        OversizedCase{"AttributeCountJustTooBig", ">" + u32(2) + u32(0) + u32(0) + u32(0),
                      "attribute count 2 is more than the 12 bytes left"},
        OversizedCase{"AttributeNameLength", ">" + u32(1) + u32(0x80000000u) + u32(0) + u32(0) + kNoText,
                      "at byte 5: attribute name length 2147483648 is more than the 12 bytes left"},
        OversizedCase{"AttributeValueLength", ">" + u32(1) + u32(0) + u32(7) + u32(0) + kNoText,
                      "at byte 9: attribute value length 7 is more than the 8 bytes left"},
        OversizedCase{"ChildCount", ">" + u32(0) + u32(0x10000000u) + kNoText,
                      "at byte 5: child count 268435456 is more than the 4 bytes left"},
        OversizedCase{"ChildNameLength", ">" + u32(0) + u32(1) + u32(0xFFFFFFF0u) + kEmptyNode + kNoText,
                      "at byte 9: child name length 4294967280 is more than the 16 bytes left"},
        OversizedCase{"TextLength", ">" + u32(0) + u32(0) + u32(3) + "abcde",
                      "at byte 9: text length 3 is more than the 5 bytes left"},
        OversizedCase{"MarkerOnly", ">", "at byte 1: the file ends inside the attribute count"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(XMLBinary, NestingUpToTheCapIsReadAndOneMoreFails)
{
    auto nested = [](std::size_t levels)
    {
        BinaryNode node;
        // Builds from the innermost element outwards. The loop starts at 1 because the root counts
        // as a level, so nested(1) is a lone root.
        for (std::size_t i = 1; i < levels; ++i)
            node = BinaryNode().child("e", node);
        return node.file();
    };
    auto root = parse(nested(cXML::kMaxDepth));
    std::size_t depth = 1;
    // Points into the tree that root owns, so root has to stay alive during the walk.
    const iXML* node = root.get();
    iXML* child = nullptr;
    while (node->getChild("e", child))
    {
        node = child;
        ++depth;
    }
    EXPECT_EQ(depth, cXML::kMaxDepth);

    const std::string error = parseError(nested(cXML::kMaxDepth + 1));
    // The number is written out in the expected message here and in the next test, so a change of
    // kMaxDepth has to be followed in both.
    EXPECT_NE(error.find("elements nest deeper than 256 levels"), std::string::npos) << error;
}

TEST(XMLBinary, DeepHostileNestingStopsAtTheCap)
{
    // Each level claims one child named "e" and nothing else: 100000 levels in 1.3 MB would
    // overflow the stack of an unchecked recursive reader.
    std::string file = ">";
    // Attribute count 0, child count 1, name length 1 and the one-byte name: 4 + 4 + 4 + 1 = 13
    // bytes a level.
    const std::string level = u32(0) + u32(1) + u32(1) + "e";
    for (int i = 0; i < 100000; ++i)
        file += level;
    // The file also ends before any element is complete. Expecting the depth message shows that
    // the reader gives up at the cap and does not run on to the end of the data.
    const std::string error = parseError(file);
    EXPECT_NE(error.find("deeper than 256 levels"), std::string::npos) << error;
}

} // namespace
