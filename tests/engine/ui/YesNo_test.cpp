/*
 * Drives a yes/no dialog through simulated clicks, keys and frames, and checks its answers, its
 * hold on the owner's input and its lifetime. The fixture supplies a small layout and an owning
 * picture; ask() builds a dialog on them and makes it listen. With the recording callbacks an
 * answer only adds a word to a shared list and the dialog stays open, while the default callbacks
 * close it. Closing hides the dialog and frees the owner at once, but the object lives until the
 * frame ends, and some tests turn on what happens in between.
 */
#include "engine/ui/cYesNo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/cMultilineText.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextLine.h"
#include "tests/engine/ui/TextButtonFixture.h"

namespace
{

using Engine::cYesNo;

// The callbacks are plain functions with no object of their own, so they record here. The list
// outlives a test, which is why SetUp empties it.
std::vector<std::string> g_answers;
void onYes(cYesNo*)
{
    g_answers.push_back("yes");
}
void onNo(cYesNo*)
{
    g_answers.push_back("no");
}

class YesNos : public uitest::TextButtonTest
{
protected:
    void SetUp() override
    {
        uitest::TextButtonTest::SetUp();
        g_answers.clear();
        addPicture("ui/dialog.png", 8, 8);
        addPicture("ui/yes.png", 8, 8, 0, 255, 0);
        addPicture("ui/no.png", 8, 8, 255, 0, 0);
        files.addShipped("UI/YesNo.xml", layout(""));
        files.addShipped("ui/slow_question.xml", layout(R"(PauseYes="1")"));
        addPicture("ui/screen.png", 8, 8, 0, 0, 255);
        owner = make<Engine::cPicture>(R"(<Screen Visible="1" Enable="1" Picture="ui/screen.png"/>)");
    }

    // A dialog 300 x 200 at (400, 300): yes at (330, 350), no at (470, 350), both 80 x 40.
    static std::string layout(const std::string& attributes)
    {
        const std::string font = kBox;
        return "<YesNo " + attributes +
               R"(><Background Picture="ui/dialog.png" position="400,300" size="300,200" deep="50"/>)"
               R"(<YesButton Visible="1" Enable="1" Picture="ui/yes.png" position="330,350" size="80,40" )"
               R"(deep="51"><Text Visible="1" Enable="1" String="yes" )" +
               font +
               R"(/></YesButton>)"
               R"(<NoButton Visible="1" Enable="1" Picture="ui/no.png" position="470,350" size="80,40" )"
               R"(deep="51"><Text Visible="1" Enable="1" String="no" )" +
               font +
               R"(/></NoButton>)"
               R"(<Text Visible="1" Enable="1" position="400,260" size="280,80" deep="51" )" +
               font + "/></YesNo>";
    }

    // A dialog owned by the screen, shown and enabled.
    cYesNo* ask(const char* file = nullptr, bool custom_answers = true)
    {
        cYesNo* dialog = adopt(new cYesNo(owner, file));
        // Without custom answers both callbacks stay at closeDialog, so the first answer ends the
        // dialog and the pointer returned here goes stale after that frame.
        if (custom_answers)
        {
            dialog->setYesCallback(&onYes);
            dialog->setNoCallback(&onNo);
        }
        dialog->show();
        dialog->enable();
        return dialog;
    }

    Engine::cPicture* owner = nullptr;
};

TEST_F(YesNos, TheLayoutIsLoadedAndTheDialogWaitsToBeShown)
{
    cYesNo* dialog = adopt(new cYesNo(owner));
    EXPECT_EQ(dialog->getParent(), nullptr) << "made without a parent";
    EXPECT_EQ(dialog->getOwner(), owner);
    EXPECT_FALSE(dialog->isShown());
    EXPECT_EQ(dialog->getPosition(), Vector2(400, 300)) << "from Background";
    EXPECT_EQ(dialog->getYesButton()->getParent(), dialog);
    EXPECT_EQ(dialog->getYesButton()->getText(), L"yes");
    EXPECT_EQ(dialog->getNoButton()->getText(), L"no");
    EXPECT_EQ(dialog->getYesCallback(), &cYesNo::closeDialog);
    EXPECT_EQ(dialog->getNoCallback(), &cYesNo::closeDialog);
    EXPECT_TRUE(owner->isEnabled()) << "the owner is left alone until the dialog is enabled";

    strings.table[L"quit"] = L"leave";
    dialog->setText(L"quit");
    dialog->show();
    const auto drawn = frame();
    std::wstring text;
    // Each quad with the font texture is one character, so joining them in drawing order spells
    // the question first and then the two captions: 5 + 3 + 2 letters.
    for (const uitest::DrawnQuad& quad : drawn)
        if (quad.texture == deviceTexture("fonts/box.png"))
            text += boxCharacter(quad);
    EXPECT_EQ(text, L"leaveyesno") << "translated, drawn above the background";
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].texture, deviceTexture("ui/screen.png")) << "the owner, below";
    EXPECT_EQ(drawn[1].texture, deviceTexture("ui/dialog.png"));
}

