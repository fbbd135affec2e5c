// Fuzz target of the game's particle effects: the input is used at once as the file of every effect
// (sprinkler, pot, hose, growth sparkles, harvest burst, fountain, new-item sparkles, the flying tool),
// each is started as the game starts it, and two seconds of frames run. Nothing may crash or hang, no
// particle may reach the renderer with a position or size that is not finite, no effect may hold
// more particles than its cap, and the self-ending ones (the harvest burst, the new-item sparkles) are,
// after their first frame, either gone or in the update pass that ends them.
//
// How slow an input may be: every particle is a view updated each frame, so an input whose effects fill
// their caps (4096 particles each) at once would cost about a million particle updates over the two
// seconds, 3 to 5 s under the sanitizers. The run stops instead once its effects have held
// kParticleFrameBudget particles over the frames so far, a tenth of the full cost: by
// then every cap has been checked on several full frames. Inputs over kMaxInputSize are not tried (the
// effect files are a few hundred bytes).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/kernel/cResourceManager.h"
#include "engine/ui/cControl.h"
#include "engine/ui/cView.h"
#include "engine/ui/cViewRegistry.h"
#include "fuzz/DrawnControls.h"
#include "game/effects/EffectSupport.h"
#include "game/effects/cFlyEffect.h"
#include "game/effects/cFountainEffect.h"
#include "game/effects/cGrowEffect.h"
#include "game/effects/cHoseEffect.h"
#include "game/effects/cMowProductEffect.h"
#include "game/effects/cNewControlEffect.h"
#include "game/effects/cPotWaterEffect.h"
#include "game/effects/cSprinkleEffect.h"
#include "game/simulation/GameRandom.h"
#include "game/state/sGameState.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/FrameTime.h"

namespace
{

constexpr const char* kFile = "Effects/Fuzz.xml";
constexpr std::size_t kParticleFrameBudget = 100000;
constexpr std::size_t kMaxInputSize = 16384;

using fuzzcheck::require;

// The effect's particles, after checking them against its cap; 0 once it is gone.
template <class Effect> std::size_t particlesWithinCap(const Effect* effect)
{
    if (!Engine::cView::exists(effect))
        return 0;
    require(effect->getParticleCount() <= Effect::kMaxParticles);
    return effect->getParticleCount();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInputSize)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    test::FakeFileManager files;
    files.addShipped(kFile, text);
    files.addShipped(cFlyEffect::kFile, text);
    Engine::cResourceManager resources;
    test::FrameTime clock(1.0f / 15.0f);
    sGameState::instance()->reset(true);
    seedGameRandom(1);

    auto* root = new Engine::cView(nullptr);
    root->show();
    root->enable();
    root->absoluteEnable();

    auto* spray = new cSprinkleEffect(root, kFile);
    spray->start(0.0f);
    auto* pot = new cPotWaterEffect(root, kFile);
    pot->setSpout(Vector2(0.0f, 0.0f), Vector2(-3.0f, 1.0f), true);
    pot->start(0.0f);
    auto* hose = new cHoseEffect(root, kFile);
    hose->setRearPoint(Vector2(90.0f, 300.0f));
    hose->setNozzlePoint(Vector2(100.0f, 300.0f));
    hose->setTargetPoint(Vector2(300.0f, 250.0f));
    hose->start(0.0f);
    auto* grow_prototype = new cGrowEffect(root, kFile);
    auto* grow = new cGrowEffect(*grow_prototype);
    grow->setParent(root);
    grow->enable();
    grow->setup(3, 2, Vector3(200.0f, 200.0f, 10.0f));
    grow->start(0.0f);
    auto* burst_prototype = new cMowProductEffect(root, kFile);
    burst_prototype->disable();
    auto* burst = new cMowProductEffect(*burst_prototype);
    burst->setParent(root);
    burst->enable();
    burst->launch(Vector2(400.0f, 100.0f), 5.0f);
    auto* fountain = new cFountainEffect(root, kFile);
    fountain->start(0.0f);
    auto* sparkles = new cNewControlEffect(root, RectF(100.0f, 100.0f, 180.0f, 140.0f), 3.0f, kFile);
    auto* fly = new cFlyEffect(root);
    sGameState& state = *sGameState::instance();
    state.m_job_kind = sGameState::kHoldsFirstSpade;
    sPlacedObject spade;
    spade.uid = 9;
    spade.kind = sPlacedObject::kSpade;
    spade.position = Vector2(120.0f, 460.0f);
    state.getPlacedObjects().push_back(spade);
    state.m_carried_object = 9;
    fly->flyTo(1);

    Engine::cViewRegistry& views = Engine::cViewRegistry::get();
    std::size_t particle_frames = 0;
    for (int frame = 0; frame < 30 && particle_frames < kParticleFrameBudget; ++frame)
    {
        try
        {
            views.runAbsoluteUpdatePass();
            views.runUpdatePass();
        }
        catch (const char*)
        {
            // Only the missing destroy check throws, and every effect sets one.
            std::abort();
        }
        fuzzcheck::requireFiniteDrawn(*root);

        particle_frames += particlesWithinCap(spray) + particlesWithinCap(pot) + particlesWithinCap(hose) +
                           particlesWithinCap(grow) + particlesWithinCap(burst) +
                           particlesWithinCap(fountain);
        Engine::cView::deleteQueued();
        // Left hidden or disabled, they would never end.
        for (const Engine::cView* self_ending :
             {static_cast<Engine::cView*>(burst), static_cast<Engine::cView*>(sparkles)})
            require(!Engine::cView::exists(self_ending) || !isLeftOutOfUpdates(*self_ending));
    }
    delete root;
    Engine::cView::deleteQueued();
    sGameState::instance()->reset(true);
    return 0;
}
