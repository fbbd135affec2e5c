// Fuzz target of the farm scene's readers: the input is used at once as the farm's layout, as the plot's
// layout and as the field tip's layout, and the scene is built from them over a new game's state
// without a game object (so no tables), then hovered, refreshed and deleted. Lists are cut to what the
// game holds, absent keys keep their defaults and a file that is no XML is reported naming it; nothing
// may crash, hang or read outside its lists.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/kernel/cResourceManager.h"
#include "engine/ui/cView.h"
#include "game/state/sGameState.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/farm/cFieldTip.h"
#include "tests/support/FakeFileManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    test::FakeFileManager files;
    for (const char* name : {cFarm::kLayoutFile, cFarmField::kLayoutFile, cFieldTip::kLayoutFile})
        files.addShipped(name, text);
    Engine::cResourceManager resources;
    sGameState::instance()->reset(true);

    auto* farm = new cFarm(nullptr);
    farm->show();
    farm->enable();
    farm->refreshAllFields();
    farm->refreshFieldOffer();
    farm->refreshAnnouncements();
    for (cFarmField* plot : farm->getFieldViews())
    {
        plot->refreshLook();
        plot->update();
        if (cFieldTip* tip = cFieldTip::getInstance())
        {
            tip->showFor(plot->getId());
            tip->hideFor(plot->getId());
        }
    }
    delete farm;
    Engine::cView::deleteQueued();
    return 0;
}
