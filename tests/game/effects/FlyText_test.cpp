// Flying texts along their paths, the HUD's money and star texts, and the refusal words on their plates
// as the game shows them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "engine/kernel/RectF.h"
#include "engine/kernel/TextUtils.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cViewRegistry.h"
#include "game/awards/cAward.h"
#include "game/awards/cAwardManager.h"
#include "game/effects/RefusalWords.h"
#include "game/effects/cFlyText.h"
#include "engine/ui/cAnimButton.h"
#include "game/economy/cCounter.h"
#include "game/economy/cExchange.h"
#include "game/economy/cMarket.h"
#include "game/farm/cFarm.h"
#include "game/farm/cFarmField.h"
#include "game/levels/cTaskLetter.h"
#include "game/play/cGameView.h"
#include "game/play/cWindowOpenings.h"
#include "game/state/sGameState.h"
#include "game/tutorial/cComicsTooltip.h"
#include "game/tutorial/cCommonTooltip.h"
#include "game/tutorial/cTutorialManager.h"
#include "tests/engine/ui/TextFixture.h"
#include "tests/game/effects/EffectFixture.h"
#include "tests/support/BubbleClearance.h"
#include "tests/support/DrawnTextFaces.h"
#include "tests/support/FirstLevelGame.h"
#include "tests/support/HitPoint.h"
#include "tests/support/PlayedGameTest.h"
#include "tests/support/ProgramRoad.h"
#include "tests/support/ScreenPoints.h"
#include "tests/support/TutorialSwitch.h"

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

// The words that say why a press did nothing, read from what the recording device drew: whole on the
// screen for all their rise wherever the press was, one plate at a place (a press repeated, or other words
// beside, leave one plate drawn, never a pile), clear of the tutorial's bubble and the tutor's face, and
// drawn over the award that holds the game.

