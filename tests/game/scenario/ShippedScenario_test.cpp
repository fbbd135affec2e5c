// The shipped scenario against the rules its file keeps: lists of one element name, texts on their
// tag's line, times and levels in order, only kinds a level may nest, prices and award types that
// mean something, the lessons at the levels the game's moments expect, a picture for every level, and
// tasks that ask only for what the player can make by then, and buildings announced only once the
// player's manufacture level puts them in the building shop.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <cctype>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/cXML.h"
#include "game/economy/cBuildingMarket.h"
#include "game/scenario/cGameplay.h"
#include "game/scenario/sBaseEvent.h"
#include "game/scenario/sAdditionalTaskAvailEvent.h"
#include "game/scenario/sLevelAvailableEvent.h"
#include "game/scenario/sNewCounterAvailableEvent.h"
#include "game/scenario/sNewPPlaceAvailableEvent.h"
#include "game/scenario/sPUpgradeAvailableEvent.h"
#include "game/scenario/sPopularityChangeEvent.h"
#include "game/simulation/ProductionRecipes.h"
#include "game/simulation/cGameTables.h"
#include "game/state/sGameState.h"
#include "tests/support/TempDir.h"

namespace
{

class ShippedScenario : public ::testing::Test
{
protected:
    void SetUp() override { sGameState::instance()->reset(true); }
    void TearDown() override { sGameState::instance()->reset(true); }

    static std::filesystem::path shipped(const std::string& file) { return std::filesystem::path(FARM_SOURCE_DIR) / "data" / file; }

