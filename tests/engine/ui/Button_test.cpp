#include "engine/ui/cButtonPrototype.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ui/cAnimButton.h"
#include "engine/ui/cButton.h"
#include "tests/engine/ui/ButtonFixture.h"

namespace
{

using Engine::cAnimButton;
using Engine::cButton;
using Engine::cButtonPrototype;

// What the callbacks saw, as "event:button name" (the name is the button's user data).
std::vector<std::string> g_button_events;

std::string nameOf(cButtonPrototype* button)
{
    const char* name = static_cast<const char*>(button->getUserData());
    return name ? name : "?";
}
void onHover(cButtonPrototype* b)
{
    g_button_events.push_back("hover:" + nameOf(b));
}
void onUnhover(cButtonPrototype* b)
{
    g_button_events.push_back("unhover:" + nameOf(b));
}
void onPress(cButtonPrototype* b)
{
    g_button_events.push_back("press:" + nameOf(b));
}
void onClick(cButtonPrototype* b)
{
    g_button_events.push_back("click:" + nameOf(b));
}

void listen(cButtonPrototype* button, const char* name)
{
    button->setUserData(const_cast<char*>(name));
    button->setHoverCallback(&onHover);
    button->setUnhoverCallback(&onUnhover);
    button->setPressCallback(&onPress);
    button->setClickCallback(&onClick);
}

using Events = std::vector<std::string>;

class Buttons : public uitest::ButtonTest
{
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        g_button_events.clear();
        addPicture("ui/button.png", 8, 8);
        addPicture("ui/pressed.png", 8, 8, 255, 0, 0);
        addPicture("ui/hover.png", 8, 8, 0, 255, 0);
        addPicture("ui/disabled.png", 8, 8, 0, 0, 255);
        files.addShipped("sounds/click.wav", "not read while no mixer runs");
        files.addShipped("sounds/hover.wav", "not read while no mixer runs");
    }

    // A 100 x 40 button at (400, 300): x 350..450, y 280..320.
    // The attributes are added to the button's; children go inside its element.
    template <class T = cAnimButton>
    T* button(const std::string& attributes = "", const char* name = "ok", const std::string& children = "")
    {
        T* made = make<T>(
            R"(<Ok Visible="1" Enable="1" Picture="ui/button.png" position="400,300" size="100,40" )" +
            attributes + ">" + children + "</Ok>");
        listen(made, name);
        return made;
    }

    // The frame a drawn quad shows in a 2 x 2 grid, from its top-left texture coordinates.
    static int cell(const uitest::DrawnQuad& quad)
    {
        return int(quad.corner[0].u * 2 + 0.5f) + 2 * int(quad.corner[0].v * 2 + 0.5f);
    }
};

TEST_F(Buttons, AClickIsAPressAndAReleaseOverTheButton)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<int, int>> moves_while_pressed;
        Events events;
        int state;
    } cases[] = {
        {"released where pressed", {}, {"hover:ok", "unhover:ok", "press:ok", "hover:ok", "click:ok"}, 2},
        {"moved off, released outside",
         {{600, 300}},
         {"hover:ok", "unhover:ok", "press:ok", "unhover:ok"},
         1},
        {"moved off and back",
         {{600, 300}, {420, 310}},
         {"hover:ok", "unhover:ok", "press:ok", "hover:ok", "click:ok"},
         2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        cAnimButton* ok = button();
        g_button_events.clear();
        moveTo(400, 300);
        EXPECT_EQ(ok->getState(), 2);
        press();
        EXPECT_EQ(ok->getState(), 3);
        for (const auto& [x, y] : c.moves_while_pressed)
        {
            moveTo(x, y);
            EXPECT_EQ(ok->getState(), 3) << "only the release decides";
        }
        release();
        EXPECT_EQ(g_button_events, c.events);
        EXPECT_EQ(ok->getState(), c.state);
        moveTo(700, 500);
        ok->disable();
    }
}

