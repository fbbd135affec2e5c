// The steps whose words claim something of the game ("a ripe plot", "the dug plot", "goods are
// ready", "All set") have a row in the table of claims that the tutorial's walk-throughs check each time
// such a step shows: a step that says what is not so fails there.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/kernel/cXML.h"
#include "tests/support/TempDir.h"
#include "tests/support/TutorialLessons.h"

namespace
{

// Words that say how the game stands, which the player takes at their word.
const char* const kClaimWords[] = {"ripe", " dry", "free plot", "dug", "ready", "is full", "All set", "harvest is",
                                   "again to deliver", "first goods"};

// The steps among the texts that speak such a word and have no row in the table.
std::vector<int> claimsWithoutRow(const std::vector<std::wstring>& texts)
{
    std::size_t count = 0;
    const test::TutorialLessons::sStepClaim* claims = test::TutorialLessons::claims(count);
    std::set<int> rows;
    for (std::size_t n = 0; n < count; ++n)
        rows.insert(claims[n].step);
    std::vector<int> missing;
    for (std::size_t step = 0; step < texts.size(); ++step)
    {
        const std::string text(texts[step].begin(), texts[step].end());
        for (const char* word : kClaimWords)
            if (text.find(word) != std::string::npos && !rows.count(int(step)))
            {
                missing.push_back(int(step));
                break;
            }
    }
    return missing;
}

TEST(TutorialWords, EveryStepThatClaimsSomethingIsCheckedOnTheRoad)
{
    const std::string file = std::string(FARM_SOURCE_DIR) + "/data/Tutorial/Tutorial.xml";
    const auto root = Engine::cXML::fromBytes(test::readFile(file), file);
    Engine::iXML* tips = nullptr;
    ASSERT_TRUE(root->getChild("Tips", tips) && tips);
    std::vector<std::wstring> texts;
    for (std::size_t n = 0; n < tips->getChildCount(); ++n)
    {
        Engine::iXML* row = nullptr;
        ASSERT_TRUE(tips->getChildAt(n, row) && row);
        texts.push_back(row->getAttribute(L"Text"));
    }
    EXPECT_EQ(claimsWithoutRow(texts), std::vector<int>());

    // A claim without its row is found: the warehouse's old hint, said of a warehouse at 2/60.
    texts[44] = L"The warehouse is full. Sell or make goods to free room.";
    EXPECT_EQ(claimsWithoutRow(texts), std::vector<int>{44});
}

} // namespace
