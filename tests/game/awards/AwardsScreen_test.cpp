/*
 * Drives the awards screen with a simulated mouse and checks what the player gets to see: bright
 * or dark icons, growing pictures and description tips. Most screen tests start from one prepared
 * screen with two won awards and a third that is earned but not yet shown. Hovering a button
 * starts its tip and, for a won award, its picture; moving away runs both back, so the tests wait
 * frame by frame for the fades. The tip's placement and the reading of damaged or overlong award
 * rows are tested apart from that screen.
 */
#include "game/awards/cAwards.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/controls/LayoutFile.h"
#include "game/awards/cAward.h"
#include "game/awards/cAwardButton.h"
#include "game/awards/cAwardTip.h"
#include "tests/support/TextExtent.h"
#include "tests/game/awards/AwardsFixture.h"

namespace
{

using test::AwardsTest;
using test::ProgramRoad;

void settleAwards(Engine::cView* view)
{
    // The view may vanish at the end of its fade, so exists() comes before isFading().
    ProgramRoad::runUntil([view] { return !Engine::cView::exists(view) || !view->isFading(); }, 5.0f);
    ProgramRoad::frame();
}

void loadLayoutTip(cAwardTip& tip)
{
    // Reads the tip from its layout file, so that the placement tests work with the real size and
    // offset.
    loadLayoutFile(cAwardTip::kFile, [&](const Engine::iXML& root) { tip.load(root); });
}

// The screen over the shipped file as a menu opens it, with awards 3 and 20 won.
class AwardsScreenTest : public AwardsTest
{
protected:
    cAwards& open()
    {
        startEngine();
        // The first two values are the earned and shown marks. They are set before the screen is
        // built, and a button counts as won only when both are 1.
        stat(3) = {1, 1, 300, 0};
        stat(20) = {1, 1, 1, 0};
        // Earned, but its presentation never reached the screen: not won yet.
        stat(7) = {1, 0, 500, 0};
        auto* screen = new cAwards(nullptr);
        screen->hide();
        screen->fadeIn();
        settleAwards(screen);
        return *screen;
    }
};

TEST_F(AwardsScreenTest, WonAwardsShowTheirIconAndTheOthersTheirDarkIcon)
{
    cAwards& screen = open();
    // Only one awards screen may exist at a time; a second constructor call throws a C string
    // while the first is alive.
    EXPECT_THROW(cAwards second, const char*);
    for (int award = 0; award < 26; ++award)
    {
        cAwardButton* button = screen.getButton(award);
        // Award 7 is earned but not shown, so it belongs with the dark ones.
        const bool won = award == 3 || award == 20;
        EXPECT_EQ(button->isEarned(), won) << award;
        ASSERT_NE(button->getNormalTexture(), nullptr) << award;
        EXPECT_NE(button->getNormalTexture(), button->getDarkTexture()) << award;
        EXPECT_EQ(button->getPicture(), won ? button->getNormalTexture() : button->getDarkTexture()) << award;
        EXPECT_EQ((button->getRenderType() & cAward::kSmoothFilter) != 0, won) << award;
        EXPECT_FALSE(screen.getDescText(award).empty()) << award;
    }
    // Indexes outside 0 to 25 give a null button and an empty text instead of a failure.
    EXPECT_EQ(screen.getButton(26), nullptr);
    EXPECT_TRUE(screen.getDescText(-1).empty());
}

TEST_F(AwardsScreenTest, RestingOnAWonAwardFadesItsTipInAndGrowsItsPicture)
{
    cAwards& screen = open();
    cAwardButton* button = screen.getButton(3);
    cAward* picture = button->getHoverPicture();
    cAwardTip* tip = button->getTip();
    EXPECT_FALSE(picture->isShown());
    EXPECT_FALSE(tip->isShown());
    EXPECT_EQ(tip->getText()->getText(), screen.getDescText(3));

    road.moveMouse(button->getPosition());
    EXPECT_TRUE(tip->isShown());
    // The fade direction is 1 while the tip comes in and -1 while it goes out.
    EXPECT_EQ(tip->getFadeDirection(), 1.0f);
    EXPECT_TRUE(picture->isShown());
    EXPECT_EQ(picture->getPosition(), button->getPosition());
    EXPECT_EQ(button->getPicture(), button->getDarkTexture()) << "the icon goes dark under its picture";
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return picture->getState() == cAward::Hovered; }, 5.0f));
    EXPECT_GT(picture->getSize().x, picture->getButtonSize().x);
    ProgramRoad::runSeconds(1.0f);
    EXPECT_FLOAT_EQ(tip->getAlpha(), 1.0f);

    // The lower right corner of the 800 x 600 screen, away from the buttons, ends the hover.
    road.moveMouse(Vector2(790.0f, 590.0f));
    EXPECT_EQ(tip->getFadeDirection(), -1.0f);
    EXPECT_EQ(picture->getState(), cAward::HoverShrinking);
    // The picture stays visible while it shrinks and is hidden at the end; by then the button has
    // its normal icon back.
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !picture->isShown(); }, 5.0f));
    EXPECT_EQ(picture->getState(), cAward::AtRest);
    EXPECT_EQ(button->getPicture(), button->getNormalTexture());
    ASSERT_TRUE(ProgramRoad::runUntil([&] { return !tip->isShown(); }, 5.0f));
}

