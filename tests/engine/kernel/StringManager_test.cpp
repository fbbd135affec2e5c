// The string manager: translation through the table, the texts it never looks up, which of two
// entries wins, the shared answer for untranslated texts, and the dump of missing texts.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cStringManager.h"
#include "engine/kernel/cXML.h"
#include "tests/engine/kernel/ConfigTestHelpers.h"
#include "tests/engine/kernel/XMLTestHelpers.h"
#include "tests/support/FakeConstants.h"
#include "tests/support/FakeFileManager.h"

using Engine::cStringManager;
using Engine::iStringManager;

namespace
{

// The manager takes no path in its constructor, so the fake table has to lie exactly where the
// manager looks for it.
const std::string kTable = "sys/strings.xml";
const std::string kDump = "strdubp.xml";

// A table file with one entry per (text, translation).
std::string table(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    // Texts go into the XML as they are, without escaping. A caller who wants the key Q&A must
    // pass "Q&amp;A", or the table is not well-formed.
    std::string xml = "<Strings>";
    for (const auto& [text, translation] : entries)
        xml += std::string("<s><text>") + text + "</text><translation>" + translation + "</translation></s>";
    return xml + "</Strings>";
}

// What the dump file holds for the missing texts, in order.
std::wstring dumpText(std::initializer_list<const wchar_t*> texts)
{
    // Spells out the exact layout of the dump, line breaks included, because the tests compare
    // whole files. The texts are not escaped here, so this helper only suits texts without XML
    // special characters, and the caller must list them in sorted order.
    std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Strings>";
    for (const wchar_t* missing : texts)
        text += std::wstring(L"<s>\n<text>") + missing + L"</text>\n<translation>" + missing +
                L"</translation>\n</s>";
    return text + L"</Strings>";
}

// Holds the surroundings the manager needs while it lives. A test keeps its manager in a local
// variable, which is destroyed before these members, so a dump written by the manager's destructor
// still finds the file manager. Keep it that way: a manager stored as a member above them would
// outlive them.
class StringManagerTest : public ::testing::Test
{
protected:
    std::unique_ptr<cStringManager> make(const std::string& tableXml)
    {
        // The table must be in place before the manager is built, because the constructor loads
        // it.
        files.addShipped(kTable, tableXml);
        return std::make_unique<cStringManager>();
    }
    std::unique_ptr<cStringManager> makeDumping(const std::string& tableXml)
    {
        // Set before construction, since the constructor reads this constant to choose the
        // starting mode.
        constants.set(L"game", L"DumpStrings", L"1");
        return make(tableXml);
    }

