// The profile screens with the shipped layouts, pictures and fonts, driven by scripted typing, keys and
// clicks on the recording device; the players live in a temporary user folder on disk.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/cInput.h"
#include "engine/devices/cSound.h"
#include "engine/devices/graphics/PictureSupport.h"
#include "engine/devices/graphics/cFont.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cFileManager.h"
#include "engine/kernel/cLogic.h"
#include "engine/kernel/cProfile.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cTimer.h"
#include "engine/ui/cListBox.h"
#include "engine/ui/cNewProfile.h"
#include "engine/ui/cSelectProfile.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextBox.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cViewRegistry.h"
#include "engine/ui/cYesNo.h"
#include "platform/FakeClock.h"
#include "platform/input/ScriptedInputSource.h"
#include "tests/engine/devices/graphics/GraphicsFixture.h"
#include "tests/engine/ui/ButtonFixture.h"
#include "tests/engine/ui/TextFixture.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/TempDir.h"
#include "tests/support/TextExtent.h"

namespace
{

namespace fs = std::filesystem;
using Engine::cNewProfile;
using Engine::cProfile;
using Engine::cSelectProfile;

// The screens' callbacks take no argument that could carry a test object, so they record into
// globals, which SetUp clears for each test.
std::vector<std::string> g_calls;
void onOk()
{
    g_calls.push_back("ok");
}
void onExit()
{
    g_calls.push_back("exit");
}
int g_resets = 0;
void countReset()
{
    ++g_resets;
}

// The program folder holds the data folder the build assembled (layouts, pictures, fonts, constants);
// the user folder is a temporary XDG tree. Frames run on the fake clock with scripted input.
class ProfileScreens : public test::GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        g_calls.clear();
        g_resets = 0;
        constants.set(L"game", L"profiles", L"Profiles");
        // The shipped data is copied into a temporary program folder, so the tests work on a copy
        // and leave the build's own folder as it is.
        fs::create_directories(m_install.path() / "Data");
        for (const char* folder : {"sys", "UI", "fonts"})
            fs::copy(fs::path(FARM_DATA_DIR) / folder, m_install.path() / "Data" / folder,
                     fs::copy_options::recursive);
        params.data_folder = "Data";
        // The user folder comes from the temporary XDG home, which is in place before SetUp
        // because m_xdg is a member of the fixture.
        files = std::make_unique<Engine::cFileManager>(params, m_install.path().wstring());
        // The constant above is written "Profiles", but the files are found under the lower-case
        // name.
        m_profiles = fs::path(wideToNarrow(files->getUserFolder())) / "profiles";