namespace
{

using test::ProgramRoad;

constexpr const char* kRefusalLook = "Effects/FlyTextRefusal.xml";
// The first paid purchase's award: a progress of 1 brings it on.
constexpr std::size_t kFirstPurchaseAward = 15;
const RectF kScreen(0.0f, 0.0f, 800.0f, 600.0f);

// The refusal words on screen now, oldest first.
std::vector<cFlyText*> refusalWordsShown()
{
    std::vector<cFlyText*> shown;
    for (Engine::cView* view : Engine::cViewRegistry::get().drawOrder())
        if (auto* words = dynamic_cast<cFlyText*>(view);
            words && words->isVisible() && !words->isFinished() && words->getAlpha() > 0.0f &&
            words->getEffectFile() == kRefusalLook)
            shown.push_back(words);
    std::sort(shown.begin(), shown.end(),
              [](const cFlyText* a, const cFlyText* b) { return a->getSerial() < b->getSerial(); });
    return shown;
}

// A frame drawn afresh, so that the recording device holds what the player sees now.
void drawFrame()
{
    ProgramRoad::forgetDrawnFrames();
    ProgramRoad::frame();
}

// The refusal plates the frame drawn last shows (every plate is drawn from the same picture).
std::vector<RectF> platesDrawn(const cFlyText& words)
{
    return words.getIcon() ? test::drawnQuadsOf(*words.getIcon()) : std::vector<RectF>{};
}

// A table row's name as a test's name: its letters and digits.
template <class Row> std::string rowName(const ::testing::TestParamInfo<Row>& info)
{
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

bool inside(const RectF& area, const RectF& within)
{
    return area.left >= within.left && area.right <= within.right && area.top >= within.top &&
           area.bottom <= within.bottom;
}

class RefusalWordsOnScreen : public test::PlayedGameTest<>
{
protected:
    // The first level's game on the farm, the tutorial off, with what the test adds to the save.
    void startFarm(const std::function<void(sGameState&)>& add_to_save = {})
    {
        ASSERT_NO_FATAL_FAILURE(test::startFirstLevelGame(road, add_to_save));
    }

    // The award of the first paid purchase comes up and holds the game, as it does after a purchase.
    static ::testing::AssertionResult bringAward()
    {
        sGameState::instance()->m_award_stats[kFirstPurchaseAward].progress = 1;
        if (!ProgramRoad::runUntil([] { return cWindowOpenings::isAwardComingUp(); }, 10.0f))
            return ::testing::AssertionFailure() << "no award came up";
        return ::testing::AssertionSuccess();
    }
};

// ---- whole on the screen ---------------------------------------------------------------------------

struct sEdgeCase
{
    const char* name;
    Vector2 over;
};

void PrintTo(const sEdgeCase& row, std::ostream* out) { *out << row.name; }

const sEdgeCase kEdgeCases[] = {
    {"left edge", {0.0f, 300.0f}},      {"right edge", {800.0f, 300.0f}},     {"top edge", {400.0f, 0.0f}},
    {"bottom edge", {400.0f, 600.0f}}, {"top left corner", {0.0f, 0.0f}},    {"top right corner", {800.0f, 2.0f}},
    {"bottom left corner", {3.0f, 597.0f}}, {"bottom right corner", {800.0f, 600.0f}},
};

class RefusalWordsAtAnEdge : public RefusalWordsOnScreen, public ::testing::WithParamInterface<sEdgeCase>
{
};

// A long refusal over a point at the window's edge or corner, placed as the game's refusals are placed,
// moves inward: its plate and every letter stay on the screen as it starts and as it rises, the letters on
// the plate's face.
TEST_P(RefusalWordsAtAnEdge, ALongRefusalStaysWholeOnTheScreenAllItsRise)
{
    const sEdgeCase& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(startFarm());
    cFlyText* words =
        showRefusalWords(cFarm::getInstance(), L"Not on the well: packages lie on open ground, never on a plot", row.over);
    ASSERT_NE(words, nullptr);
    for (const float part : {0.0f, 0.7f})
    {
        SCOPED_TRACE(part == 0.0f ? "as it starts" : "as it rises");
        ASSERT_TRUE(ProgramRoad::runUntil(
            [&] { return words->getTravelledDistance() >= part * words->getTotalDistance(); }, 10.0f));
        drawFrame();
        const std::vector<RectF> plates = platesDrawn(*words);
        ASSERT_EQ(plates.size(), 1u);
        EXPECT_TRUE(inside(plates.front(), kScreen))
            << "the plate at (" << plates.front().left << "," << plates.front().top << ")-(" << plates.front().right
            << "," << plates.front().bottom << ")";
        EXPECT_EQ(test::textOffItsFace(*words), "");
    }
}

INSTANTIATE_TEST_SUITE_P(EachEdge, RefusalWordsAtAnEdge, ::testing::ValuesIn(kEdgeCases),
                         rowName<sEdgeCase>);

// ---- one plate at a place ------------------------------------------------------------------------------

// Presses a player makes one after the other, each answered with refusal words.
struct sRefusalsCase
{
    const char* name;
    void (*press)(class RefusalWordsOneAtAPlace& test);
    // The plates drawn once the presses are answered, and the words of the last press.
    std::size_t plates;
    const wchar_t* last_words;
};

void PrintTo(const sRefusalsCase& row, std::ostream* out) { *out << row.name; }

class RefusalWordsOneAtAPlace : public RefusalWordsOnScreen, public ::testing::WithParamInterface<sRefusalsCase>
{
public:
    // A press on the letter, which waits for a production level the player does not have.
    void clickLetter()
    {
        road.handClickAt(cTaskLetter::getInstance()->getPosition());
        road.moveMouse(test::kRest);
    }

    // A press at the point while an award comes up, which takes no click yet.
    void pressAsAwardComesUp(const Vector2& point)
    {
        if (!cWindowOpenings::isAwardComingUp())
        {
            ASSERT_TRUE(bringAward());
        }
        road.handClickAt(point);
    }
};

const Vector2 kPressed(400.0f, 300.0f);
const wchar_t* const kLetterWords = L"First reach production level 5";

const sRefusalsCase kRefusalsCases[] = {
    {"the waiting letter clicked twice", [](RefusalWordsOneAtAPlace& t)
     {
         t.clickLetter();
         t.clickLetter();
     },
     1, kLetterWords},
    {"two presses at one point as an award comes up", [](RefusalWordsOneAtAPlace& t)
     {
         t.pressAsAwardComesUp(kPressed);
         t.pressAsAwardComesUp(kPressed);
     },
     1, cWindowOpenings::kAwardCameFirst},
    {"two presses a hand's width apart as an award comes up", [](RefusalWordsOneAtAPlace& t)
     {
         t.pressAsAwardComesUp(kPressed);
         t.pressAsAwardComesUp(kPressed + Vector2(40.0f, 12.0f));
     },
     1, cWindowOpenings::kAwardCameFirst},
    {"other words where the letter's words stand", [](RefusalWordsOneAtAPlace& t)
     {
         t.clickLetter();
         t.pressAsAwardComesUp(cTaskLetter::getInstance()->getPosition() + Vector2(30.0f, 40.0f));
     },
     1, cWindowOpenings::kAwardCameFirst},
    {"other words far from the letter's", [](RefusalWordsOneAtAPlace& t)
     {
         t.clickLetter();
         t.pressAsAwardComesUp(Vector2(600.0f, 450.0f));
     },
     2, cWindowOpenings::kAwardCameFirst},
};

// Presses answered with words one after the other: where the words of the later press rise over those of
// the earlier, or say the same, the frame shows one plate, with the later words; far apart, both stand.
TEST_P(RefusalWordsOneAtAPlace, ALaterPressReplacesTheWordsStandingWhereItsWordsRise)
{
    const sRefusalsCase& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(startFarm(
        [](sGameState& s)
        {
            s.m_level_accepted = 0;
            s.m_level.manufacture_level = 5;
        }));
    cTaskLetter& letter = *cTaskLetter::getInstance();
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return letter.getState() == cTaskLetter::Shown; }, 10.0f));
    ASSERT_NO_FATAL_FAILURE(row.press(*this));
    const std::vector<cFlyText*> words = refusalWordsShown();
    ASSERT_FALSE(words.empty());
    drawFrame();
    EXPECT_EQ(platesDrawn(*words.back()).size(), row.plates);
    EXPECT_EQ(words.size(), row.plates);
    EXPECT_EQ(words.back()->getText(), row.last_words);
    for (cFlyText* shown : words)
        EXPECT_EQ(test::textOffItsFace(*shown), "") << wideToNarrow(shown->getText());
}

