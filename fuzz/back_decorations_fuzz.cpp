// Fuzz target of the decorations any screen or panel can declare in its layout, the particle effects of
// "BackPyro" above all (read by Engine::cBack and cPyroEffect::load: the effect file, the times, the
// scale, UseOffset). The input is a layout loaded into a back twice (the second load adds a second
// set); its effects name the shipped particle files (and any other), and the back runs and is drawn for
// two seconds of frames on the recording device. A decoration that cannot be made is reported; nothing
// may crash, hang or draw past a buffer, and every decoration is a child of the back.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/devices/graphics/PictureSupport.h"
#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/particles/cPyroEffect.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/sEngineStartParams.h"
#include "engine/ui/cBack.h"
#include "engine/ui/cView.h"
#include "fuzz/DrawnControls.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/RecordingRenderer.h"
#include "game/controls/LayoutFile.h"
#include "platform/ScriptedWindow.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/FrameTime.h"

using fuzzcheck::require;

namespace
{

constexpr const char* kLayout = "Ui/Decorated.xml";
constexpr std::size_t kMaxInputSize = 16384;
constexpr int kFrames = 30;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInputSize)
        return 0;
    Engine::cGraphics& graphics = fuzz::recordingRenderer();
    static const std::string glow = fuzz::sourceFile("data/effects/glow.xml");
    static const std::string sparks = fuzz::sourceFile("data/effects/sparks.xml");
    test::FakeFileManager files;
    files.addShipped(kLayout, fuzz::asText(data, size));
    files.addShipped("effects/glow.xml", glow);
    files.addShipped("effects/sparks.xml", sparks);
    Engine::cResourceManager resources;
    Engine::installPictureSupport(&graphics, &resources);
    test::FrameTime clock(1.0f / 15.0f);

    auto* back = new Engine::cBack(nullptr);
    const auto load = [back](const Engine::iXML& root) { back->load(root); };
    if (loadLayoutFile(kLayout, load))
    {
        const std::size_t first_set = back->getDecorations().size();
        loadLayoutFile(kLayout, load);
        require(back->getDecorations().size() == 2 * first_set);
    }
    for (Engine::cView* decoration : back->getDecorations())
        require(decoration->getParent() == back);
    back->show();
    back->enable();
    for (int frame = 0; frame < kFrames; ++frame)
    {
        fuzz::runUpdateFrames(1);
        graphics.beginFrame();
        Engine::cView::drawAll();
        graphics.endFrame();
    }
    for (Engine::cView* decoration : back->getDecorations())
        if (auto* effect = dynamic_cast<Engine::cPyroEffect*>(decoration))
            require(effect->isLoaded() || !effect->isPlaying());

    delete back;
    Engine::cView::deleteQueued();
    return 0;
}
