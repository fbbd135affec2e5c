// The draw pass queues a still control from the quad it kept the frame before. Whatever changes between
// two frames, the device must receive exactly what drawing every control anew gives: the same draws, in
// the same order, with the same vertices.

#include <algorithm>
#include <functional>

#include "engine/devices/graphics/sSpriteBatch.h"
#include "engine/ui/cViewRegistry.h"
#include "tests/engine/ui/KeptQuadsFixture.h"
#include "tests/engine/ui/ControlFixture.h"

namespace
{

using uitest::DrawnQuad;

// Two screens of pictures, a picture without a screen and a second screen at half alpha.
class KeptQuads : public uitest::KeptQuadsOn<uitest::ControlTest>
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        addPicture("a.png", 4, 4, 255, 0, 0);
        addPicture("b.png", 8, 8, 0, 255, 0);
        for (Engine::cView*& screen : screens)
        {
            screen = adopt(new Engine::cView(nullptr));
            screen->show();
            for (int i = 0; i < 3; ++i)
            {
                auto* picture = new Engine::cPicture(screen);
                picture->setPicture(i == 2 ? "b.png" : "a.png");
                picture->setPosition(Vector2(100.0f + 50.0f * float(i), screen == screens[0] ? 100.0f : 300.0f));
                picture->setSize(Vector2(40.0f, 30.0f));
                picture->setAngle(float(i) * 10.0f);
                picture->setDeep(float(i));
                picture->show();
                pictures.push_back(picture);
            }
        }
        screens[1]->setViewAlpha(0.5f);
        lone = adopt(new Engine::cPicture(nullptr));
        lone->setPicture("a.png");
        lone->setPosition(Vector2(600.0f, 500.0f));
        lone->setSize(Vector2(20.0f, 20.0f));
        lone->show();
        pictures.push_back(lone);
    }

public:
    // The picture becomes a view of its own (deleted after the test like the screens).
    void detach(Engine::cPicture& picture)
    {
        picture.setParent(nullptr);
        adopt(&picture);
    }
    // One logic frame with its draw pass.
    void drawFrame() { frame(); }
    // A lost device: every texture gets a new device texture.
    void loseDevice()
    {
        device->injectLoss();
        frame();
    }

    Engine::cView* screens[2] = {};
    std::vector<Engine::cPicture*> pictures;
    Engine::cPicture* lone = nullptr;
};

struct QuadChangeCase
{
    const char* name;
    std::function<void(KeptQuads&, Engine::cPicture& picture)> change;
};

class KeptQuadsAfterChange : public KeptQuads, public ::testing::WithParamInterface<QuadChangeCase>
{
};

