// Fuzz target of the market's own layout ("GameUI/Market.xml" as cMarket::load reads it: the square's
// keys and colours, the customers' buy limits, the exit button, the counters' places, the waypoint
// graph, the thirteen sounds and the experience keys). The input is that layout; the counters' layout
// and the customers' file are the shipped ones. The square is built over a new game's state with the
// player's stall, a competitor's and customers walking and queueing, without a game object (so no
// balance tables); it is shown, runs a few seconds of frames, plays each of its sounds, is left by its
// exit button and deleted. Lists are cut to what the market holds, absent numbers keep their defaults;
// nothing may crash, hang or read outside its lists, and no customer stays once the player has left.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/devices/cSound.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cView.h"
#include "fuzz/DrawnControls.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/MarketCustomers.h"
#include "game/economy/cCounter.h"
#include "game/economy/cCustomer.h"
#include "game/economy/cMarket.h"
#include "game/state/sGameState.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/FrameTime.h"

using fuzzcheck::require;

namespace
{

constexpr std::size_t kMaxInputSize = 32768;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInputSize)
        return 0;
    static const std::string counter_layout = fuzz::sourceFile("data/GameUI/Counter.xml");
    static const std::string customers = fuzz::sourceFile("data/Customer/Customer.xml");
    test::FakeFileManager files;
    files.addShipped(cMarket::kLayoutFile, fuzz::asText(data, size));
    files.addShipped(cCounter::kLayoutFile, counter_layout);
    files.addShipped(cCustomer::kLayoutFile, customers);
    Engine::cResourceManager resources;
    fuzz::registerEmptyLoaders(resources, files);
    // Without a mixer a sound is an empty one of the name: every sound the layout names loads.
    Engine::cSound::registerLoader(resources);
    test::FrameTime clock(1.0f / 15.0f);
    sGameState& state = *sGameState::instance();
    state.reset(true);
    state.m_counters[0].owner = sCounterState::kPlayer;
    state.m_counters[0].stage = 1;
    state.m_counters[0].shelf[0] = {5, 3, 10, 0, 0};
    state.m_counters[1].owner = sCounterState::kTrader;
    state.m_counters[1].stage = 2;
    state.m_products[3].price = 13;
    state.m_products[3].base_price = 10;
    fuzz::addSampleCustomers(state);

    auto* market = new cMarket(nullptr);
    market->show();
    market->enable();
    fuzz::runUpdateFrames(30);
    for (std::size_t sound = 0; sound < cMarket::kSoundCount; ++sound)
        market->playSound(static_cast<cMarket::Sound>(sound));
    for (std::int32_t index = 0; index < market->getCounterCount(); ++index)
        market->getCounter(index)->refresh();
    cMarket::onExit(market->getExitButton());
    fuzz::runUpdateFrames(2);
    require(state.m_customers.empty());
    delete cMarket::getInstance();
    Engine::cView::deleteQueued();
    state.reset(true);
    return 0;
}