    const std::string text = test::readFile(shipped("Gameplay.xml"));
    const std::unique_ptr<Engine::cXML> root = Engine::cXML::fromBytes(text, "Gameplay.xml");
};

// Every element that holds a list names all its children alike (the tree orders children by name).
void expectListsOfOneName(const Engine::iXML& node, const std::string& path)
{
    std::set<std::string> names;
    for (const auto& [name, child] : node.getChildMap())
        names.insert(name);
    const bool is_list = path.ends_with("Events") || path.ends_with("Bonus") || path.ends_with("TaskList") ||
                         path.ends_with("FailCoefs");
    if (is_list)
    {
        EXPECT_LE(names.size(), 1u) << path;
    }
    for (const auto& [name, child] : node.getChildMap())
        expectListsOfOneName(*child, path + "/" + name);
}

TEST_F(ShippedScenario, ListsHoldOneElementNameAndTextsStayOnTheirTagsLine)
{
    expectListsOfOneName(*root, "Gameplay");
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        for (const std::string tag : {"LevelText", "ShortLevelText", "TooltipText"})
            if (line.find("<" + tag + ">") != std::string::npos)
            {
                EXPECT_NE(line.find("</" + tag + ">"), std::string::npos) << line;
            }
}

TEST_F(ShippedScenario, TimesLevelsKindsPricesAndAwardsKeepTheRules)
{
    cGameplay timeline(*root);
    const auto& events = timeline.getEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_FALSE(events.front()->time.isZero());

    std::vector<const sLevelAvailableEvent*> levels;
    for (const auto& event : events)
    {
        if (const auto* counter = dynamic_cast<const sNewCounterAvailableEvent*>(event.get()))
        {
            EXPECT_NE(counter->price, 0);
        }
        if (const auto* place = dynamic_cast<const sNewPPlaceAvailableEvent*>(event.get()))
        {
            EXPECT_NE(place->price, 0);
        }
        if (const auto* level = dynamic_cast<const sLevelAvailableEvent*>(event.get()))
            levels.push_back(level);
    }
    ASSERT_LE(levels.size(), 100u);
    for (std::size_t i = 1; i < levels.size(); ++i)
        EXPECT_TRUE(levels[i - 1]->time.isEarlier(levels[i]->time)) << "level " << i;

    for (const sLevelAvailableEvent* level : levels)
    {
        SCOPED_TRACE("level " + std::to_string(level->level_number));
        for (const auto& bonus : level->bonuses)
            EXPECT_TRUE(bonus.award_type >= 0 && bonus.award_type <= 4);
        for (const auto& nested : level->nested_events)
        {
            EXPECT_TRUE(sBaseEvent::isNestable(nested->type));
            if (const auto* counter = dynamic_cast<const sNewCounterAvailableEvent*>(nested.get()))
            {
                EXPECT_NE(counter->price, 0);
            }
            if (const auto* place = dynamic_cast<const sNewPPlaceAvailableEvent*>(nested.get()))
            {
                EXPECT_NE(place->price, 0);
            }
        }
        EXPECT_FALSE(level->level_text.empty());
        EXPECT_FALSE(level->short_level_text.empty());
    }

    // Every nested event of the file loads: none was skipped for its kind.
    std::size_t nested_in_file = 0;
    std::size_t nested_loaded = 0;
    Engine::iXML::NodeList datas;
    root->findDescendants("Data", datas);
    for (const Engine::iXML* data : datas)
    {
        Engine::iXML* list = nullptr;
        if (data->getChild("Events", list))
            nested_in_file += list->getChildCount();
    }
    for (const sLevelAvailableEvent* level : levels)
        nested_loaded += level->nested_events.size();
    EXPECT_EQ(nested_loaded, nested_in_file);
}

TEST_F(ShippedScenario, LessonsComeInOrderAtTheLevelsTheGameExpects)
{
    cGameplay timeline(*root);
    std::vector<std::int32_t> tutorial_types;
    for (const auto& event : timeline.getEvents())
        if (const auto* level = dynamic_cast<const sLevelAvailableEvent*>(event.get()))
            tutorial_types.push_back(level->tutorial_type);
    ASSERT_GE(tutorial_types.size(), 15u);
    // The farm's seed lesson is level 2 and the market unlocks with level 3; the HUD leads to the contract
    // customer in the eighth event. The tool shop's and production's lessons come with the levels that
    // open them (8 and 9), which have goals of their own.
    const std::vector<std::int32_t> opening = {0, 1, 3, 2, 4, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(std::vector<std::int32_t>(tutorial_types.begin(), tutorial_types.begin() + 15), opening);
    const auto& events = timeline.getEvents();
    ASSERT_GT(events.size(), 7u);
    const auto* contract_lesson = dynamic_cast<const sLevelAvailableEvent*>(events[7].get());
    ASSERT_NE(contract_lesson, nullptr);
    EXPECT_EQ(contract_lesson->tutorial_type, 4);
    // The customer knows the lesson's contract by its time of 0:59:0 and fills the warehouse for it.
    ASSERT_EQ(contract_lesson->nested_events.size(), 1u);
    const auto* contract = dynamic_cast<const sAdditionalTaskAvailEvent*>(contract_lesson->nested_events[0].get());
    ASSERT_NE(contract, nullptr);
    EXPECT_EQ(contract->complete_time.toSeconds(), 3540.0f);
    // He waits for the player's answer however long it takes: the lesson's bubble points at him and the
    // lesson has no other contract, so a customer who walked off would leave the lesson unfinished for good.
    EXPECT_EQ(contract->wait_time.toSeconds(), 0.0f);
}

// The market asks for what the player can sell: at the start, goods nobody can make yet are a small
// share of the customers' wishes; from the level that opens production, hay (the first building's good)
// is asked for about once a minute or more, so a first hay at a fair price sells within minutes.
TEST_F(ShippedScenario, TheMarketAsksForTheGoodsOfProductionOnceItOpens)
{
    constexpr std::int32_t kHay = 51;
    constexpr std::int32_t kFirstGood = 51;
    cGameplay timeline(*root);
    std::map<std::int32_t, float> demand;
    const auto apply = [&demand](const sBaseEvent& event)
    {
        if (const auto* popularity = dynamic_cast<const sPopularityChangeEvent*>(&event))
            for (const sPopularityChangeEvent::sEntry& entry : popularity->entries)
                demand[entry.product] = entry.demand;
    };
    bool first = true;
    bool production_opened = false;
    for (const auto& event : timeline.getEvents())
    {
        apply(*event);
        if (first && !demand.empty())
        {
            first = false;
            float all = 0.0f;
            float goods = 0.0f;
            for (const auto& [product, weight] : demand)
            {
                all += weight;
                goods += product >= kFirstGood ? weight : 0.0f;
            }
            EXPECT_LE(goods, 0.05f * all) << "goods nobody can make yet, of all wishes";
        }
        const auto* level = dynamic_cast<const sLevelAvailableEvent*>(event.get());
        if (!level || production_opened)
            continue;
        for (const auto& nested : level->nested_events)
        {
            apply(*nested);
            production_opened = production_opened || nested->type == sBaseEvent::kGotoManufacture;
        }
        if (production_opened)
        {
            EXPECT_GE(demand[kHay], 1.0f) << "hay, when level " << level->level_number << " opens production";
        }
    }
    EXPECT_TRUE(production_opened);
}

// A new good goes on the shelf at its worth: every base price the scenario gives a product is the
// player's start price of that product in a new game, so he neither sells at a third of the price nor
// asks more than any customer pays.
TEST_F(ShippedScenario, EveryBasePriceIsThePlayersStartPrice)
{
    const std::string game_text = test::readFile(shipped("Game.xml"));
    cGameTables tables;
    tables.readTables(*Engine::cXML::fromBytes(game_text, "Game.xml"));
    std::map<std::int32_t, std::int32_t> start;
    for (const sStartPrice& entry : tables.getStartPlayerPrices())
        start[entry.index] = entry.price;
    cGameplay timeline(*root);
    std::size_t priced = 0;
    const auto check = [&](const sBaseEvent& event)
    {
        if (const auto* popularity = dynamic_cast<const sPopularityChangeEvent*>(&event))
            for (const sPopularityChangeEvent::sEntry& entry : popularity->entries)
                if (entry.value != -1)
                {
                    ++priced;
                    EXPECT_GT(entry.value, 0) << "product " << entry.product;
                    EXPECT_EQ(entry.value, start[entry.product]) << "product " << entry.product;
                }
    };
    for (const auto& event : timeline.getEvents())
    {
        check(*event);
        if (const auto* level = dynamic_cast<const sLevelAvailableEvent*>(event.get()))
            for (const auto& nested : level->nested_events)
                check(*nested);
    }
    EXPECT_GE(priced, 18u);
}

// Every building the scenario offers makes a good that is worth something and asked for about once a
// minute or more from the moment of the offer (the market play of NewGoodsSell sells one).
TEST_F(ShippedScenario, EveryOfferedBuildingsGoodIsPricedAndAskedForWhenOffered)
{
    cGameplay timeline(*root);
    std::map<std::int32_t, float> demand;
    std::map<std::int32_t, std::int32_t> base;
    std::set<std::int32_t> offered;
    const auto apply = [&](const sBaseEvent& event)
    {
        if (const auto* popularity = dynamic_cast<const sPopularityChangeEvent*>(&event))
            for (const sPopularityChangeEvent::sEntry& entry : popularity->entries)
            {
                demand[entry.product] = entry.demand;
                if (entry.value != -1)
                    base[entry.product] = entry.value;
            }
        const auto* building = dynamic_cast<const sPUpgradeAvailableEvent*>(&event);
        if (!building || building->upgrade < 1 || !offered.insert(building->depot_type).second)
            return;
        const std::int32_t good = getRecipeOutput(building->depot_type);
        EXPECT_GT(base[good], 0) << "building " << building->depot_type << " is offered while good " << good
                                 << " has no worth";
        EXPECT_GE(demand[good], 1.0f) << "building " << building->depot_type << " is offered while few ask for good "
                                      << good;
    };
    for (const auto& event : timeline.getEvents())
    {
        apply(*event);
        if (const auto* level = dynamic_cast<const sLevelAvailableEvent*>(event.get()))
            for (const auto& nested : level->nested_events)
                apply(*nested);
    }
    EXPECT_GE(offered.size(), 10u);
}

TEST_F(ShippedScenario, EveryLevelsPictureIsAManIconOfEachLevelWindow)
{
    cGameplay timeline(*root);
    for (const char* file : {"GameUI/LevelInfo.xml", "GameUI/LevelComplete.xml", "GameUI/LevelInfoTutorialLesson.xml",
                             "GameUI/LevelInfoTutorialLessonComplete.xml"})
    {
        SCOPED_TRACE(file);
        const std::string layout = test::readFile(shipped(file));
        const auto window = Engine::cXML::fromBytes(layout, file);
        Engine::iXML* icons = nullptr;
        ASSERT_TRUE(window->getChild("ManIcons", icons));
        const auto count = static_cast<std::int32_t>(icons->getChildCount());
        for (const auto& event : timeline.getEvents())
            if (const auto* level = dynamic_cast<const sLevelAvailableEvent*>(event.get()))
            {
                EXPECT_TRUE(level->pic_index >= 0 && level->pic_index < count)
                    << "level " << level->level_number << " shows picture " << level->pic_index;
            }
    }
}

// What a player can make when a level comes: the scenario's unlocks so far (seed shop, production area)
// and the levels the level asks for, which the player has reached once he may start it.
class MakeableProducts
{
public:
    MakeableProducts(const cGameTables& tables, const sGameState& state, const sLevelAvailableEvent& level)
        : m_tables(tables), m_state(state), m_level(level)
    {
    }

    bool canMake(std::int32_t product, int depth = 0) const
    {
        if (product == sLevelGoal::kMoney || product == 0)
            return true;
        if (product >= 1 && product <= cGameTables::kSeedCount)
            return m_state.m_seeds_flag != 1 && m_tables.getSeedInfo(product - 1).level <= m_level.farm_level;
        const std::int32_t type = product - getRecipeOutput(0);
        if (type < 0 || type >= cBuildingMarket::kListedTypeCount || depth > cGameTables::kBuildingTypeCount)
            return false;
        if (m_state.m_manufacture_flag == 1 || m_tables.getDepotMaxLevel(type) < 0 ||
            m_tables.getDepotInfo(type, 0).level > m_level.manufacture_level)
            return false;
        for (const bool second : {false, true})
        {
            const std::int32_t input = getRecipeInput(type, second);
            if (input != -1 && !canMake(input, depth + 1))
                return false;
        }
        // The building shop sells a type once the types it depends on have been run.
        for (const int needed : m_tables.getDepotDepList(type))
            if (!canMake(getRecipeOutput(needed), depth + 1))
                return false;
        return true;
    }

private:
    const cGameTables& m_tables;
    const sGameState& m_state;
    const sLevelAvailableEvent& m_level;
};

TEST_F(ShippedScenario, TasksAskOnlyForWhatThePlayerCanMakeByThen)
{
    const std::string game_text = test::readFile(shipped("Game.xml"));
    cGameTables tables;
    tables.readTables(*Engine::cXML::fromBytes(game_text, "Game.xml"));
    initRecipes();
    cGameplay timeline(*root);
    sGameState& state = *sGameState::instance();
    std::size_t levels = 0;
    // The events fire in their order on the game state alone (no scene is built); a level's own events
    // fire before its tasks can be done.
    for (const auto& event : timeline.getEvents())
    {
        event->execute();
        const auto* level = dynamic_cast<const sLevelAvailableEvent*>(event.get());
        if (!level)
            continue;
        ++levels;
        for (const auto& nested : level->nested_events)
            nested->execute();
        const MakeableProducts player(tables, state, *level);
        for (const sLevelGoal& task : level->tasks)
            if (task.count != 0)
            {
                EXPECT_TRUE(player.canMake(task.product))
                    << "level " << level->level_number << " asks for product " << task.product;
            }
    }
    // A long road before the timeline starts again.
    EXPECT_GE(levels, 40u);
}

// The goals of made goods of the level that opens production, each against what one load of the building
// that makes the good turns out at the building's first level: "level 9: 10 of 51, a load makes 10".
struct sFirstProductionGoals
{
    std::vector<std::string> within_a_load;
    std::vector<std::string> over_a_load;
};

sFirstProductionGoals firstProductionGoals(const std::string& scenario_text)
{
    const std::string game_text = test::readFile(std::filesystem::path(FARM_SOURCE_DIR) / "data" / "Game.xml");
    cGameTables tables;
    tables.readTables(*Engine::cXML::fromBytes(game_text, "Game.xml"));
    initRecipes();
    const auto root = Engine::cXML::fromBytes(scenario_text, "Gameplay.xml");
    cGameplay timeline(*root);
    sFirstProductionGoals goals;
    for (const auto& event : timeline.getEvents())
    {
        const auto* level = dynamic_cast<const sLevelAvailableEvent*>(event.get());
        if (!level || std::none_of(level->nested_events.begin(), level->nested_events.end(),
                                   [](const auto& nested) { return nested->type == sBaseEvent::kGotoManufacture; }))
            continue;
        for (const sLevelGoal& task : level->tasks)
        {
            const std::int32_t type = task.product - getRecipeOutput(0);
            if (task.count == 0 || type < 0 || type >= cGameTables::kBuildingTypeCount || tables.getDepotMaxLevel(type) < 0)
                continue;
            const std::int32_t load = tables.getDepotInfo(type, 0).capacity;
            (task.count <= load ? goals.within_a_load : goals.over_a_load)
                .push_back("level " + std::to_string(level->level_number) + ": " + std::to_string(task.count) + " of " +
                           std::to_string(task.product) + ", a load makes " + std::to_string(load));
        }
        break;
    }
    return goals;
}

// The level that opens production asks for what the first building makes in one load: a new player
// buys it, loads it once and is done, instead of feeding it again and again before the level ends.
TEST_F(ShippedScenario, TheLevelThatOpensProductionAsksForOneLoadOfItsBuilding)
{
    const sFirstProductionGoals shipped = firstProductionGoals(text);
    EXPECT_EQ(shipped.within_a_load.size(), 1u) << ::testing::PrintToString(shipped.within_a_load);
    EXPECT_EQ(shipped.over_a_load, std::vector<std::string>());

    // Planted: its target doubled.
    std::string planted = text;
    const std::string hay_goal = "<Task count=\"10\" countType=\"51\"/>";
    const std::size_t at = planted.find(hay_goal);
    ASSERT_NE(at, std::string::npos);
    planted.replace(at, hay_goal.size(), "<Task count=\"20\" countType=\"51\"/>");
    const sFirstProductionGoals doubled = firstProductionGoals(planted);
    EXPECT_EQ(doubled.within_a_load, std::vector<std::string>());
    ASSERT_EQ(doubled.over_a_load.size(), 1u) << ::testing::PrintToString(doubled.over_a_load);
    EXPECT_NE(doubled.over_a_load[0].find("20 of 51"), std::string::npos) << doubled.over_a_load[0];
}

// A building the scenario announces (the "new" sign and sound) is in the building shop at once: the
// levels before it ask for the manufacture level the shop offers it from.
TEST_F(ShippedScenario, AnnouncedBuildingsAreInTheShopByThen)
{
    const std::string game_text = test::readFile(shipped("Game.xml"));
    cGameTables tables;
    tables.readTables(*Engine::cXML::fromBytes(game_text, "Game.xml"));
    cGameplay timeline(*root);
    std::int32_t reached = 1;
    std::size_t announced = 0;
    const auto check = [&](const sBaseEvent& event)
    {
        const auto* building = dynamic_cast<const sPUpgradeAvailableEvent*>(&event);
        if (!building)
            return;
        ++announced;
        ASSERT_TRUE(building->depot_type >= 0 && building->depot_type < cBuildingMarket::kListedTypeCount)
            << "type " << building->depot_type << " is not sold in the shop";
        EXPECT_LE(tables.getDepotInfo(building->depot_type, 0).level, reached)
            << "type " << building->depot_type << " announced at manufacture level " << reached;
    };
    for (const auto& event : timeline.getEvents())
    {
        check(*event);
        if (const auto* level = dynamic_cast<const sLevelAvailableEvent*>(event.get()))
        {
            reached = std::max(reached, level->manufacture_level);
            for (const auto& nested : level->nested_events)
                check(*nested);
        }
    }
    EXPECT_GE(announced, 10u);
}

} // namespace

namespace
{

// A word as the texts use it, lower case and without a plural "s".
std::string wordStem(std::string word)
{
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    while (!word.empty() && word.back() == 's')
        word.pop_back();
    return word;
}

std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ")
    {
        if (std::isalpha(static_cast<unsigned char>(c)))
            word += c;
        else if (!word.empty())
        {
            words.push_back(wordStem(word));
            word.clear();
        }
    }
    return words;
}

// The goods a level's goal names (the last word of each of its comma-separated goals; "Earn 150" names
// money, no goods) that the level's own text does not name.
std::vector<std::string> goodsMissingFromLevelText(const std::string& level_text, const std::string& goal_text)
{
    const std::vector<std::string> text_words = wordsOf(level_text);
    std::vector<std::string> missing;
    std::stringstream goals(goal_text);
    for (std::string goal; std::getline(goals, goal, ',');)
    {
        const std::vector<std::string> words = wordsOf(goal);
        if (words.empty() || (words.size() == 1 && words[0] == "earn"))
            continue;
        if (std::find(text_words.begin(), text_words.end(), words.back()) == text_words.end())
        {
            // Named as the goal writes it.
            const std::size_t end = goal.find_last_not_of(". ");
            const std::size_t start = goal.find_last_of(' ', end);
            missing.push_back(goal.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1));
        }
    }
    return missing;
}

