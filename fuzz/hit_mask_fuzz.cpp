// Fuzz target of the hit-mask conversion: any bytes as a button's mask picture go through the renderer's
// mask loader (the picture decoder, the conversion to opaque-or-not cells and the mask cache). The mask
// must either stay untouched (a file that is no picture, reported by an exception or by nothing) or be one
// column per pixel of the picture, each as tall as the picture, 1 exactly where the alpha is above 0; the
// mask asked for again comes from the cache the same. Never a crash, a hang or a read past the bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/graphics/PictureSupport.h"
#include "engine/devices/graphics/cGraphics.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/sEngineStartParams.h"
#include "fuzz/DrawnControls.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/RecordingRenderer.h"
#include "platform/ScriptedWindow.h"
#include "platform/images/ImageDecoder.h"
#include "tests/support/FakeFileManager.h"

using fuzzcheck::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Engine::cGraphics& graphics = fuzz::recordingRenderer();
    // A new name per input: the cache knows masks by name.
    static unsigned input_count = 0;
    const std::string file = "masks/fuzz" + std::to_string(++input_count) + ".png";
    test::FakeFileManager files;
    files.addShipped(file, fuzz::asText(data, size));
    Engine::cResourceManager resources;
    Engine::installPictureSupport(&graphics, &resources);

    const std::vector<std::vector<int>> untouched = {{7}};
    std::vector<std::vector<int>> mask = untouched;
    try
    {
        graphics.loadHitMask(file, mask);
    }
    catch (const Engine::cString&)
    {
        require(mask == untouched);
        return 0;
    }
    const std::vector<std::uint8_t> bytes = fuzz::exactCopy(data, size);
    platform::images::Image image;
    std::string error;
    if (!platform::images::decodeImage(bytes.data(), bytes.size(), image, error))
    {
        require(mask == untouched);
        return 0;
    }
    require(mask.size() == image.width);
    for (unsigned x = 0; x < image.width; ++x)
    {
        require(mask[x].size() == image.height);
        for (unsigned y = 0; y < image.height; ++y)
            require(mask[x][y] == (image.rgba[(std::size_t(y) * image.width + x) * 4 + 3] > 0 ? 1 : 0));
    }
    std::vector<std::vector<int>> again;
    graphics.loadHitMask(file, again);
    require(again == mask);
    return 0;
}