TEST_P(KeptQuadsAfterChange, TheNextFrameDrawsWhatDrawingEveryControlAnewDraws)
{
    frame();
    const std::vector<DrawnQuad> before = frame();
    expectSame(before, drawAgain(false));

    GetParam().change(*this, *pictures[1]);
    const std::vector<DrawnQuad> kept = frame();
    expectSame(kept, drawAgain(false));
    // And the frame after that, from what the changed frame kept.
    expectSame(drawAgain(true), kept);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptQuadsAfterChange,
    ::testing::Values(
        QuadChangeCase{"nothing", [](KeptQuads&, Engine::cPicture&) {}},
        QuadChangeCase{"turn", [](KeptQuads&, Engine::cPicture& p) { p.setAngle(45.0f); }},
        QuadChangeCase{"move", [](KeptQuads&, Engine::cPicture& p) { p.setPosition(Vector2(10.0f, 20.0f)); }},
        QuadChangeCase{"resize", [](KeptQuads&, Engine::cPicture& p) { p.setSize(Vector2(64.0f, 8.0f)); }},
        QuadChangeCase{"recolour",
                   [](KeptQuads&, Engine::cPicture& p) { p.setColor(DXColor(0.2f, 0.4f, 0.6f, 0.8f)); }},
        QuadChangeCase{"own_alpha", [](KeptQuads&, Engine::cPicture& p) { p.setAlpha(0.25f); }},
        QuadChangeCase{"other_picture", [](KeptQuads&, Engine::cPicture& p) { p.setPicture("b.png"); }},
        QuadChangeCase{"no_picture", [](KeptQuads&, Engine::cPicture& p) { p.setPicture(""); }},
        QuadChangeCase{"frame_grid",
                   [](KeptQuads&, Engine::cPicture& p)
                   {
                       p.setFrameGrid(2, 2, 4);
                       p.setAnimPosition(0.6f);
                   }},
        QuadChangeCase{"mirror", [](KeptQuads&, Engine::cPicture& p) { p.setInverceX(true); }},
        QuadChangeCase{"render_type",
                   [](KeptQuads&, Engine::cPicture& p) { p.setRenderType(Engine::RenderFlag::kLinear); }},
        QuadChangeCase{"alpha_reference", [](KeptQuads&, Engine::cPicture& p) { p.setAlphaRef(100); }},
        QuadChangeCase{"cross_faded", [](KeptQuads&, Engine::cPicture& p) { p.setDoubleAnimRender(true); }},
        QuadChangeCase{"depth", [](KeptQuads&, Engine::cPicture& p) { p.setDeep(-5.0f); }},
        QuadChangeCase{"hidden", [](KeptQuads&, Engine::cPicture& p) { p.hide(); }},
        QuadChangeCase{"screen_hidden", [](KeptQuads& t, Engine::cPicture&) { t.screens[0]->hide(); }},
        QuadChangeCase{"screen_alpha", [](KeptQuads& t, Engine::cPicture&) { t.screens[0]->setViewAlpha(0.3f); }},
        QuadChangeCase{"screen_fades_out", [](KeptQuads& t, Engine::cPicture&) { t.screens[0]->fadeOut(); }},
        QuadChangeCase{"lone_alpha", [](KeptQuads& t, Engine::cPicture&) { t.lone->setViewAlpha(0.6f); }},
        QuadChangeCase{"to_the_half_alpha_screen",
                   [](KeptQuads& t, Engine::cPicture& p) { p.setParent(t.screens[1]); }},
        QuadChangeCase{"without_a_screen", [](KeptQuads& t, Engine::cPicture& p) { t.detach(p); }},
        // The picture's whole screen goes under the other one: every picture on it has a new root.
        QuadChangeCase{"its_screen_under_the_half_alpha_screen",
                   [](KeptQuads& t, Engine::cPicture&) { t.screens[0]->setParent(t.screens[1]); }},
        QuadChangeCase{"deleted", [](KeptQuads&, Engine::cPicture& p) { delete &p; }},
        QuadChangeCase{"destroyed_later", [](KeptQuads&, Engine::cPicture& p) { Engine::cView::destroyLater(&p); }},
        QuadChangeCase{"new_picture",
                   [](KeptQuads& t, Engine::cPicture&)
                   {
                       auto* picture = new Engine::cPicture(t.screens[0]);
                       picture->setPicture("b.png");
                       picture->setSize(Vector2(10.0f, 10.0f));
                       picture->show();
                   }},
        QuadChangeCase{"texture_made_again",
                   [](KeptQuads& t, Engine::cPicture&) { t.loseDevice(); }},
        // A quad that only moved or turned is placed again from its kept quad; these mix that with the
        // changes that must draw it anew.
        QuadChangeCase{"turn_and_move",
                   [](KeptQuads&, Engine::cPicture& p)
                   {
                       p.setAngle(-30.0f);
                       p.setPosition(Vector2(210.5f, 95.25f));
                   }},
        QuadChangeCase{"turned_again_after_a_frame",
                   [](KeptQuads& t, Engine::cPicture& p)
                   {
                       p.setAngle(45.0f);
                       t.drawFrame();
                       p.setAngle(50.0f);
                   }},
        QuadChangeCase{"resize_then_turn",
                   [](KeptQuads&, Engine::cPicture& p)
                   {
                       p.setSize(Vector2(64.0f, 8.0f));
                       p.setAngle(45.0f);
                   }},
        QuadChangeCase{"recolour_then_move",
                   [](KeptQuads&, Engine::cPicture& p)
                   {
                       p.setColor(DXColor(0.2f, 0.4f, 0.6f, 0.8f));
                       p.setPosition(Vector2(10.0f, 20.0f));
                   }},
        QuadChangeCase{"other_frame_then_turn",
                   [](KeptQuads&, Engine::cPicture& p)
                   {
                       p.setFrameGrid(2, 2, 4);
                       p.setAnimPosition(0.6f);
                       p.setAngle(45.0f);
                   }},
        QuadChangeCase{"turned_while_hidden",
                   [](KeptQuads&, Engine::cPicture& p)
                   {
                       p.hide();
                       p.setAngle(45.0f);
                       p.show();
                   }},
        QuadChangeCase{"screen_moved_to_the_half_alpha_screen_then_turned",
                   [](KeptQuads& t, Engine::cPicture& p)
                   {
                       p.setParent(t.screens[1]);
                       p.setAngle(45.0f);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(KeptQuadsAfterChange, AQuadPlacedAgainAfterATurnFollowsTheChangeToo)
{
    frame();
    frame();
    Engine::cPicture& picture = *pictures[1];
    picture.setAngle(picture.getAngle() + 12.5f);
    picture.setPosition(picture.getPosition() + Vector2(3.25f, -2.0f));
    const std::vector<DrawnQuad> moved = frame();
    expectSame(moved, drawAgain(false));

    // Turned again, then changed, before the next frame.
    picture.setAngle(picture.getAngle() + 12.5f);
    GetParam().change(*this, picture);
    const std::vector<DrawnQuad> changed = frame();
    expectSame(changed, drawAgain(false));
    expectSame(drawAgain(true), changed);
}

TEST_F(KeptQuads, AControlTurnedFromItsKeptQuadBuildsTheSameQuadWhenAsked)
{
    frame();
    Engine::cPicture& picture = *pictures[1];
    picture.setAngle(75.0f);
    picture.setPosition(Vector2(321.0f, 123.0f));
    const std::vector<DrawnQuad> drawn = frame();
    EXPECT_TRUE(picture.isDirty()) << "the draw pass did not look at the control";
    const Engine::sQuad& own = picture.getVertices();
    EXPECT_FALSE(picture.isDirty());
    const std::vector<Engine::cView*> order = Engine::cViewRegistry::get().drawOrder();
    ASSERT_EQ(drawn.size(), order.size());
    const std::size_t index = std::size_t(std::find(order.begin(), order.end(), &picture) - order.begin());
    ASSERT_LT(index, drawn.size());
    for (int c = 0; c < 4; ++c)
    {
        // The windowed device shifts vertices by half a pixel.
        EXPECT_EQ(drawn[index].corner[c].x, own.corner[c].x - 0.5f) << "corner " << c;
        EXPECT_EQ(drawn[index].corner[c].y, own.corner[c].y - 0.5f) << "corner " << c;
    }
}

TEST_F(KeptQuads, ATurnEndsAStillFrameAndTheSameQuadsDrawnAnewAreStillAgain)
{
    graphics->setSkipStillFrames(true);
    frame();
    frame();
    ASSERT_TRUE(graphics->isShowingStillFrame());
    pictures[1]->setAngle(pictures[1]->getAngle() + 1.0f);
    frame();
    EXPECT_FALSE(graphics->isShowingStillFrame()) << "the turned quad was drawn";
    // Drawing every control anew gives the frame just shown: its digest matches the placed quad's.
    drawAgain(false);
    EXPECT_TRUE(graphics->isShowingStillFrame());
    drawAgain(true);
    EXPECT_TRUE(graphics->isShowingStillFrame());
    graphics->setSkipStillFrames(false);
}

// A picture class that draws otherwise than cPicture (its alpha test comes from outside the setters), so it
// must not be drawn from a kept quad.
class cOutsideRefPicture : public Engine::cPicture
{
public:
    using Engine::cPicture::cPicture;
    std::uint8_t getAlphaRef() const override { return ref; }
    std::uint8_t ref = 10;
};

TEST_F(KeptQuads, AMemberInTheSlotOfAKeepingOneIsAskedForItsOwnClass)
{
    // The lone picture keeps its quad; it leaves, and a picture of another class takes its slot.
    frame();
    frame();
    lone->hide();
    frame();
    auto* outside = new cOutsideRefPicture(screens[0]);
    outside->setPicture("a.png");
    outside->setPosition(Vector2(600.0f, 500.0f));
    outside->setSize(Vector2(20.0f, 20.0f));
    outside->setDeep(5.0f);
    outside->setRenderType(Engine::RenderFlag::kOwnAlphaRef);
    outside->show();
    frame();
    outside->ref = 77;
    const std::vector<DrawnQuad> drawn = frame();
    ASSERT_EQ(drawn.size(), pictures.size());
    const auto ref = [](const DrawnQuad& q) { return q.state.alphaRef == 77; };
    EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(), ref), 1) << "drawn anew, not from a kept quad";
    expectSame(drawn, drawAgain(false));
}

TEST_F(KeptQuads, AStillScreenIsDrawnTheSameFrameAfterFrame)
{
    const std::vector<DrawnQuad> first = frame();
    ASSERT_EQ(first.size(), pictures.size());
    for (int i = 0; i < 3; ++i)
        expectSame(frame(), first);
}

// A screen of more pictures than the draw pass hands the renderer in one run of kept quads: runs end at
// members drawn anew and where they are full, and a renderer that dropped what it kept (a lost device)
// refuses the runs, whose members are then drawn the full way in their turn.
TEST_F(KeptQuads, ManyPicturesInRunsDrawWhatDrawingEachAnewDraws)
{
    std::vector<Engine::cPicture*> many;
    for (int i = 0; i < 300; ++i)
    {
        auto* picture = new Engine::cPicture(screens[0]);
        picture->setPicture(i % 7 == 3 ? "" : i % 2 ? "a.png" : "b.png");
        picture->setPosition(Vector2(float(i % 20) * 40.0f, float(i / 20) * 40.0f));
        picture->setSize(Vector2(30.0f, 30.0f));
        picture->show();
        many.push_back(picture);
    }
    frame();
    expectSame(frame(), drawAgain(false));
    for (std::size_t i = 0; i < many.size(); i += 3)
        many[i]->setAngle(float(i));
    many[100]->setColor(DXColor(0.5f, 0.5f, 0.5f, 1.0f));
    many[200]->hide();
    const std::vector<DrawnQuad> turned = frame();
    expectSame(turned, drawAgain(false));
    expectSame(drawAgain(true), turned);

    device->injectLoss();
    const std::vector<DrawnQuad> after_loss = frame();
    ASSERT_EQ(after_loss.size(), turned.size());
    expectSame(after_loss, drawAgain(false));
    expectSame(drawAgain(true), after_loss);
}

} // namespace