// The letter and the level's window speak of what the goal panel counts: every good a level's goal
// names is named by the level's text too ("Water the grass." for the goal "Water the grass.", not "Water
// the meadow").
TEST_F(ShippedScenario, ALevelsTextNamesTheGoodsOfItsGoal)
{
    EXPECT_EQ(goodsMissingFromLevelText("Water the meadow", "Water the grass."), std::vector<std::string>{"grass"});
    EXPECT_EQ(goodsMissingFromLevelText("Build up your farm.", "Harvest 30 wheat."), std::vector<std::string>{"wheat"});
    EXPECT_TRUE(goodsMissingFromLevelText("Earn money at the market.", "Earn 150.").empty());

    int levels = 0;
    for (std::size_t at = text.find("<LevelText>"); at != std::string::npos; at = text.find("<LevelText>", at + 1))
    {
        const std::size_t level_end = text.find("</LevelText>", at);
        const std::size_t goal = text.find("<ShortLevelText>", level_end);
        ASSERT_NE(goal, std::string::npos);
        const std::size_t goal_end = text.find("</ShortLevelText>", goal);
        const std::string level_text = text.substr(at + 11, level_end - at - 11);
        const std::string goal_text = text.substr(goal + 16, goal_end - goal - 16);
        EXPECT_EQ(goodsMissingFromLevelText(level_text, goal_text), std::vector<std::string>())
            << "\"" << level_text << "\" for the goal \"" << goal_text << "\"";
        ++levels;
    }
    EXPECT_GT(levels, 40);
}

} // namespace

