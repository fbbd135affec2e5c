/*
 * Checks the draw state that batchDrawState and maskPassDrawState derive from a batch's render
 * flags. Three tables of cases feed parameterised tests, one for blending, one for the alpha
 * reference with the stencil and one for filters with addressing; each varies its own inputs and
 * holds the rest at 0 or false. Plain tests then cover the fixed settings and the pass that marks
 * the stencil. No device is made, as the tests only compare returned values.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/devices/graphics/BatchState.h"
#include "engine/devices/iGraphics.h"

namespace
{

using Engine::batchDrawState;
using Engine::maskPassDrawState;
using platform::gpu::Address;
using platform::gpu::BlendFactor;
using platform::gpu::DrawState;
using platform::gpu::Filter;
using platform::gpu::StencilMode;
namespace Flag = Engine::RenderFlag;

struct BlendCase
{
    // Becomes the end of the test's name through the lambda below the table, so it must be unique
    // there and hold only letters, digits and underscores.
    const char* name;
    unsigned flags;
    bool blend;
    BlendFactor src, dst;
    // Only where dropping pixels of no alpha makes a difference with the reference 0.
    bool alpha_test;
};

class BatchBlend : public ::testing::TestWithParam<BlendCase>
{
};

TEST_P(BatchBlend, FlagsChooseTheBlendFactors)
{
    const BlendCase& c = GetParam();
    // After the flags come the batch's own alpha reference, whether the picture is scaled, and
    // wireframe. The reference stays 0 here, so alphaTest depends on the blend mode alone.
    const DrawState state = batchDrawState(c.flags, 0, false, false);
    EXPECT_EQ(state.blend, c.blend);
    EXPECT_EQ(state.alphaTest, c.alpha_test);
    EXPECT_EQ(state.srcBlend, c.src);
    EXPECT_EQ(state.dstBlend, c.dst);
}

// kBlendDestColor beats kAdditive, which beats kMultiply. A pixel of alpha 0 leaves the screen
// alone under the plain factors (colour * 0 + screen * 1), so it needs no alpha test; multiply
// gives screen * colour whatever the alpha, so there the test has to drop it. With kOpaque the
// factors keep their plain values although blending is off.
INSTANTIATE_TEST_SUITE_P(
    Flags, BatchBlend,
    ::testing::Values(
        BlendCase{"plain", 0, true, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, false},
        BlendCase{"dest_color", Flag::kBlendDestColor, true, BlendFactor::DestColor, BlendFactor::SrcAlpha, true},
        BlendCase{"scaled_blend", Flag::kBlendScaled, true, BlendFactor::DestColor, BlendFactor::SrcAlpha, true},
        BlendCase{"additive", Flag::kAdditive, true, BlendFactor::SrcAlpha, BlendFactor::One, false},
        BlendCase{"multiply", Flag::kMultiply, true, BlendFactor::Zero, BlendFactor::SrcColor, true},
        BlendCase{"dest_color_wins", Flag::kBlendDestColor | Flag::kAdditive | Flag::kMultiply, true,
                  BlendFactor::DestColor, BlendFactor::SrcAlpha, true},
        BlendCase{"additive_over_multiply", Flag::kAdditive | Flag::kMultiply, true, BlendFactor::SrcAlpha,
                  BlendFactor::One, false},
        BlendCase{"opaque", Flag::kOpaque, false, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct AlphaCase
{
    const char* name;
    unsigned flags;
    // 77 in each row, so that a result taken from it can't be confused with 0 or with the fixed
    // 160.
    std::uint8_t own;
    std::uint8_t expected_ref;
    StencilMode stencil;
    bool alpha_test;
};

class BatchAlphaAndStencil : public ::testing::TestWithParam<AlphaCase>
{
};

TEST_P(BatchAlphaAndStencil, FlagsChooseTheReferenceAndTheStencil)
{
    const AlphaCase& c = GetParam();
    const DrawState state = batchDrawState(c.flags, c.own, false, false);
    EXPECT_EQ(state.alphaRef, c.expected_ref);
    EXPECT_EQ(state.stencil, c.stencil);
    EXPECT_EQ(state.alphaTest, c.alpha_test) << "a reference above 0 drops translucent pixels too";
}

// kAlphaRef160 beats the batch's own reference, and both mask flags beat either of them and bring
// the reference back to 0. A masked batch draws only where the stencil holds one, even when it is
// a mask writer too.
INSTANTIATE_TEST_SUITE_P(
    Flags, BatchAlphaAndStencil,
    ::testing::Values(
        AlphaCase{"none", 0, 77, 0, StencilMode::Off, false},
        AlphaCase{"fixed_160", Flag::kAlphaRef160, 77, 160, StencilMode::Off, true},
        AlphaCase{"own", Flag::kOwnAlphaRef, 77, 77, StencilMode::Off, true},
        AlphaCase{"fixed_beats_own", Flag::kAlphaRef160 | Flag::kOwnAlphaRef, 77, 160, StencilMode::Off, true},
        AlphaCase{"masked", Flag::kMasked | Flag::kAlphaRef160, 77, 0, StencilMode::EqualOne, false},
        AlphaCase{"mask_writer", Flag::kMaskWriter | Flag::kOwnAlphaRef, 77, 0, StencilMode::Off, false},
        AlphaCase{"both", Flag::kMaskWriter | Flag::kMasked, 77, 0, StencilMode::EqualOne, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct SamplingCase
{
    const char* name;
    unsigned flags;
    bool scaled;
    Filter min, mag;
    Address address;
};

class BatchSampling : public ::testing::TestWithParam<SamplingCase>
{
};

// One expected address serves both axes, as the flags don't set U and V apart.
TEST_P(BatchSampling, FlagsAndScalingChooseFiltersAndAddressing)
{
    const SamplingCase& c = GetParam();
    const DrawState state = batchDrawState(c.flags, 0, c.scaled, false);
    EXPECT_EQ(state.minFilter, c.min);
    EXPECT_EQ(state.magFilter, c.mag);
    EXPECT_EQ(state.addressU, c.address);
    EXPECT_EQ(state.addressV, c.address);
}

// Scaling replaces the filters the flags ask for with anisotropic ones. kBlendScaled is the
// exception: even when scaled it keeps the flags' choice for shrinking (linear here) and uses
// point sampling for enlarging.
INSTANTIATE_TEST_SUITE_P(
    Flags, BatchSampling,
    ::testing::Values(
        SamplingCase{"point", 0, false, Filter::Point, Filter::Point, Address::Clamp},
        SamplingCase{"linear", Flag::kLinear, false, Filter::Linear, Filter::Linear, Address::Clamp},
        SamplingCase{"anisotropic", Flag::kAnisotropic, false, Filter::Anisotropic, Filter::Anisotropic,
                     Address::Clamp},
        SamplingCase{"linear_beats_anisotropic", Flag::kLinear | Flag::kAnisotropic, false, Filter::Linear,
                     Filter::Linear, Address::Clamp},
        SamplingCase{"mirror", Flag::kMirror, false, Filter::Point, Filter::Point, Address::Mirror},
        SamplingCase{"scaled", Flag::kLinear, true, Filter::Anisotropic, Filter::Anisotropic, Address::Clamp},
        SamplingCase{"scaled_blend_keeps_min", Flag::kBlendScaled | Flag::kLinear, true, Filter::Linear,
                     Filter::Point, Address::Clamp},
        SamplingCase{"scaled_blend_point", Flag::kBlendScaled, false, Filter::Point, Filter::Point,
                     Address::Clamp}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BatchState, SpritesDrawWithoutDepthOrCulling)
{
    // The last argument alone turns wireframe on; the other three settings are expected without
    // any flag.
    const DrawState state = batchDrawState(0, 0, false, true);
    EXPECT_FALSE(state.depthTest);
    EXPECT_FALSE(state.depthWrite);
    EXPECT_EQ(state.cull, platform::gpu::Cull::None);
    EXPECT_TRUE(state.wireframe);
}

// The pass that marks the stencil must not depend on the batch drawn before it: whatever the flags say
// about blending, it keeps the colour buffer and tests alpha against 136.
TEST(MaskPassState, MarksTheStencilWithItsOwnAlphaTestEvenForOpaqueFlags)
{
    // Through batchDrawState these flags would give three different blends (plain, none,
    // additive), and kMasked would give the EqualOne stencil. The mask pass has to ignore all of
    // that.
    for (unsigned flags : {Flag::kMaskWriter, Flag::kMaskWriter | Flag::kOpaque,
                           Flag::kMaskWriter | Flag::kMasked | Flag::kAdditive})
    {
        // Adds the flags to a failure message, which would otherwise not tell which round of the
        // loop failed.
        SCOPED_TRACE(flags);
        const DrawState state = maskPassDrawState(flags, false, false);
        EXPECT_EQ(state.stencil, StencilMode::WriteOne);
        EXPECT_TRUE(state.alphaTest);
        EXPECT_EQ(state.alphaRef, 136);
        // Blending must be on even for kOpaque: the result is then source * 0 + screen * 1, the
        // screen unchanged, while without blending the source colour would be written.
        EXPECT_TRUE(state.blend);
        EXPECT_EQ(state.srcBlend, BlendFactor::Zero);
        EXPECT_EQ(state.dstBlend, BlendFactor::One);
    }
}

// The mask's edge depends on the sampled alpha, so the filter and the addressing have to follow
// the batch's flags here, unlike the blending.
TEST(MaskPassState, SamplesTheTextureAsTheBatchDoes)
{
    const DrawState state =
        maskPassDrawState(Flag::kMaskWriter | Flag::kLinear | Flag::kMirror, false, false);
    EXPECT_EQ(state.minFilter, Filter::Linear);
    EXPECT_EQ(state.addressU, Address::Mirror);
}

} // namespace
