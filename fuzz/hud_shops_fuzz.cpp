// Fuzz target of the HUD's and the shops' readers: the input is used at once as the HUD's layout, the
// three shops' layouts and the two shop tips' layouts; the HUD (with its scenes), the shops and the tips
// are built from them over a new game's state without a game object (so no tables), opened, listed,
// hovered and deleted. Lists are clipped with a report naming the file, absent numbers keep their
// defaults; nothing may crash, hang or read outside its lists.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/kernel/cResourceManager.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cButton.h"
#include "engine/ui/cView.h"
#include "game/play/cGameView.h"
#include "game/state/sGameState.h"
#include "game/economy/cBuildingMarket.h"
#include "game/economy/cBuildingTip.h"
#include "game/economy/cInstrumentMarket.h"
#include "game/economy/cInstrumentTip.h"
#include "game/economy/cSeedMarket.h"
#include "game/economy/cWareButton.h"
#include "tests/support/FakeFileManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    test::FakeFileManager files;
    for (const char* name : {cGameView::kLayoutFile, cSeedMarket::kLayoutFile, cInstrumentMarket::kLayoutFile,
                             cBuildingMarket::kLayoutFile, cInstrumentTip::kLayoutFile, cBuildingTip::kLayoutFile})
        files.addShipped(name, text);
    Engine::cResourceManager resources;
    sGameState::instance()->reset(true);

    auto* view = new cGameView(nullptr);
    view->startOnFarm();
    view->refreshWareButton();
    view->showMarket();
    view->showManufacture();
    view->showNoScene();
    view->update();

    if (cSeedMarket* seeds = cSeedMarket::getInstance())
    {
        seeds->open();
        seeds->update();
        seeds->close();
    }
    if (cInstrumentMarket* tools = cInstrumentMarket::getInstance())
    {
        tools->open();
        for (int page = 0; page < cInstrumentMarket::kPageCount; ++page)
            for (const auto& slot : tools->getPage(page).slots)
            {
                cInstrumentMarket::onItemHover(slot.sensor);
                cInstrumentMarket::onItemUnhover(slot.sensor);
            }
        tools->update();
        tools->close();
    }
    // The production area made the building shop with the HUD's scenes.
    if (cBuildingMarket* buildings = cBuildingMarket::getInstance())
    {
        buildings->open();
        for (int type = 0; type < cBuildingMarket::kTypeCount; ++type)
        {
            cBuildingMarket::onItemHover(buildings->getSlot(type).mask_area);
            cBuildingMarket::onItemUnhover(buildings->getSlot(type).mask_area);
        }
        buildings->update();
        buildings->close();
    }

    delete view;
    Engine::cView::deleteQueued();
    return 0;
}
