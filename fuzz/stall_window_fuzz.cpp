// Fuzz target of the stall window's readers: the input is used at once as the stall window's layout,
// the product tip's and the warehouse list's; the three are built over a new game's state without a
// game object, the window is stocked, priced and closed, the tip shown and the list opened, and all is
// deleted. A layout with too few places is refused with a report naming the file, absent numbers keep
// their defaults; nothing may crash or write outside its slots.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/kernel/cResourceManager.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cView.h"
#include "game/simulation/cGameTables.h"
#include "game/state/sGameState.h"
#include "game/economy/cExchange.h"
#include "game/economy/cProductTip.h"
#include "game/economy/cWareDetail.h"
#include "tests/support/FakeFileManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    test::FakeFileManager files;
    for (const char* name : {cExchange::kLayoutFile, cProductTip::kLayoutFile, cWareDetail::kLayoutFile})
        files.addShipped(name, text);
    Engine::cResourceManager resources;
    sGameState& state = *sGameState::instance();
    state.reset(true);
    for (const int product : cGameTables::getMarketProducts())
        state.m_products[std::size_t(product)].stock = product % 7;
    sCounterState& stall = state.m_counters[0];
    stall.owner = sCounterState::kPlayer;
    stall.shelves = 9;
    for (sShelf& shelf : stall.shelf)
        shelf.capacity = 5;

    auto* tip = new cProductTip(nullptr);
    auto* list = new cWareDetail(nullptr);
    auto* window = new cExchange(nullptr);
    window->setCounter(0);
    window->fadeIn();
    for (const int product : cGameTables::getMarketProducts())
        window->moveToShelf(product);
    for (std::size_t w = 0; w < window->getWareSlotCount(); ++w)
    {
        cExchange::onWareHover(window->getWareSlot(w).sensor);
        cExchange::onWareUnhover(window->getWareSlot(w).sensor);
    }
    for (std::int32_t shelf = 0; shelf < 9; ++shelf)
    {
        window->stepPrice(shelf, true);
        window->jumpPrice(shelf, true);
        window->jumpPrice(shelf, false);
        window->moveToWarehouse(shelf);
    }
    window->update();
    window->close();
    tip->showTip(3, Vector2(400.0f, 300.0f), L"name");
    tip->dismiss();
    list->open();
    list->refreshList();
    list->update();
    list->close();

    delete window;
    delete list;
    delete tip;
    Engine::cView::deleteQueued();
    state.reset(true);
    return 0;
}