        // The graphics object that picture support takes below has to be there first, so this call
        // can't move further down.
        start();
        resources = std::make_unique<Engine::cResourceManager>();
        Engine::installPictureSupport(graphics.get(), resources.get());
        Engine::cFont::registerLoader(*resources);
        Engine::cSound::registerLoader(*resources);
        timer = std::make_unique<Engine::cTimer>(clock);
        logic = std::make_unique<Engine::cLogic>();
        auto scripted = std::make_unique<platform::input::ScriptedInputSource>();
        // Kept before the ownership moves to cInput, so that the tests can go on pushing events.
        // It is valid until input is reset.
        source = scripted.get();
        input = std::make_unique<Engine::cInput>(params, std::move(scripted));
        engine = std::make_unique<uitest::CursorEngine>(params, window);
        sound = std::make_unique<uitest::SoundRecorder>();
        // The cursor starts outside the window, so that no control is under it, and one frame runs
        // before the test begins.
        window.setCursor(-100, -100);
        frame();
    }

    void TearDown() override
    {
        // The screens that are still open go first, then the views queued for deletion, then the
        // profile. Either instance may be null, because a screen that was left has deleted itself.
        delete cSelectProfile::getInstance();
        delete cNewProfile::getInstance();
        Engine::cView::deleteQueued();
        delete cProfile::getInstance();
        // The callback outlives a single test, so it is cleared to keep countReset out of the next
        // one.
        Engine::setNewGameCallback(nullptr);
        // The engine objects go in the reverse order of their making, with the file manager last.
        sound.reset();
        engine.reset();
        input.reset();
        logic.reset();
        timer.reset();
        resources.reset();
        files.reset();
    }

    void frame(std::uint32_t ms = 50)
    {
        // Fades and other timed changes follow this fake clock, so the result doesn't depend on
        // how fast the test runs.
        clock.advance(ms);
        timer->setFrameDue(true);
        logic->frame();
    }
    // The units are typed in one frame.
    void type(const std::u16string& units)
    {
        // Characters go straight into cInput, while keys and mouse events pass through the
        // scripted source. Typing "\b" here is therefore the backspace character, not the key.
        for (const char16_t unit : units)
            input->pushChar(unit);
        frame();
    }
    void tapKey(SDL_Scancode key)
    {
        // Press and release are both queued before the frame, so one frame sees the whole tap.
        source->push(testing_sdl::keyDown(key));
        source->push(testing_sdl::keyUp(key));
        frame();
    }
    void clickAt(const Vector2& point)
    {
        // The position is set on the window, and the motion event reports that the mouse moved.
        // The press and the release follow in frames of their own, so a click takes three frames
        // and the control is under the cursor before the press.
        window.setCursor(int(point.x), int(point.y));
        source->push(testing_sdl::mouseMotion(1, 0));
        frame();
        source->push(testing_sdl::mouseButton(SDL_BUTTON_LEFT, true, int(point.x), int(point.y)));
        frame();
        source->push(testing_sdl::mouseButton(SDL_BUTTON_LEFT, false, int(point.x), int(point.y)));
        frame();
    }
    // Relies on the control's position being a point inside it.
    void click(const Engine::cControl* control) { clickAt(control->getPosition()); }
    // Frames until the view is gone (a fade takes well under a second).
    bool runUntilGone(const Engine::cView* view)
    {
        // At most 60 frames of 50 ms, so a view that never goes away fails the check after 3 s of
        // fake time instead of hanging the test. Once this returns true the caller's pointer must
        // not be used again.
        for (int i = 0; i < 60 && Engine::cView::exists(view); ++i)
            frame();
        return !Engine::cView::exists(view);
    }

    template <class Screen> Screen* open(Screen* screen)
    {
        // A new screen is shown and enabled, and then gets one frame before the test touches it.
        // The returned pointer is the one passed in: the screen deletes itself when it is left, or
        // the test or TearDown deletes it.
        screen->show();
        screen->enable();
        frame();
        return screen;
    }
    cSelectProfile* openSelection(bool hide_exit = false)
    {
        auto* screen = open(new cSelectProfile(hide_exit, true));
        screen->setOkCallback(&onOk);
        screen->setExitCallback(&onExit);
        return screen;
    }
    cNewProfile* openCreation()
    {
        auto* screen = open(new cNewProfile());
        screen->setOkCallback(&onOk);
        return screen;
    }

    // Either screen where a name is typed, opened, with its field and its two notes.
    struct sNameScreen
    {
        // The field and the notes are the screen's own controls, so these pointers end with the
        // screen.
        Engine::cView* screen = nullptr;
        Engine::cTextBox* field = nullptr;
        Engine::cTextLine* full_name_note = nullptr;
        Engine::cTextLine* refused_letter_note = nullptr;
    };
    sNameScreen openNameScreen(bool creation_screen)
    {
        // Both kinds of screen come back in the same form, so one loop can check the same typing
        // rules on each.
        if (creation_screen)
        {
            cNewProfile* creation = openCreation();
            return {creation, creation->getNameField(), creation->getFullNameNote(),
                    creation->getRefusedLetterNote()};
        }
        cSelectProfile* selection = openSelection();
        return {selection, selection->getNameField(), selection->getFullNameNote(),
                selection->getRefusedLetterNote()};
    }

    // The players as a new profile object sees them.
    static std::vector<std::wstring> rows(const cSelectProfile& screen)
    {
        std::vector<std::wstring> out;
        // This is the text as displayed: a name too long for its row comes back shortened, while
        // getRowName gives it whole.
        for (std::size_t i = 0; i < screen.getList()->getRowCount(); ++i)
            out.push_back(screen.getList()->getRow(i)->getText());
        return out;
    }
    static std::wstring current()
    {
        const cProfile* profile = cProfile::getInstance();
        // Tells a missing profile object, "(none)", from one that stands for no player, whose name
        // is empty.
        return profile ? profile->getName() : L"(none)";
    }
    std::vector<std::string> folder() const
    {
        std::vector<std::string> names;
        // Iterating over a missing folder would throw, so it counts as empty here.
        if (fs::exists(m_profiles))
            for (const auto& entry : fs::directory_iterator(m_profiles))
                names.push_back(entry.path().filename().string());
        // The order of directory entries is unspecified; sorting makes the lists comparable.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Makes the players (in order) as the game would, leaving the last one current.
    void makePlayers(const std::vector<std::wstring>& names)
    {
        for (const std::wstring& name : names)
        {
            // The old object is deleted before the new one is made, as each new object takes the
            // place of the current one.
            delete cProfile::getInstance();
            new cProfile(name);
        }
    }

    test::TempDir m_install;
    // Redirects the user folder for as long as the fixture lives, so no test touches the real one.
    test::ScopedXdgHome m_xdg;
    fs::path m_profiles;
    platform::FakeClock clock;
    std::unique_ptr<Engine::cFileManager> files;
    std::unique_ptr<Engine::cResourceManager> resources;
    std::unique_ptr<Engine::cTimer> timer;
    std::unique_ptr<Engine::cLogic> logic;
    // Not owned: it points into the source that input holds.
    platform::input::ScriptedInputSource* source = nullptr;
    std::unique_ptr<Engine::cInput> input;
    std::unique_ptr<uitest::CursorEngine> engine;
    std::unique_ptr<uitest::SoundRecorder> sound;
};