INSTANTIATE_TEST_SUITE_P(Presses, RefusalWordsOneAtAPlace, ::testing::ValuesIn(kRefusalsCases),
                         rowName<sRefusalsCase>);

// An impatient player presses twice while an award comes up: "An award came first: click again" is drawn
// once, whole, over the award's picture.
TEST_F(RefusalWordsOnScreen, TheAwardCameFirstWordsAreDrawnOnceOverTheAward)
{
    ASSERT_NO_FATAL_FAILURE(startFarm());
    ASSERT_TRUE(bringAward());
    road.handClickAt(kPressed);
    ProgramRoad::frame();
    road.handClickAt(kPressed + Vector2(-25.0f, 8.0f));
    const std::vector<cFlyText*> words = refusalWordsShown();
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words.front()->getText(), cWindowOpenings::kAwardCameFirst);
    drawFrame();
    const std::vector<std::size_t> plate = test::drawnPlaces(*words.front()->getIcon());
    ASSERT_EQ(plate.size(), 1u) << "one plate drawn";
    EXPECT_EQ(test::textOffItsFace(*words.front()), "");
    const Engine::cControl* award = cAwardManager::getInstance()->getFlyingAward();
    ASSERT_NE(award, nullptr);
    const std::vector<std::size_t> award_places = test::drawnPlaces(*award);
    ASSERT_FALSE(award_places.empty()) << "the award is drawn";
    EXPECT_LT(award_places.back(), plate.front()) << "the award is drawn over the words";
}

