#include "engine/devices/graphics/BatchState.h"

#include "engine/devices/iGraphics.h"

namespace Engine
{

using platform::gpu::Address;
using platform::gpu::BlendFactor;
using platform::gpu::DrawState;
using platform::gpu::Filter;
using platform::gpu::StencilMode;

namespace
{

constexpr std::uint8_t kMaskAlphaRef = 136;
constexpr std::uint8_t kHighAlphaRef = 160;

// With a reference of 0 the test drops only pixels of no alpha, which source-over and additive blends
// leave exactly as they were (their source factor is the alpha). A software renderer shades faster
// without the test's branch and discard, and most sprites are drawn so.
bool alphaTestLeavesNoMark(const DrawState& state)
{
    return state.alphaRef == 0 && state.stencil != StencilMode::WriteOne &&
           state.srcBlend == BlendFactor::SrcAlpha &&
           (state.dstBlend == BlendFactor::InvSrcAlpha || state.dstBlend == BlendFactor::One);
}

} // namespace

DrawState batchDrawState(unsigned flags, std::uint8_t alpha_ref, bool scaled, bool wireframe)
{
    using namespace RenderFlag;
    DrawState state;

    // Stencil and alpha reference. A masked or mask-writing batch tests against 0.
    state.stencil = (flags & kMasked) ? StencilMode::EqualOne : StencilMode::Off;
    if (flags & (kMaskWriter | kMasked))
        state.alphaRef = 0;
    else if (flags & kAlphaRef160)
        state.alphaRef = kHighAlphaRef;
    else if (flags & kOwnAlphaRef)
        state.alphaRef = alpha_ref;
    else
        state.alphaRef = 0;

    if (flags & (kBlendDestColor | kBlendScaled))
        state.srcBlend = BlendFactor::DestColor, state.dstBlend = BlendFactor::SrcAlpha;
    else if (flags & kAdditive)
        state.srcBlend = BlendFactor::SrcAlpha, state.dstBlend = BlendFactor::One;
    else if (flags & kMultiply)
        state.srcBlend = BlendFactor::Zero, state.dstBlend = BlendFactor::SrcColor;
    else
        state.srcBlend = BlendFactor::SrcAlpha, state.dstBlend = BlendFactor::InvSrcAlpha;

    state.blend = !(flags & kOpaque);
    state.alphaTest = state.blend && !alphaTestLeavesNoMark(state);

    const Filter filter = (flags & kLinear)        ? Filter::Linear
                          : (flags & kAnisotropic) ? Filter::Anisotropic
                                                   : Filter::Point;
    state.minFilter = state.magFilter = filter;
    state.addressU = state.addressV = (flags & kMirror) ? Address::Mirror : Address::Clamp;
    if (scaled)
    {
        if (flags & kBlendScaled)
            state.magFilter = Filter::Point;
        else
            state.minFilter = state.magFilter = Filter::Anisotropic;
    }
    state.wireframe = wireframe;
    return state;
}

DrawState maskPassDrawState(unsigned flags, bool scaled, bool wireframe)
{
    DrawState state = batchDrawState(flags, 0, scaled, wireframe);
    state.stencil = StencilMode::WriteOne;
    state.alphaRef = kMaskAlphaRef;
    state.alphaTest = true;
    state.blend = true;
    state.srcBlend = BlendFactor::Zero;
    state.dstBlend = BlendFactor::One;
    return state;
}

} // namespace Engine