    test::FakeFileManager files;
    Engine::cResourceManager resources;
    test::FakeConstants constants;
};

// ---------------------------------------------------------------------------------------------
// Translation

TEST_F(StringManagerTest, TranslatesListedTextsAndPassesOthersUnchanged)
{
    // The parser resolves the entities, so the second entry's key is Q&A and its translation is
    // "Questions <>". Lookups use the resolved text, not the spelling in the file.
    auto strings = make(table({{"Hello", "Bonjour"}, {"Q&amp;A", "Questions &lt;&gt;"}}));
    EXPECT_EQ(strings->translate(L"Hello"), L"Bonjour");
    EXPECT_EQ(strings->translate(L"Q&A"), L"Questions <>");
    EXPECT_EQ(strings->translate(L"hello"), L"hello") << "texts are compared exactly";
    EXPECT_EQ(strings->translate(L"Other"), L"Other");
    EXPECT_FALSE(strings->isDumpEnabled());
    EXPECT_FALSE(files.hasUser(kDump));
}

TEST_F(StringManagerTest, EmptyTextIsReturnedAsGivenEvenWhenTheTableMapsIt)
{
    auto strings = make(table({{"", "Something"}}));
    const std::wstring empty;
    const std::wstring& answer = strings->translate(empty);
    // Comparing addresses shows that the caller's own string comes back. Neither the table's entry
    // for the empty text nor the shared answer buffer is used.
    EXPECT_EQ(&answer, &empty);
    EXPECT_EQ(answer, L"");
}

TEST_F(StringManagerTest, EntryWithoutTranslationShowsNothing)
{
    // The first entry has a key but no translation, so it maps to an empty text. The second has no
    // key, so "Orphan" is not in the table and passes through unchanged.
    auto strings =
        make("<Strings><s><text>Gone</text></s><s><translation>Orphan</translation></s></Strings>");
    EXPECT_EQ(strings->translate(L"Gone"), L"");
    EXPECT_EQ(strings->translate(L"Orphan"), L"Orphan");
}

struct LaterEntryCase
{
    const char* label;
    std::string xml;
};

// GoogleTest finds this function through the type's namespace and prints the label; without it, it
// would fall back to a dump of the object's bytes.
void PrintTo(const LaterEntryCase& c, std::ostream* out)
{
    *out << c.label;
}

// Uses WithParamInterface rather than TestWithParam, because StringManagerTest already derives
// from ::testing::Test and a second Test base would be ambiguous.
class StringManagerLaterEntry : public StringManagerTest, public ::testing::WithParamInterface<LaterEntryCase>
{
};

// Entries are visited by element name, then in document order; the last one visited wins.
TEST_P(StringManagerLaterEntry, Wins)
{
    auto strings = make(GetParam().xml);
    EXPECT_EQ(strings->translate(L"Key"), L"winner");
}

// In the second case the winner stands first in the document but under <b>. Elements named <a> are
// visited before <b>, so the winner is stored last and replaces the loser; plain document order
// would give the opposite result.
INSTANTIATE_TEST_SUITE_P(
    Order, StringManagerLaterEntry,
    ::testing::Values(LaterEntryCase{"LaterInDocument", table({{"Key", "loser"}, {"Key", "winner"}})},
                      LaterEntryCase{"LaterByElementName",
                                     "<Strings><b><text>Key</text><translation>winner</translation></b>"
                                     "<a><text>Key</text><translation>loser</translation></a></Strings>"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(StringManagerTest, WithoutTheFileEveryTextIsShownUntranslated)
{
    // No table was added to the file manager, and construction must still succeed.
    auto strings = std::make_unique<cStringManager>();
    EXPECT_EQ(strings->translate(L"Hello"), L"Hello");
}

TEST_F(StringManagerTest, DamagedTableThrowsAndLeavesNoInstance)
{
    files.addShipped(kTable, "<Strings><s>");
    EXPECT_ANY_THROW(cStringManager{});
    // The destructor does not run for an object whose constructor threw, so the constructor itself
    // must not leave the instance pointer set.
    EXPECT_EQ(iStringManager::getInstance(), nullptr);
}

TEST_F(StringManagerTest, AnswerForAnUntranslatedTextIsSharedBetweenCalls)
{
    // Untranslated texts are answered by reference to one shared string. The reference got for
    // "One" reads "Two" after the next miss, so a caller that needs the answer for longer must
    // copy it first.
    auto strings = make(table({{"Hello", "Bonjour"}}));
    const std::wstring& first = strings->translate(L"One");
    const std::wstring copy = first;
    strings->translate(L"Two");
    EXPECT_EQ(first, L"Two");
    EXPECT_EQ(copy, L"One");
    // A translated text's answer is the table's own and stays.
    const std::wstring& translated = strings->translate(L"Hello");
    strings->translate(L"Three");
    EXPECT_EQ(translated, L"Bonjour");
}

// ---------------------------------------------------------------------------------------------
// Dump mode

TEST_F(StringManagerTest, DumpModeFollowsTheConstant)
{
    struct Case
    {
        const wchar_t* value; // null: the key is absent
        bool expected;
    };
    for (const Case& c : {Case{L"1", true}, Case{L"0", false}, Case{nullptr, false}, Case{L"yes", false}})
    {
        if (c.value)
            constants.set(L"game", L"DumpStrings", c.value);
        else
            constants.erase(L"game", L"DumpStrings");
        // Built anew in each round, because the constant is read at construction, and destroyed at
        // the end of the round before the next manager is made.
        cStringManager strings;
        EXPECT_EQ(strings.isDumpEnabled(), c.expected) << (c.value ? wideToNarrow(c.value) : "absent");
        // Stops the destructor from writing a dump in the round where the mode is on.
        strings.setDumpEnabled(false);
    }
}

TEST_F(StringManagerTest, DumpModeMarksMissingTextsAndWritesEachOnce)
{
    // "Hello" is asked for twice but dumped once, and "Apple" comes first in the file although it
    // was asked for last. "Known" and the empty text are neither marked nor dumped.
    auto strings = makeDumping(table({{"Known", "Connu"}}));
    EXPECT_EQ(strings->translate(L"Hello"), L"!!!!!!!Hello");
    EXPECT_EQ(strings->translate(L"Hello"), L"!!!!!!!Hello");
    EXPECT_EQ(strings->translate(L"Known"), L"Connu");
    EXPECT_EQ(strings->translate(L"Apple"), L"!!!!!!!Apple");
    EXPECT_EQ(strings->translate(L""), L"");
    EXPECT_FALSE(files.hasUser(kDump)) << "written only at destruction";
    strings.reset();

    // UTF-16LE without byte-order mark, texts in order, each its own translation.
    EXPECT_EQ(files.userContent(kDump), xmltest::utf16(dumpText({L"Apple", L"Hello"}), false, false));
}

TEST_F(StringManagerTest, DumpReadsBackAsATranslationTable)
{
    // Mixes markup characters, quotes, accents and control characters. The CR LF is the delicate
    // part: by the XML standard a parser turns a raw CR LF into a single LF, and the comparison
    // below would then fail.
    const std::wstring tricky = L"Q&A <b> \"quoted\" \u00E9t\u00E9\nsecond line\r\n\tend";
    auto strings = makeDumping("<Strings/>");
    strings->translate(tricky);
    strings->translate(L"Plain");
    strings.reset();

    auto tree = Engine::cXML::fromBytes(files.userContent(kDump), kDump);
    std::set<std::wstring> texts, translations;
    Engine::iXML* entry = nullptr;
    // getChildAt returns false past the last child, which ends the loop.
    for (std::size_t i = 0; tree->getChildAt(i, entry); ++i)
    {
        std::wstring text, translation;
        EXPECT_TRUE(entry->getChildText("text", text));
        EXPECT_TRUE(entry->getChildText("translation", translation));
        texts.insert(text);
        translations.insert(translation);
    }
    EXPECT_EQ(texts, (std::set<std::wstring>{tricky, L"Plain"}));
    EXPECT_EQ(translations, texts);
}

TEST_F(StringManagerTest, DumpModeOffRecordsNothing)
{
    auto strings = make("<Strings/>");
    EXPECT_EQ(strings->translate(L"Hello"), L"Hello");
    strings.reset();
    EXPECT_FALSE(files.hasUser(kDump));
}

TEST_F(StringManagerTest, DumpModeSwitchedAtRunTime)
{
    auto strings = make("<Strings/>");
    // Asked for while the mode is off, so it gets no marker and is not recorded. Only the second
    // request, after the switch, puts it in the dump.
    EXPECT_EQ(strings->translate(L"Early"), L"Early");
    strings->setDumpEnabled(true);
    EXPECT_TRUE(strings->isDumpEnabled());
    EXPECT_EQ(strings->translate(L"Late"), L"!!!!!!!Late");
    EXPECT_EQ(strings->translate(L"Early"), L"!!!!!!!Early");
    strings.reset();
    EXPECT_EQ(configtest::fromUtf16le(files.userContent(kDump)), dumpText({L"Early", L"Late"}));
}

TEST_F(StringManagerTest, DumpModeSwitchedOffBeforeTheEndWritesNothing)
{
    auto strings = makeDumping("<Strings/>");
    EXPECT_EQ(strings->translate(L"Hello"), L"!!!!!!!Hello");
    // The mode at destruction decides whether the file is written, so "Hello", though already
    // recorded, is dropped. Texts first met after this point, such as "World", are no longer
    // marked.
    strings->setDumpEnabled(false);
    // The marked entry stays for the rest of the run.
    EXPECT_EQ(strings->translate(L"Hello"), L"!!!!!!!Hello");
    EXPECT_EQ(strings->translate(L"World"), L"World");
    strings.reset();
    EXPECT_FALSE(files.hasUser(kDump));
}

class StringManagerDumpFailure : public ::testing::TestWithParam<configtest::WriteFault>
{
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam() may be used in
    // a member initializer.
    configtest::FailingFileManager files{GetParam()};
    Engine::cResourceManager resources;
    test::FakeConstants constants;
};

TEST_P(StringManagerDumpFailure, KeepsThePreviousDumpAndDoesNotThrow)
{
    files.addUser(kDump, "previous");
    constants.set(L"game", L"DumpStrings", L"1");
    auto strings = std::make_unique<cStringManager>();
    strings->translate(L"Hello");
    // Destructors are noexcept by default, so an exception escaping from the dump would end the
    // whole program instead of failing one test.
    EXPECT_NO_THROW(strings.reset());
    // Proves that a write was attempted. Without this check the old content could also survive
    // because the dump was skipped.
    EXPECT_EQ(files.creates, 1);
    EXPECT_EQ(files.userContent(kDump), "previous");
    EXPECT_EQ(iStringManager::getInstance(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Faults, StringManagerDumpFailure,
                         ::testing::Values(configtest::WriteFault::CreateThrowsError,
                                           configtest::WriteFault::CreateThrowsText,
                                           configtest::WriteFault::WriteFails,
                                           configtest::WriteFault::CloseThrows),
                         [](const auto& info) { return configtest::faultName(info.param); });

// ---------------------------------------------------------------------------------------------
// The shipped table

TEST_F(StringManagerTest, ShippedTableTranslatesEachOfItsEntries)
{
    // The expected values come from the same bytes the manager loads, so the test needs no change
    // when entries are added.
    const std::string bytes = configtest::shippedFile(kTable);
    auto tree = Engine::cXML::fromBytes(bytes, kTable);
    // An empty table would let the loop below pass without checking anything.
    ASSERT_GT(tree->getChildCount(), 0u);
    auto strings = make(bytes);
    Engine::iXML* entry = nullptr;
    for (std::size_t i = 0; tree->getChildAt(i, entry); ++i)
    {
        std::wstring text, translation;
        ASSERT_TRUE(entry->getChildText("text", text)) << i;
        ASSERT_TRUE(entry->getChildText("translation", translation)) << i;
        EXPECT_FALSE(text.empty()) << i;
        EXPECT_FALSE(translation.empty()) << i;
        // This also fails when the table lists one text twice with different translations, since
        // the later entry wins.
        EXPECT_EQ(strings->translate(text), translation) << wideToNarrow(text);
    }
}

} // namespace
