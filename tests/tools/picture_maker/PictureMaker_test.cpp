/*
 * Runs the picture_maker program on small manifests and looks at single pixels of the pictures it
 * draws. Most tests write a manifest through run(), then load the result with output() and compare
 * points with at(); the error tests read the message kept in errors and check that no output
 * folder was made. Shapes and faulty lines are parameter tables, so a new case is one more row.
 * The final test starts no program: it reads the shipped manifest and compares the built pictures
 * with the sizes listed there.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/images/JpegCodec.h"
#include "platform/images/PngCodec.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace
{

namespace fs = std::filesystem;
using Rgba = std::array<int, 4>;

// Colours are ints rather than bytes, which leaves room for the -1 that at() returns outside a
// picture.
const Rgba kClear{0, 0, 0, 0};
const Rgba kFill{0x10, 0x20, 0x30, 255};
const Rgba kOutline{0xF0, 0xE0, 0xD0, 255};
const Rgba kBlack{0, 0, 0, 255};
const Rgba kWhite{255, 255, 255, 255};

// Runs the generator on a manifest of the given text, writing into a fresh folder.
class PictureMaker : public ::testing::Test
{
protected:
    int run(const std::string& manifest_text, std::vector<std::string> arguments = {})
    {
        test::writeFile(folder / "pictures.txt", manifest_text);
        // Without arguments of its own a test gets the usual pair, manifest and output folder. The
        // manifest is written in both cases, even when the given arguments do not name it.
        if (arguments.empty())
            arguments = {(folder / "pictures.txt").string(), (folder / "out").string()};
        test::ChildProcess child(std::string(FARM_BINARY_DIR) + "/tool_programs/picture_maker", arguments);
        const int code = child.wait();
        errors = child.errorOutput();
        return code;
    }

    static platform::images::Image load(const fs::path& path)
    {
        const std::string bytes = test::readFile(path);
        platform::images::Image image;
        std::string error;
        EXPECT_TRUE(platform::images::decodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                bytes.size(), image, error))
            << path << ": " << error;
        return image;
    }
    platform::images::Image output(const std::string& name) { return load(folder / "out" / name); }

    static Rgba at(const platform::images::Image& image, unsigned x, unsigned y)
    {
        // A point outside gives a colour that no pixel can have, so a comparison with an expected
        // colour fails instead of reading past the pixels.
        if (x >= image.width || y >= image.height)
            return {-1, -1, -1, -1};
        // Rows follow one another from the top, four bytes a pixel: in a picture 48 wide, (3, 1)
        // starts at byte (48 + 3) * 4 = 204. The cast makes the product a size_t before it can
        // overflow.
        const std::uint8_t* p = &image.rgba[(std::size_t(y) * image.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    test::TempDir folder;
    std::string errors;
};

struct Sample
{
    unsigned x;
    unsigned y;
    Rgba colour;
};

struct ShapeCase
{
    // Used both as the manifest's shape word and as the name of the test instance, so it may hold
    // only letters, digits and underscores.
    const char* shape;
    std::vector<Sample> samples; // in a 48 x 48 picture; outline 2 pixels, a frame's border 6
};

class PictureShapes : public PictureMaker, public ::testing::WithParamInterface<ShapeCase>
{
};

TEST_P(PictureShapes, FillOutlineAndClearOutside)
{
    // The line carries no label, so nothing but the shape itself can colour the sampled points.
    ASSERT_EQ(run(std::string("shape.png 48 48 ") + GetParam().shape + " #102030 #F0E0D0\n"), 0) << errors;
    const auto image = output("shape.png");
    // The samples assume 48 x 48, so a wrong size stops the test before they are compared.
    ASSERT_EQ(image.width, 48u);
    ASSERT_EQ(image.height, 48u);
    for (const Sample& s : GetParam().samples)
        EXPECT_EQ(at(image, s.x, s.y), s.colour) << "at " << s.x << "," << s.y;
}

// Points sit on both sides of an edge where possible: the rect's outline covers columns 0 and 1
// and the fill begins at 2, while the frame's border ends at 5. For the diamond, add the distances
// from (24, 24) across and down: (10, 10) gives 28, beyond the tips at 24; (1, 24) gives 23, on
// the outline; (12, 24) gives 12, well inside.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PictureShapes,
    ::testing::Values(
        ShapeCase{"rect",
                  {{24, 24, kFill}, {0, 0, kOutline}, {1, 30, kOutline}, {2, 30, kFill}, {47, 47, kOutline}}},
        ShapeCase{"round",
                  {{24, 24, kFill}, {0, 0, kClear}, {24, 0, kOutline}, {0, 24, kOutline}, {47, 47, kClear}}},
        ShapeCase{"ellipse",
                  {{24, 24, kFill}, {0, 0, kClear}, {3, 3, kClear}, {0, 24, kOutline}, {24, 47, kOutline}}},
        ShapeCase{"diamond", {{24, 24, kFill}, {10, 10, kClear}, {1, 24, kOutline}, {12, 24, kFill}}},
        ShapeCase{"frame", {{24, 24, kFill}, {5, 24, kOutline}, {6, 24, kFill}, {0, 0, kOutline}}}),
    [](const auto& info) { return std::string(info.param.shape); });

TEST_F(PictureMaker, TheLabelIsCentredInAColourThatStandsOut)
{
    // 60 x 20 leaves room for font pixels of one pixel: "I" is 5 x 7, its top row ".###." at (27, 6).
    ASSERT_EQ(run("light.png 60 20 rect #F0F0F0 #F0F0F0 I\n"
                  "dark.png 60 20 rect #101010 #101010 I\n"
                  "clear.png 60 20 frame none #C08040 I\n"),
              0)
        << errors;
    const auto light = output("light.png");
    // The letter starts at x = (60 - 5) / 2 = 27 and y = (20 - 7) / 2 = 6, so the three marks of
    // its top row are at 28 to 30 and the stem is at 29.
    EXPECT_EQ(at(light, 28, 6), kBlack);
    EXPECT_EQ(at(light, 29, 9), kBlack) << "the stem";
    // The first column of the letter's cell is empty, and row 5 lies just above it. The extra
    // parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(at(light, 27, 6), (Rgba{0xF0, 0xF0, 0xF0, 255}));
    EXPECT_EQ(at(light, 29, 5), (Rgba{0xF0, 0xF0, 0xF0, 255}));
    // Row 12 is the letter's last, 6 + 7 - 1. A dark fill turns the label white.
    EXPECT_EQ(at(output("dark.png"), 29, 12), kWhite);
    // With no fill to stand out from, the label takes the outline's colour.
    EXPECT_EQ(at(output("clear.png"), 29, 12), (Rgba{0xC0, 0x80, 0x40, 255}));
}

TEST_F(PictureMaker, BigPicturesGetBigLetters)
{
    // 7 x 7 font pixels fit 30% of 100 (4 pixels each); the width allows more, the height decides.
    ASSERT_EQ(run("big.png 200 100 rect #F0F0F0 #F0F0F0 I\n"), 0) << errors;
    const auto image = output("big.png");
    // Scale 4: the text is 20 x 28 at (90, 36); the top row of "I" covers x 94..105.
    EXPECT_EQ(at(image, 94, 36), kBlack);
    EXPECT_EQ(at(image, 105, 39), kBlack);
    EXPECT_NE(at(image, 93, 36), kBlack);
    EXPECT_NE(at(image, 106, 36), kBlack);
}

TEST_F(PictureMaker, FoldersAreMadeAndCommentsSkipped)
{
    // An empty line and one of blanks alone are skipped like the comment, and neither ui/ nor
    // icons/ exists beforehand.
    ASSERT_EQ(run("# a comment\n\n   \nui/icons/a.png 2 3 rect #FF0000 #FF0000\n"), 0) << errors;
    const auto image = output("ui/icons/a.png");
    EXPECT_EQ(image.width, 2u);
    EXPECT_EQ(image.height, 3u);
    // (1, 2) is the last pixel of a 2 x 3 picture, so a swap of width and height would show here
    // as well.
    EXPECT_EQ(at(image, 1, 2), (Rgba{255, 0, 0, 255}));
}

TEST_F(PictureMaker, JpegPathsAreWrittenAsOpaqueJpegWithClearPartsBlack)
{
    ASSERT_EQ(run("logo/a.jpg 64 48 ellipse #2060C0 #2060C0\n"), 0) << errors;
    const std::string bytes = test::readFile(folder / "out/logo/a.jpg");
    platform::images::Image image;
    std::string error;
    ASSERT_TRUE(platform::images::decodeJpeg(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                             image, error))
        << error;
    EXPECT_EQ(image.width, 64u);
    EXPECT_EQ(image.height, 48u);
    // JPEG is lossy: colours come back close, not exact.
    const auto near = [](const Rgba& got, const Rgba& want) {
        // Alpha is compared too, so a decoded picture that is not opaque fails. A difference of 8
        // still passes in a channel.
        for (int c = 0; c < 4; ++c)
            if (std::abs(got[c] - want[c]) > 8)
                return false;
        return true;
    };
    EXPECT_TRUE(near(at(image, 32, 24), Rgba{0x20, 0x60, 0xC0, 255}));
    // A JPEG has no alpha, so the clear corner needs a definite colour, and that is black.
    EXPECT_TRUE(near(at(image, 1, 1), kBlack)) << "the clear corner outside the ellipse";
}

struct BadLine
{
    // Becomes the name of the test instance, which is why the words are joined by underscores.
    const char* name;
    std::string line;
    std::string message_part;
};

class ManifestErrors : public PictureMaker, public ::testing::WithParamInterface<BadLine>
{
};

TEST_P(ManifestErrors, NameTheLineAndWriteNothing)
{
    const std::string manifest = "good.png 4 4 rect #000000 #000000\n# comment\n" + GetParam().line + "\n";
    EXPECT_EQ(run(manifest), 1);
    EXPECT_NE(errors.find("line 3: "), std::string::npos) << errors;
    EXPECT_NE(errors.find(GetParam().message_part), std::string::npos) << errors;
    // Even the valid first line leaves no trace, so the manifest has to be checked to its end
    // before the output folder is made.
    EXPECT_FALSE(fs::exists(folder / "out")) << "nothing is written when the manifest is wrong";
}

// Each row is faulty in one field while the rest of the line stays valid, so the message can only
// come from that field. The label's last letter is two UTF-8 bytes, both beyond ASCII.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManifestErrors,
    ::testing::Values(BadLine{"too_few_fields", "a.png 4 4 rect #000000", "expected: path"},
                      BadLine{"unknown_shape", "a.png 4 4 star #000000 #000000", "unknown shape \"star\""},
                      BadLine{"bad_colour", "a.png 4 4 rect #12345 #000000", "colours are"},
                      BadLine{"zero_width", "a.png 0 4 rect #000000 #000000", "width and height"},
                      BadLine{"too_high", "a.png 4 5000 rect #000000 #000000", "width and height"},
                      BadLine{"negative", "a.png -4 4 rect #000000 #000000", "width and height"},
                      BadLine{"leaves_the_folder", "../a.png 4 4 rect #000000 #000000", "must be relative"},
                      BadLine{"absolute", "/tmp/a.png 4 4 rect #000000 #000000", "must be relative"},
                      BadLine{"dot_part", "ui/./a.png 4 4 rect #000000 #000000", "must be relative"},
                      BadLine{"not_png_or_jpg", "a.gif 4 4 rect #000000 #000000", "ending in .png or .jpg"},
                      BadLine{"twice", "good.png 4 4 rect #000000 #000000", "listed twice"},
                      BadLine{"non_ascii_label", "a.png 4 4 rect #000000 #000000 caf\xc3\xa9",
                              "printable ASCII"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureMaker, WrongArgumentsAreRefused)
{
    // A wrong number of arguments gives exit code 2, whereas a manifest that cannot be read gives
    // 1, like a faulty line.
    EXPECT_EQ(run("", {"only-one"}), 2);
    EXPECT_NE(errors.find("usage"), std::string::npos);
    EXPECT_EQ(run("", {(folder / "missing.txt").string(), (folder / "out").string()}), 1);
    EXPECT_NE(errors.find("cannot be read"), std::string::npos);
}

// The build ran the generator on the shipped manifest: every picture it lists is in the data folder.
TEST(ShippedPictures, AreInTheDataFolderAtTheirSizes)
{
    std::ifstream manifest(fs::path(FARM_SOURCE_DIR) / "tools" / "pictures.txt");
    ASSERT_TRUE(manifest) << "the manifest";
    std::string line;
    int pictures = 0;
    while (std::getline(manifest, line))
    {
        std::istringstream fields(line);
        std::string path;
        unsigned width = 0, height = 0;
        // Blank lines and comments are passed over, as are lines whose second and third fields are
        // not numbers. What follows the size is not looked at.
        if (!(fields >> path) || path[0] == '#' || !(fields >> width >> height))
            continue;
        const std::string bytes = test::readFile(fs::path(FARM_DATA_DIR) / path);
        platform::images::Image image;
        std::string error;
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        // The length test keeps the subtraction from wrapping below zero on a short path.
        const bool jpeg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
        ASSERT_TRUE(jpeg ? platform::images::decodeJpeg(data, bytes.size(), image, error)
                         : platform::images::decodePng(data, bytes.size(), image, error))
            << path << ": " << error;
        EXPECT_EQ(image.width, width) << path;
        EXPECT_EQ(image.height, height) << path;
        ++pictures;
    }
    // Without a lower bound, a manifest that parsed to nothing would pass with no picture checked.
    EXPECT_GE(pictures, 5);
}

} // namespace
