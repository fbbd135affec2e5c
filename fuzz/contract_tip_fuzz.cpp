// Fuzz target of the contract dialogs' tip ("gameUI/KontraktTip.xml"), the one tip whose board stands
// by the arrow's offset from the field and whose pointer by the pointed offset from the board. The input
// is the layout; the tip is built, shown beside fields all over the screen (and past its edges) with
// texts short, long and empty, faded in and out over frames, hidden by the field shown and by another,
// and deleted. Absent numbers keep their defaults; nothing may crash or hang, and the tip keeps the key
// of what it shows.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/kernel/cResourceManager.h"
#include "engine/ui/cView.h"
#include "fuzz/DrawnControls.h"
#include "fuzz/FuzzInput.h"
#include "game/economy/cKontraktTip.h"
#include "tests/support/FakeFileManager.h"
#include "tests/support/FrameTime.h"

using fuzzcheck::require;

namespace
{

constexpr std::size_t kMaxInputSize = 16384;

// Fields in every quarter of the 800 x 600 screen, at its centre, on its edges and past them.
const Vector2 kAnchors[] = {{100.0f, 100.0f}, {700.0f, 100.0f}, {100.0f, 500.0f}, {700.0f, 500.0f},
                            {400.0f, 300.0f}, {0.0f, 0.0f},     {800.0f, 600.0f}, {-50.0f, 900.0f}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInputSize)
        return 0;
    test::FakeFileManager files;
    files.addShipped(cKontraktTip::kLayoutFile, fuzz::asText(data, size));
    Engine::cResourceManager resources;
    fuzz::registerEmptyLoaders(resources, files);
    test::FrameTime clock(1.0f / 15.0f);

    auto* tip = new cKontraktTip(nullptr);
    const std::wstring texts[] = {L"Price", std::wstring(400, L'w') + L" the sum of the contract", L""};
    int key = 0;
    for (const Vector2& anchor : kAnchors)
    {
        tip->showFor(key, anchor, texts[std::size_t(key) % 3]);
        require(tip->getShownKey() == key);
        tip->fadeIn();
        fuzz::runUpdateFrames(4);
        tip->hideFor(key + 1);
        require(tip->getShownKey() == key || !tip->isShown());
        tip->hideFor(key);
        require(tip->getShownKey() == -1);
        fuzz::runUpdateFrames(2);
        ++key;
    }
    tip->showFor(-1, kAnchors[0], texts[0]);
    tip->dismissAny();
    fuzz::runUpdateFrames(4);
    require(tip->getShownKey() == -1);

    delete tip;
    Engine::cView::deleteQueued();
    return 0;
}
