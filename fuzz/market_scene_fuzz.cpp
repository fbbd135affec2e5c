// Fuzz target of the market's readers: the input is used at once as the counters' layout and as the
// customers' file (their tables and their view's layout), and the market square is built from them
// over the shipped waypoint graph and a new game's state with a stall of the player's, a competitor's
// and customers walking, queueing and offering a contract, without a game object (so no balance tables).
// The square runs for a few seconds of frames, is refreshed and deleted. Lists are cut to what the game
// holds, absent numbers keep their defaults; nothing may crash, hang or read outside its lists.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/kernel/cResourceManager.h"
#include "engine/ui/cView.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/MarketCustomers.h"
#include "game/state/sGameState.h"
#include "game/economy/cCounter.h"
#include "game/economy/cCustomer.h"
#include "game/economy/cMarket.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/FrameTime.h"

namespace
{

const std::string& shippedGraph()
{
    static const std::string text = fuzz::sourceFile("data/GameUI/Market.xml");
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    test::FakeFileManager files;
    files.addShipped(cCounter::kLayoutFile, text);
    files.addShipped(cCustomer::kLayoutFile, text);
    files.addShipped("GameUI/Market.xml", shippedGraph());
    Engine::cResourceManager resources;
    test::FrameTime clock(1.0f / 15.0f);
    sGameState& state = *sGameState::instance();
    state.reset(true);
    state.m_counters[0].stage = 1;
    state.m_counters[0].shelf[0] = {5, 3, 10, 0, 0};
    state.m_products[3].price = 13;
    state.m_products[3].base_price = 10;
    state.m_counters[2].stage = -1;
    fuzz::addSampleCustomers(state);

    auto* market = new cMarket(nullptr);
    market->show();
    market->enable();
    fuzz::runUpdateFrames(30);
    market->refreshUpgradeOffers();
    market->refreshWaitingColours();
    market->refreshPriceLimits();
    for (std::int32_t counter = 0; counter < market->getCounterCount(); ++counter)
        market->getCounter(counter)->refresh();
    delete cMarket::getInstance();
    Engine::cView::deleteQueued();
    state.reset(true);
    return 0;
}
