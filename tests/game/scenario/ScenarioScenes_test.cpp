// Scenario events in a whole game with its scenes built: each event asks the HUD for one new layout and
// one "new" sound at most, the scenes it refreshes play nothing of their own, and a task customer walks
// onto the real market square.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/cXML.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cMarket.h"
#include "game/farm/cFarm.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "game/play/GameViewLinks.h"
#include "game/scenario/sBaseEvent.h"
#include "tests/game/play/GameFixture.h"

namespace test
{
namespace
{

// Runs scenario events against the real scenes and counts what they ask of the HUD. The fixture
// starts a game, then puts counting functions in the view links; these raise the two global
// counters, while sounds the scenes play themselves land in the recorded list. Each check loads an
// event from XML, clears what was counted or recorded, executes the event and compares. The
// clearing has to come right before execute, or earlier work would be counted too.
int g_scene_refreshes = 0;
int g_new_sounds = 0;

// Kind -1 is only the starting value. The text has to name a kind that create can build, because
// the event is loaded without a check for null.
std::unique_ptr<sBaseEvent> loadEvent(const std::string& text)
{
    const auto root = Engine::cXML::fromBytes(text, "Gameplay.xml");
    int kind = -1;
    std::unique_ptr<sBaseEvent> event = sBaseEvent::create(parseInt(kind, root->getAttribute(L"Type")));
    event->load(*root);
    return event;
}

class ScenarioScenes : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        road.copyShippedData();
        record_sounds = true;
        startGame();
        // The HUD's layout and sound are counted here; the scenes stay the game's own.
        sGameViewLinks counting;
        // These two links replace the HUD's layout and sound, so neither reaches the recorded
        // sounds. They are set after startGame, which keeps the start itself out of the counts.
        counting.refresh_scene = [] { ++g_scene_refreshes; };
        counting.play_new_avail_sound = [] { ++g_new_sounds; };
        setGameViewLinks(counting);
    }
    void TearDown() override
    {
        // Default links go back in before the base class tears the game down, so nothing during or
        // after that runs into the counters.
        setGameViewLinks(sGameViewLinks());
        GameTest::TearDown();
    }
};

// One event with the state it needs beforehand and the exact number of layout requests and "new"
// sounds its execute must cause.
struct SceneCase
{
    const char* xml;
    std::function<void(sGameState&)> before;
    int refreshes;
    int sounds;
};

TEST_F(ScenarioScenes, EachEventRefreshesAndSoundsOnceAtMost)
{
    // Without the scenes the events would have nothing to refresh, and the check for silence would
    // prove nothing.
    ASSERT_TRUE(cFarm::getInstance() && cWareHouse::getInstance() && cWaterSource::getInstance() &&
                cMarket::getInstance() && cManufacture::getInstance());
    const auto nothing = [](sGameState&) {};
    // The two cases of kind 4 differ in their start. With no mark up, the event asks for a layout
    // and a sound; with another building's mark already up, it asks for the sound alone.
    const SceneCase cases[] = {
        {R"(<E Type="0" Time="0:0:1"><Data><P ProductType="4" Value="25" Demand="2"/></Data></E>)", nothing, 0, 0},
        {R"(<E Type="1" Time="0:0:1"><Data Value="50"/></E>)", nothing, 0, 0},
        {R"(<E Type="2" Time="0:0:1"/>)", nothing, 1, 0},
        {R"(<E Type="3" Time="0:0:1"/>)", nothing, 1, 0},
        {R"(<E Type="4" Time="0:0:1"><Data DepotType="0" upgrade="1"/></E>)", nothing, 1, 1},
        {R"(<E Type="4" Time="0:0:1"><Data DepotType="5" upgrade="1"/></E>)",
         [](sGameState& s) { s.m_new_marks[sGameState::kMarkBuildings + 2] = 1; }, 0, 1},
        {R"(<E Type="5" Time="0:0:1"><Data DepotType="0" upgrade="1"/></E>)", nothing, 1, 1},
        {R"(<E Type="5" Time="0:0:1"><Data DepotType="1" upgrade="1"/></E>)", nothing, 1, 0},
        {R"(<E Type="6" Time="0:0:1"><Data DepotType="1" upgrade="1"/></E>)", nothing, 0, 1},
        {R"(<E Type="7" Time="0:0:1"><Data upgrade="1"/></E>)", nothing, 1, 1},
        {R"(<E Type="8" Time="0:0:1"><Data index="2" price="700"/></E>)", nothing, 1, 1},
        {R"(<E Type="9" Time="0:0:1"><Data index="3" price="900"/></E>)", nothing, 1, 1},
        {R"(<E Type="11" Time="0:0:1"><Data upgrade="3"/></E>)", nothing, 1, 1},
        {R"(<E Type="13" Time="0:0:1"/>)", nothing, 1, 0},
        {R"(<E Type="15" Time="0:0:1"><Data/></E>)", nothing, 1, 0},
    };
    // All cases run on one game and only the marks are cleared between them. Flags, limits and
    // prices set by one case are still there for the next, which matters when cases are added or
    // moved.
    for (const SceneCase& c : cases)
    {
        SCOPED_TRACE(c.xml);
        const auto event = loadEvent(c.xml);
        c.before(state());
        g_scene_refreshes = g_new_sounds = 0;
        sounds->played.clear();
        event->execute();
        EXPECT_EQ(g_scene_refreshes, c.refreshes);
        EXPECT_EQ(g_new_sounds, c.sounds);
        // The message is built only when the check fails, so front() is not reached on an empty
        // list.
        EXPECT_TRUE(sounds->played.empty()) << "the scene played " << sounds->played.front();
        // Undo the marks, so that the next case starts from a new game's.
        state().m_new_marks.fill(0);
    }
}

TEST_F(ScenarioScenes, ATaskCustomerComesToTheMarketWithItsContractSound)
{
    const auto event = loadEvent(R"(<E Type="12" Time="0:0:1"><Data waitTime="0:1:0" completeTime="0:5:0" )"
                                 R"(peopleType="2" productType="3" count="15" price="22"/></E>)");
    sounds->played.clear();
    event->execute();
    ASSERT_EQ(state().m_customers.size(), 1u);
    const sCustomerState& customer = state().m_customers.front();
    EXPECT_TRUE(customer.isContract());
    EXPECT_EQ(customer.task_count, 15);
    EXPECT_EQ(sounds->count("sounds/kontrakt_new.wav"), 1);
    // Together with the count above, this shows that the contract sound is the only one played.
    EXPECT_EQ(sounds->played.size(), 1u);
}

} // namespace
} // namespace test
