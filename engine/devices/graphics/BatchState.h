#pragma once

#include <cstdint>

#include "platform/gpu/Device.h"

namespace Engine
{

// The device state a batch is drawn with, from its render flags (RenderFlag), its alpha reference, whether
// the display is scaled (full screen or a scaled window) and the wireframe switch. Nothing depends on the
// batch drawn before.
platform::gpu::DrawState batchDrawState(unsigned flags, std::uint8_t alpha_ref, bool scaled, bool wireframe);

// The state of the pass that marks the stencil for a batch with RenderFlag::kMaskWriter: the colour buffer
// stays as it is (blend zero, one) and the stencil becomes 1 where the alpha test "greater than 136" passes.
platform::gpu::DrawState maskPassDrawState(unsigned flags, bool scaled, bool wireframe);

} // namespace Engine
