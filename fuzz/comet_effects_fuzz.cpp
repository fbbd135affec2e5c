// Fuzz target of the comet tails with their sparks and glows, the award celebration, the flying avatar and
// the sine flight: the input is used at once as the file of the award burst, of both tails, of the glow
// and of the avatar, and its first bytes give the sine flight's numbers; each effect is made as the game
// makes it and three seconds of frames run. Nothing may crash or hang, nothing drawn may reach the
// renderer with a position or size that is not finite, and a burst, an avatar or a sine flight due to
// end within the three seconds is gone by then.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/kernel/cResourceManager.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cState.h"
#include "engine/ui/cView.h"
#include "engine/ui/cViewRegistry.h"
#include "fuzz/DrawnControls.h"
#include "game/effects/cAwardEffect.h"
#include "game/effects/cComet.h"
#include "game/effects/cFlyAvatar.h"
#include "game/effects/cGlowEffect.h"
#include "game/effects/cSinusMoveEffect.h"
#include "game/effects/cTailEffect.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/FrameTime.h"

using fuzzcheck::require;

namespace
{
constexpr int kFrames = 45;
constexpr float kRunSeconds = kFrames / 15.0f;

// The n-th float of the input (0 past its end).
float floatAt(const std::uint8_t* data, std::size_t size, std::size_t n)
{
    float value = 0.0f;
    if ((n + 1) * sizeof(float) <= size)
        std::memcpy(&value, data + n * sizeof(float), sizeof(float));
    return value;
}

// Every drawn control has a finite place and size; the views left without a parent are answered.
std::vector<Engine::cView*> checkDrawSet(const Engine::cView* root)
{
    std::vector<Engine::cView*> loose;
    for (Engine::cView* view : Engine::cViewRegistry::get().drawOrder())
    {
        if (auto* control = dynamic_cast<Engine::cControl*>(view); control && control->isVisible())
        {
            require(std::isfinite(control->getPosition().x) && std::isfinite(control->getPosition().y));
            require(std::isfinite(control->getSize().x) && std::isfinite(control->getSize().y));
        }
        if (!view->getParent() && view != root)
            loose.push_back(view);
    }
    return loose;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    test::FakeFileManager files;
    for (const char* file : {cAwardEffect::kFile, cComet::kTailFile, cGlowEffect::kFile, cFlyAvatar::kFile,
                             cFlyAvatar::kTailFile})
        files.addShipped(file, text);
    Engine::cResourceManager resources;
    test::FrameTime clock(1.0f / 15.0f);

    auto* root = new Engine::cView(nullptr);
    root->show();
    root->enable();
    root->absoluteEnable();

    auto* burst = new cAwardEffect(nullptr, Vector2(400.0f, 300.0f));
    const bool burst_ends = burst->getShowTime() < kRunSeconds - 0.2f;
    auto* avatar = new cFlyAvatar(root, Engine::cState());
    avatar->show();
    avatar->enable();
    avatar->flyTo(Vector2(100.0f, 500.0f), Vector2(700.0f, 100.0f));
    const bool avatar_ends = avatar->getFlightTimeLeft() < kRunSeconds - 0.2f;
    auto* tail = new cTailEffect(root, cComet::kTailFile);
    tail->start(1.0f);

    Engine::cPicture prototype(nullptr);
    auto* flight = new cSinusMoveEffect(root, prototype, Vector2(10.0f, 10.0f), Vector2(600.0f, 400.0f),
                                        floatAt(data, size, 0), floatAt(data, size, 1), floatAt(data, size, 2),
                                        floatAt(data, size, 3), nullptr, nullptr, floatAt(data, size, 4), true);
    flight->show();
    const bool flight_ends = flight->getDuration() - flight->getElapsed() < kRunSeconds - 0.2f;

    Engine::cViewRegistry& views = Engine::cViewRegistry::get();
    std::vector<Engine::cView*> loose;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        views.runAbsoluteUpdatePass();
        views.runUpdatePass();
        loose = checkDrawSet(root);
        Engine::cView::deleteQueued();
        // A tail lists only the sparks still alive, within its cap.
        if (Engine::cView::exists(tail))
            require(tail->getParticleCount() <= cTailEffect::kMaxParticles);
    }
    Engine::cView::deleteQueued();
    if (burst_ends)
        require(!Engine::cView::exists(burst));
    if (avatar_ends)
        require(!Engine::cView::exists(avatar));
    if (flight_ends)
        require(!Engine::cView::exists(flight));

    delete root;
    Engine::cView::deleteQueued();
    for (Engine::cView* view : checkDrawSet(nullptr))
        if (Engine::cView::exists(view))
            delete view;
    Engine::cView::deleteQueued();
    return 0;
}
