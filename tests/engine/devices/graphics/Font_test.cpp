/*
 * Checks how font files are read and how characters lead to glyphs. Most tests build the bytes
 * with FontFileBuilder, put them into the fake file manager under a name and load them with
 * cFont::get, so caching, reference counts and error messages are covered as well. A damaged file
 * is refused with an exception, while single ranges that do not fit are dropped and logged. The
 * last test reads built fonts from disk and constructs cFont directly.
 */
#include "engine/devices/graphics/cFont.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cString.h"
#include "tests/engine/devices/graphics/FontFileBuilder.h"
#include "tests/engine/ui/ControlFixture.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/TempDir.h"

namespace
{

using Engine::cFont;
using Engine::sGlyph;
using test::FontFileBuilder;

// Fonts loaded through the resource manager from in-memory files.
class Fonts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resources = std::make_unique<Engine::cResourceManager>();
        // cFont::get goes through this manager, so the loader has to be known before the first
        // load. A manager for each test keeps fonts cached by one test out of the next.
        cFont::registerLoader(*resources);
    }

    cFont* load(const std::string& name, const FontFileBuilder& builder)
    {
        // The file has to be in place before get asks for it.
        files.addShipped(name, builder.bytes());
        return cFont::get(*resources, name);
    }

    // The message of what body throws, "(nothing thrown)" when it does not.
    static std::string thrown(const std::function<void()>& body)
    {
        // Both a cString and a plain character literal are turned into text; an exception of
        // another type passes through and fails the test.
        try
        {
            body();
        }
        catch (const Engine::cString& failure)
        {
            return failure.narrow();
        }
        catch (const char* failure)
        {
            return failure;
        }
        return "(nothing thrown)";
    }

    // Declared before the manager, so that the manager is destroyed first.
    test::FakeFileManager files;
    std::unique_ptr<Engine::cResourceManager> resources;
};

TEST_F(Fonts, GlyphsAreFoundThroughTheirRanges)
{
    // 32 to 126 are 95 characters and take glyphs 0 to 94; 1040 to 1103 are 64 and take glyphs 95
    // to 158. Together they use exactly the 159 glyphs.
    cFont* font =
        load("fonts/two.fnt", FontFileBuilder().range(32, 126, 0).range(1040, 1103, 95).glyphs(159));
    EXPECT_EQ(font->getKind(), 2);

    sGlyph glyph;
    ASSERT_TRUE(font->getGlyph(L'A', glyph));
    // 65 - 32 + 0 = 33, and the builder gives glyph 33 the left edge 33 / 1000 and the advance 34
    // / 1000.
    EXPECT_FLOAT_EQ(glyph.left, 0.033f) << "'A' is glyph 33";
    EXPECT_FLOAT_EQ(glyph.advance, 0.034f);
    ASSERT_TRUE(font->getGlyph(wchar_t(1040), glyph));
    EXPECT_FLOAT_EQ(glyph.left, 0.095f) << "the first Cyrillic capital is glyph 95";
    // The last character of the last range: 1103 - 1040 + 95 = 158, the final glyph of the table.
    ASSERT_TRUE(font->getGlyph(wchar_t(1103), glyph));
    EXPECT_FLOAT_EQ(glyph.left, 0.158f);
    EXPECT_FLOAT_EQ(glyph.top, 1.0f);
    EXPECT_FLOAT_EQ(glyph.bottom, 0.9f);

    // The direct neighbours of both ranges' ends, a character in the gap between them, zero, and
    // very large values.
    for (wchar_t missing : {wchar_t(0), wchar_t(31), wchar_t(127), wchar_t(200), wchar_t(1039), wchar_t(1104),
                            wchar_t(0x1F600), wchar_t(-1)})
    {
        EXPECT_FALSE(font->getGlyph(missing, glyph)) << int(missing);
        EXPECT_FALSE(font->hasGlyph(missing)) << int(missing);
    }
    // Space is 32 and the tilde 126: both ends belong to the range.
    EXPECT_TRUE(font->hasGlyph(L' '));
    EXPECT_TRUE(font->hasGlyph(L'~'));
}

