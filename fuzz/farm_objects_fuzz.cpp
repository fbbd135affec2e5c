// Fuzz target of the farm's objects and the farmer as views: the input is used at once as each of the
// eight "AAreas" files and as the farmer's layout, and the farm scene is built from its shipped layout
// over a new game's state holding one object of every kind that can be placed, without a game object
// (so no balance tables). The farmer stands on the scene, turns, walks, works and carries; a few seconds
// of frames run and everything is deleted. Rows are cut to what the objects have; nothing may crash,
// hang or read outside its lists.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/kernel/cResourceManager.h"
#include "engine/ui/cView.h"
#include "fuzz/FuzzInput.h"
#include "game/state/sGameState.h"
#include "game/state/sPlacedObject.h"
#include "game/farm/cFarm.h"
#include "game/farm/cHotbed.h"
#include "game/farm/cPerson.h"
#include "game/farm/cScythe.h"
#include "game/farm/cSeedPackage.h"
#include "game/farm/cSpade.h"
#include "game/farm/cSprinkle.h"
#include "game/farm/cWareHouse.h"
#include "game/farm/cWaterSource.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/FrameTime.h"

namespace
{

const std::string& shippedFarmLayout()
{
    static const std::string text = fuzz::sourceFile("data/GameUI/farm.xml");
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    test::FakeFileManager files;
    for (const char* name : {cWareHouse::kLayoutFile, cWaterSource::kLayoutFile, cSpade::kLayoutFile,
                             cScythe::kLayoutFile, cSeedPackage::kLayoutFile, cSprinkle::kLayoutFile,
                             cHotbed::kLayoutFile, "AAreas/FarmField.xml", cPerson::kLayoutFile})
        files.addShipped(name, text);
    files.addShipped(cFarm::kLayoutFile, shippedFarmLayout());
    Engine::cResourceManager resources;
    test::FrameTime clock(1.0f / 15.0f);
    sGameState& state = *sGameState::instance();
    state.reset(true);
    std::int32_t uid = 100;
    for (const std::int32_t kind : {sPlacedObject::kSeedPackage, sPlacedObject::kSprinkle,
                                    sPlacedObject::kSpade, sPlacedObject::kScythe, sPlacedObject::kHotbed})
    {
        sPlacedObject object;
        object.uid = ++uid;
        object.kind = kind;
        object.position = Vector2(100.0f + float(uid % 7) * 60.0f, 420.0f);
        object.seed_kind = kind == sPlacedObject::kSeedPackage ? 0 : -1;
        object.uses_left = object.max_uses = 3;
        state.getPlacedObjects().push_back(object);
    }

    auto* farm = new cFarm(nullptr);
    farm->show();
    farm->enable();
    auto* farmer = new cPerson(farm->getBackPicture());
    farmer->placeAt(Vector2(300.0f, 400.0f), false);
    fuzz::runUpdateFrames(5);
    farmer->turnTo(1.5f, true);
    farmer->playMoveAnimation();
    farmer->placeAt(Vector2(350.0f, 420.0f), true);
    fuzz::runUpdateFrames(10);
    farmer->playJobAnimation();
    farmer->showLoadSign(true, 3, 5);
    farmer->showProgress(true, 40.0f);
    farmer->setPotWatering(true);
    fuzz::runUpdateFrames(10);
    farmer->setPotWatering(false);
    farmer->aimHose(Vector2(300.0f, 400.0f), Vector2(420.0f, 380.0f));
    farmer->updateHoseAim(0.1f);
    farmer->playIdleAnimation();
    farmer->showLoadSign(false, 0, 0);
    farmer->showProgress(false, 0.0f);
    fuzz::runUpdateFrames(5);
    delete farm;
    Engine::cView::deleteQueued();
    state.reset(true);
    return 0;
}
