/*
 * Checks an effect that makes a picture's size swing around its loaded size while it is active.
 * The tests load a 100 x 40 picture, switch the effect on, advance the clock in fixed frames and
 * compare the size with points on the wave. They also check that switching off restores the size
 * and render flags.
 */
#include "game/controls/cScaleEffect.h"

#include <gtest/gtest.h>

#include "engine/ui/cPicture.h"
#include "tests/engine/ui/ControlFixture.h"

namespace
{

using PulsingPicture = cScaleEffect<Engine::cPicture>;

class Pulsing : public uitest::ControlTest
{
protected:
    PulsingPicture* pulse(const std::string& effect = "")
    {
        return make<PulsingPicture>(R"(<Gauge Visible="1" Enable="1" size="100,40" RenderType="1">)" + effect +
                                    "</Gauge>");
    }
    // Runs steps of 125 ms, each as frames of 25 ms (the frame clock caps longer frames).
    void run(int frames)
    {
        for (int i = 0; i < frames * 5; ++i)
            frame(25);
    }
};

struct PulseCase
{
    const char* name;
    std::string effect;
    int frames; // of 125 ms
    Vector2 size;
};

class PulseSizes : public Pulsing, public testing::WithParamInterface<PulseCase>
{
};

TEST_P(PulseSizes, FollowTheWave)
{
    PulsingPicture* picture = pulse(GetParam().effect);
    picture->setActive(true);
    run(GetParam().frames);
    EXPECT_NEAR(picture->getSize().x, GetParam().size.x, 1e-3);
    EXPECT_NEAR(picture->getSize().y, GetParam().size.y, 1e-3);
}

// The default wave takes 0.5 s, so one step of 125 ms is a quarter: the peak, 1.2 x 100 = 120.
// Three steps reach the trough at 0.8, and four return to the start. With a period of 1 s the peak
// needs two steps.
INSTANTIATE_TEST_SUITE_P(
    Cases, PulseSizes,
    testing::Values(PulseCase{"defaults_top", "", 1, Vector2(120, 48)},
                    PulseCase{"defaults_bottom", "", 3, Vector2(80, 32)},
                    PulseCase{"defaults_full_wave", "", 4, Vector2(100, 40)},
                    PulseCase{"equal_factors", R"(<ScaleEffect max_scale="1.5,1.5" min_scale="1.5,1.5"/>)", 1,
                              Vector2(150, 60)},
                    PulseCase{"width_only", R"(<ScaleEffect max_scale="1.5,1" min_scale="0.5,1"/>)", 1,
                              Vector2(150, 40)},
                    PulseCase{"longer_period", R"(<ScaleEffect period="1"/>)", 2, Vector2(120, 48)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pulsing, InactiveControlsKeepTheirSize)
{
    PulsingPicture* picture = pulse();
    run(3);
    EXPECT_EQ(picture->getSize(), Vector2(100, 40));
}

TEST_F(Pulsing, SwitchingOffRestoresSizeAndFlagsAndOnAgainResumesTheWave)
{
    PulsingPicture* picture = pulse();
    picture->setActive(true);
    EXPECT_EQ(picture->getRenderType(), 1u | PulsingPicture::kAnisotropicFlag);
    // A second switch-on must not save the already changed flags as the original ones, or
    // switching off would bring the filter bit back.
    picture->setActive(true);
    run(1);
    picture->setActive(false);
    EXPECT_EQ(picture->getSize(), Vector2(100, 40));
    EXPECT_EQ(picture->getRenderType(), 1u) << "switching on twice never leaves the filter bit behind";
    run(2);
    EXPECT_EQ(picture->getSize(), Vector2(100, 40));
    // The wave continues from 0.125 s. Starting again from zero would put this step at the peak,
    // 120.
    picture->setActive(true);
    run(1); // pulse time 0.25 s: back at the middle of the wave
    EXPECT_NEAR(picture->getSize().x, 100.0f, 1e-3);
}

} // namespace