// ---- over the tutorial's bubble and the tutor ----------------------------------------------------------

// A bubble of the tutorial on screen while the player presses what it holds back.
struct sBubbleCase
{
    const char* name;
    // Brings the bubble up beside the control; the bubble it shows.
    cCommonTooltip& (*show)(cTutorialManager& tutorial, Engine::cControl& control);
};

void PrintTo(const sBubbleCase& row, std::ostream* out) { *out << row.name; }

cCommonTooltip& showHintAt(cTutorialManager& tutorial, Engine::cControl& control)
{
    constexpr int kFertiliserHint = 53;
    tutorial.showInfoStep(kFertiliserHint, &control, Vector2(), true);
    return tutorial.getCommonTooltip();
}

cCommonTooltip& showScenarioBubbleAbove(cTutorialManager& tutorial, Engine::cControl& control)
{
    tutorial.showScenarioTooltip(L"Water the plots while the can holds water.", 0, Vector2(-40.0f, 0.0f),
                                 control.getPosition() - Vector2(0.0f, 110.0f));
    return tutorial.getComicsTooltip();
}

const sBubbleCase kBubbleCases[] = {
    {"a hint pointing at the plots' offer", &showHintAt},
    {"the scenario's bubble above the plots' offer", &showScenarioBubbleAbove},
};

class RefusalWordsOverABubble : public RefusalWordsOnScreen, public ::testing::WithParamInterface<sBubbleCase>
{
};

bool overlap(const RectF& a, const RectF& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The plots' offer pressed while a bubble shows is held back, and the words that say so rise clear of the
// bubble, the tutor's face and the arrow, every letter in sight, where without the bubble they would have
// stood on it.
TEST_P(RefusalWordsOverABubble, TheWordsRiseClearOfTheBubbleAndTheTutor)
{
    test::switchTutorialOnIn(road.dataFolder());
    ASSERT_NO_FATAL_FAILURE(startFarm(
        [](sGameState& s)
        {
            s.setMoney(100000, false);
            for (int step = 0; step < cTutorialManager::kStepCount; ++step)
                cTutorialManager::setStepDone(step);
        }));
    cTutorialManager& tutorial = *cTutorialManager::getInstance();
    Engine::cControl& offer = *cFarm::getInstance()->getFieldsBuyButton();
    cCommonTooltip& bubble = GetParam().show(tutorial, offer);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return bubble.isShown() && !bubble.isFading(); }, 20.0f));

    road.handClickAt(offer.getPosition());
    road.moveMouse(test::kRest);
    const std::vector<cFlyText*> words = refusalWordsShown();
    ASSERT_EQ(words.size(), 1u) << "the press is said held back";
    const std::wstring said = words.front()->getText();
    drawFrame();
    const std::vector<RectF> plate = platesDrawn(*words.front());
    ASSERT_EQ(plate.size(), 1u);
    std::vector<RectF> bubble_drawn;
    const struct
    {
        const char* name;
        const Engine::cControl* picture;
    } parts[] = {{"the bubble", bubble.getTooltipImage()}, {"the tutor", bubble.getPersonage()},
                 {"the arrow", bubble.getArrow()}};
    for (const auto& part : parts)
        for (const RectF& drawn : test::drawnQuadsOf(*part.picture))
        {
            EXPECT_FALSE(overlap(drawn, plate.front())) << "the words stand on " << part.name;
            bubble_drawn.push_back(drawn);
        }
    ASSERT_FALSE(bubble_drawn.empty());
    EXPECT_EQ(test::textOffItsFace(*words.front()), "") << wideToNarrow(said);

    // The same words over the offer once the player has read on stand where the bubble stood.
    road.click(bubble.getContinueButton());
    road.moveMouse(test::kRest);
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !bubble.isVisible(); }, 5.0f));
    cFlyText* unhindered =
        showRefusalWords(cFarm::getInstance(), said, offer.getPosition() - Vector2(0.0f, offer.getSize().y / 2.0f));
    drawFrame();
    const std::vector<RectF> free_plate = platesDrawn(*unhindered);
    ASSERT_EQ(free_plate.size(), 1u);
    EXPECT_TRUE(std::any_of(bubble_drawn.begin(), bubble_drawn.end(),
                            [&](const RectF& drawn) { return overlap(drawn, free_plate.front()); }))
        << "the bubble stood where the words rise";
}

