/*
 * Checks a scroll box by loading it from XML, driving it with pointer moves and presses, and
 * reading back its value, its knob position and the callbacks it made. The scrollBox helper builds
 * track and knob, then hooks two functions that append to one shared log, so a test can compare
 * the exact order of reports. The log is emptied before each test.
 */
#include "engine/ui/cScrollBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/ui/ButtonFixture.h"

namespace
{

using Engine::cScrollBox;

// The callbacks are free functions that cannot reach the fixture, so their log lives at namespace
// scope.
std::vector<std::string> g_log;
void onValue(cScrollBox*, float value)
{
    // Rounds halves away from zero, so 7.5 is logged as "value 8".
    g_log.push_back("value " + std::to_string(int(std::lround(value))));
}
void onDrag(cScrollBox*, bool dragging)
{
    g_log.push_back(dragging ? "drag" : "drop");
}

using Log = std::vector<std::string>;

class ScrollBoxes : public uitest::ButtonTest
{
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        g_log.clear();
        addPicture("ui/track.png", 8, 8);
        addPicture("ui/knob.png", 8, 8, 255, 0, 0);
    }

    // A track 200 long at (400, 300), 20 across, with a 20 x 20 knob.
    cScrollBox* scrollBox(const std::string& attributes)
    {
        cScrollBox* made = make<cScrollBox>(
            R"(<Volume Visible="1" Enable="1" Picture="ui/track.png" position="400,300" )" + attributes +
            R"(><Slider Visible="1" Enable="1" Picture="ui/knob.png" size="20,20" deep="1"/></Volume>)");
        // Hooked after the box is built, so nothing reported during loading could reach the log.
        made->setValueCallback(&onValue);
        made->setDragCallback(&onDrag);
        return made;
    }
    cScrollBox* horizontal(const std::string& range = R"(Min="0" Max="100" Value="25")")
    {
        return scrollBox(R"(size="200,20" )" + range);
    }
};