TEST_F(AwardsScreenTest, EachTipShowsItsWholeDescriptionOnItsPlate)
{
    cAwards& screen = open();
    for (int award = 0; award < 26; ++award)
    {
        SCOPED_TRACE(award);
        cAwardButton* button = screen.getButton(award);
        cAwardTip* tip = button->getTip();
        road.moveMouse(button->getPosition());
        // The tip fades in, so its box and lines are measured once it is fully opaque.
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return tip->getAlpha() >= 1.0f; }, 5.0f));
        const test::sScreenBox plate = test::controlBox(*tip);
        const test::sScreenBox screen_box{0, 0, 800, 600};
        EXPECT_TRUE(screen_box.holds(plate)) << plate;
        const auto& lines = tip->getText()->getLines();
        // Without this check a tip that has no lines would pass, since the loop below would have
        // nothing to test.
        ASSERT_FALSE(lines.empty()) << "an empty plate";
        for (Engine::cTextLine* line : lines)
            EXPECT_TRUE(plate.holds(test::textBox(*line)))
                << "\"" << wideToNarrow(line->getText()) << "\" at " << test::textBox(*line) << " on the plate " << plate;
        road.moveMouse(Vector2(790.0f, 590.0f));
        // The tip must be gone before the next button is hovered, so that each round starts from a
        // hidden tip.
        ASSERT_TRUE(ProgramRoad::runUntil([&] { return !tip->isShown(); }, 5.0f));
    }
}

TEST_F(AwardsScreenTest, AnAwardNotWonShowsOnlyItsTip)
{
    cAwards& screen = open();
    // The award that is earned but not shown: it behaves like one not won, with a tip but no
    // growing picture.
    cAwardButton* button = screen.getButton(7);
    road.moveMouse(button->getPosition());
    EXPECT_TRUE(button->getTip()->isShown());
    EXPECT_FALSE(button->getHoverPicture()->isShown());
    road.moveMouse(Vector2(790.0f, 590.0f));
    EXPECT_EQ(button->getPicture(), button->getDarkTexture());
}

TEST_F(AwardsScreenTest, ADisabledScreenTakesNoHover)
{
    cAwards& screen = open();
    screen.disable();
    cAwardButton* button = screen.getButton(3);
    road.moveMouse(button->getPosition());
    EXPECT_FALSE(button->getTip()->isShown());
    EXPECT_FALSE(button->getHoverPicture()->isShown());
    // The icon goes dark when its picture grows over it, so a normal icon shows that no hover
    // began.
    EXPECT_EQ(button->getPicture(), button->getNormalTexture());
}

struct TipCase
{
    const char* name;
    Vector2 point;
    // Names the side on which the tip lies as seen from the point: UpLeft is above and to the
    // left.
    int corner;
    // The expected centre of the tip, not its corner.
    Vector2 place;
};