TEST_F(Fonts, ALaterRangeWithTheSameLastCharacterReplacesTheEarlier)
{
    // Both ranges end at 70, and the later one replaces the earlier as a whole. So 60, which only
    // the earlier covers, has no glyph, and 65 is glyph 20 instead of 65 - 60 = 5.
    cFont* font = load("fonts/again.fnt", FontFileBuilder().range(60, 70, 0).range(65, 70, 20).glyphs(30));
    sGlyph glyph;
    EXPECT_FALSE(font->hasGlyph(60));
    ASSERT_TRUE(font->getGlyph(65, glyph));
    EXPECT_FLOAT_EQ(glyph.left, 0.020f);
}

TEST_F(Fonts, OnlyTheTagOpensAFile)
{
    // "tnof" in file order is the tag; the bytes of "font" are not.
    EXPECT_NO_THROW(load("fonts/ok.fnt", FontFileBuilder().range(65, 65, 0).glyphs(1)));
    // The builder writes the low byte first, so 0x746E6F66 comes out as 66 6F 6E 74, which spells
    // "font".
    EXPECT_EQ(
        thrown([&]
               { load("fonts/reversed.fnt", FontFileBuilder().tag(0x746E6F66).range(65, 65, 0).glyphs(1)); }),
        "Specified resourse (fonts/reversed.fnt) is not font.");
    // Two bytes are too few for the four of the tag; the file counts as no font, not as a damaged
    // one.
    files.addShipped("fonts/tiny.fnt", "tn");
    EXPECT_EQ(thrown([&] { cFont::get(*resources, "fonts/tiny.fnt"); }),
              "Specified resourse (fonts/tiny.fnt) is not font.");
    EXPECT_EQ(resources->lookup("fonts/reversed.fnt"), nullptr) << "a refused font is not cached";
}