TEST_F(Buttons, ClicksReadInOneFrameEachGoToTheButtonWhereTheyWereMade)
{
    // Two buttons one above the other; the window hands one frame every move and click made since the
    // last, the pointer standing where the hand left it.
    const struct
    {
        const char* name;
        std::vector<std::pair<int, int>> clicks; // each a move there, a press and a release
        std::pair<int, int> pointer_at_the_end;
        Events clicked;
        int upper_state;
        int lower_state;
    } cases[] = {
        {"both clicks in one frame", {{400, 300}, {400, 400}}, {400, 400}, {"click:upper", "click:lower"}, 1, 2},
        {"a click, and the hand gone on", {{400, 300}}, {600, 500}, {"click:upper"}, 1, 1},
        {"the lower, then the upper", {{400, 400}, {400, 300}}, {400, 300}, {"click:lower", "click:upper"}, 2, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* upper = button<cAnimButton>("", "upper");
        auto* lower = make<cAnimButton>(
            R"(<Ok Visible="1" Enable="1" Picture="ui/button.png" position="400,400" size="100,40"/>)");
        listen(lower, "lower");
        moveTo(700, 550);
        g_button_events.clear();
        std::pair<int, int> at{700, 550};
        for (const auto& [x, y] : c.clicks)
        {
            source->push(testing_sdl::mouseMotion(x - at.first, y - at.second, x, y));
            source->push(testing_sdl::mouseButton(SDL_BUTTON_LEFT, true, x, y));
            source->push(testing_sdl::mouseButton(SDL_BUTTON_LEFT, false, x, y));
            at = {x, y};
        }
        const auto [end_x, end_y] = c.pointer_at_the_end;
        source->push(testing_sdl::mouseMotion(end_x - at.first, end_y - at.second, end_x, end_y));
        window.setCursor(end_x, end_y);
        frame();
        Events clicked;
        std::copy_if(g_button_events.begin(), g_button_events.end(), std::back_inserter(clicked),
                     [](const std::string& event) { return event.starts_with("click:"); });
        EXPECT_EQ(clicked, c.clicked);
        EXPECT_EQ(upper->getState(), c.upper_state) << "hovered only under the pointer";
        EXPECT_EQ(lower->getState(), c.lower_state);
        delete upper;
        delete lower;
    }
}

TEST_F(Buttons, StatesFollowTheMouseAndTheEnableFlag)
{
    cAnimButton* ok = button();
    EXPECT_EQ(ok->getState(), 1) << "enabled with the cursor elsewhere";
    moveTo(449, 319);
    EXPECT_EQ(ok->getState(), 2) << "edges count as inside";
    moveTo(451, 300);
    EXPECT_EQ(ok->getState(), 1);
    moveTo(400, 300);
    ok->disable();
    EXPECT_EQ(ok->getState(), 0);
    press();
    release();
    EXPECT_EQ(ok->getState(), 0) << "a disabled button hears nothing";
    ok->enable();
    EXPECT_EQ(ok->getState(), 2) << "enabled under the cursor: hovered at once";
    EXPECT_EQ(g_button_events, (Events{"hover:ok", "unhover:ok", "hover:ok", "hover:ok"}));

    ok->blockInput();
    g_button_events.clear();
    press();
    moveTo(600, 300);
    EXPECT_EQ(ok->getState(), 2);
    EXPECT_TRUE(g_button_events.empty()) << "input blocked";
}

TEST_F(Buttons, ALoadedButtonTestsTheCursorAgainstItsLoadedPlace)
{
    // Before its keys are read a button is a 1 x 1 square at (0, 0).
    moveTo(0, 0);
    cButton* away = button<cButton>(R"(texture_hover="ui/hover.png")", "away");
    EXPECT_EQ(away->getState(), 1);
    away->hide();
    moveTo(400, 300);
    cButton* under = button<cButton>(R"(texture_hover="ui/hover.png")", "under");
    EXPECT_EQ(under->getState(), 2);
    const auto drawn = frame();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].texture, deviceTexture("ui/hover.png"));
}

TEST_F(Buttons, AButtonMovedUnderARestingCursorWaitsForTheMouse)
{
    cAnimButton* ok = button();
    moveTo(100, 100);
    ok->moveTo(100, 100);
    frame();
    EXPECT_EQ(ok->getState(), 1);
    moveTo(101, 100);
    EXPECT_EQ(ok->getState(), 2);
}