INSTANTIATE_TEST_SUITE_P(EachBubble, RefusalWordsOverABubble, ::testing::ValuesIn(kBubbleCases),
                         rowName<sBubbleCase>);

// ---- pressed near the top, read in full ------------------------------------------------------------------

// A press near the top of the screen, under the HUD's bar, that is answered in long words.
struct sTopPressCase
{
    const char* name;
    // Brings the game to the press (the farm shows already) and finds the point pressed: false when
    // there is none.
    bool (*bring)(test::ProgramRoad& road, Vector2& point);
    const wchar_t* words;
};

void PrintTo(const sTopPressCase& row, std::ostream* out) { *out << row.name; }

// The point of a control nearest the screen's top that a press on it reaches, and not its sign.
bool topmostHitPoint(const Engine::cButtonPrototype& control, const Engine::cButtonPrototype* sign, Vector2& point)
{
    const RectF area = test::screenRectOf(control);
    for (float y = std::max(area.top, 0.0f); y <= area.bottom; y += 2.0f)
        for (float x = area.left; x <= area.right; x += 2.0f)
            if (control.hitTest(Vector2(x, y)) && !(sign && sign->isVisible() && sign->hitTest(Vector2(x, y))))
            {
                point = Vector2(x, y);
                return true;
            }
    return false;
}

// The highest plot of the farm that is not for sale yet.
bool plotNotForSale(test::ProgramRoad& /*road*/, Vector2& point)
{
    const cFarmField* highest = nullptr;
    for (const cFarmField* plot : cFarm::getInstance()->getFieldViews())
        if (plot->isVisible() && !plot->isOwned() && plot->whyNotOwned().rfind(L"Not for sale", 0) == 0 &&
            (!highest || plot->getPosition().y < highest->getPosition().y))
            highest = plot;
    return highest && topmostHitPoint(*highest, cFarm::getInstance()->getFieldsBuyButton(), point);
}

// The stall opened on the market, as a hand opens it: the highest empty place of its warehouse list.
bool emptyPlaceInTheStall(test::ProgramRoad& road, Vector2& point)
{
    road.handClickAt(cGameView::getInstance()->getSceneButton(cGameView::MarketScene)->getPosition());
    cMarket& market = *cMarket::getInstance();
    if (!ProgramRoad::runUntil([&] { return market.isVisible() && !market.isMoving(); }, 10.0f))
        return false;
    road.handClickAt(test::hitPoint(*market.getCounter(market.getPlayerCounter())));
    cExchange* stall = cExchange::getInstance();
    if (!stall || !ProgramRoad::runUntil([&] { return stall->isFullyShown(); }, 10.0f))
        return false;
    road.moveMouse(test::kRest);
    const Engine::cAnimButton* highest = nullptr;
    for (std::size_t n = 0; n < stall->getWareSlotCount(); ++n)
        if (const Engine::cAnimButton* place = stall->getEmptyPlace(n);
            place->isVisible() && (!highest || place->getPosition().y < highest->getPosition().y))
            highest = place;
    return highest && topmostHitPoint(*highest, nullptr, point);
}

const sTopPressCase kTopPresses[] = {
    {"a plot not yet for sale", &plotNotForSale, L"Not for sale yet: the land with the price sign comes first"},
    {"an empty place in the stall", &emptyPlaceInTheStall, L"An empty place: the wares close up as one runs out"},
};

