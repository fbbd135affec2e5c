// A text standing still is queued from the quads the renderer kept of it the frame before. Whatever
// changes between two frames, the device must receive exactly what drawing every glyph anew gives: the
// same draws, in the same order, with the same vertices.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/kernel/DXColor.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cViewRegistry.h"
#include "tests/engine/ui/KeptQuadsFixture.h"
#include "tests/engine/ui/TextFixture.h"

namespace
{

using uitest::DrawnQuad;

class KeptTextQuads : public uitest::KeptQuadsOn<uitest::TextTest>
{
public:
    void SetUp() override
    {
        uitest::TextTest::SetUp();
        line = make<Engine::cTextLine>(std::string(R"(<Text Visible="1" Enable="1" position="400,300" )") + kBox +
                                       R"( String="standing words 42"/>)");
    }

    Engine::cTextLine* line = nullptr;
};

struct sTextChange
{
    const char* name;
    std::function<void(Engine::cTextLine&)> change;
};

class KeptTextQuadsAfterChange : public KeptTextQuads, public ::testing::WithParamInterface<sTextChange>
{
};

TEST_P(KeptTextQuadsAfterChange, TheNextFrameDrawsWhatDrawingEveryGlyphAnewDraws)
{
    // Drawing anew forgets what was kept: it comes last, after the frames queued from kept quads.
    frame();
    frame();
    GetParam().change(*line);
    const std::vector<DrawnQuad> changed = frame();
    // And the frame after that, from what the changed frame kept.
    const std::vector<DrawnQuad> kept_again = drawAgain(true);
    const std::vector<DrawnQuad> anew = drawAgain(false);
    expectSame(changed, anew);
    expectSame(kept_again, anew);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptTextQuadsAfterChange,
    ::testing::Values(sTextChange{"nothing", [](Engine::cTextLine&) {}},
                      sTextChange{"other_words", [](Engine::cTextLine& l) { l.setText(L"other words 7"); }},
                      sTextChange{"same_length_words", [](Engine::cTextLine& l) { l.setText(L"standing wordz 42"); }},
                      sTextChange{"move", [](Engine::cTextLine& l) { l.setPosition(Vector2(120.0f, 80.0f)); }},
                      sTextChange{"recolour", [](Engine::cTextLine& l) { l.setColor(DXColor(0.2f, 0.4f, 0.6f, 1.0f)); }},
                      sTextChange{"own_alpha", [](Engine::cTextLine& l) { l.setAlpha(0.5f); }},
                      sTextChange{"see_through", [](Engine::cTextLine& l) { l.setAlpha(0.0f); }},
                      sTextChange{"render_type", [](Engine::cTextLine& l) { l.setRenderType(Engine::RenderFlag::kAdditive); }},
                      sTextChange{"hidden", [](Engine::cTextLine& l) { l.hide(); }}),
    [](const ::testing::TestParamInfo<sTextChange>& info) { return std::string(info.param.name); });

// A device lost between two frames gives every texture a new device texture: the kept quads name the
// old ones and must not be queued again.
TEST_F(KeptTextQuads, ALostDeviceDrawsTheStillTextAnew)
{
    frame();
    frame();
    device->injectLoss();
    const std::vector<DrawnQuad> after = frame();
    ASSERT_FALSE(after.empty());
    expectSame(after, drawAgain(false));
}

} // namespace