TEST_F(ProfileScreens, APlayerIsCreatedChosenAndDeletedWithTheConfirmation)
{
    // The first run: nobody yet, the game stands for no player.
    new cProfile(cProfile::readCurrentUser());
    // The object exists but has an empty name, which is not the same as "(none)".
    EXPECT_EQ(current(), L"");

    cNewProfile* creation = openCreation();
    EXPECT_FALSE(creation->getOkButton()->isClickable()) << "nothing to confirm without a name";
    EXPECT_TRUE(creation->getOkButton()->isGreyed()) << "greyed, so that a press on it can be told why";
    tapKey(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(g_calls.empty()) << "Enter with an empty name does nothing";
    // Typed without a click first: the name field takes letters as soon as the screen is open.
    type(u"Anna");
    EXPECT_EQ(creation->getName(), L"Anna");
    EXPECT_TRUE(creation->getOkButton()->isClickable());
    tapKey(SDL_SCANCODE_RETURN);
    EXPECT_EQ(current(), L"Anna");
    EXPECT_EQ(g_calls, std::vector<std::string>{"ok"});
    // The screen fades out and then deletes itself, so creation is not used after this line.
    EXPECT_TRUE(runUntilGone(creation));
    EXPECT_EQ(cNewProfile::getInstance(), nullptr);

    // A second player through the selection screen: a new name reads "New".
    cSelectProfile* selection = openSelection();
    EXPECT_EQ(rows(*selection), std::vector<std::wstring>{L"Anna"});
    EXPECT_FALSE(selection->getDeleteButton()->isVisible());
    type(u"Bob");
    EXPECT_EQ(selection->getOkButton()->getText(), L"New");
    click(selection->getOkButton());
    EXPECT_EQ(current(), L"Bob");
    EXPECT_TRUE(runUntilGone(selection));
    // Anna has number 1, and only her player file is there yet. Bob's 00000002.xml shows up in the
    // later check, after Anna has been chosen in his place.
    EXPECT_EQ(folder(), (std::vector<std::string>{"00000001.xml", "profiles.xml", "profiles.xml.bak"}));

    // Both listed; typing a listed name offers it and its deletion, one more letter makes it new.
    g_calls.clear();
    selection = openSelection();
    EXPECT_EQ(rows(*selection), (std::vector<std::wstring>{L"Anna", L"Bob"}));
    type(u"Ann");
    EXPECT_EQ(selection->getOkButton()->getText(), L"New");
    // Typing continues from "Ann", so the field passes through "Anna", which is listed, and then
    // "Annax", which is not. The button and the deletion follow each change.
    type(u"a");
    EXPECT_EQ(selection->getOkButton()->getText(), L"OK");
    EXPECT_TRUE(selection->getDeleteButton()->isVisible());
    type(u"x");
    EXPECT_EQ(selection->getOkButton()->getText(), L"New");
    EXPECT_FALSE(selection->getDeleteButton()->isVisible());
    // Five backspaces for the five letters of "Annax".
    type(u"\b\b\b\b\b");
    EXPECT_FALSE(selection->getOkButton()->isVisible()) << "no name, no OK";

    // Choosing a row makes that player current before OK.
    click(selection->getList()->getRow(0));
    EXPECT_EQ(selection->getName(), L"Anna");
    EXPECT_EQ(selection->getSelectedRow(), 0);
    EXPECT_EQ(current(), L"Anna");
    EXPECT_TRUE(selection->getDeleteButton()->isVisible());
    EXPECT_EQ(selection->getOkButton()->getText(), L"OK");

    // Delete asks first; No leaves everything as it was.
    click(selection->getDeleteButton());
    // The screen is hidden and disabled while the question is open, so that keys reach the dialog
    // alone.
    EXPECT_FALSE(selection->isVisible());
    EXPECT_FALSE(selection->isEnabled());
    // Escape answers No in the dialog, and Return, further down, answers Yes.
    tapKey(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(selection->isVisible());
    EXPECT_TRUE(selection->isEnabled());
    EXPECT_EQ(rows(*selection), (std::vector<std::wstring>{L"Anna", L"Bob"}));
    EXPECT_EQ(selection->getName(), L"Anna");
    EXPECT_TRUE(g_calls.empty()) << "the dialog's Escape is not the screen's";

    // Yes deletes Anna and her files; Bob, the first remaining, becomes current.
    fs::create_directories(m_profiles);
    // A saved game under Anna's number, to check that the deletion takes it along with her profile
    // file.
    test::writeFile(m_profiles / "00000001.save", "Anna's farm");
    click(selection->getDeleteButton());
    tapKey(SDL_SCANCODE_RETURN);
    EXPECT_EQ(rows(*selection), std::vector<std::wstring>{L"Bob"});
    EXPECT_EQ(selection->getName(), L"");
    EXPECT_FALSE(selection->getDeleteButton()->isVisible());
    EXPECT_TRUE(selection->getExitButton()->isVisible()) << "the player can still leave the screen";
    EXPECT_EQ(current(), L"Bob");
    EXPECT_TRUE(selection->isVisible() && selection->isEnabled());
    EXPECT_EQ(folder(), (std::vector<std::string>{"00000002.xml", "profiles.xml", "profiles.xml.bak"}));
    // The stored choice has changed too, not just the object in memory, so the next start would
    // find Bob.
    EXPECT_EQ(cProfile::readCurrentUser(), L"Bob");

    // Escape leaves the screen with Bob current, as the exit button does.
    tapKey(SDL_SCANCODE_ESCAPE);
    // g_calls was cleared when this screen was opened, so the one entry comes from this Escape
    // alone.
    EXPECT_EQ(g_calls, std::vector<std::string>{"exit"});
}

TEST_F(ProfileScreens, TheConfirmationUsesTheShippedDialogWithTheScreensQuestion)
{
    makePlayers({L"Anna"});
    cSelectProfile* selection = openSelection();
    // The question still holds its {name} mark here; the player's name is put in when the dialog
    // is shown.
    EXPECT_EQ(selection->getStringConfirm(), L"Delete the player {name} and the saved game?");
    click(selection->getList()->getRow(0));
    click(selection->getDeleteButton());
    EXPECT_FALSE(selection->isVisible());
    // The shipped dialog's No and Yes buttons.
    clickAt(Vector2(480, 360));
    EXPECT_TRUE(selection->isVisible()) << "No brought the screen back";
    EXPECT_EQ(current(), L"Anna");

    // The row is still chosen after No, so the deletion can be asked for again without another
    // click on the list.
    click(selection->getDeleteButton());
    clickAt(Vector2(320, 360));
    EXPECT_EQ(selection->getList()->getRowCount(), 0u);
    EXPECT_EQ(cProfile::getInstance(), nullptr) << "after the last player no profile object remains";
    EXPECT_FALSE(cProfile::profilesFileExists());
    // folder() also returns an empty list when the folder itself is gone, so this holds in either
    // case.
    EXPECT_TRUE(folder().empty());

    // Escape with an empty list does nothing; a new name can still be created.
    tapKey(SDL_SCANCODE_ESCAPE);
    // No player is left to go back to, so Escape must not leave the screen.
    EXPECT_TRUE(g_calls.empty());
    type(u"Cleo");
    tapKey(SDL_SCANCODE_RETURN);
    EXPECT_EQ(current(), L"Cleo");
    EXPECT_EQ(g_calls, std::vector<std::string>{"ok"});
}

// The question that is shown, and where its letters lie, line by line.
std::wstring shownQuestion(Engine::cYesNo*& dialog)
{
    dialog = nullptr;
    // Goes through all views in draw order and keeps the last visible dialog; the cast passes over
    // other kinds of view. With none on screen, dialog stays null and the text is empty.
    for (Engine::cView* view : Engine::cViewRegistry::get().drawOrder())
        if (auto* found = dynamic_cast<Engine::cYesNo*>(view); found && found->isVisible())
            dialog = found;
    return dialog ? dialog->getText()->getText() : std::wstring();
}

TEST_F(ProfileScreens, TheDeleteQuestionNamesThePlayerEvenALongNameInsideTheDialog)
{
    // The longest name allowed, made of a wide letter, is the hard case for the width of the
    // dialog.
    const std::wstring long_name(cProfile::kMaxNameLength, L'W');
    for (const std::wstring& name : {std::wstring(L"Anna"), long_name})
    {
        SCOPED_TRACE(wideToUtf8(name));
        makePlayers({name});
        cSelectProfile* selection = openSelection();
        click(selection->getList()->getRow(0));
        ASSERT_EQ(selection->getName(), name);
        click(selection->getDeleteButton());
        Engine::cYesNo* dialog = nullptr;
        // The {name} mark has been replaced, and the long name appears in full, not shortened as
        // in the list.
        EXPECT_EQ(shownQuestion(dialog), L"Delete the player " + name + L" and the saved game?");
        ASSERT_NE(dialog, nullptr);
        frame();
        // Every line of the question stays on the dialog's panel, however long the name.
        const test::sScreenBox panel = test::controlBox(*dialog);
        // Without this check the loop below would pass on a dialog that shows no lines at all.
        ASSERT_FALSE(dialog->getText()->getLines().empty());
        for (Engine::cTextLine* line : dialog->getText()->getLines())
            EXPECT_TRUE(panel.holds(test::textBox(*line), 0.0f))
                << wideToUtf8(line->getText()) << " at " << test::textBox(*line) << " on " << panel;
        clickAt(Vector2(480, 360));
        EXPECT_TRUE(selection->isVisible()) << "No kept the player";
        // The next round needs a list with its own player alone, because it clicks row 0. The
        // screen and the profile object go before the files they work with.
        delete selection;
        delete cProfile::getInstance();
        // The parent of the profiles folder is the user folder, so everything this player left
        // there is removed.
        fs::remove_all(m_profiles.parent_path());
    }
}

TEST_F(ProfileScreens, TheButtonUnderTheListSaysBackAndLeavesTheScreen)
{
    makePlayers({L"Anna"});
    cSelectProfile* selection = openSelection();
    EXPECT_EQ(selection->getExitButton()->getText(), L"Back");
    click(selection->getExitButton());
    EXPECT_EQ(g_calls, std::vector<std::string>{"exit"});
    EXPECT_TRUE(runUntilGone(selection));
}

// A name wider than its row shows its beginning and an ellipsis; choosing the row chooses the whole name.
TEST_F(ProfileScreens, ALongNameIsShortenedInTheListAndChosenWhole)
{
    const std::wstring long_name(cProfile::kMaxNameLength, L'W');
    makePlayers({L"Anna", long_name});
    cSelectProfile* selection = openSelection();
    ASSERT_EQ(selection->getList()->getRowCount(), 2u);
    // The test doesn't assume an order of the list: it finds the long name's row, and 1 - index is
    // then the other one.
    std::size_t index = selection->getRowName(0) == long_name ? 0 : 1;
    ASSERT_EQ(selection->getRowName(index), long_name);
    Engine::cListBox::cRow& row = *selection->getList()->getRow(index);
    const std::wstring shown = row.getText();
    ASSERT_FALSE(shown.empty());
    // The ellipsis is one character, so taking off the last character leaves the part of the name
    // that is shown.
    EXPECT_EQ(shown.back(), L'\x2026') << wideToUtf8(shown);
    // rfind with position 0 matches only at the beginning, which makes this a "starts with" test.
    EXPECT_EQ(long_name.rfind(shown.substr(0, shown.size() - 1), 0), 0u) << "keeps the beginning";
    EXPECT_LE(row.getCaption()->getTextWidth(), row.getSize().x);
    EXPECT_EQ(selection->getList()->getRow(1 - index)->getText(), L"Anna") << "a short name is shown whole";

    click(&row);
    EXPECT_EQ(selection->getName(), long_name);
    EXPECT_EQ(current(), long_name);
    // Had the shortened text been taken as the name, it would match no player, and the button
    // would offer a new one.
    EXPECT_EQ(selection->getOkButton()->getText(), selection->getStringOK())
        << "the listed player, not a new one";
    EXPECT_TRUE(selection->getDeleteButton()->isVisible());
}

// Letters past the name's room do not enter it, and both screens say so; taking one away clears the note.
TEST_F(ProfileScreens, ALetterPastTheNamesRoomIsRefusedWithANoteOnBothScreens)
{
    makePlayers({L"Anna"});
    for (const bool creation_screen : {false, true})
    {
        SCOPED_TRACE(creation_screen ? "creation screen" : "selection screen");
        const sNameScreen opened = openNameScreen(creation_screen);
        Engine::cView* screen = opened.screen;
        Engine::cTextBox* field = opened.field;
        Engine::cTextLine* note = opened.full_name_note;
        EXPECT_EQ(note->getText(), L"The name is full: no more letters fit.");
        // Wide letters fill the field before the longest name's count; narrow ones reach the count.
        for (const char16_t letter : {u'W', u'i'})
        {
            EXPECT_FALSE(note->isVisible());
            std::size_t typed = 0;
            // Five letters more than the longest name are typed, so some are refused whichever
            // limit is met first, the width of the field or the count.
            while (typed < cProfile::kMaxNameLength + 5)
            {
                // One letter a frame, so that each is taken or refused by itself.
                type(std::u16string(1, letter));
                ++typed;
            }
            const std::size_t kept = field->getText().size();
            EXPECT_LT(kept, typed);
            EXPECT_LE(kept, cProfile::kMaxNameLength);
            EXPECT_TRUE(note->isVisible()) << "the letters past the room were refused with a reason";
            type(u"\b");
            // One backspace makes room again, and the note goes at once, without another letter
            // being typed.
            EXPECT_EQ(field->getText().size(), kept - 1);
            EXPECT_FALSE(note->isVisible());
            // This is one backspace more than there are letters left; the extra one meets an empty
            // field and changes nothing. The next letter then starts with an empty field and no
            // note.
            type(std::u16string(kept, u'\b'));
            EXPECT_TRUE(field->getText().empty());
        }
        // Deleted at once instead of waiting for a fade.
        delete screen;
    }
}

TEST_F(ProfileScreens, ExitLeavesWithEscapeOnlyWhileTheExitButtonIsThere)
{
    makePlayers({L"Anna", L"Bob"});
    cSelectProfile* hidden = openSelection(true);
    EXPECT_FALSE(hidden->getExitButton()->isVisible());
    tapKey(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(g_calls.empty()) << "made with the exit button hidden";
    // Only one selection screen can exist, so this one has to go before the next is opened.
    delete hidden;

    cSelectProfile* selection = openSelection();
    EXPECT_TRUE(selection->getExitButton()->isVisible());
    tapKey(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(g_calls.empty()) << "Enter with an empty name does nothing";
    tapKey(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(g_calls, std::vector<std::string>{"exit"});
    EXPECT_EQ(current(), L"Bob") << "leaving changes no player";
    EXPECT_TRUE(runUntilGone(selection));
}

TEST_F(ProfileScreens, NamesTakeOnlyCharactersAFileAndTheFontCanCarryUpToTheLongestName)
{
    makePlayers({L"Anna"});
    cSelectProfile* selection = openSelection();
    // Only A and b are taken. The half pair D800 is followed by an ordinary letter and is dropped
    // without taking the b with it. The literal is split because "\xD800b" would read the b as one
    // more hex digit.
    type(u"A\u00A0\x01\t\uFFFF\u2603\xD800" u"b");
    EXPECT_EQ(selection->getName(), L"Ab") << "no no-break space, control, non-character, missing glyph "
                                              "or lone surrogate";
    type(u"\b\b");
    // The field's own width limit is raised out of the way, so that the count limit is what stops
    // the name.
    selection->getNameField()->setMaxLength(100000.0f);
    type(std::u16string(cProfile::kMaxNameLength + 5, u'i'));
    EXPECT_EQ(selection->getName().size(), cProfile::kMaxNameLength);
    delete selection;

    cNewProfile* creation = openCreation();
    // As a typed character 0x1B is dropped and does not act as the Escape key, so the screen stays
    // open.
    type(u"Z\x1B\uFFFE");
    EXPECT_EQ(creation->getName(), L"Z");
}

// Letters the shipped fonts cannot draw (CJK, a snowman, a character beyond 16 bits) do not enter the
// name, and the screen says why; the next letter taken clears the note.
TEST_F(ProfileScreens, ALetterTheFontCannotDrawIsRefusedWithAReasonOnBothScreens)
{
    // The steps build on each other: each starts from the name and the note that the one before
    // left, and name is the whole field afterwards. For example, "Lin" with the note shown becomes
    // "Li" without it after a backspace. Their order therefore matters.
    const struct
    {
        const char16_t* typed;
        const wchar_t* name;
        bool note_shown;
    } steps[] = {
        {u"Li", L"Li", false},
        {u"\u674E", L"Li", true},       // a CJK ideograph
        {u"n", L"Lin", false},
        {u"\u2603", L"Lin", true},       // a snowman
        {u"\b", L"Li", false},
        {u"\xD83D\xDE00", L"Li", true}, // an emoji: two halves of a pair
        {u"\x1B", L"Li", true},          // a control key leaves the note as it is
        {u"\u00E9", L"Li\u00E9", false},  // a Latin-1 letter the font has
    };
    makePlayers({L"Anna"});
    const std::wstring reason = L"The game cannot show this letter.";
    for (const bool creation_screen : {false, true})
    {
        SCOPED_TRACE(creation_screen ? "creation screen" : "selection screen");
        const sNameScreen opened = openNameScreen(creation_screen);
        Engine::cView* screen = opened.screen;
        Engine::cTextBox* field = opened.field;
        Engine::cTextLine* note = opened.refused_letter_note;
        EXPECT_FALSE(note->isVisible()) << "nothing to explain yet";
        EXPECT_EQ(note->getText(), reason);
        for (const auto& step : steps)
        {
            SCOPED_TRACE(wideToUtf8(step.name));
            // The two halves of the emoji arrive in the same frame and are refused as one letter.
            type(step.typed);
            EXPECT_EQ(field->getText(), step.name);
            EXPECT_EQ(note->isVisible(), step.note_shown);
        }
        delete screen;
    }
}

TEST_F(ProfileScreens, TheScreensWorkWithTheResetTheGameRegistered)
{
    // TearDown takes this callback away again.
    Engine::setNewGameCallback(&countReset);
    makePlayers({L"Anna"});
    // Making Anna may already have called the reset, so the count starts here.
    g_resets = 0;
    cSelectProfile* selection = openSelection();
    type(u"Bob");
    tapKey(SDL_SCANCODE_RETURN);
    EXPECT_EQ(g_resets, 2) << "once for Bob's object, once for his new entry";
    EXPECT_EQ(current(), L"Bob");
    EXPECT_TRUE(runUntilGone(selection));
}

TEST_F(ProfileScreens, PlayerNamesAreNeverTranslated)
{
    uitest::FakeStrings strings;
    // If names went through the string table, Anna would be listed as Anne.
    strings.table[L"Anna"] = L"Anne";
    // A layout whose rows do not say Localized="0" (a user copy shadows the shipped one).
    std::string layout = test::readFile(fs::path(FARM_DATA_DIR) / "UI/SelectUser.xml");
    const std::size_t flag = layout.find(" Localized=\"0\"");
    // erase with npos would throw, so a layout without this attribute stops the test here.
    ASSERT_NE(flag, std::string::npos);
    layout.erase(flag, std::string(" Localized=\"0\"").size());
    {
        std::unique_ptr<Engine::iFile> copy = files->create("UI/SelectUser.xml", true);
        copy->write(layout.data(), std::uint32_t(layout.size()));
        // The copy is written and closed before the screen is made, because the screen reads its
        // layout while it is being built.
        copy->close();
    }
    // Anna is made last but is listed first, so row 0 below is hers.
    makePlayers({L"Bob", L"Anna"});
    cSelectProfile* selection = openSelection();
    EXPECT_EQ(rows(*selection), (std::vector<std::wstring>{L"Anna", L"Bob"}));
    click(selection->getList()->getRow(0));
    EXPECT_EQ(selection->getName(), L"Anna");
    EXPECT_EQ(current(), L"Anna") << "the listed player, not a new one named after a translation";
    std::vector<std::wstring> names;
    cProfile::getInstance()->getProfileNames(names);
    // Choosing a translated name would have added a third player.
    EXPECT_EQ(names.size(), 2u);
}

TEST_F(ProfileScreens, EachScreenExistsOnce)
{
    cSelectProfile* selection = openSelection();
    // The constructor throws, so no second object comes to exist, and getInstance must still give
    // the first screen afterwards.
    EXPECT_THROW(cSelectProfile(false, false), const char*);
    EXPECT_EQ(cSelectProfile::getInstance(), selection);
    // The limit holds for each class by itself: both screens can be open together.
    cNewProfile* creation = openCreation();
    EXPECT_THROW(cNewProfile(), const char*);
    EXPECT_EQ(cNewProfile::getInstance(), creation);
}

} // namespace