TEST_F(ScrollBoxes, TheKnobSitsAtTheValuesPlaceAlongTheTrack)
{
    // The position is the track's centre, so the knob sits at centre - length / 2 + (value - Min)
    // / (Max - Min) * length. For Min 100, Max 0 and value 25 the share is -75 / -100 = 0.75,
    // giving 300 + 150 = 450.
    const struct
    {
        const char* attributes;
        Vector2 knob;
    } cases[] = {
        {R"(size="200,20" Min="0" Max="100" Value="25")", {350, 300}},
        {R"(size="200,20" Min="0" Max="100" Value="100")", {500, 300}},
        {R"(size="200,20" Min="-50" Max="50" Value="0")", {400, 300}},
        {R"(size="200,20" Min="100" Max="0" Value="25")", {450, 300}},
        {R"(size="20,200" Min="0" Max="100" Value="25" Layout="1")", {400, 250}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        const cScrollBox* box = scrollBox(c.attributes);
        EXPECT_EQ(box->getSlider()->getPosition(), c.knob);
    }
}

TEST_F(ScrollBoxes, DraggingTheTrackSetsTheValueWithinTheTrack)
{
    cScrollBox* box = horizontal();
    moveTo(400, 300);
    press();
    EXPECT_TRUE(box->isDragging());
    EXPECT_FLOAT_EQ(box->getValue(), 50.0f) << "in the update of the press's frame";
    moveTo(600, 300);
    EXPECT_FLOAT_EQ(box->getValue(), 100.0f) << "limited to the track's end";
    EXPECT_EQ(box->getSlider()->getPosition(), Vector2(500, 300));
    // Still past the end at 500, so the value stays 100 and is not reported a second time.
    moveTo(650, 300);
    moveTo(250, 310);
    EXPECT_FLOAT_EQ(box->getValue(), 0.0f);
    release();
    EXPECT_FALSE(box->isDragging());
    moveTo(400, 300);
    EXPECT_FLOAT_EQ(box->getValue(), 0.0f) << "released";
    EXPECT_EQ(g_log, (Log{"drag", "value 50", "value 100", "value 0", "drop"}));
}

TEST_F(ScrollBoxes, DraggingTheKnobAlongAVerticalTrack)
{
    cScrollBox* box = scrollBox(R"(size="20,200" Min="0" Max="10" Value="0" Layout="1")");
    moveTo(400, 200);
    // The press has to land on the knob itself. It leaves the value at 0, so no value entry
    // follows "drag".
    ASSERT_EQ(box->getSlider()->getPosition(), Vector2(400, 200));
    press();
    moveTo(400, 300);
    // x is now outside the 20 wide track, but only y counts: (350 - 200) / 200 * 10 = 7.5.
    moveTo(420, 350);
    EXPECT_FLOAT_EQ(box->getValue(), 7.5f);
    EXPECT_EQ(box->getSlider()->getPosition(), Vector2(400, 350));
    release();
    EXPECT_EQ(g_log, (Log{"drag", "value 5", "value 8", "drop"}));
}

TEST_F(ScrollBoxes, SetValueNeitherReportsNorLimits)
{
    cScrollBox* box = horizontal();
    box->setValue(150);
    EXPECT_FLOAT_EQ(box->getValue(), 150.0f);
    // 300 + 150 / 100 * 200 = 600, which is 100 past the track's end.
    EXPECT_EQ(box->getSlider()->getPosition(), Vector2(600, 300));
    box->setValueAndRange(5, 0, 10);
    EXPECT_EQ(box->getSlider()->getPosition(), Vector2(400, 300));
    EXPECT_TRUE(g_log.empty());
}

TEST_F(ScrollBoxes, HidingOrDisablingEndsTheDrag)
{
    cScrollBox* box = horizontal();
    moveTo(350, 300);
    press();
    ASSERT_TRUE(box->isDragging());
    // Hiding the knob alone ends the drag, and the drop is still reported.
    box->getSlider()->hide();
    EXPECT_FALSE(box->isDragging());
    EXPECT_EQ(g_log, (Log{"drag", "drop"}));

    box->getSlider()->show();
    moveTo(400, 300);
    // The button is still down from the first press and must come up before a new press.
    release();
    press();
    ASSERT_TRUE(box->isDragging());
    box->disable();
    EXPECT_FALSE(box->isDragging());
    box->enable();
    // The button is still held; a surviving drag would set the value to 0 here.
    moveTo(300, 300);
    EXPECT_FLOAT_EQ(box->getValue(), 50.0f) << "a drag does not outlive a disable";
}

TEST_F(ScrollBoxes, ABlockedTrackDoesNotDrag)
{
    cScrollBox* box = horizontal();
    box->blockInput();
    moveTo(400, 300);
    press();
    EXPECT_FALSE(box->isDragging());
    EXPECT_TRUE(g_log.empty());
}

TEST_F(ScrollBoxes, ARangeOfNothingIsReportedAndKeepsTheKnobAtTheStart)
{
    uitest::ErrorLogCapture errors;
    cScrollBox* box = horizontal(R"(Min="5" Max="5" Value="5")");
    // Max - Min is 0, so the value's share of the range would need a division by zero.
    EXPECT_TRUE(errors.mentions("Max equals Min")) << errors.text();
    EXPECT_TRUE(errors.mentions("ui/track.png"));
    EXPECT_EQ(box->getSlider()->getPosition(), Vector2(300, 300));
    moveTo(450, 300);
    press();
    EXPECT_FLOAT_EQ(box->getValue(), 5.0f);

    cScrollBox* flat = scrollBox(R"(size="0,20" Min="0" Max="10" Value="3")");
    EXPECT_TRUE(errors.mentions("no length"));
    // With length 0 the track's start and centre are the same point.
    EXPECT_EQ(flat->getSlider()->getPosition(), Vector2(400, 300));

    cScrollBox* odd = scrollBox(R"(size="200,20" Min="0" Max="10" Value="3" Layout="2")");
    // Asks for a new placement under the unknown layout.
    odd->setValue(7);
    EXPECT_TRUE(std::isfinite(odd->getSlider()->getPosition().x))
        << "a layout without an axis places nothing";
}

} // namespace
