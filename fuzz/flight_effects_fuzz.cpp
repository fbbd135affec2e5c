// Fuzz target of the flying texts, the one-shot animations and the experience and product flights: the
// input is used at once as the file of every one of them, each is made as the game makes it, and three
// seconds of frames run. Nothing may crash or hang, nothing drawn may reach the renderer with a position
// or size that is not finite, and a flying text whose file says it cannot fly (or flies at a speed of 0
// or below) is gone after the first frame.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/kernel/cResourceManager.h"
#include "fuzz/DrawnControls.h"
#include "engine/ui/cControl.h"
#include "engine/ui/cState.h"
#include "engine/ui/cView.h"
#include "engine/ui/cViewRegistry.h"
#include "game/effects/cChangeLevelEffect.h"
#include "game/effects/cDestroyEffect.h"
#include "game/effects/cDieEffect.h"
#include "game/effects/cDigEffect.h"
#include "game/effects/cExpEffect.h"
#include "game/effects/cFlyProductIcon.h"
#include "game/effects/cFlyText.h"
#include "game/effects/cMowEffect.h"
#include "game/effects/cSowEffect.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/FrameTime.h"

using fuzzcheck::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    test::FakeFileManager files;
    // A new name per input: a file reported as unable to fly is not read again.
    static unsigned input_count = 0;
    const std::string fly_text_file = "Effects/FlyTextFuzz" + std::to_string(++input_count) + ".xml";
    for (const char* file : {cChangeLevelEffect::kFile, cDestroyEffect::kFile, cDieEffect::kFile, cDigEffect::kFile,
                             cMowEffect::kFile, cSowEffect::kFile, cExpEffect::kFile, cFlyProductIcon::kFile})
        files.addShipped(file, text);
    files.addShipped(fly_text_file, text);
    Engine::cResourceManager resources;
    test::FrameTime clock(1.0f / 15.0f);

    auto* root = new Engine::cView(nullptr);
    root->show();
    root->enable();
    root->absoluteEnable();

    auto* fly_text = new cFlyText(root, fly_text_file);
    fly_text->setText(L"125");
    const bool fly_text_stops = fly_text->isFinished() || !(fly_text->getSpeed() > 0.0f);
    new cChangeLevelEffect(root);
    new cDestroyEffect(root, Vector2(300.0f, 200.0f));
    auto* die = new cDieEffect(root);
    die->setPosition(die->getPosition() + Vector2(100.0f, 100.0f));
    new cDigEffect(root, Vector2(120.0f, 300.0f), 5.0f);
    new cMowEffect(root, Vector2(140.0f, 300.0f), 5.0f);
    new cSowEffect(root, Vector2(160.0f, 300.0f));
    for (int kind = -1; kind <= 3; ++kind)
        new cExpEffect(root, Vector2(200.0f, 400.0f), 12, kind);
    new cFlyProductIcon(root, Engine::cState(), Vector2(220.0f, 380.0f));

    Engine::cViewRegistry& views = Engine::cViewRegistry::get();
    for (int frame = 0; frame < 45; ++frame)
    {
        views.runAbsoluteUpdatePass();
        views.runUpdatePass();
        fuzzcheck::requireFiniteDrawn(*root);
        Engine::cView::deleteQueued();
        if (frame == 0 && fly_text_stops)
            require(!Engine::cView::exists(fly_text));
    }
    delete root;
    Engine::cView::deleteQueued();
    return 0;
}
