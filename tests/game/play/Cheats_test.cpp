/*
 * Feeds characters to the cheat detector and checks when their tail spells a word. The first two
 * tests call the static handler directly, with no engine running; the last sends keys through the
 * engine's input, so it also covers adding and removing the listener. The typed text is read
 * through static calls, so it can still be read once the detector is gone.
 */
#include "game/play/cCheats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Program.h"
#include "engine/devices/cInput.h"
#include "engine/kernel/cEngine.h"
#include "tests/support/ProgramRoad.h"

namespace
{

using test::ProgramRoad;

struct TypedCase
{
    const char* name;
    std::wstring typed;
    std::wstring word;
    bool matches;
    // Empty after a match, which uses up the typing; after a failed check, the last twenty
    // characters in the case they were typed.
    std::wstring left_after;
};

class TypedWords : public ::testing::TestWithParam<TypedCase>
{
};

TEST_P(TypedWords, TheLastTypedCharactersSpellTheWordInLowerCase)
{
    const TypedCase& c = GetParam();
    cCheats cheats;
    for (const wchar_t character : c.typed)
        cCheats::onChar(character);
    // Must come before the buffer is read, since a match empties it.
    EXPECT_EQ(cheats.checkWord(c.word), c.matches);
    EXPECT_EQ(cCheats::getTyped(), c.left_after);
}

// Only the typing is lowered for the comparison, so "xxMONEY" ends in "money" but not in "MONEY".
// Of the 25 letters a to y, the first five drop out, leaving f to y.
INSTANTIATE_TEST_SUITE_P(
    Game, TypedWords,
    ::testing::Values(TypedCase{"keeps_the_last_twenty", L"abcdefghijklmnopqrstuvwxy", L"zzz", false,
                                L"fghijklmnopqrstuvwxy"},
                      TypedCase{"upper_case_typing_matches_the_lower_case_word", L"xxMONEY", L"money", true,
                                L""},
                      TypedCase{"an_upper_case_word_never_matches", L"xxMONEY", L"MONEY", false, L"xxMONEY"},
                      TypedCase{"a_word_longer_than_the_buffer_never_matches", std::wstring(25, L'a'),
                                std::wstring(21, L'a'), false, std::wstring(20, L'a')},
                      TypedCase{"shorter_typing_than_the_word", L"mo", L"money", false, L"mo"},
                      TypedCase{"the_word_must_end_the_typing", L"moneyx", L"money", false, L"moneyx"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TypedWordsAgain, ASecondCheckRightAfterAMatchFails)
{
    cCheats cheats;
    for (const wchar_t character : std::wstring(L"money"))
        cCheats::onChar(character);
    EXPECT_TRUE(cheats.checkWord(L"money"));
    EXPECT_FALSE(cheats.checkWord(L"money"));
}

// The detector listens to the typed characters of the running engine, and on its end removes only its
// own listener: a name field typed into afterwards still hears the keys.
TEST(TypedWordsOnTheEngine, ItsEndLeavesOtherListenersAlone)
{
    ProgramRoad road;
    road.copyShippedData();
    Engine::createEngine(&road.params());
    // Static so that the lambda can reach it without a capture and still convert to a plain
    // function pointer.
    static std::wstring heard;
    heard.clear();
    auto listener = [](int character, void*) { heard.push_back(wchar_t(character)); };
    Engine::iInput::getInstance()->addCharHandler(listener, nullptr);
    {
        cCheats cheats;
        ProgramRoad::type(L"Money");
        EXPECT_TRUE(cheats.checkWord(L"money"));
        try
        {
            // Reached while the first detector lives, so the constructor must throw before the
            // failure line runs.
            cCheats second;
            ADD_FAILURE() << "one detector at a time";
        }
        catch (const char* text)
        {
            EXPECT_STREQ(text, "Object already exist.");
        }
    }
    EXPECT_TRUE(cCheats::getTyped().empty());
    ProgramRoad::type(L"Bob");
    EXPECT_EQ(heard, L"MoneyBob");
    Engine::iInput::getInstance()->removeCharHandler(listener, nullptr);
    shutdown();
}

} // namespace