namespace
{

// A level as its words meet it: its letter and goal, its goals, and the goods the player could already
// make at an earlier level.
struct sLevelWords
{
    std::string text;
    const sLevelAvailableEvent* level = nullptr;
    std::set<std::int32_t> makeable_before;
    const cGameTables* tables = nullptr;
};

// Words of a level that claim something of the game, and what must be so where the level comes.
struct sLevelClaim
{
    const char* word;
    const char* claim;
    bool (*holds)(const sLevelWords& words, const std::string& after);
};

// The product whose name begins the text; -1 for none.
std::int32_t productNamed(const cGameTables& tables, const std::string& text)
{
    const std::vector<std::string> words = wordsOf(text);
    if (words.empty())
        return -1;
    for (std::int32_t product = 0; product < cGameTables::kProductCount; ++product)
    {
        const std::wstring& wide = tables.getName(product);
        const std::vector<std::string> name = wordsOf(std::string(wide.begin(), wide.end()));
        if (!name.empty() && name.size() <= words.size() && std::equal(name.begin(), name.end(), words.begin()))
            return product;
    }
    return -1;
}

const sLevelClaim kLevelClaims[] = {
    // The goal panel counts goods as they are stored or made and money as it comes in, never goods
    // that leave for the market: a goal of goods is no delivery.
    {"deliver", "its goods are counted as they reach the market",
     [](const sLevelWords& words, const std::string&)
     {
         return std::none_of(words.level->tasks.begin(), words.level->tasks.end(), [](const sLevelGoal& task)
                             { return task.count != 0 && task.product != sLevelGoal::kMoney; });
     }},
    {"first", "nothing of the good it names could be made before",
     [](const sLevelWords& words, const std::string& after)
     {
         const std::int32_t product = productNamed(*words.tables, after);
         return product >= 0 && !words.makeable_before.count(product);
     }},
    // A crop counts toward a goal as the scythe cuts it, before it reaches the warehouse: a level that
    // speaks of storing counts no crop, unless it is a lesson, which ends with the harvest stored.
    {"store", "its goal counts what reaches the warehouse",
     [](const sLevelWords& words, const std::string&)
     {
         return words.level->tutorial_type != -1 ||
                std::none_of(words.level->tasks.begin(), words.level->tasks.end(), [](const sLevelGoal& task)
                             { return task.count != 0 && task.product >= 0 && task.product < cGameTables::kCropCount; });
     }},
    // Someone who buys is a customer the level brings: a contract comes with it.
    {"buys", "a buyer comes with the level",
     [](const sLevelWords& words, const std::string&)
     {
         return std::any_of(words.level->nested_events.begin(), words.level->nested_events.end(),
                            [](const auto& nested) { return dynamic_cast<const sAdditionalTaskAvailEvent*>(nested.get()) != nullptr; });
     }},
};

// The claims of the scenario's levels that do not hold where their level comes, as "level n: word".
std::vector<std::string> levelClaimsThatFail(const std::string& scenario_text)
{
    const std::string game_text = test::readFile(std::filesystem::path(FARM_SOURCE_DIR) / "data" / "Game.xml");
    cGameTables tables;
    tables.readTables(*Engine::cXML::fromBytes(game_text, "Game.xml"));
    initRecipes();
    sGameState::instance()->reset(true);
    const auto root = Engine::cXML::fromBytes(scenario_text, "Gameplay.xml");
    cGameplay timeline(*root);
    sGameState& state = *sGameState::instance();
    std::set<std::int32_t> makeable;
    std::vector<std::string> failing;
    for (const auto& event : timeline.getEvents())
    {
        event->execute();
        const auto* level = dynamic_cast<const sLevelAvailableEvent*>(event.get());
        if (!level)
            continue;
        for (const auto& nested : level->nested_events)
            nested->execute();
        sLevelWords words;
        const std::wstring wide = level->level_text + L" " + level->short_level_text;
        words.text = wordStem(std::string(wide.begin(), wide.end()));
        words.level = level;
        words.makeable_before = makeable;
        words.tables = &tables;
        for (const sLevelClaim& claim : kLevelClaims)
            for (std::size_t at = words.text.find(claim.word); at != std::string::npos;
                 at = words.text.find(claim.word, at + 1))
                if (!claim.holds(words, words.text.substr(at + std::string(claim.word).size())))
                    failing.push_back("level " + std::to_string(level->level_number) + ": " + claim.word + " (" +
                                      claim.claim + ")");
        const MakeableProducts player(tables, state, *level);
        for (std::int32_t product = 0; product < cGameTables::kProductCount; ++product)
            if (player.canMake(product))
                makeable.insert(product);
    }
    sGameState::instance()->reset(true);
    return failing;
}

// The market products without a base price after the scenario's first price list, which the
// competitors' first revision prices: a product without one is tagged 1 on their shelves.
std::vector<int> marketProductsWithoutBasePrice(const std::string& scenario_text)
{
    sGameState::instance()->reset(true);
    const auto root = Engine::cXML::fromBytes(scenario_text, "Gameplay.xml");
    cGameplay timeline(*root);
    for (const auto& event : timeline.getEvents())
        if (dynamic_cast<const sPopularityChangeEvent*>(event.get()))
        {
            event->execute();
            break;
        }
    std::vector<int> missing;
    for (const int product : cGameTables::getMarketProducts())
        if (sGameState::instance()->m_products[std::size_t(product)].base_price <= 0)
            missing.push_back(product);
    sGameState::instance()->reset(true);
    return missing;
}

TEST_F(ShippedScenario, EveryMarketProductHasABasePriceFromTheFirstPriceList)
{
    EXPECT_EQ(marketProductsWithoutBasePrice(text), std::vector<int>());
    // Planted: the oil's entry gone.
    std::string planted = text;
    const std::string oil = "<Entry ProductType=\"56\" Value=\"45\" Demand=\"0\"/>";
    const std::size_t at = planted.find(oil);
    ASSERT_NE(at, std::string::npos);
    planted.erase(at, oil.size());
    EXPECT_EQ(marketProductsWithoutBasePrice(planted), std::vector<int>{56});
}

// A level's letter and goal say what its goal counts and what is so when it comes: "Mow 5 grass" for
// grass counted as it is cut, "the first hay" only before hay could be made.
TEST_F(ShippedScenario, ALevelsWordsHoldWhereTheLevelComes)
{
    EXPECT_EQ(levelClaimsThatFail(text), std::vector<std::string>());

    // Planted: a goal of grass said as a delivery, and a first hay after the production lesson's hay.
    std::string planted = text;
    const auto plant = [&planted](const std::string& from, const std::string& to)
    {
        const std::size_t at = planted.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        planted.replace(at, from.size(), to);
    };
    plant("<ShortLevelText>Mow 5 grass.</ShortLevelText>", "<ShortLevelText>Deliver 5 grass.</ShortLevelText>");
    plant("<LevelText>The cows are hungry: fill the barn with hay and the granary with wheat.</LevelText>",
          "<LevelText>Make the first hay and fill the granary with wheat.</LevelText>");
    const std::vector<std::string> failing = levelClaimsThatFail(planted);
    ASSERT_EQ(failing.size(), 2u) << ::testing::PrintToString(failing);
    EXPECT_NE(failing[0].find(": deliver"), std::string::npos) << failing[0];
    EXPECT_NE(failing[1].find(": first"), std::string::npos) << failing[1];
}

// The goal of grass said as storing, where the scythe's cut counts, and a buyer promised that the level
// does not bring: each claim fires.
TEST_F(ShippedScenario, AStoringGoalOfACropAndABuyerNoLevelBringsAreSeen)
{
    const auto planted = [this](const std::string& from, const std::string& to)
    {
        std::string changed = text;
        const std::size_t at = changed.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            changed.replace(at, from.size(), to);
        return levelClaimsThatFail(changed);
    };
    const std::vector<std::string> storing =
        planted("<ShortLevelText>Mow 5 grass.</ShortLevelText>", "<ShortLevelText>Store 5 grass.</ShortLevelText>");
    ASSERT_EQ(storing.size(), 1u) << ::testing::PrintToString(storing);
    EXPECT_NE(storing[0].find(": store"), std::string::npos) << storing[0];
    const std::vector<std::string> buyer =
        planted("<LevelText>Corn grows well this year: bring in a big harvest of it.</LevelText>",
                "<LevelText>The mill in town buys corn by the cartload.</LevelText>");
    ASSERT_EQ(buyer.size(), 1u) << ::testing::PrintToString(buyer);
    EXPECT_NE(buyer[0].find(": buys"), std::string::npos) << buyer[0];
}

} // namespace

