// Fuzz target of the keys of "Game.xml" beside its tables: the root's own keys, the three level sounds
// and the growing product icon's prototype ("ScaleEffectProto"). The input is "Game.xml" of a new game
// (no profile, so no save), whose level has goals of two products and of money; deliveries are counted
// against them (each sends a growing icon and a burst to the goal), the level sounds are played and
// four seconds of frames run. A damaged file is reported, never a crash; the prototype only lends
// itself to copies and stays; a growing icon either grows where it was sent or is already gone, and
// one without a positive time to grow is gone by the end.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/devices/cSound.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cString.h"
#include "engine/ui/cView.h"
#include "fuzz/DrawnControls.h"
#include "fuzz/FuzzInput.h"
#include "game/controls/cScaleControl.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/FrameTime.h"

using fuzzcheck::require;

namespace
{

constexpr std::size_t kMaxInputSize = 16384;
constexpr int kFrames = 60;

// The growing icons under the game, leaving out the prototype.
int growingIcons(cGame& game)
{
    int count = 0;
    game.forEachChild(
        [&](Engine::cView* child)
        {
            if (auto* icon = dynamic_cast<cScaleControl*>(child); icon && icon != game.getScaleEffectProto())
            {
                // A copy left hidden would never be updated, so never end.
                require(icon->isShown() && icon->isOwnEnabled());
                require(std::isfinite(icon->getPosition().x) && std::isfinite(icon->getPosition().y));
                require(std::isfinite(icon->getSize().x) && std::isfinite(icon->getSize().y));
                ++count;
            }
        });
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInputSize)
        return 0;
    static const std::string burst = fuzz::sourceFile("data/effects/AfterMowEffect.xml");
    test::FakeFileManager files;
    files.addShipped(cGame::kTablesFile, fuzz::asText(data, size));
    files.addShipped(cGame::kAfterMowEffectFile, burst);
    files.addShipped("Gameplay.xml", "<Gameplay/>");
    Engine::cResourceManager resources;
    fuzz::registerEmptyLoaders(resources, files);
    // Without a mixer a sound is an empty one of the name: the level sounds load whatever they name.
    Engine::cSound::registerLoader(resources);
    test::FrameTime clock(1.0f / 15.0f);
    sGameState& state = *sGameState::instance();
    state.reset(true);

    cGame* game = nullptr;
    try
    {
        game = new cGame;
    }
    catch (const Engine::cString&)
    {
        // Not an XML text: the resource manager names the file.
        state.reset(true);
        return 0;
    }
    state.m_level_announced = 1;
    state.m_level_accepted = 1;
    state.m_level.tutorial_type = -1;
    state.m_level.tasks.fill(sLevelGoal{0, sLevelGoal::kMoney});
    state.m_level.tasks[0] = {3, 2};
    state.m_level.tasks[1] = {50, sLevelGoal::kMoney};
    state.m_level.tasks[2] = {2, 7};
    game->countLevelProduct(2, 1);
    game->countLevelProduct(7, 1);
    game->countLevelMoney(10);
    game->playNewLevelSound();
    game->playLevelCompleteSound();
    game->playGoldCompleteSound();

    cScaleControl* prototype = game->getScaleEffectProto();
    for (int frame = 0; frame < kFrames; ++frame)
    {
        fuzz::runUpdateFrames(1);
        require(Engine::cView::exists(prototype));
        growingIcons(*game);
    }
    const float time = prototype->getInitialTime();
    if (!(time > 0.0f) || !std::isfinite(time))
        require(growingIcons(*game) == 0);

    delete game;
    Engine::cView::deleteQueued();
    state.reset(true);
    return 0;
}
