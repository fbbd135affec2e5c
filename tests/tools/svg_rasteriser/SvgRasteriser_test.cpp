/*
 * Runs the svg_rasteriser program on small sources and checks its pictures, its dependency rule
 * and its messages; a second group examines the shipped art without starting the program. In the
 * first group SetUp() lays out the shared pieces, a test adds its source with write(), run() draws
 * it and output() decodes the result. The second group compares the art sources and window layouts
 * with the built pictures, taking the palette and the list of files allowed words from STYLE.md.
 * Its scanners search plain text rather than parsed XML, and two of them have tests of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TempDir.h"

namespace
{

namespace fs = std::filesystem;
using Rgba = std::array<int, 4>;

// Clear is zero in the colour channels as well as in alpha, so an untouched pixel has to match in
// all four.
const Rgba kClear{0, 0, 0, 0};
const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 128, 0, 255};
const Rgba kBlue{0, 0, 255, 255};

// A piece drawn in percentages of its box, with a clip path of its own, as common/parts.svg holds them.
const char* const kParts = R"~(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><defs>
  <svg id="plate">
    <clipPath id="plate-shape"><rect x="25%" width="50%" height="100%"/></clipPath>
    <rect width="100%" height="100%" fill="currentColor" clip-path="url(#plate-shape)"/>
  </svg>
  <symbol id="dot" viewBox="0 0 2 2"><rect width="2" height="2" fill="#0000FF"/></symbol>
  <svg id="leaky"><rect width="100%" height="100%" fill="url(#outside)"/></svg>
  <linearGradient id="outside"/>
</defs></svg>
)~";

// Runs the rasteriser on sources written into a fresh art folder.
class SvgRasteriser : public ::testing::Test
{
protected:
    // The shared pieces are there before each test, including the error cases that refer to them.
    void SetUp() override { write("common/parts.svg", kParts); }

    // Names are relative to the art folder; one that starts with ../ lands beside it in the
    // temporary folder.
    void write(const std::string& name, const std::string& text) { test::writeFile(art / name, text); }

    int run(const std::string& source, const std::string& output = "out/picture.png",
            std::vector<std::string> arguments = {})
    {
        // The usual arguments are the art folder, the source, the picture and the file for the
        // dependency rule. When a test gives its own, source and output are ignored.
        if (arguments.empty())
            arguments = {art.string(), (art / source).string(), (folder / output).string(),
                         (folder / "picture.d").string()};
        test::ChildProcess child(std::string(FARM_BINARY_DIR) + "/tool_programs/svg_rasteriser", arguments);
        const int code = child.wait();
        errors = child.errorOutput();
        return code;
    }

    platform::images::Image output(const std::string& name = "out/picture.png")
    {
        return test::decodePicture(test::readFile(folder / name), name);
    }

    static Rgba at(const platform::images::Image& image, unsigned x, unsigned y)
    {
        // The colour of -1s matches no real pixel, so a point off the picture fails the
        // comparison.
        if (x >= image.width || y >= image.height)
            return {-1, -1, -1, -1};
        const std::uint8_t* p = &image.rgba[(std::size_t(y) * image.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    test::TempDir folder;
    // Built from folder, so it has to be declared after it: members are initialised in the order
    // of their declaration.
    fs::path art = folder / "art";
    std::string errors;
};

TEST_F(SvgRasteriser, DrawsAtTheStatedSizeWithStraightAlpha)
{
    write("ui/plate.svg", R"~(<svg xmlns="http://www.w3.org/2000/svg" width="40px" height="20">
      <rect x="10" width="10" height="20" fill="#FF0000"/>
      <rect x="20" width="10" height="20" fill="#008000" fill-opacity="0.5"/></svg>)~");
    // The source gives one size with px and one without, and both must be read as whole pixels.
    ASSERT_EQ(run("ui/plate.svg"), 0) << errors;
    const auto image = output();
    ASSERT_EQ(image.width, 40u);
    ASSERT_EQ(image.height, 20u);
    EXPECT_EQ(at(image, 15, 10), kRed);
    EXPECT_EQ(at(image, 5, 10), kClear);
    const Rgba half = at(image, 25, 10);
    // Half of 255 is 127.5, so either rounding is accepted.
    EXPECT_NEAR(half[3], 128, 1) << "half covered";
    // Straight alpha keeps the green at 128; a premultiplied pixel would hold about 64 here.
    EXPECT_EQ((Rgba{half[0], half[1], half[2], 255}), kGreen) << "the colour is kept, not darkened by alpha";
}

TEST_F(SvgRasteriser, AJpegTargetIsOpaqueWithClearPartsBlack)
{
    write("Logo.jpg.svg", R"~(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="48">
      <rect x="32" width="32" height="48" fill="#2060C0"/></svg>)~");
    // The .jpg in the output name is what asks for a JPEG; the other tests write .png.
    ASSERT_EQ(run("Logo.jpg.svg", "out/Logo.jpg"), 0) << errors;
    const auto image = output("out/Logo.jpg");
    ASSERT_EQ(image.width, 64u);
    const auto near = [](const Rgba& got, const Rgba& want)
    {
        // JPEG changes colours slightly, so a channel may be off by up to 8. Alpha is included,
        // which makes this the check for opacity too.
        for (int c = 0; c < 4; ++c)
            if (std::abs(got[c] - want[c]) > 8)
                return false;
        return true;
    };
    EXPECT_TRUE(near(at(image, 48, 24), Rgba{0x20, 0x60, 0xC0, 255}));
    EXPECT_TRUE(near(at(image, 8, 24), Rgba{0, 0, 0, 255})) << "the clear half";
}

TEST_F(SvgRasteriser, APieceFillsTheBoxOfEachUseAndTakesItsColour)
{
    // Two placings of one piece with a clip path: each is cut to the middle half of its own box.
    write("ui/two.svg", R"~(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="20">
      <use href="../common/parts.svg#plate" width="40" height="20" color="#FF0000"/>
      <use xlink:href='../common/parts.svg#plate' xmlns:xlink="http://www.w3.org/1999/xlink"
           x="40" y="10" width="40" height="10" color="#0000FF"></use></svg>)~");
    // The source mixes href with xlink:href, single with double quotes and a self-closed tag with
    // a closed one, so these spellings must all work.
    ASSERT_EQ(run("ui/two.svg"), 0) << errors;
    const auto image = output();
    // The clip keeps the middle half of a box. The first box is 40 wide from 0, so red covers x 10
    // to 29; the second starts at (40, 10), so blue covers x 50 to 69 and y 10 to 19.
    EXPECT_EQ(at(image, 20, 5), kRed);
    EXPECT_EQ(at(image, 5, 5), kClear) << "outside the first box's clip";
    EXPECT_EQ(at(image, 60, 15), kBlue);
    EXPECT_EQ(at(image, 60, 5), kClear) << "above the second box";
    EXPECT_EQ(at(image, 45, 15), kClear) << "outside the second box's clip";
}

TEST_F(SvgRasteriser, ASymbolAndADrawingOfOtherFilesAreDrawnAndListedAsUsed)
{
    // The drawing has no id, since an <image> takes in the whole file where a <use> names one
    // element.
    write("common/square.svg", R"~(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2">
      <rect width="2" height="2" fill="#0000FF"/></svg>)~");
    // Paths count from the folder of the file that holds them: two steps up from icons/deep is the
    // art folder.
    write("icons/deep/dot.svg", R"~(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">
      <use href="../../common/parts.svg#dot" width="4" height="4"/>
      <image href="../../common/square.svg" x="6" y="6" width="2" height="2"/></svg>)~");
    ASSERT_EQ(run("icons/deep/dot.svg"), 0) << errors;
    const auto image = output();
    // The symbol's 2 x 2 view is stretched to 4 x 4, so it covers 0 to 3, and (5, 5) lies between
    // it and the image at 6 to 7.
    EXPECT_EQ(at(image, 1, 1), kBlue);
    EXPECT_EQ(at(image, 5, 5), kClear);
    EXPECT_EQ(at(image, 7, 7), kBlue) << "a whole drawing as an image";
    // The rule has the form make uses, the target, a colon and then the files it depends on. A
    // shared file absent from it would not cause a redraw when it changes.
    const std::string rule = test::readFile(folder / "picture.d");
    // Paths are brought to canonical form before the search, because the rule holds them that way
    // and the temporary folder might be reached through a link.
    EXPECT_NE(rule.find(fs::weakly_canonical(folder / "out/picture.png").string() + ":"), std::string::npos)
        << rule;
    EXPECT_NE(rule.find("dot.svg"), std::string::npos) << rule;
    EXPECT_NE(rule.find(fs::weakly_canonical(art / "common/parts.svg").string()), std::string::npos) << rule;
    EXPECT_NE(rule.find(fs::weakly_canonical(art / "common/square.svg").string()), std::string::npos) << rule;
}

struct BadSource
{
    // Names the test instance, so it may hold only letters, digits and underscores.
    const char* name;
    std::string text;    // written as art/ui/bad.svg
    int line;            // the line the message names; 0 for none
    std::string message; // a part of the message
};

class SvgRasteriserErrors : public SvgRasteriser, public ::testing::WithParamInterface<BadSource>
{
};

TEST_P(SvgRasteriserErrors, NameTheFileAndLineAndWriteNothing)
{
    write("outside.svg",
          R"~(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><g id="a"/></svg>)~");
    // The file is moved to just above the art folder, where ../../outside.svg from ui/ finds it.
    // Because it really exists there, the refusal has to come from its place and not from a
    // missing file.
    fs::rename(art / "outside.svg", folder / "outside.svg");
    write("ui/bad.svg", GetParam().text);
    EXPECT_EQ(run("ui/bad.svg"), 1);
    // Faults found while drawing have no line of their own.
    const int line = GetParam().line;
    // With a line of 3 this is "ui/bad.svg:3: ", and with 0 it is "ui/bad.svg: ". The path is
    // given from the art folder.
    const std::string where = line ? "ui/bad.svg:" + std::to_string(line) + ": " : "ui/bad.svg: ";
    EXPECT_NE(errors.find(where), std::string::npos) << errors;
    EXPECT_NE(errors.find(GetParam().message), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(folder / "out")) << "nothing is written";
    // A rule left behind would describe a picture that was not made.
    EXPECT_FALSE(fs::exists(folder / "picture.d"));
}

const std::string kOpen = R"~(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)~";

INSTANTIATE_TEST_SUITE_P(
    Cases, SvgRasteriserErrors,
    ::testing::Values(
        BadSource{"malformed", kOpen + "\n<rect width='8' height='8'>\n</svg>", 3, "mismatched tag"},
        BadSource{"not_svg", "<html width='8' height='8'/>", 1, "the root element must be <svg>"},
        BadSource{"no_size", "<svg xmlns='http://www.w3.org/2000/svg'>\n<rect width='1' height='1'/></svg>",
                  1, "must state width and height in whole pixels"},
        BadSource{"relative_size", "<svg width='100%' height='8'/>", 1, "whole pixels"},
        BadSource{"too_big", "\n<svg width='4096' height='8'/>", 2, "the size 4096 x 8 is outside 1 to 2048"},
        BadSource{"zero", "<svg width='0' height='8'/>", 1, "is outside 1 to 2048"},
        BadSource{"doctype", "<!DOCTYPE svg [<!ENTITY a 'b'>]>\n" + kOpen + "</svg>", 1, "DOCTYPE"},
        BadSource{"outside_the_art_folder", kOpen + "\n<use href='../../outside.svg#a'/></svg>", 2,
                  "lies outside the art folder"},
        BadSource{"absolute_path", kOpen + "\n<use href='/etc/x.svg#a'/></svg>", 2, "by a relative path"},
        BadSource{"url_scheme", kOpen + "\n<image href='file:///etc/passwd'/></svg>", 2,
                  "by a relative path"},
        BadSource{"missing_file", kOpen + "\n<use href='none.svg#a'/></svg>", 2, "no such file"},
        BadSource{"missing_id", kOpen + "\n<use href='../common/parts.svg#nothing'/></svg>", 2,
                  "no element has the id \"nothing\""},
        BadSource{"missing_local_id", kOpen + "\n\n<rect width='8' height='8' fill='url(#none)'/></svg>", 3,
                  "no element has the id \"none\""},
        BadSource{"whole_file", kOpen + "\n<use href='../common/parts.svg'/></svg>", 2,
                  "must name an element of the file"},
        BadSource{"url_to_another_file", kOpen + "\n<rect fill='url(../common/parts.svg#dot)'/></svg>", 2,
                  "only href may name another file"},
        BadSource{"xml_base", kOpen + "\n<g xml:base='/etc/'><image href='passwd'/></g></svg>", 2,
                  "xml:base"},
        BadSource{"style_import", kOpen + "\n<style>@import url(x.css);</style></svg>", 2, "@import"},
        BadSource{"piece_without_size", kOpen + "\n<use href='../common/parts.svg#plate'/></svg>", 2,
                  "its <use> must give width and height"},
        BadSource{"draws_nothing", kOpen + "<rect width='8' height='8' fill='none'/></svg>", 0,
                  "draws nothing"}),
    [](const auto& info) { return std::string(info.param.name); });

// A fault inside a shared file is named by the shared file's own name and line.
TEST_F(SvgRasteriser, FaultsOfASharedFileNameItsLine)
{
    write("common/more.svg", R"~(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">
      <use id="far" href="../ui/far.svg#x"/></svg>)~");
    // The target exists and has the id, so the refusal cannot be blamed on a missing file or
    // element.
    write("ui/far.svg", kOpen + "<rect id='x' width='8' height='8'/></svg>");
    const struct
    {
        std::string use;
        std::string message;
    } cases[] = {
        {"<use href='../common/parts.svg#leaky' width='8' height='8'/>",
         "parts.svg:7: the piece \"leaky\" refers to \"#outside\" outside itself"},
        {"<use href='../common/more.svg#far'/>",
         "more.svg:2: \"../ui/far.svg#x\": a shared file may name only files in its own folder or below"},
    };
    for (const auto& bad : cases)
    {
        // The same user file is overwritten for each case; the fault is in what it points to, not
        // in the file itself.
        write("ui/user.svg", kOpen + bad.use + "</svg>");
        EXPECT_EQ(run("ui/user.svg"), 1) << bad.use;
        EXPECT_NE(errors.find(bad.message), std::string::npos) << errors;
    }
}

TEST_F(SvgRasteriser, WrongArgumentsAndUnreadableSourcesAreRefused)
{
    // Exit code 2 is for wrong arguments, and 1 for a source that is refused.
    EXPECT_EQ(run("", "", {"only-one"}), 2);
    EXPECT_NE(errors.find("usage"), std::string::npos);
    EXPECT_EQ(run("ui/missing.svg"), 1);
    EXPECT_NE(errors.find("missing.svg: cannot be read"), std::string::npos) << errors;
    // Five MiB of padding inside a comment takes the file over the limit while the drawing stays
    // tiny.
    write("ui/huge.svg", kOpen + "<!--" + std::string(5 * 1024 * 1024, '-') + "--></svg>");
    EXPECT_EQ(run("ui/huge.svg"), 1);
    EXPECT_NE(errors.find("huge.svg: larger than 4 MiB"), std::string::npos) << errors;
    // This lands beside the art folder and is a readable file, so only its place can be the reason
    // for the refusal.
    write("../elsewhere.svg", kOpen + "<rect width='8' height='8'/></svg>");
    EXPECT_EQ(run("../elsewhere.svg"), 1);
    EXPECT_NE(errors.find("lies outside the art folder"), std::string::npos) << errors;
}

// The value of an attribute in the first tag that starts with `tag` ("<svg", "<Title "), or "" when
// the tag or the attribute is absent.
std::string firstTagAttribute(const std::string& text, const std::string& tag, const std::string& name)
{
    const std::size_t start = text.find(tag);
    if (start == std::string::npos)
        return "";
    // The leading space makes the name match whole: a search for width does not stop at
    // stroke-width.
    const std::size_t at = text.find(" " + name + "=\"", start);
    // A match beyond the tag's closing bracket belongs to a later tag and counts as absent.
    if (at == std::string::npos || at > text.find('>', start))
        return "";
    // The 3 stands for the space, the equals sign and the opening quote. In <svg width="360"> the
    // match is at 4, so the value starts at 4 + 5 + 3 = 12.
    const std::size_t value = at + name.size() + 3;
    return text.substr(value, text.find('"', value) - value);
}

// The whole number of an attribute in the first tag of an SVG file: <svg ... width="360" ...>.
int rootAttribute(const std::string& text, const std::string& name)
{
    const std::string value = firstTagAttribute(text, "<svg", name);
    // atoi stops at the first character that is not a digit, so "40px" gives 40. The -1 for a
    // missing attribute equals no picture's size.
    return value.empty() ? -1 : std::atoi(value.c_str());
}

// The build drew every source of data/art (but the shared pieces) into the data folder, at its size.
TEST(ShippedPictures, EverySourceIsInTheDataFolderAtItsStatedSize)
{
    const fs::path art = fs::path(FARM_SOURCE_DIR) / "data/art";
    int pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(art))
    {
        const std::string source = fs::relative(entry.path(), art).generic_string();
        // Shared pieces are parts of other drawings and have no picture of their own.
        if (entry.path().extension() != ".svg" || source.rfind("common/", 0) == 0)
            continue;
        // Dropping the four characters of .svg gives the output name: Logo.jpg.svg becomes
        // Logo.jpg, while ui/plate.svg becomes ui/plate and then gets .png.
        std::string picture = source.substr(0, source.size() - 4);
        if (fs::path(picture).extension() != ".jpg")
            picture += ".png";
        const std::string text = test::readFile(entry.path());
        const platform::images::Image image =
            test::decodePicture(test::readFile(fs::path(FARM_DATA_DIR) / picture), picture);
        EXPECT_EQ(int(image.width), rootAttribute(text, "width")) << picture;
        EXPECT_EQ(int(image.height), rootAttribute(text, "height")) << picture;
        ++pictures;
    }
    // Guards against a loop that finds no sources and passes without comparing a picture.
    EXPECT_GE(pictures, 30);
}

// The palette of data/art/STYLE.md: the colours of its table rows ("| `name` | `#RRGGBB` | ...").
std::set<std::string> styleColours()
{
    std::set<std::string> colours;
    std::istringstream lines(test::readFile(fs::path(FARM_SOURCE_DIR) / "data/art/STYLE.md"));
    // The match begins at the bar, so the # is three characters on and seven characters take in
    // #RRGGBB. The text is kept as written, while paintColours() returns capitals, so the table
    // has to use capitals for a colour to be found.
    for (std::string line; std::getline(lines, line);)
        if (const std::size_t at = line.find("| `#"); line.rfind("| `", 0) == 0 && at != std::string::npos)
            colours.insert(line.substr(at + 3, 7));
    return colours;
}

// The colours an SVG text gives to fill, stroke and the *-color properties, as "#RRGGBB" or "#RGB", each
// with its line.
std::vector<std::pair<int, std::string>> paintColours(const std::string& text)
{
    std::vector<std::pair<int, std::string>> colours;
    // Starts from each # and works backwards to the property it belongs to, which handles
    // attributes and style text alike.
    for (std::size_t hash = text.find('#'); hash != std::string::npos; hash = text.find('#', hash + 1))
    {
        std::size_t name_end = hash;
        // Steps back over the quotes, blanks, equals sign and colon between name and value. For
        // stroke = '#102030' this ends just after the e of stroke.
        while (name_end > 0 && std::string("\"' =:").find(text[name_end - 1]) != std::string::npos)
            --name_end;
        std::size_t name_start = name_end;
        // The cast matters: passing a negative char to these functions is undefined, and bytes
        // beyond ASCII can be negative.
        while (name_start > 0 && (std::isalnum(static_cast<unsigned char>(text[name_start - 1])) ||
                                  text[name_start - 1] == '-'))
            --name_start;
        const std::string name = text.substr(name_start, name_end - name_start);
        // Matching the ending takes in color itself as well as stop-color. The length is tested
        // first so that size() - 5 cannot wrap.
        const bool is_paint = name == "fill" || name == "stroke" ||
                              (name.size() >= 5 && name.compare(name.size() - 5, 5, "color") == 0);
        // In url(#id) a bracket stands right before the #, so nothing was stepped over and it is
        // skipped. An href="#id" is dropped by its name.
        if (name_end == hash || !is_paint)
            continue;
        std::size_t end = hash + 1;
        while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end])))
            ++end;
        // Short colours stay short: #abc becomes #ABC and is not widened to six digits, so it does
        // not match a palette entry of six.
        std::string colour = text.substr(hash, end - hash);
        for (char& c : colour)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        // The line is one more than the number of line breaks before the #.
        colours.emplace_back(int(std::count(text.begin(), text.begin() + long(hash), '\n')) + 1, colour);
    }
    return colours;
}

// Every picture keeps to the one palette, so that pictures drawn by different hands look like one game.
TEST(ShippedPictures, PaintOnlyWithThePaletteOfTheStyle)
{
    const std::set<std::string> palette = styleColours();
    // If the table moved or changed its form, the set would come out small and each colour below
    // would be reported; this names the real cause first.
    ASSERT_GE(palette.size(), 12u) << "the palette table of data/art/STYLE.md";
    const fs::path art = fs::path(FARM_SOURCE_DIR) / "data/art";
    for (const auto& entry : fs::recursive_directory_iterator(art))
    {
        // The shared pieces under common/ are checked here too, unlike in the size test.
        if (entry.path().extension() != ".svg")
            continue;
        for (const auto& [line, colour] : paintColours(test::readFile(entry.path())))
            EXPECT_TRUE(palette.count(colour))
                << fs::relative(entry.path(), art).string() << ":" << line << ": " << colour
                << " is not a colour of the palette in data/art/STYLE.md";
    }
}

TEST(ShippedPictures, PaintColoursAreFoundWhereverTheyAreGiven)
{
    // The id #bad consists of hex digits only, so it can be left out only by looking at the name
    // before it.
    const auto found = paintColours("<rect fill=\"#aBc\" stroke = '#102030'/>\n"
                                    "<use href=\"#bad\" color=\"#FFFDF5\" style=\"stop-color: #3B2A1A\"/>");
    EXPECT_EQ(found, (std::vector<std::pair<int, std::string>>{
                         {1, "#ABC"}, {1, "#102030"}, {2, "#FFFDF5"}, {2, "#3B2A1A"}}));
}

// The files that data/art/STYLE.md lets carry words: the first cell of each row of the table under
// "## Where words stay" ("| `folder/file.svg` | ... |").
std::set<std::string> filesAllowedWords()
{
    std::set<std::string> files;
    std::istringstream lines(test::readFile(fs::path(FARM_SOURCE_DIR) / "data/art/STYLE.md"));
    bool in_section = false;
    for (std::string line; std::getline(lines, line);)
    {
        // Each heading of this level opens or closes the section. A ### heading does not begin
        // with "## " and leaves it as it is.
        if (line.rfind("## ", 0) == 0)
            in_section = line == "## Where words stay";
        else if (in_section && line.rfind("| `", 0) == 0)
            if (const std::size_t end = line.find('`', 3); end != std::string::npos)
                files.insert(line.substr(3, end - 3));
    }
    return files;
}

// The lines of an SVG text that open a <text> element, comments left out.
std::vector<int> textElementLines(const std::string& text)
{
    std::vector<int> lines;
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1))
    {
        if (text.compare(at, 4, "<!--") == 0)
        {
            // Moves to the end of the comment, and the loop then looks for the next < after it, so
            // tags inside are not seen. A comment that is not closed ends the scan.
            at = text.find("-->", at);
            if (at == std::string::npos)
                break;
            continue;
        }
        // The character after "<text" tells the element from longer names such as textArea. At the
        // end of the text a zero stands in, which matches neither test.
        const char after = at + 5 < text.size() ? text[at + 5] : '\0';
        if (text.compare(at, 5, "<text") == 0 &&
            (std::isspace(static_cast<unsigned char>(after)) || after == '>'))
            lines.push_back(int(std::count(text.begin(), text.begin() + long(at), '\n')) + 1);
    }
    return lines;
}

TEST(ShippedPictures, TextElementsAreFoundOutsideCommentsOnly)
{
    EXPECT_EQ(textElementLines("<svg>\n<text x=\"1\">A</text>\n<text>B</text>\n</svg>"),
              (std::vector<int>{2, 3}));
    // Covers a tag inside a comment and two names that merely begin with text; none of them may be
    // reported.
    EXPECT_EQ(textElementLines("<svg><!-- a <text> here is a note --><textArea/><texts/></svg>"),
              std::vector<int>{});
    EXPECT_EQ(textElementLines("<svg><!-- unclosed <text>"), std::vector<int>{});
}

// A picture says what it is by what it shows; words stay only where STYLE.md lists them.
TEST(ShippedPictures, DrawWordsOnlyWhereTheStyleAllowsThem)
{
    const std::set<std::string> allowed = filesAllowedWords();
    ASSERT_FALSE(allowed.empty()) << "the table under \"## Where words stay\" in data/art/STYLE.md";
    const fs::path art = fs::path(FARM_SOURCE_DIR) / "data/art";
    // An entry left in the table after its picture was renamed or removed fails here, so the list
    // cannot go stale.
    for (const std::string& file : allowed)
        EXPECT_TRUE(fs::is_regular_file(art / file))
            << file << ", listed in data/art/STYLE.md, is not a picture";
    for (const auto& entry : fs::recursive_directory_iterator(art))
    {
        const std::string picture = fs::relative(entry.path(), art).generic_string();
        if (entry.path().extension() != ".svg" || allowed.count(picture))
            continue;
        // ADD_FAILURE does not stop the test, so one run reports each offending line in each
        // picture.
        for (const int line : textElementLines(test::readFile(entry.path())))
            ADD_FAILURE() << picture << ":" << line
                          << ": words drawn into a picture that data/art/STYLE.md does not list under "
                             "\"Where words stay\"";
    }
}

// "x,y" as two whole numbers.
std::pair<int, int> pointOf(const std::string& value)
{
    // "512,384" gives 512 and 384: the first atoi stops at the comma and the second starts right
    // after it. An empty value gives 0 and 0.
    return {std::atoi(value.c_str()), std::atoi(value.c_str() + value.find(',') + 1)};
}

// A text a window writes straight onto its panel picture (not onto a button or a plate of its own).
struct TextOnPanel
{
    // A path below data/.
    const char* layout;
    // The name of the element that holds the text, used as a tag to search for in the layout.
    const char* text;
};

// Where a window's panel holds a scene (wood, sky, shelves, props), each text the window writes onto it
// must still stand on a light, even face, or the player cannot read it.
TEST(ShippedPictures, WindowsWriteTheirTextsOnALightEvenFaceOfTheirPanel)
{
    const TextOnPanel texts[] = {
        {"GameUI/InstrumentMarket.xml", "Title"},   {"GameUI/BuildingMarket.xml", "Title"},
        {"GameUI/Exchange.xml", "Title"},           {"GameUI/Exchange.xml", "WareTitle"},
        {"GameUI/Exchange.xml", "ShelfCostText"},   {"GameUI/BuyProduct.xml", "OtherNick"},
        {"GameUI/BuyProduct.xml", "PlayerNick"},    {"GameUI/BuyProduct.xml", "WareInfo"},
        {"GameUI/BuyProduct.xml", "PriceTag"},
    };
    // Half the box of a short word or number around the text's centre, in pixels.
    constexpr int kHalfWidth = 36;
    // The loops take in both ends, so the sampled box is 73 x 13 pixels.
    constexpr int kHalfHeight = 6;
    // Cream and wheat are about 230 and 217; the sky, wood and outlines are darker.
    constexpr int kLightest = 200;
    // Cream and wheat are about 13 apart, so a box that crosses from one to the other still
    // passes, while a line of detail in a darker colour does not.
    constexpr int kMostSpread = 30;
    for (const TextOnPanel& entry : texts)
    {
        SCOPED_TRACE(std::string(entry.layout) + " " + entry.text);
        const std::string layout = test::readFile(fs::path(FARM_SOURCE_DIR) / "data" / entry.layout);
        // The space after the tag name keeps longer names that begin with Panel from matching.
        const std::string picture = firstTagAttribute(layout, "<Panel ", "Picture");
        ASSERT_FALSE(picture.empty()) << "the window's Panel";
        const auto [panel_x, panel_y] = pointOf(firstTagAttribute(layout, "<Panel ", "position"));
        const auto [panel_width, panel_height] = pointOf(firstTagAttribute(layout, "<Panel ", "size"));
        const std::string text_position = firstTagAttribute(layout, std::string("<") + entry.text + " ", "position");
        // pointOf() would turn a missing position into 0, 0, and the failure would then speak of a
        // text off the panel.
        ASSERT_FALSE(text_position.empty()) << "the text's position";
        const auto [text_x, text_y] = pointOf(text_position);

        const platform::images::Image image =
            test::decodePicture(test::readFile(fs::path(FARM_DATA_DIR) / picture), picture);
        // The steps below treat one unit of the layout as one pixel of the picture, which holds
        // only while the two sizes agree.
        ASSERT_EQ(int(image.width), panel_width) << picture << " is drawn at the size the window gives it";
        ASSERT_EQ(int(image.height), panel_height) << picture;
        // Positions are centres, so half the size is taken off to find the panel's left edge. With
        // a panel of 600 at 400, the edge is at 100, and a text at 400 falls on picture column
        // 300.
        const int centre_x = text_x - (panel_x - panel_width / 2);
        const int centre_y = text_y - (panel_y - panel_height / 2);
        // Both start at the opposite end of the scale, so the first pixel sets them.
        int darkest = 255;
        int lightest = 0;
        for (int y = centre_y - kHalfHeight; y <= centre_y + kHalfHeight; ++y)
            for (int x = centre_x - kHalfWidth; x <= centre_x + kHalfWidth; ++x)
            {
                // Checked before the pixel is read, so the index below stays inside the picture.
                ASSERT_TRUE(x >= 0 && y >= 0 && x < panel_width && y < panel_height) << "the text lies off the panel";
                const std::uint8_t* p = &image.rgba[(std::size_t(y) * image.width + std::size_t(x)) * 4];
                // A clear pixel would let whatever lies behind the panel show through, so its own
                // colour would say nothing about how the text reads.
                ASSERT_EQ(p[3], 255) << picture << " is clear at " << x << "," << y;
                // The weights add up to 1000, so white stays 255; pure red gives 299 * 255 / 1000
                // = 76. Integer division rounds down.
                const int luminance = (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
                darkest = std::min(darkest, luminance);
                lightest = std::max(lightest, luminance);
            }
        // Two separate demands: the darkest pixel must still be light, and the whole box must be
        // even, because a bright but busy scene also hides a text.
        EXPECT_GE(darkest, kLightest) << picture << " is dark under the text at " << centre_x << "," << centre_y;
        EXPECT_LE(lightest - darkest, kMostSpread)
            << picture << " is busy under the text at " << centre_x << "," << centre_y;
    }
}

} // namespace
