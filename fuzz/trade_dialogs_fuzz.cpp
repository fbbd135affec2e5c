// Fuzz target of the market's dialogs: the input is used at once as the layout of the buying window, of
// the purchase notice, of the contract notice, of the contract and add-level dialogs and of the rating
// window. Each is built without a game object (so no tables) over a new game's state with a customer
// offering a contract, filled, its buttons pressed or its pages shown, and deleted. Absent elements are
// skipped and lists cut to what the layout holds; nothing may crash, hang or read outside its lists.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/kernel/cResourceManager.h"
#include "engine/ui/cView.h"
#include "game/state/sGameState.h"
#include "game/economy/cAddLevelConfirm.h"
#include "game/economy/cAddLevelInfo.h"
#include "game/economy/cBuyNotify.h"
#include "game/economy/cBuyProduct.h"
#include "game/economy/cKontraktNotify.h"
#include "game/levels/cRating.h"
#include "game/levels/sRatingRow.h"
#include "tests/support/FakeFileManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    test::FakeFileManager files;
    for (const char* name : {cBuyProduct::kLayoutFile, cBuyNotify::kLayoutFile, cKontraktNotify::kLayoutFile,
                             cAddLevelConfirm::kLayoutFile, cAddLevelInfo::kLayoutFile, cRating::kFile})
        files.addShipped(name, text);
    Engine::cResourceManager resources;
    sGameState& state = *sGameState::instance();
    state.reset(true);
    state.m_counters[1].owner = sCounterState::kPlayer;
    state.m_counters[1].shelves = 3;
    sCustomerState customer;
    customer.id = 7;
    customer.type = 5;
    customer.product = 3;
    customer.total_time = customer.time_left = 30.0f;
    state.m_customers.push_back(customer);

    auto* buy = new cBuyProduct(nullptr);
    buy->setCounter(1);
    buy->refresh();
    for (std::size_t slot = 0; slot < 12; ++slot)
        buy->chooseOffer(slot);
    buy->putBack();
    buy->buy();
    buy->onBuyResult(0);
    buy->onBuyResult(1);
    buy->update();
    delete buy;
    // A purchase refused above opened the window's own notice; the notice is built anew from its layout.
    delete cBuyNotify::getInstance();
    Engine::cView::deleteQueued();

    auto* notice = new cBuyNotify(nullptr);
    for (int index = -1; index <= 7; ++index)
        notice->setText(index);
    cBuyNotify::onOk(nullptr);
    Engine::cView::deleteQueued();
    if (Engine::cView::exists(notice))
        delete notice;

    auto* contract_notice = new cKontraktNotify(nullptr);
    contract_notice->update();
    delete contract_notice;

    auto* confirm = new cAddLevelConfirm(nullptr);
    confirm->fill(7, true);
    confirm->fill(-1, false);
    confirm->fill(99, true);
    confirm->update();
    delete confirm;
    auto* info = new cAddLevelInfo(nullptr);
    info->fill(7);
    info->fill(99);
    info->update();
    delete info;

    auto* rating = new cRating(nullptr);
    std::vector<sRatingEntry> entries(30);
    for (std::size_t n = 0; n < entries.size(); ++n)
    {
        entries[n].place = std::int32_t(n + 1);
        entries[n].name = L"Farmer " + std::to_wstring(n);
        entries[n].value = std::int32_t(1000 - n);
    }
    for (int category = -1; category <= 4; ++category)
    {
        rating->selectCategory(category, 0);
        rating->setCaption(category);
    }
    rating->showPage(entries, 3, 10, 20, 30);
    rating->showPage({}, -1, 0, 0, 0);
    rating->restorePage();
    rating->update();
    delete rating;

    Engine::cView::deleteQueued();
    state.reset(true);
    return 0;
}
