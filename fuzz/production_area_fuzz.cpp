// Fuzz target of the production area's readers: the input is used at once as the area's layout
// ("gameUI/Manufacture.xml") and as the production place's ("PHouses/PHouse.xml"), and the area is built
// over a new game's state without a game object (so no balance tables), then entered, refreshed, every
// place selected, hovered and pressed, a building carried and dropped, and deleted. Lists are cut to what
// the game holds, numbers outside their ranges are reported and skipped, and a file that is no XML is
// reported naming it; nothing may crash, hang, allocate without bound or read outside its lists.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/kernel/cResourceManager.h"
#include "engine/ui/cView.h"
#include "game/state/sGameState.h"
#include "game/economy/cManufacture.h"
#include "game/economy/cPHouse.h"
#include "tests/support/FakeFileManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    test::FakeFileManager files;
    for (const char* name : {cManufacture::kLayoutFile, cPHouse::kLayoutFile})
        files.addShipped(name, text);
    Engine::cResourceManager resources;
    sGameState::instance()->reset(true);

    auto* area = new cManufacture(nullptr);
    area->show();
    area->enable();
    area->onEnterScene();
    for (int place = 0; place < 10; ++place)
    {
        area->selectPlace(place);
        cPHouse* house = area->getHouse(place);
        house->onMouseEnter();
        house->onMouseLeave();
        house->refreshProcessGauge();
        area->getProductExperience(51 + place);
    }
    area->setCarriedBuilding(static_cast<int>(size % 20) - 1);
    area->refresh();
    area->update();
    area->setCarriedBuilding(-1);
    delete area;
    Engine::cView::deleteQueued();
    return 0;
}