// The first level's game with the market open and a ware in the warehouse.
void marketOpenWithAWare(sGameState& s)
{
    s.m_market_flag = 0;
    s.m_products[0].stock = 3;
}

class RefusalWordsNearTheTop : public RefusalWordsOnScreen, public ::testing::WithParamInterface<sTopPressCase>
{
};

// Pressed near the top, the words rise below the HUD's bar and on the screen all their way: on the bar
// they would cover the money and the scene buttons.
TEST_P(RefusalWordsNearTheTop, TheWordsRiseBelowTheHudsBar)
{
    const sTopPressCase& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(startFarm(&marketOpenWithAWare));
    cGameView& hud = *cGameView::getInstance();
    Vector2 point;
    ASSERT_TRUE(row.bring(road, point)) << "nothing to press";
    const float bar_bottom = test::screenRectOf(*hud.getTopBar()).bottom;
    ASSERT_LT(point.y - bar_bottom, 80.0f) << "pressed at (" << point.x << "," << point.y << "), far below the bar";
    road.handClickAt(point);
    road.moveMouse(test::kRest);
    const std::vector<cFlyText*> words = refusalWordsShown();
    ASSERT_EQ(words.size(), 1u);
    cFlyText& said = *words.front();
    EXPECT_EQ(said.getText(), row.words);
    const auto alive = [view = static_cast<Engine::cView*>(&said), serial = said.getSerial()]
    { return Engine::cView::exists(view) && view->getSerial() == serial; };
    for (int frame = 0; alive() && !said.isFinished() && frame < 1000; ++frame)
    {
        drawFrame();
        // The frame may have ended the words and deleted them.
        if (!alive())
            break;
        for (const RectF& plate : platesDrawn(said))
        {
            EXPECT_GE(plate.top, bar_bottom) << "frame " << frame << ": the plate at (" << plate.left << ","
                                             << plate.top << ") stands on the bar";
            EXPECT_TRUE(inside(plate, kScreen)) << "frame " << frame;
            if (plate.top < bar_bottom || !inside(plate, kScreen))
                return;
        }
    }
}

// Read at a newcomer's pace, a second and a fifteenth of a second for each letter, the long words stand in
// full sight until the reader is done: counted in frames of game time from the press.
TEST_P(RefusalWordsNearTheTop, LongWordsStandInFullSightAsLongAsAReaderNeeds)
{
    const sTopPressCase& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(startFarm(&marketOpenWithAWare));
    Vector2 point;
    ASSERT_TRUE(row.bring(road, point)) << "nothing to press";
    road.handClickAt(point);
    road.moveMouse(test::kRest);
    const std::vector<cFlyText*> words = refusalWordsShown();
    ASSERT_EQ(words.size(), 1u);
    cFlyText& said = *words.front();
    ASSERT_EQ(said.getText(), row.words);
    const float reading = 1.0f + static_cast<float>(said.getText().size()) / 15.0f;
    const auto alive = [view = static_cast<Engine::cView*>(&said), serial = said.getSerial()]
    { return Engine::cView::exists(view) && view->getSerial() == serial; };
    const float pressed_at = ProgramRoad::now();
    int frames = 0;
    while (ProgramRoad::now() - pressed_at < reading)
    {
        ProgramRoad::frame();
        ++frames;
        ASSERT_TRUE(alive() && !said.isFinished()) << "gone after " << frames << " frames";
    }
    EXPECT_GE(said.getAlpha(), 1.0f) << "fading after " << frames << " frames, "
                                      << ProgramRoad::now() - pressed_at << " s of game time";
    drawFrame();
    ASSERT_TRUE(alive()) << "gone with the frame drawn after " << frames << " frames";
    EXPECT_EQ(platesDrawn(said).size(), 1u);
    EXPECT_EQ(test::textOffItsFace(said), "");
}

INSTANTIATE_TEST_SUITE_P(Presses, RefusalWordsNearTheTop, ::testing::ValuesIn(kTopPresses), rowName<sTopPressCase>);

} // namespace