// The pointer comes back into the window straight onto the button, through the events SDL delivers: the
// button lights in the frame that reads them, though no movement reached the game.
TEST_F(Buttons, ThePointerBackInTheWindowLightsTheButtonUnderIt)
{
    const struct
    {
        const char* name;
        std::vector<SDL_Event> events;
        // Frames the game takes to read them: a window given the focus back takes its mouse again first.
        int frames;
    } cases[] = {
        // SDL places the pointer where it came in with a motion of no distance.
        {"entered", {testing_sdl::mouseMotion(0, 0, 400, 300)}, 1},
        // The window had lost the focus meanwhile: the move came while the mouse was not the game's.
        {"entered with the focus back",
         {testing_sdl::focus(false), testing_sdl::mouseMotion(12, 8, 400, 300), testing_sdl::focus(true)},
         2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        cAnimButton* ok = button();
        moveTo(700, 500);
        // Out of the window: the last move the game hears ends beyond its edge.
        window.setCursor(820, 500);
        source->push(testing_sdl::mouseMotion(20, 0, 820, 500));
        frame();
        g_button_events.clear();
        window.setCursor(400, 300);
        for (const SDL_Event& event : c.events)
            source->push(event);
        for (int i = 0; i < c.frames; ++i)
            frame();
        EXPECT_EQ(ok->getState(), 2);
        EXPECT_EQ(g_button_events, (Events{"hover:ok"}));
        // Resting there, nothing more comes.
        frame();
        EXPECT_EQ(g_button_events, (Events{"hover:ok"}));
        moveTo(700, 500);
        ok->disable();
    }
}

TEST_F(Buttons, AnAnimatedButtonShowsTheFrameOfItsState)
{
    cAnimButton* ok = button<cAnimButton>(R"(anim_columns="2" anim_rows="2" frames_count="4" frame_normal="1"
                                             frame_hover="2" frame_pressed="3" frame_disabled="0" PlayAnimation="1")");
    EXPECT_FALSE(ok->getPlayAnimation()) << "frames are chosen by state";
    auto shown = [&]
    {
        const auto drawn = frame();
        return drawn.size() == 1 ? cell(drawn[0]) : -1;
    };
    EXPECT_EQ(shown(), 1);
    moveTo(400, 300);
    EXPECT_EQ(shown(), 2);
    press();
    EXPECT_EQ(shown(), 3);
    ok->disable();
    EXPECT_EQ(shown(), 0);
}

TEST_F(Buttons, AButtonShowsTheTextureOfItsState)
{
    cButton* ok = button<cButton>(
        R"(texture_pressed="ui/pressed.png" texture_hover="ui/hover.png" texture_disabled="ui/disabled.png")");
    auto shown = [&]
    {
        const auto drawn = frame();
        return drawn.size() == 1 ? drawn[0].texture : 0;
    };
    EXPECT_EQ(shown(), deviceTexture("ui/button.png"));
    moveTo(400, 300);
    EXPECT_EQ(shown(), deviceTexture("ui/hover.png"));
    press();
    EXPECT_EQ(shown(), deviceTexture("ui/pressed.png"));
    release();
    EXPECT_EQ(shown(), deviceTexture("ui/hover.png"));
    ok->disable();
    EXPECT_EQ(shown(), deviceTexture("ui/disabled.png"));
    ok->enable();
    moveTo(600, 300);
    EXPECT_EQ(shown(), deviceTexture("ui/button.png"));
}

TEST_F(Buttons, MissingStateTexturesShowTheNormalOneAndAreReported)
{
    uitest::ErrorLogCapture errors;
    button<cButton>(R"(texture_hover="ui/nowhere.png")");
    EXPECT_TRUE(errors.mentions("ui/nowhere.png"));
    moveTo(400, 300);
    const auto drawn = frame();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].texture, deviceTexture("ui/button.png"));
}

TEST_F(Buttons, ACopySharesTexturesAndSoundsAndPlaysThemEvenFromAMutedButton)
{
    cButton* original =
        button<cButton>(R"(texture_hover="ui/hover.png")", "ok", R"(<Sounds Click="sounds/click.wav"/>)");
    original->setSoundEnabled(false);
    const int hover_refs = refCount("ui/hover.png");
    auto* copy = adopt(new cButton(*original));
    EXPECT_EQ(refCount("ui/hover.png"), hover_refs + 1);
    EXPECT_TRUE(copy->getSoundEnabled());
    EXPECT_EQ(copy->getClickSound(), original->getClickSound());
    EXPECT_EQ(copy->getClickCallback(), &onClick);
    original->hide();
    copy->show();
    moveTo(400, 300);
    press();
    EXPECT_EQ(sound->played, (std::vector<std::string>{"sounds/click.wav"}));
    delete copy;
    views.pop_back();
    EXPECT_EQ(refCount("ui/hover.png"), hover_refs);
}