TEST_F(YesNos, WhileEnabledTheOwnerStaysDisabled)
{
    cYesNo* dialog = ask();
    EXPECT_FALSE(owner->isEnabled());
    // Plays the part of other code switching the owner on behind the dialog's back; one frame is
    // enough for the dialog to take it away again.
    owner->enable();
    frame();
    EXPECT_FALSE(owner->isEnabled()) << "disabled again by the dialog's update";

    dialog->disable();
    EXPECT_TRUE(owner->isEnabled());
    frame();
    EXPECT_TRUE(owner->isEnabled());
}

TEST_F(YesNos, TheButtonsAnswerThroughTheCallbacks)
{
    ask();
    clickAt(470, 350);
    clickAt(330, 350);
    EXPECT_EQ(g_answers, (std::vector<std::string>{"no", "yes"}));
}

TEST_F(YesNos, EnterAndSpaceSayYesAndEscapeSaysNo)
{
    cYesNo* dialog = ask();
    tapKey(SDL_SCANCODE_RETURN);
    tapKey(SDL_SCANCODE_SPACE);
    tapKey(SDL_SCANCODE_ESCAPE);
    tapKey(SDL_SCANCODE_A);
    EXPECT_EQ(g_answers, (std::vector<std::string>{"yes", "yes", "no"}));

    dialog->disable();
    tapKey(SDL_SCANCODE_RETURN);
    EXPECT_EQ(g_answers.size(), 3u) << "a disabled dialog does not listen";
}

TEST_F(YesNos, TheDefaultAnswerClosesTheDialogAtTheEndOfTheFrame)
{
    cYesNo* dialog = ask(nullptr, false);
    // Both events go in ahead of a single frame, so the answer, the closing and the quads checked
    // below belong to that same frame.
    source->push(testing_sdl::keyDown(SDL_SCANCODE_ESCAPE));
    source->push(testing_sdl::keyUp(SDL_SCANCODE_ESCAPE));
    bool seen_hidden = false;
    // The callback would run from the dialog's update, so the flag stays false only if hiding
    // takes effect before that update is reached.
    dialog->setFrameCallback([&](Engine::cPicture&) { seen_hidden = true; });
    const auto drawn = frame();
    EXPECT_FALSE(seen_hidden) << "hidden at once: no update in the frame of the answer";
    // The object is gone by now; the pointer may be passed to exists() but no longer dereferenced.
    EXPECT_FALSE(Engine::cView::exists(dialog));
    EXPECT_TRUE(owner->isEnabled()) << "the owner has its input back";
    for (const uitest::DrawnQuad& quad : drawn)
        EXPECT_NE(quad.texture, deviceTexture("ui/dialog.png"));

    cYesNo* second = ask(nullptr, false);
    clickAt(330, 350);
    EXPECT_FALSE(Engine::cView::exists(second));
    EXPECT_TRUE(owner->isEnabled());
}

TEST_F(YesNos, PauseYesHoldsTheYesButtonAfterTheDialogShows)
{
    cYesNo* dialog = ask("ui/slow_question.xml");
    EXPECT_FLOAT_EQ(dialog->getPauseYes(), 1.0f);
    EXPECT_FALSE(dialog->getYesButton()->isEnabled()) << "from the moment it shows";
    clickAt(330, 350);
    EXPECT_TRUE(g_answers.empty()) << "the yes button is held";
    clickAt(470, 350);
    EXPECT_EQ(g_answers, (std::vector<std::string>{"no"})) << "the no button works at once";
    tapKey(SDL_SCANCODE_RETURN);
    EXPECT_EQ(g_answers.back(), "yes") << "the keys answer whatever the buttons";

    // Seven 50 ms frames so far; the second is over after thirteen more.
    for (int i = 0; i < 12; ++i)
        frame();
    // 7 + 12 = 19 frames make 0.95 s, just short of the 1 s pause. The two frames after this bring
    // it to 1.05 s, past the limit even if summing twenty steps of 0.05 in float ends slightly
    // below 1.
    EXPECT_FALSE(dialog->getYesButton()->isEnabled());
    frame();
    frame();
    EXPECT_TRUE(dialog->getYesButton()->isEnabled());
    g_answers.clear();
    clickAt(330, 350);
    EXPECT_EQ(g_answers, (std::vector<std::string>{"yes"}));

    dialog->hide();
    dialog->show();
    EXPECT_FALSE(dialog->getYesButton()->isEnabled()) << "held again at each showing";
}

