/*
 * Drives a cCheckButton with mouse input and checks its value, its tick and its check callback.
 * The fixture builds a box with a Tick child from XML; the tests push mouse events, run logic
 * frames and look for the tick's texture among the drawn quads. Reports of the callback gather in
 * a list at namespace scope that SetUp empties, so a test sees just its own. The value changes
 * with the click, while the tick follows at an update of the box.
 */
#include "engine/ui/cCheckButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/engine/ui/ButtonFixture.h"

namespace
{

using Engine::cCheckButton;

// Kept outside the fixture because the check callback is a plain function without access to the
// test object.
std::vector<bool> g_check_reports;
void onCheck(cCheckButton*, bool checked)
{
    g_check_reports.push_back(checked);
}

class CheckButtons : public uitest::ButtonTest
{
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        g_check_reports.clear();
        addPicture("ui/box.png", 8, 8);
        addPicture("ui/tick.png", 8, 8, 0, 255, 0);
    }

    // A 40 x 40 box at (200, 200) whose tick is drawn above it.
    cCheckButton* box(const std::string& attributes = "")
    {
        cCheckButton* made = make<cCheckButton>(
            R"(<Sound Visible="1" Enable="1" Picture="ui/box.png" position="200,200" size="40,40" )" +
            attributes +
            R"(><Tick Visible="1" Picture="ui/tick.png" position="200,200" size="30,30" deep="1"/></Sound>)");
        made->setCheckCallback(&onCheck);
        return made;
    }

    // Whether the tick was drawn in the frame.
    bool tickDrawn(const std::vector<uitest::DrawnQuad>& drawn) const
    {
        const auto tick = deviceTexture("ui/tick.png");
        return std::any_of(drawn.begin(), drawn.end(),
                           [&](const uitest::DrawnQuad& q) { return q.texture == tick; });
    }
};

TEST_F(CheckButtons, EachClickFlipsTheValueAndTheTickFollowsInTheSameFrame)
{
    cCheckButton* sound = box();
    EXPECT_FALSE(sound->isChecked());
    EXPECT_FALSE(sound->getTick()->isShown()) << "the tick of an unchecked box is hidden at load";
    moveTo(200, 200);
    press();
    // The release is only queued here, so that the frame() below both handles it and draws the
    // result.
    source->push(button(false));
    EXPECT_TRUE(tickDrawn(frame())) << "drawn in the frame of the click";
    EXPECT_TRUE(sound->isChecked());
    clickAt(205, 205);
    EXPECT_FALSE(sound->isChecked());
    EXPECT_FALSE(tickDrawn(frame()));
    EXPECT_EQ(g_check_reports, (std::vector<bool>{true, false}));
}

TEST_F(CheckButtons, AReleaseOffTheBoxChangesNothing)
{
    cCheckButton* sound = box();
    moveTo(200, 200);
    press();
    moveTo(300, 200);
    release();
    EXPECT_FALSE(sound->isChecked());
    EXPECT_TRUE(g_check_reports.empty());

    sound->blockInput();
    clickAt(200, 200);
    EXPECT_FALSE(sound->isChecked()) << "input blocked";
}

TEST_F(CheckButtons, SetCheckedReportsNothingAndTheTickFollowsWhileEnabled)
{
    cCheckButton* sound = box(R"(Checked="1")");
    EXPECT_TRUE(sound->getTick()->isShown()) << "shown at load";
    sound->setChecked(false);
    EXPECT_TRUE(sound->getTick()->isShown()) << "not before the next update";
    frame();
    EXPECT_FALSE(sound->getTick()->isShown());

    sound->disable();
    sound->setChecked(true);
    frame();
    EXPECT_FALSE(sound->getTick()->isShown()) << "a disabled box is not updated";
    // The value set while disabled was kept, so the first update after enabling shows the tick.
    sound->enable();
    EXPECT_TRUE(tickDrawn(frame()));
    EXPECT_TRUE(g_check_reports.empty());
}

TEST_F(CheckButtons, AClickCallbackSeesTheValueBeforeTheFlip)
{
    cCheckButton* sound = box();
    // Static, so that the lambda can write it without a capture, and true at first, so that false
    // at the end proves the callback ran.
    static bool seen = true;
    sound->setClickCallback([](Engine::cButtonPrototype* b)
                            { seen = static_cast<cCheckButton*>(b)->isChecked(); });
    clickAt(200, 200);
    EXPECT_FALSE(seen);
    EXPECT_TRUE(sound->isChecked());
}

} // namespace