TEST_F(Buttons, TheClickSoundPlaysAtThePressOrWithSoundOnUnclickAtTheRelease)
{
    const struct
    {
        const char* on_unclick;
        int release_x;
        std::vector<std::string> after_press;
        std::vector<std::string> after_release;
    } cases[] = {
        {"0", 400, {"sounds/click.wav"}, {"sounds/click.wav"}},
        {"0", 600, {"sounds/click.wav"}, {"sounds/click.wav"}},
        {"1", 400, {}, {"sounds/click.wav"}},
        {"1", 600, {}, {"sounds/click.wav"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("SoundOnUnclick ") + c.on_unclick + ", released at x " +
                     std::to_string(c.release_x));
        cAnimButton* ok = button<cAnimButton>(std::string("SoundOnUnclick=\"") + c.on_unclick + "\"", "ok",
                                              R"(<Sounds Click="sounds/click.wav"/>)");
        moveTo(400, 300);
        sound->played.clear();
        press();
        EXPECT_EQ(sound->played, c.after_press);
        moveTo(c.release_x, 300);
        release();
        EXPECT_EQ(sound->played, c.after_release);
        ok->disable();
        moveTo(700, 500);
    }
}

TEST_F(Buttons, TheHoverSoundPlaysOnEnteringHoverAlsoWhenEnabledUnderTheCursor)
{
    cAnimButton* ok = button<cAnimButton>("", "ok", R"(<Sounds Hover="sounds/hover.wav"/>)");
    moveTo(400, 300);
    moveTo(401, 300);
    EXPECT_EQ(sound->played, (std::vector<std::string>{"sounds/hover.wav"})) << "once per entry";
    ok->disable();
    ok->enable();
    EXPECT_EQ(sound->played.size(), 2u);
    ok->setSoundEnabled(false);
    moveTo(600, 300);
    moveTo(400, 300);
    EXPECT_EQ(sound->played.size(), 2u) << "muted";
}

// A button that notes the cursor's coming and going as its tip would hear them.
class EnterProbe : public cAnimButton
{
public:
    using cAnimButton::cAnimButton;
    void onMouseEnter() override
    {
        cAnimButton::onMouseEnter();
        g_button_events.push_back("enter:" + nameOf(this));
    }
    void onMouseLeave() override
    {
        cAnimButton::onMouseLeave();
        g_button_events.push_back("leave:" + nameOf(this));
    }
};

TEST_F(Buttons, AGreyedButtonHearsTheCursorComeAndGoButNeverAPress)
{
    EnterProbe* offer =
        button<EnterProbe>("", "offer", R"(<Sounds Click="sounds/click.wav" Hover="sounds/hover.wav"/>)");
    offer->setGreyed(true);
    EXPECT_EQ(offer->getState(), 0) << "the disabled look";
    EXPECT_TRUE(offer->isEnabled());
    EXPECT_FALSE(offer->isClickable());

    moveTo(400, 300);
    EXPECT_EQ(g_button_events, (Events{"enter:offer"})) << "no hover callback, only the enter";
    EXPECT_TRUE(offer->isGreyedHovered());
    moveTo(410, 305);
    press();
    release();
    EXPECT_EQ(g_button_events, (Events{"enter:offer"})) << "neither press nor click";
    EXPECT_EQ(offer->getState(), 0);
    EXPECT_TRUE(sound->played.empty()) << "a greyed offer plays nothing";
    moveTo(600, 300);
    EXPECT_EQ(g_button_events, (Events{"enter:offer", "leave:offer"}));
    EXPECT_FALSE(offer->isGreyedHovered());

    // Brought back under the cursor it is hovered as any button; greyed again while hovered, it loses
    // the hover and is entered as a greyed one.
    moveTo(400, 300);
    g_button_events.clear();
    offer->setGreyed(false);
    EXPECT_EQ(offer->getState(), 2);
    offer->setGreyed(true);
    EXPECT_EQ(offer->getState(), 0);
    EXPECT_EQ(g_button_events, (Events{"hover:offer", "enter:offer", "unhover:offer", "leave:offer", "enter:offer"}));
    EXPECT_TRUE(offer->isGreyedHovered());

    // Disabled, a greyed button hears nothing; enabled again under the cursor it is entered at once.
    g_button_events.clear();
    offer->disable();
    moveTo(600, 300);
    moveTo(400, 300);
    press();
    release();
    EXPECT_TRUE(g_button_events.empty());
    offer->enable();
    EXPECT_EQ(g_button_events, (Events{"enter:offer"}));
    EXPECT_EQ(offer->getState(), 0);

    // Brought back away from the cursor it is normal and the next press clicks it.
    moveTo(600, 300);
    offer->setGreyed(false);
    EXPECT_EQ(offer->getState(), 1);
    g_button_events.clear();
    clickAt(400, 300);
    EXPECT_EQ(g_button_events, (Events{"hover:offer", "enter:offer", "unhover:offer", "press:offer", "hover:offer", "click:offer"}));
}

void onGreyedPress(cButtonPrototype* b)
{
    g_button_events.push_back("greyed press:" + nameOf(b));
}

// A press on a greyed offer reaches its greyed-press callback, so that it can be told why, and nothing
// else of a press happens; a press beside it, on it while it is not greyed, while it is disabled or
// while its input is blocked never calls it.
TEST_F(Buttons, APressOnAGreyedButtonCallsItsGreyedPressCallbackOnly)
{
    EnterProbe* offer = button<EnterProbe>("", "offer", R"(<Sounds Click="sounds/click.wav"/>)");
    offer->setGreyedPressCallback(&onGreyedPress);
    offer->setGreyed(true);
    moveTo(400, 300);
    g_button_events.clear();
    press();
    release();
    EXPECT_EQ(g_button_events, (Events{"greyed press:offer"}));
    EXPECT_EQ(offer->getState(), 0) << "the disabled look stays";
    EXPECT_TRUE(sound->played.empty()) << "a greyed offer plays nothing";

    struct Case
    {
        const char* what;
        void (*arrange)(EnterProbe&);
        int x;
    };
    const Case cases[] = {
        {"beside it", [](EnterProbe&) {}, 600},
        {"disabled", [](EnterProbe& b) { b.disable(); }, 400},
        {"input blocked", [](EnterProbe& b) { b.blockInput(); }, 400},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.arrange(*offer);
        moveTo(c.x, 300);
        g_button_events.clear();
        press();
        release();
        EXPECT_TRUE(std::find(g_button_events.begin(), g_button_events.end(), "greyed press:offer") ==
                    g_button_events.end());
        offer->unblockInput();
        offer->enable();
    }

    moveTo(600, 300);
    offer->setGreyed(false);
    g_button_events.clear();
    clickAt(400, 300);
    EXPECT_EQ(g_button_events, (Events{"hover:offer", "enter:offer", "unhover:offer", "press:offer", "hover:offer", "click:offer"}))
        << "not greyed, it is pressed and clicked as any button";
}

TEST_F(Buttons, MissingSoundsAndMasksAreReportedAndLeftOut)
{
    resources->registerLoader(Engine::ResourceKind::kSound, {});
    uitest::ErrorLogCapture errors;
    cAnimButton* ok =
        button<cAnimButton>(R"(texture_mask="ui/nomask.png")", "ok", R"(<Sounds Click="sounds/click.wav"/>)");
    EXPECT_TRUE(errors.mentions("sounds/click.wav"));
    EXPECT_TRUE(errors.mentions("ui/nomask.png"));
    EXPECT_EQ(ok->getClickSound(), nullptr);
    EXPECT_FALSE(ok->hasMask());
    clickAt(400, 300);
    EXPECT_EQ(g_button_events.back(), "click:ok");
}

// A 100 x 40 button whose mask picture (10 x 4) is transparent on its left half.
class MaskedButtons : public Buttons
{
protected:
    void SetUp() override
    {
        Buttons::SetUp();
        test::images::Image mask = test::images::filled(10, 4, 0, 0, 0, 255);
        for (unsigned y = 0; y < 4; ++y)
            for (unsigned x = 0; x < 5; ++x)
                mask.rgba[(y * 10 + x) * 4 + 3] = 0;
        const test::images::Bytes png = test::images::pngOf(mask);
        files.addShipped("ui/mask.png", std::string(png.begin(), png.end()));
    }
};

TEST_F(MaskedButtons, ClicksOnTransparentMaskCellsMiss)
{
    cAnimButton* ok = button<cAnimButton>(R"(texture_mask="ui/mask.png")");
    ASSERT_TRUE(ok->hasMask());
    EXPECT_EQ(ok->getMask().size(), 10u);
    const struct
    {
        float x, y;
        bool hit;
    } points[] = {
        {360, 300, false}, {399, 300, false}, {410, 300, true}, {449, 319, true}, {451, 300, false}};
    for (const auto& p : points)
        EXPECT_EQ(ok->hitTest({p.x, p.y}), p.hit) << p.x << "," << p.y;

    clickAt(370, 300);
    EXPECT_TRUE(g_button_events.empty());
    clickAt(430, 300);
    EXPECT_EQ(g_button_events.back(), "click:ok");

    ok->setInverceX(true);
    EXPECT_TRUE(ok->hitTest({370, 300})) << "the mirror turns the mask round";
    EXPECT_FALSE(ok->hitTest({430, 300}));
}

TEST_F(MaskedButtons, OverlapsLooksAtTheMasksOnlyWhereTheRectanglesMeet)
{
    cAnimButton* a = button<cAnimButton>(R"(texture_mask="ui/mask.png")", "a");
    cAnimButton* b = button<cAnimButton>(R"(texture_mask="ui/mask.png")", "b");
    const struct
    {
        float bx, by;
        bool overlap;
    } cases[] = {
        {400, 300, true},  // on top of each other
        {460, 300, false}, // b's transparent left half lies on a's opaque right half
        {440, 300, true},  // b's opaque right half reaches into a's opaque half
        {340, 300, false}, // b's opaque half lies on a's transparent half
        {400, 341, false}, // apart vertically
        {501, 300, false}, // apart horizontally
    };
    for (const auto& c : cases)
    {
        b->moveTo(c.bx, c.by);
        EXPECT_EQ(cButtonPrototype::overlaps(*a, *b, &a->getMask(), &b->getMask()), c.overlap)
            << c.bx << "," << c.by;
    }
    b->moveTo(1000, 1000);
    EXPECT_TRUE(cButtonPrototype::overlaps(*a, *b, nullptr, nullptr)) << "no masks: true without geometry";
}

TEST_F(Buttons, AmongDeepButtonsOnlyTheTopmostReacts)
{
    cAnimButton* low = button<cAnimButton>(R"(IsDeepProcessing="1" deep="5")", "low");
    cAnimButton* high = button<cAnimButton>(R"(IsDeepProcessing="1" deep="10")", "high");
    g_button_events.clear();
    clickAt(400, 300);
    // The low button may have been captured first and left again (its unhover), depending on which
    // handler ran first; it never enters nor is pressed.
    std::erase(g_button_events, "unhover:low");
    EXPECT_EQ(g_button_events, (Events{"hover:high", "unhover:high", "press:high", "hover:high", "click:high"}));
    EXPECT_EQ(low->getState(), 1);
    EXPECT_EQ(cButtonPrototype::getCapturedButton(), high);

    moveTo(600, 300);
    EXPECT_EQ(cButtonPrototype::getCapturedButton(), nullptr);
    EXPECT_EQ(high->getState(), 1);

    // Equal depths: the first button to see the cursor keeps it.
    high->setDeep(5);
    g_button_events.clear();
    moveTo(400, 300);
    ASSERT_EQ(g_button_events.size(), 1u);
    cButtonPrototype* first = cButtonPrototype::getCapturedButton();
    ASSERT_NE(first, nullptr);
    moveTo(401, 300);
    EXPECT_EQ(cButtonPrototype::getCapturedButton(), first);

    first->disable();
    EXPECT_EQ(cButtonPrototype::getCapturedButton(), nullptr) << "disabling gives the cursor up";
}

TEST_F(Buttons, ADeletedCapturedButtonLeavesNoCapture)
{
    auto* deep = button<cAnimButton>(R"(IsDeepProcessing="1")");
    moveTo(400, 300);
    ASSERT_EQ(cButtonPrototype::getCapturedButton(), deep);
    delete deep;
    views.clear();
    EXPECT_EQ(cButtonPrototype::getCapturedButton(), nullptr);
    moveTo(401, 300);
    press();
}

// A button that may hold the press capture, and whose own rule says whether it takes presses now.
class CapturingButton : public cAnimButton
{
public:
    using cAnimButton::cAnimButton;
    bool takes = true;

protected:
    bool takesCapturedPresses() const override { return takes; }
};

void releaseAtOnce(cButtonPrototype* button)
{
    g_button_events.push_back("press:" + nameOf(button));
    cButtonPrototype::releasePresses(button);
}

void takeThePress(cButtonPrototype* button)
{
    g_button_events.push_back("press:" + nameOf(button));
    cButtonPrototype::takePress();
}

// A scene holding a held object (the holder, far from the press) and a button, and a button of its own
// over the scene (a head-up display's) away from the scene's button.
class CapturedPresses : public Buttons
{
protected:
    void SetUp() override
    {
        Buttons::SetUp();
        scene = adopt(new Engine::cView(nullptr));
        scene->show();
        scene->enable();
    }

    CapturingButton* makeHolder()
    {
        auto* made = make<CapturingButton>(
            R"(<Held Visible="1" Enable="1" Picture="ui/button.png" position="100,100" size="20,20"/>)", scene);
        listen(made, "holder");
        return made;
    }
    cAnimButton* makeSceneButton()
    {
        auto* made = make<cAnimButton>(
            R"(<Ok Visible="1" Enable="1" Picture="ui/button.png" position="400,300" size="100,40"/>)", scene);
        listen(made, "under");
        return made;
    }
    // Over the right part of the scene's button: x 420..460.
    cAnimButton* makeHudButton()
    {
        auto* made = make<cAnimButton>(
            R"(<Hud Visible="1" Enable="1" Picture="ui/button.png" position="440,300" size="40,40"/>)");
        listen(made, "hud");
        return made;
    }
    // The primary button goes down at the point: with a frame after the move, or read with it.
    void pressAt(int x, int y, bool with_the_move)
    {
        if (!with_the_move)
        {
            moveTo(x, y);
            g_button_events.clear();
            press();
            return;
        }
        window.setCursor(x, y);
        source->push(testing_sdl::mouseMotion(1, 0));
        source->push(ButtonTest::button(true));
        frame();
    }
    long count(const std::string& event) const
    {
        return std::count(g_button_events.begin(), g_button_events.end(), event);
    }

    Engine::cView* scene = nullptr;
};

// The press on the scene's button goes to the holder alone, whichever of the two hears it first, also when
// the holder gives the capture up as it answers, and also when the move and the press come in one frame.
TEST_F(CapturedPresses, APressOnTheSceneGoesToTheHolderWhereverItIsMade)
{
    const struct
    {
        const char* name;
        bool holder_first;
        bool released_while_answering;
        bool move_and_press_together;
    } cases[] = {
        {"the holder hears it first", true, false, false},
        {"the holder hears it last", false, false, false},
        {"let go while answering, heard first", true, true, false},
        {"let go while answering, heard last", false, true, false},
        {"moved and pressed in one frame", false, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CapturingButton* holder = c.holder_first ? makeHolder() : nullptr;
        cAnimButton* under = makeSceneButton();
        if (!holder)
            holder = makeHolder();
        if (c.released_while_answering)
            holder->setPressCallback(&releaseAtOnce);
        cButtonPrototype::capturePresses(holder, scene);
        g_button_events.clear();
        pressAt(400, 300, c.move_and_press_together);
        EXPECT_EQ(count("press:holder"), 1);
        EXPECT_EQ(count("press:under"), 0) << "the button under the press took it too";
        EXPECT_NE(under->getState(), 3);
        release();
        EXPECT_EQ(count("click:under"), 0);

        // Without the capture the next press is the button's under it.
        cButtonPrototype::releasePresses(holder);
        g_button_events.clear();
        press();
        EXPECT_EQ(under->getState(), 3);
        release();
        EXPECT_EQ(count("click:under"), 1);
        moveTo(700, 500);
        holder->disable();
        under->disable();
    }
}

// A button over the scene from outside it keeps the press made on it: it is clicked, and neither the
// holder nor the scene's button under it answers. A press beside it is the holder's again.
TEST_F(CapturedPresses, AButtonOverTheSceneFromOutsideKeepsItsPresses)
{
    for (const bool together : {false, true})
    {
        SCOPED_TRACE(together ? "moved and pressed in one frame" : "a frame between");
        CapturingButton* holder = makeHolder();
        cAnimButton* under = makeSceneButton();
        cAnimButton* hud = makeHudButton();
        cButtonPrototype::capturePresses(holder, scene);
        g_button_events.clear();
        pressAt(440, 300, together);
        release();
        EXPECT_EQ(count("click:hud"), 1);
        EXPECT_EQ(count("press:holder"), 0);
        EXPECT_EQ(count("press:under"), 0);

        g_button_events.clear();
        pressAt(380, 300, together);
        release();
        EXPECT_EQ(count("press:holder"), 1);
        EXPECT_EQ(count("press:hud") + count("press:under"), 0);
        moveTo(700, 500);
        cButtonPrototype::releasePresses(holder);
        for (cButtonPrototype* made : {static_cast<cButtonPrototype*>(holder), static_cast<cButtonPrototype*>(under),
                                       static_cast<cButtonPrototype*>(hud)})
            made->disable();
    }
}

// A holder that does not take presses now (its own rule, greyed, disabled, hidden or its input blocked)
// leaves them to the buttons under the press, as if nobody held the capture; a deleted one leaves none.
TEST_F(CapturedPresses, AHolderThatTakesNoPressesLeavesThemToTheButtonUnderThePress)
{
    const struct
    {
        const char* name;
        void (*make_deaf)(CapturingButton&);
    } cases[] = {
        {"its own rule", [](CapturingButton& held) { held.takes = false; }},
        {"greyed", [](CapturingButton& held) { held.setGreyed(true); }},
        {"disabled", [](CapturingButton& held) { held.disable(); }},
        {"hidden", [](CapturingButton& held) { held.hide(); }},
        {"input blocked", [](CapturingButton& held) { held.blockInput(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CapturingButton* holder = makeHolder();
        cAnimButton* under = makeSceneButton();
        cButtonPrototype::capturePresses(holder, scene);
        c.make_deaf(*holder);
        pressAt(400, 300, false);
        release();
        EXPECT_EQ(g_button_events, (Events{"unhover:under", "press:under", "hover:under", "click:under"}));
        EXPECT_EQ(cButtonPrototype::getPressCapture(), holder) << "the capture waits for the holder";
        moveTo(700, 500);
        delete holder;
        EXPECT_EQ(cButtonPrototype::getPressCapture(), nullptr) << "a deleted holder leaves no capture";
        under->disable();
    }
}

// A button that keeps the press it answered: a button under it that hears the press later leaves it
// alone, and the next press is heard as ever.
TEST_F(Buttons, APressTakenByOneButtonIsNotTakenByTheNextThatHearsIt)
{
    cAnimButton* first = button<cAnimButton>("", "first");
    button<cAnimButton>("", "second");
    first->setPressCallback(&takeThePress);
    moveTo(400, 300);
    g_button_events.clear();
    press();
    EXPECT_EQ(std::count(g_button_events.begin(), g_button_events.end(), "press:first"), 1);
    EXPECT_EQ(std::count(g_button_events.begin(), g_button_events.end(), "press:second"), 0);
    release();
    first->setPressCallback(&onPress);
    g_button_events.clear();
    press();
    EXPECT_EQ(std::count(g_button_events.begin(), g_button_events.end(), "press:second"), 1)
        << "the next press is the next one's to hear";
    release();
}

cButtonPrototype* g_doomed = nullptr;
void deleteAtOnce(cButtonPrototype* button)
{
    g_button_events.push_back("deleted");
    delete button;
    g_doomed = nullptr;
}

TEST_F(Buttons, ACallbackMayDeleteItsButton)
{
    const struct
    {
        const char* name;
        void (cButtonPrototype::*setter)(cButtonPrototype::Callback);
    } cases[] = {
        {"hover", &cButtonPrototype::setHoverCallback},
        {"unhover", &cButtonPrototype::setUnhoverCallback},
        {"press", &cButtonPrototype::setPressCallback},
        {"click", &cButtonPrototype::setClickCallback},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_button_events.clear();
        cAnimButton* doomed = button<cAnimButton>("", "ok", R"(<Sounds Hover="sounds/hover.wav"/>)");
        views.pop_back();
        (doomed->*c.setter)(&deleteAtOnce);
        g_doomed = doomed;
        clickAt(400, 300);
        moveTo(700, 500);
        EXPECT_EQ(g_doomed, nullptr);
        EXPECT_EQ(std::count(g_button_events.begin(), g_button_events.end(), "deleted"), 1);
    }
}

TEST_F(Buttons, ButtonsAreOfTheirOwnKindAndStartWithoutState)
{
    cAnimButton fresh;
    EXPECT_EQ(fresh.getType(), 2);
    EXPECT_EQ(fresh.getState(), -1);
    EXPECT_TRUE(fresh.getSoundEnabled());
    EXPECT_FALSE(fresh.getIsDeepProcessing());
    fresh.setUserCallback(&onClick);
    EXPECT_EQ(fresh.getUserCallback(), &onClick);
}

} // namespace