namespace
{

// A level's rule of what must be so when it comes, on the state the scenario's events left behind.
struct sLevelRule
{
    const char* broken;
    bool (*holds)(const sLevelAvailableEvent& level, const sGameState& state);
};

// The availability word a lesson's subject opens, for the lessons whose subject a scenario event opens:
// the seeds' lesson, the tool shop's and production's. Null for the others.
const std::int32_t* lessonSubject(const sLevelAvailableEvent& level, const sGameState& state)
{
    switch (level.tutorial_type)
    {
    case 3: return &state.m_seeds_flag;
    case 5: return &state.m_tools_flag;
    case 6: return &state.m_manufacture_flag;
    default: return nullptr;
    }
}

const sLevelRule kLevelRules[] = {
    // The tutorial gives a lesson as soon as its subject opens: a lesson level that comes later finds
    // its step done and completes the moment its letter is accepted.
    {"its lesson ran when an earlier level opened what it teaches",
     [](const sLevelAvailableEvent& level, const sGameState& state)
     {
         const std::int32_t* subject = lessonSubject(level, state);
         return !subject || *subject == 1;
     }},
    // A normal level ends when its goals are counted down: one without a goal has nothing to count.
    {"a normal level with no goal to count",
     [](const sLevelAvailableEvent& level, const sGameState&)
     {
         return level.tutorial_type != -1 ||
                std::any_of(level.tasks.begin(), level.tasks.end(), [](const sLevelGoal& task) { return task.count != 0; });
     }},
};

// The rules the scenario's levels break where they come, as "level n: rule".
std::vector<std::string> levelRulesBroken(const std::string& scenario_text)
{
    sGameState::instance()->reset(true);
    const auto root = Engine::cXML::fromBytes(scenario_text, "Gameplay.xml");
    cGameplay timeline(*root);
    const sGameState& state = *sGameState::instance();
    std::vector<std::string> broken;
    for (const auto& event : timeline.getEvents())
    {
        const auto* level = dynamic_cast<const sLevelAvailableEvent*>(event.get());
        if (level)
            for (const sLevelRule& rule : kLevelRules)
                if (!rule.holds(*level, state))
                    broken.push_back("level " + std::to_string(level->level_number) + ": " + rule.broken);
        event->execute();
        if (level)
            for (const auto& nested : level->nested_events)
                nested->execute();
    }
    sGameState::instance()->reset(true);
    return broken;
}

// Every level asks for a deed still to do when its letter comes: the tool shop's and production's
// lessons come with the levels that open them, and the levels after have goals of their own.
TEST_F(ShippedScenario, EveryLevelAsksForADeedStillToDo)
{
    EXPECT_EQ(levelRulesBroken(text), std::vector<std::string>());

    const std::string mowing = "tutorialType=\"-1\" farmLevel=\"1\" marketLevel=\"1\" manufactureLevel=\"1\">\n"
                               "        <LevelText>The hay barn makes hay from grass";
    const std::string hay = "tutorialType=\"-1\" farmLevel=\"1\" marketLevel=\"1\" manufactureLevel=\"1\">\n"
                            "        <LevelText>Keep the hay barn working";
    const auto lesson = [](std::string data, const char* type)
    { return data.replace(data.find("\"-1\""), 4, std::string("\"") + type + "\""); };
    struct sPlanted
    {
        const char* what;
        std::string from;
        std::string to;
        std::string broken;
    };
    const sPlanted planted[] = {
        {"the tool shop's lesson after the level that opened the shop", mowing, lesson(mowing, "5"),
         "level 13: its lesson ran when an earlier level opened what it teaches"},
        {"production's lesson after the level that opened production", hay, lesson(hay, "6"),
         "level 14: its lesson ran when an earlier level opened what it teaches"},
        {"a normal level without its goal", "<Task count=\"30\" countType=\"0\"/>", "",
         "level 13: a normal level with no goal to count"},
    };
    for (const sPlanted& fault : planted)
    {
        SCOPED_TRACE(fault.what);
        std::string scenario = text;
        const std::size_t at = scenario.find(fault.from);
        ASSERT_NE(at, std::string::npos) << fault.from;
        scenario.replace(at, fault.from.size(), fault.to);
        EXPECT_EQ(levelRulesBroken(scenario), std::vector<std::string>{fault.broken});
    }
}

} // namespace