TEST_F(YesNos, DeletingAnEnabledDialogGivesTheOwnerBackAndDropsTheKeys)
{
    cYesNo* dialog = ask();
    delete dialog;
    // The test deleted the object itself, so its entry, the last one added, must leave the
    // fixture's list too.
    views.pop_back();
    EXPECT_TRUE(owner->isEnabled());
    tapKey(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(g_answers.empty());
}

TEST_F(YesNos, AClosedDialogLeavesItsOwnerAloneWhenItIsDeleted)
{
    cYesNo* first = ask();
    cYesNo::closeDialog(first);
    EXPECT_TRUE(owner->isEnabled());
    cYesNo* second = ask(); // the next question, asked before the frame ends
    EXPECT_FALSE(owner->isEnabled());
    // The first dialog is destroyed in this frame while the second holds the owner. If its
    // destructor freed the owner as it does for a dialog still enabled, the second question would
    // lose its hold.
    frame();
    EXPECT_FALSE(Engine::cView::exists(first));
    EXPECT_FALSE(owner->isEnabled()) << "still held by the second question";
    // Both dialogs record into the same list, so a first one still listening would show up as a
    // second "no".
    tapKey(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(g_answers, (std::vector<std::string>{"no"})) << "only the second one listens";
    second->disable();
    EXPECT_TRUE(owner->isEnabled());
}

TEST_F(YesNos, AnOwnerThatGoesFirstIsForgotten)
{
    cYesNo* dialog = ask();
    delete owner;
    // The owner was made in SetUp, before the dialog, so its entry is the first.
    views.erase(views.begin());
    frame(); // the update does not reach for the owner
    // Disabling normally enables the owner again; here the owner is already deleted, so that step
    // has to be skipped.
    dialog->disable();
    tapKey(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(g_answers.empty());
    dialog->enable();
    tapKey(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(g_answers, (std::vector<std::string>{"no"})) << "the dialog works on without its owner";
}

TEST_F(YesNos, TheShippedLayoutAsksWithTwoCaptionedButtonsOnItsPanel)
{
    const std::string data = FARM_DATA_DIR;
    // Registering under the same names replaces the fixture's layout and panel picture, as the
    // captions "Yes" and "No" below confirm.
    for (const char* name : {"UI/YesNo.xml", "ui/dialog.png", "ui/dialog_button.png"})
        files.addShipped(name, test::readFile(data + "/" + name));
    cYesNo* dialog = adopt(new cYesNo(owner));
    EXPECT_FALSE(dialog->isShown()) << "the code that asks shows it";
    EXPECT_FLOAT_EQ(dialog->getPauseYes(), 0.0f);
    EXPECT_EQ(dialog->getYesButton()->getText(), L"Yes");
    EXPECT_EQ(dialog->getNoButton()->getText(), L"No");
    dialog->setText(L"Delete the player?");
    dialog->show();
    dialog->enable();
    for (const Engine::cControl* button : {static_cast<Engine::cControl*>(dialog->getYesButton()),
                                           static_cast<Engine::cControl*>(dialog->getNoButton())})
    {
        EXPECT_TRUE(dialog->containsPoint(button->getPosition()));
        EXPECT_GT(button->getDeep(), dialog->getDeep()) << "drawn on the panel";
    }
    EXPECT_TRUE(dialog->containsPoint(dialog->getText()->getPosition()));
    for (const Engine::cTextLine* line : dialog->getText()->getLines())
        EXPECT_GT(line->getDeep(), dialog->getDeep());
    EXPECT_EQ(dialog->getText()->getLines().size(), 1u);
    const auto drawn = frame();
    // The question has 16 characters without its spaces and the captions 5, so with the screen,
    // the panel and two buttons about 25 quads are expected.
    EXPECT_GT(drawn.size(), 20u) << "the panel, two buttons and the letters";
    clickAt(int(dialog->getNoButton()->getPosition().x), int(dialog->getNoButton()->getPosition().y));
    EXPECT_FALSE(Engine::cView::exists(dialog));
    EXPECT_TRUE(owner->isEnabled());
}

TEST_F(YesNos, AMissingLayoutNamesTheFile)
{
    // The constructor may throw either a cString or a plain C string; both are accepted as long as
    // the text contains the file name. An exception of another type escapes and gtest reports a
    // failure.
    try
    {
        cYesNo dialog(nullptr, "ui/none.xml");
        FAIL() << "a dialog without its layout";
    }
    catch (const Engine::cString& failure)
    {
        EXPECT_NE(failure.narrow().find("ui/none.xml"), std::string::npos) << failure.narrow();
    }
    catch (const char* failure)
    {
        EXPECT_NE(std::string(failure).find("ui/none.xml"), std::string::npos) << failure;
    }
}

} // namespace