TEST_F(Fonts, CountsBeyondTheFileAreRefusedNamingTheFile)
{
    // A file is a tag and a range count of 4 bytes each, 6 bytes for each range, a glyph count of
    // 4 and 20 bytes for each glyph. Cutting at 6 leaves half the range count; cutting at 14 = 4 +
    // 4 + 6 ends right before the glyph count. In the last case characters 65 to 70 ask for glyphs
    // 1 to 6, but the table ends at 5.
    const struct
    {
        const char* name;
        std::string bytes;
        // Only a part of the message, as the rest may hold further numbers.
        const char* reason;
    } cases[] = {
        {"fonts/cut.fnt", FontFileBuilder().bytes().substr(0, 6), "ends before its range count"},
        {"fonts/ranges.fnt", FontFileBuilder().range(65, 70, 0).claimRanges(1000).glyphs(6).bytes(),
         "declares 1000 character ranges, but holds room for"},
        {"fonts/huge.fnt", FontFileBuilder().range(65, 70, 0).claimRanges(0xFFFFFFFF).glyphs(6).bytes(),
         "declares 4294967295 character ranges"},
        {"fonts/noglyphcount.fnt", FontFileBuilder().range(65, 70, 0).bytes().substr(0, 14),
         "ends before its glyph count"},
        {"fonts/glyphs.fnt", FontFileBuilder().range(65, 70, 0).glyphs(6).claimGlyphs(7).bytes(),
         "declares 7 glyphs, but holds room for 6"},
        {"fonts/empty.fnt", FontFileBuilder().range(65, 70, 0).glyphs(0).bytes(), "it has no glyphs"},
        {"fonts/outside.fnt", FontFileBuilder().range(65, 70, 1).glyphs(6).bytes(),
         "none of its 1 character ranges fits its 6 glyphs"},
    };
    for (const auto& c : cases)
    {
        files.addShipped(c.name, c.bytes);
        const std::string message = thrown([&] { cFont::get(*resources, c.name); });
        EXPECT_NE(message.find(std::string("Font file \"") + c.name + "\" is damaged"), std::string::npos)
            << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
}

TEST_F(Fonts, RangesOutsideTheGlyphTableAreDroppedAndReported)
{
    // The capture has to exist before the load, because the dropped ranges are reported while
    // loading.
    uitest::ErrorLogCapture log;
    cFont* font = load("fonts/partial.fnt", FontFileBuilder()
                                                .range(65, 70, 0)     // glyphs 0-5
                                                .range(97, 99, 4)     // glyphs 4-6: one past the table
                                                .range(120, 110, 0)   // backwards
                                                .range(48, 57, 65535) // far beyond
                                                .glyphs(6));
    EXPECT_TRUE(font->hasGlyph(L'F'));
    // The range is dropped whole: 'a' would be glyph 4, which exists, but 'c' would be glyph 6 in
    // a table ending at 5.
    EXPECT_FALSE(font->hasGlyph(L'a'));
    EXPECT_FALSE(font->hasGlyph(L'c'));
    EXPECT_FALSE(font->hasGlyph(L'0'));
    // 115 lies between 110 and 120, so it would be found if the ends of the backwards range were
    // swapped.
    EXPECT_FALSE(font->hasGlyph(115));
    EXPECT_TRUE(log.mentions("Font file \"fonts/partial.fnt\": 3 of its 4 character ranges")) << log.text();
}

TEST_F(Fonts, AFontIsAskedForAsItsOwnKind)
{
    load("fonts/one.fnt", FontFileBuilder().range(65, 65, 0).glyphs(1));
    // The count is still 1, so lookup takes no reference, and the name is found in another case.
    // The get below returns the cached font and raises the count to 2.
    EXPECT_EQ(resources->lookup("FONTS/ONE.FNT")->getRefCount(), 1);
    cFont* again = cFont::get(*resources, "Fonts/One.fnt");
    EXPECT_EQ(again->getRefCount(), 2);
    // The cached font must not be handed out as a texture, even though its name matches.
    EXPECT_EQ(thrown([&] { resources->getResource("fonts/one.fnt", Engine::ResourceKind::kTexture); }),
              "Wrong resource type.");
    EXPECT_NE(thrown([&] { cFont::get(*resources, "fonts/nowhere.fnt"); }).find("fonts/nowhere.fnt"),
              std::string::npos);
}

TEST(BakedFonts, TheBuiltFontsLoadAndHoldTheirCharacters)
{
    for (const char* name : {"normal", "large"})
    {
        const std::string bytes = test::readFile(std::string(FARM_DATA_DIR) + "/fonts/" + name + ".fnt");
        ASSERT_FALSE(bytes.empty()) << name;
        // The bytes are declared before the font and so outlive it.
        cFont font(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), name);
        // Beyond ASCII: an accented Latin letter, a Cyrillic and a Hebrew one, and the euro sign.
        for (wchar_t character :
             {L'A', L'z', L'0', L'~', wchar_t(0xE9), wchar_t(0x416), wchar_t(0x5D0), wchar_t(0x20AC)})
        {
            sGlyph glyph;
            ASSERT_TRUE(font.getGlyph(character, glyph)) << name << " " << int(character);
            EXPECT_GT(glyph.right, glyph.left);
            // Vertical coordinates run upwards, so the top is the larger value.
            EXPECT_GT(glyph.top, glyph.bottom);
            EXPECT_GT(glyph.advance, 0.0f);
            EXPECT_LE(glyph.right, 1.0f);
            EXPECT_GE(glyph.bottom, 0.0f);
        }
        EXPECT_FALSE(font.hasGlyph(wchar_t(0x4E00))) << "no CJK in the baked fonts";
    }
}

} // namespace
