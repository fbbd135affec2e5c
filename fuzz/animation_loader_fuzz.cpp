// Fuzz target of the skeletal animation loader: any bytes, read as an animation file, must either give
// an animation that evaluates one matrix per bone at any time (before, inside and far past its
// duration) or fail with Engine::cString, never crash, hang (parent cycles) or read past the bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/devices/graphics/cAnimation.h"
#include "engine/kernel/Matrix4.h"
#include "engine/kernel/cString.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes = fuzz::exactCopy(data, size);
    try
    {
        Engine::cAnimation animation(bytes.data(), bytes.size(), "fuzz.anim");
        std::vector<Matrix4> binds(animation.getBoneCount(), Matrix4::identity());
        for (float time : {0.0f, 0.25f, 1.0f, -7.5f, 3.0e38f, 1.0e-30f})
        {
            animation.evaluate(time, &binds);
            if (animation.getBoneMatrices().size() != animation.getBoneCount())
                std::abort();
        }
        // Fewer bind matrices than bones, and none at all.
        binds.resize(binds.size() / 2);
        animation.evaluate(0.5f, &binds);
        animation.evaluate(0.5f, nullptr);
    }
    catch (const Engine::cString&)
    {
    }
    return 0;
}