class AwardTipPlacement : public AwardsTest, public ::testing::WithParamInterface<TipCase>
{
};

TEST_P(AwardTipPlacement, LiesAwayFromTheEdgesWithItsCornerLook)
{
    const TipCase& c = GetParam();
    startEngine();
    cAwardTip tip(nullptr);
    loadLayoutTip(tip);
    tip.placeAt(c.point);
    EXPECT_EQ(tip.getCorner(), c.corner);
    EXPECT_EQ(tip.getPosition(), c.place);
}

// The centre lies half the tip's size plus the offset away from the point. For (700, 500) that
// gives 700 - 160 - 16 = 524 and 500 - 75 - 16 = 409. A point exactly on the middle lines, (400,
// 300), counts as upper left, so its tip goes right and below, to (576, 391).
INSTANTIATE_TEST_SUITE_P(
    Awards, AwardTipPlacement,
    // The shipped tip: 320 x 150 with an offset of 16 each way.
    ::testing::Values(TipCase{"lower_right_quarter", {700, 500}, cAwardTip::UpLeft, {700 - 160 - 16, 500 - 75 - 16}},
                      TipCase{"lower_left_quarter", {100, 500}, cAwardTip::UpRight, {100 + 160 + 16, 500 - 75 - 16}},
                      TipCase{"upper_right_quarter", {700, 100}, cAwardTip::DownLeft, {700 - 160 - 16, 100 + 75 + 16}},
                      TipCase{"upper_left_quarter", {100, 100}, cAwardTip::DownRight, {100 + 160 + 16, 100 + 75 + 16}},
                      TipCase{"centre_goes_right_and_below", {400, 300}, cAwardTip::DownRight,
                              {400 + 160 + 16, 300 + 75 + 16}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AwardsTest, ATipPastTheScreenEdgeIsPlacedAgain)
{
    startEngine();
    auto* tip = new cAwardTip(nullptr);
    loadLayoutTip(*tip);
    tip->show();
    tip->enable();
    // With half a width of 160 the right edge would be at 940, well past 800; a single frame has
    // to bring the tip back.
    tip->setPosition(Vector2(780.0f, 300.0f));
    ProgramRoad::frame();
    EXPECT_LE(tip->getPosition().x + tip->getSize().x / 2.0f, 800.0f);
    delete tip;
}

TEST_F(AwardsTest, RowsPastTheTwentySixthAreIgnoredAndARowWithoutButtonKeepsItsButton)
{
    std::string rows;
    // Four rows more than the 26 awards, with row 4 lacking its Button element.
    for (int n = 0; n < 30; ++n)
        rows += n == 4 ? R"(<A DescText="no button"/>)"
                       : R"(<A DescText="row )" + std::to_string(n) +
                             R"("><Button Visible="1" Enable="1" Picture="Awards/award_00_icon.png" texture_disabled="" position="100,100" size="64,64"/></A>)";
    writeData("Awards/Awards.xml", R"(<R Visible="1" Enable="1"><Awards>)" + rows + "</Awards></R>");
    startEngine();
    // Award 1 is won and award 0 is not, which gives the loop at the end one of each.
    stat(1) = {1, 1, 0, 0};
    cAwards screen(nullptr);
    EXPECT_EQ(screen.getDescText(25), L"row 25");
    EXPECT_EQ(screen.getDescText(4), L"no button");
    // The button exists even without its element, only without a texture, so callers need no null
    // check for a valid index.
    ASSERT_NE(screen.getButton(4), nullptr);
    EXPECT_EQ(screen.getButton(4)->getNormalTexture(), nullptr);
    // No dark icon: the same picture, only the filtering tells won from not won.
    for (int award : {0, 1})
    {
        cAwardButton* button = screen.getButton(award);
        EXPECT_EQ(button->getNormalTexture(), button->getDarkTexture());
        EXPECT_EQ((button->getRenderType() & cAward::kSmoothFilter) != 0, award == 1);
    }
}

} // namespace
