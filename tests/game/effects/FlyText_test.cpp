#include <gtest/gtest.h>

#include <string>

#include "engine/ui/cPicture.h"
#include "game/effects/cFlyText.h"
#include "tests/engine/ui/TextFixture.h"
#include "tests/game/effects/EffectFixture.h"

namespace
{

using effecttest::EffectTest;

class FlyTexts : public EffectTest
{
protected:
    // A flying-text file of the speed, the points ("x,y" each) and the alpha keys ("alpha,distance").
    std::string flyFile(const std::string& name, float speed, const std::vector<std::string>& points,
                        const std::vector<std::pair<float, float>>& keys)
    {
        std::string children = "<Icon Visible=\"1\" Enable=\"1\" Picture=\"effects/dot.png\" size=\"4,4\" "
                               "position=\"-10,0\"/><PositionPoints>";
        for (const std::string& point : points)
            children += "<P position=\"" + point + "\"/>";
        children += "</PositionPoints><AlphaPoints>";
        for (const auto& [alpha, distance] : keys)
            children += "<K alpha=\"" + std::to_string(alpha) + "\" distance=\"" + std::to_string(distance) + "\"/>";
        children += "</AlphaPoints>";
        return effectFile(name, "Speed=\"" + std::to_string(speed) + "\"", children);
    }
};

TEST_F(FlyTexts, FlyAlongTheirPathAtTheirSpeedAndEndOnTheLastPoint)
{
    const std::size_t before = liveViews();
    auto* text = new cFlyText(root, flyFile("straight", 50.0f, {"0,100", "100,100"}, {{1.0f, 0.0f}, {0.0f, 1.0f}}));
    text->setText(L"25");
    EXPECT_EQ(text->getPosition(), Vector2(0.0f, 100.0f));
    EXPECT_EQ(text->getIcon()->getPosition(), Vector2(-10.0f, 100.0f));
    frames(2, 500);
    // Half way at half time; the alpha has fallen with the fraction, on the icon too.
    EXPECT_NEAR(text->getPosition().x, 50.0f, 1e-3f);
    EXPECT_NEAR(text->getAlpha(), 0.5f, 1e-3f);
    EXPECT_NEAR(text->getIcon()->getAlpha(), 0.5f, 1e-3f);
    EXPECT_NEAR(text->getIcon()->getPosition().x, 40.0f, 1e-3f);
    frame(500);
    EXPECT_TRUE(Engine::cView::exists(text));
    frame(500);
    EXPECT_FALSE(Engine::cView::exists(text));
    EXPECT_EQ(liveViews(), before);
}

// A path written around the origin, moved onto a spot: the text and its icon start there, fly the same
// path from there and end on its moved last point.
TEST_F(FlyTexts, AMovedPathIsFlownFromWhereItWasMoved)
{
    auto* text =
        new cFlyText(root, flyFile("around_origin", 50.0f, {"0,0", "0,-100"}, {{1.0f, 0.0f}, {1.0f, 1.0f}}));
    text->moveBy(Vector2(300.0f, 400.0f));
    EXPECT_EQ(text->getPosition(), Vector2(300.0f, 400.0f));
    EXPECT_EQ(text->getIcon()->getPosition(), Vector2(290.0f, 400.0f));
    frame(1000);
    EXPECT_NEAR(text->getPosition().x, 300.0f, 1e-3f);
    EXPECT_NEAR(text->getPosition().y, 350.0f, 1e-3f);
    EXPECT_NEAR(text->getIcon()->getPosition().y, 350.0f, 1e-3f);
    frame(999);
    ASSERT_TRUE(Engine::cView::exists(text));
    EXPECT_NEAR(text->getPosition().y, 300.0f, 0.1f);
}

struct sLongFrameCase
{
    const char* name;
    float speed;
    float seconds;
    Vector2 expected;
    bool finished;
};

class FlyTextLongFrames : public FlyTexts, public testing::WithParamInterface<sLongFrameCase>
{
};

TEST_P(FlyTextLongFrames, LandOnTheSegmentTheyReached)
{
    const sLongFrameCase& c = GetParam();
    auto* text = new cFlyText(root, flyFile(std::string("bent_") + c.name, c.speed, {"0,0", "10,0", "10,20", "10,100"},
                                            {{1.0f, 0.0f}, {1.0f, 1.0f}}));
    frame(static_cast<std::uint32_t>(c.seconds * 1000.0f));
    if (c.finished)
    {
        EXPECT_FALSE(Engine::cView::exists(text));
        return;
    }
    ASSERT_TRUE(Engine::cView::exists(text));
    EXPECT_NEAR(text->getPosition().x, c.expected.x, 1e-3f);
    EXPECT_NEAR(text->getPosition().y, c.expected.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlyTextLongFrames,
                         testing::Values(sLongFrameCase{"first", 50.0f, 0.1f, Vector2(5.0f, 0.0f), false},
                                         sLongFrameCase{"third", 50.0f, 1.0f, Vector2(10.0f, 40.0f), false},
                                         sLongFrameCase{"past", 200.0f, 1.0f, Vector2(), true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlyTexts, AnIconPastTheLastKeyShowsItsAlphaWhileTheTextKeepsItsLastUntilTheEnd)
{
    auto* text = new cFlyText(root, flyFile("early_fade", 50.0f, {"0,0", "100,0"}, {{1.0f, 0.0f}, {0.0f, 0.5f}}));
    frame(900);
    EXPECT_NEAR(text->getAlpha(), 0.1f, 1e-3f);
    frame(600);
    EXPECT_FLOAT_EQ(text->getIcon()->getAlpha(), 0.0f);
    EXPECT_NEAR(text->getAlpha(), 0.1f, 1e-3f);
}

TEST_F(FlyTexts, TwoKeysAtOneDistanceTakeTheLaterAlpha)
{
    auto* text = new cFlyText(root, flyFile("same_key", 50.0f, {"0,0", "100,0"}, {{1.0f, 0.5f}, {0.25f, 0.5f}}));
    frame(200);
    EXPECT_FLOAT_EQ(text->getAlpha(), 0.25f);
}

TEST_F(FlyTexts, ASpeedOfZeroEndsTheFlightAtOnceOnTheLastPoint)
{
    auto* text = new cFlyText(root, flyFile("stopped", 0.0f, {"0,0", "100,0"}, {{1.0f, 0.0f}, {0.0f, 1.0f}}));
    EXPECT_FALSE(text->isFinished());
    frame(20);
    EXPECT_FALSE(Engine::cView::exists(text));
}

struct sBadFileCase
{
    const char* name;
    std::vector<std::string> points;
    std::vector<std::pair<float, float>> keys;
    const char* complaint;
};

class FlyTextBadFiles : public FlyTexts, public testing::WithParamInterface<sBadFileCase>
{
};

TEST_P(FlyTextBadFiles, AreReportedOnceAndShowNoText)
{
    const sBadFileCase& c = GetParam();
    const std::string file = flyFile(std::string("bad_") + c.name, 50.0f, c.points, c.keys);
    const std::size_t before = liveViews();
    uitest::ErrorLogCapture errors;
    auto* first = new cFlyText(root, file);
    EXPECT_TRUE(first->isFinished());
    EXPECT_TRUE(errors.mentions(file));
    EXPECT_TRUE(errors.mentions(c.complaint));
    const std::string reported = errors.text();
    new cFlyText(root, file);
    EXPECT_EQ(errors.text(), reported);
    frame(20);
    EXPECT_EQ(liveViews(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlyTextBadFiles,
    testing::Values(sBadFileCase{"no_points", {}, {{1.0f, 0.0f}, {0.0f, 1.0f}}, "Position points < 2"},
                    sBadFileCase{"one_point", {"5,5"}, {{1.0f, 0.0f}, {0.0f, 1.0f}}, "Position points < 2"},
                    sBadFileCase{"no_length", {"5,5", "5,5"}, {{1.0f, 0.0f}, {0.0f, 1.0f}}, "Distance = 0"},
                    sBadFileCase{"one_key", {"0,0", "9,0"}, {{1.0f, 0.0f}}, "Alpha points < 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlyTexts, TheHudShowsTheSizeOfAChangeInTheFileOfItsKind)
{
    files.addShipped("Effects/FlyTextIncome.xml", "<T Visible=\"1\" Enable=\"1\" Color=\"FF00FF00\"><PositionPoints>"
                                                  "<P position=\"0,0\"/><P position=\"0,50\"/></PositionPoints>"
                                                  "<AlphaPoints><K alpha=\"1\" distance=\"0\"/><K alpha=\"0\" "
                                                  "distance=\"1\"/></AlphaPoints></T>");
    files.addShipped("Effects/FlyTextExpence.xml", "<T Visible=\"1\" Enable=\"1\" Color=\"FFFF0000\"><PositionPoints>"
                                                   "<P position=\"0,0\"/><P position=\"0,50\"/></PositionPoints>"
                                                   "<AlphaPoints><K alpha=\"1\" distance=\"0\"/><K alpha=\"0\" "
                                                   "distance=\"1\"/></AlphaPoints></T>");
    const auto flyingTexts = [this] {
        std::vector<cFlyText*> texts;
        root->forEachChild([&texts](Engine::cView* child) {
            if (auto* text = dynamic_cast<cFlyText*>(child))
                texts.push_back(text);
        });
        return texts;
    };
    showMoneyChange(root, 100, 100);
    EXPECT_TRUE(flyingTexts().empty());
    showMoneyChange(root, 100, 75);
    showMoneyChange(root, 75, 120);
    const std::vector<cFlyText*> texts = flyingTexts();
    ASSERT_EQ(texts.size(), 2u);
    cFlyText* loss = texts[0];
    cFlyText* gain = texts[1];
    EXPECT_EQ(loss->getText(), L"25");
    EXPECT_EQ(gain->getText(), L"45");
    EXPECT_EQ(loss->getColor().toARGB(), 0xFFFF0000u);
    EXPECT_EQ(gain->getColor().toARGB(), 0xFF00FF00u);
}

} // namespace

namespace
{

TEST_F(FlyTexts, TheShippedTextsFlyFromTheHudAndEndWithoutComplaint)
{
    const std::string data = FARM_DATA_DIR;
    uitest::addTestFonts(files, *resources);
    for (const char* name : {"effects/FlyTextIncome.xml", "effects/FlyTextExpence.xml", "effects/FlyTextStarIncome.xml",
                             "effects/FlyTextStarExpence.xml", "effects/coin.png", "effects/star.png"})
        files.addShipped(name, test::readFile(data + "/" + name));
    uitest::ErrorLogCapture errors;
    const std::size_t before = liveViews();
    showMoneyChange(root, 10, 20);
    showMoneyChange(root, 20, 5);
    showStarChange(root, 1, 3);
    showStarChange(root, 3, 2);
    EXPECT_EQ(liveViews(), before + 8) << "four texts, each with its icon";
    // About a second and a half each.
    frames(30, 50);
    EXPECT_GT(liveViews(), before);
    frames(10, 50);
    EXPECT_EQ(liveViews(), before);
    EXPECT_EQ(errors.text(), "");
}

} // namespace
