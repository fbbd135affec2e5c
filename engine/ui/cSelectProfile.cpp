/*
 * Lets the player choose, create or delete a profile and keeps the buttons in step with the typed
 * name. The callbacks given to widgets and keys are plain functions, so they find the screen
 * through its single instance and go on to its virtual steps. OK and delete both act on the text
 * of the name field. m_row_names holds the whole names by row index and is rebuilt together with
 * the list. makeCurrent replaces the one cProfile object, so pointers and references into the old
 * one end there. Deleting hides the screen, asks through a cYesNo dialog and returns by one of its
 * two answers.
 */
#include "engine/ui/cSelectProfile.h"

#include <vector>

#include "engine/devices/iInput.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/cProfile.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iStringManager.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/ScreenCallback.h"
#include "engine/ui/TextFit.h"
#include "engine/ui/TypedCharacters.h"
#include "engine/ui/cListBox.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextBox.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cYesNo.h"

namespace Engine
{
namespace
{

// The room kept between a list row's ends and the name it shows.
constexpr float kRowNameMargin = 12.0f;
// What the confirmation's text holds in the place of the player's name.
const std::wstring kNamePlaceholder = L"{name}";

cSelectProfile* selectProfileScreen()
{
    return cSelectProfile::getInstance();
}

} // namespace

cSelectProfile::cSelectProfile(bool hide_exit, bool load_now)
    : cBack(nullptr), m_list(new cListBox(this)), m_name_field(new cTextBox(this)),
      m_ok_button(new cTextAnimButton(this)), m_exit_button(new cTextAnimButton(this)),
      m_delete_button(new cTextAnimButton(this)), m_background(new cPicture(this)),
      m_big_logo(new cPicture(this)), m_name_plate(new cPicture(this)), m_prompt(new cTextLine(this)),
      m_refused_note(new cTextLine(this)), m_full_note(new cTextLine(this)), m_hide_exit(hide_exit ? 1 : 0)
{
    m_ok_button->setClickCallback(&callScreen<cSelectProfile, &cSelectProfile::onOk, cButtonPrototype*>);
    m_exit_button->setClickCallback(&callScreen<cSelectProfile, &cSelectProfile::onExit, cButtonPrototype*>);
    m_delete_button->setClickCallback(
        &callScreen<cSelectProfile, &cSelectProfile::onDelete, cButtonPrototype*>);
    m_name_field->setChangeCallback(&callScreen<cSelectProfile, &cSelectProfile::onNameChanged, cTextBox*>);
    m_name_field->setCharFilter(&nameFilter);
    m_list->setOnSelect(&profileSelected);
    // During construction a virtual call reaches this class's own loadLayout, not an override. A
    // derived screen with its own loadLayout has to pass false and call it once it is constructed.
    if (load_now)
        loadLayout();
}

cSelectProfile::~cSelectProfile()
{
    // The key handlers were registered with a pointer to this screen, so they must not outlive it,
    // even when it is destroyed while still enabled.
    listen(false);
    cView::removeFromUpdateSet(this);
}

void cSelectProfile::loadLayout()
{
    loadXmlFile(kLayout, [this](const iXML& node) { load(node); });
}

void cSelectProfile::load(const iXML& node)
{
    cBack::load(node);
    m_string_ok = node.getAttribute(L"StringOK");
    m_string_new = node.getAttribute(L"StringNew");
    m_string_confirm = node.getAttribute(L"StringConfirm");
    loadChild(node, "Background", *m_background);
    loadChild(node, "BigLogo", *m_big_logo);
    loadChild(node, "PodlogkaPodImia", *m_name_plate);
    loadChild(node, "EnterNameText", *m_prompt);
    loadChild(node, "NameEdit", *m_name_field);
    loadChild(node, "RefusedLetterText", *m_refused_note);
    // Both notes stay hidden until filterNameCharacter has a refused letter to explain.
    m_refused_note->hide();
    loadChild(node, "FullNameText", *m_full_note);
    m_full_note->hide();
    loadChild(node, "OkButton", *m_ok_button);
    // Greyed from the start, also while the screen fades in (no update runs then).
    m_ok_button->setGreyed(getName().empty());
    loadChild(node, "ExitButton", *m_exit_button);
    if (m_hide_exit)
        m_exit_button->hide();
    loadChild(node, "DeleteButton", *m_delete_button);
    m_delete_button->hide();
    iXML* list = nullptr;
    if (node.getChild("UserList", list) && list)
    {
        m_list->load(*list);
        // Rows show player names as they are: a translated name would choose or create another player.
        m_list->getPrototype()->getCaption()->setLocalized(false);
        refreshList();
    }
}

void cSelectProfile::refreshList()
{
    // The rows and m_row_names are emptied together: a row's index is also the index of its whole
    // name, and without a profile object both stay empty.
    m_list->clear();
    m_row_names.clear();
    const cProfile* profile = cProfile::getInstance();
    if (!profile)
        return;
    profile->getProfileNames(m_row_names);
    // The margin is taken off at both ends: a row 200 wide leaves 176 for the name. When nothing
    // is left, the caption keeps the whole name that addRow gave it.
    const float room = m_list->getPrototype()->getSize().x - 2.0f * kRowNameMargin;
    for (const std::wstring& name : m_row_names)
    {
        m_list->addRow(name);
        cListBox::cRow* row = m_list->getRow(m_list->getRowCount() - 1);
        if (row && room > 0.0f)
            setTextWithin(*row->getCaption(), name, room);
    }
}

const std::wstring& cSelectProfile::getRowName(std::size_t row) const
{
    // The result is a reference, so a row out of range needs an empty string that outlives the
    // call.
    static const std::wstring none;
    return row < m_row_names.size() ? m_row_names[row] : none;
}

void cSelectProfile::update()
{
    cBack::update();
    // Greyed without a name: a press on it may be told why by its greyed-press callback.
    const bool named = !getName().empty();
    // Equal flags mean the button is wrong: greyed with a name, or not greyed without one.
    // Otherwise it is left alone, so setGreyed is not called on every update.
    if (m_ok_button->isGreyed() == named)
        m_ok_button->setGreyed(!named);
}

void cSelectProfile::onEnable()
{
    cBack::onEnable();
    listen(true);
}

void cSelectProfile::onDisable()
{
    cBack::onDisable();
    listen(false);
}

void cSelectProfile::listen(bool on)
{
    iInput* input = iInput::getInstance();
    if (!input)
        return;
    // With two base classes, the address of the cView part can differ from this. One cast serves
    // both branches, so a handler is removed with the same pointer it was added with.
    void* self = static_cast<cView*>(this);
    if (on)
    {
        input->addKeyHandler(InputCode::kEnterReleased, &callScreen<cSelectProfile, &cSelectProfile::onOk, void*>, self);
        input->addKeyHandler(InputCode::kEscapeReleased, &callScreen<cSelectProfile, &cSelectProfile::onExit, void*>,
                             self);
        return;
    }
    input->removeKeyHandler(InputCode::kEnterReleased, &callScreen<cSelectProfile, &cSelectProfile::onOk, void*>, self);
    input->removeKeyHandler(InputCode::kEscapeReleased, &callScreen<cSelectProfile, &cSelectProfile::onExit, void*>,
                            self);
}

const std::wstring& cSelectProfile::getName() const
{
    // This refers to the field's own text and changes with it; callers that go on to change the
    // field or the profile take a copy first.
    return m_name_field->getText();
}

void cSelectProfile::fireOnOk()
{
    if (m_ok_callback)
        m_ok_callback();
}

// ---- names

bool cSelectProfile::acceptsNameCharacter(const cTextBox* field, wchar_t character)
{
    // Backspace is let through before the length test; otherwise a full name could not be
    // shortened.
    if (character == kBackspace)
        return true;
    if (character == kNoBreakSpace || !cProfile::isNameCharacter(character))
        return false;
    if (!field)
        return false;
    if (field->getText().size() >= cProfile::kMaxNameLength)
        return false;
    return field->isTrueType() || field->hasGlyph(character);
}

bool cSelectProfile::isUndrawableLetter(const cTextBox* field, wchar_t character)
{
    // The range 0xD800 ... 0xDFFF holds the UTF-16 surrogates. It is tested before the field, so
    // half of a pair counts as undrawable even when there is no field.
    const bool half_of_a_pair = character >= 0xD800 && character <= 0xDFFF;
    if (half_of_a_pair)
        return true;
    if (!field || character == kNoBreakSpace || !cProfile::isNameCharacter(character))
        return false;
    return !field->isTrueType() && !field->hasGlyph(character);
}

bool cSelectProfile::isNameFull(const cTextBox* field, wchar_t character)
{
    // An undrawable letter is left out here even when the name is full, so the player sees the
    // refused note and not the full note.
    if (!field || character == kBackspace || character == kNoBreakSpace ||
        !cProfile::isNameCharacter(character) || isUndrawableLetter(field, character))
        return false;
    return field->getText().size() >= cProfile::kMaxNameLength || !field->hasRoomFor(character);
}

bool cSelectProfile::filterNameCharacter(const cTextBox* field, cTextLine* refused_note, cTextLine* full_note,
                                         wchar_t character)
{
    // The room in the field is tested only by isNameFull, not by acceptsNameCharacter, so both
    // have to agree before a letter is taken. A character that is refused for another reason, such
    // as a no-break space, matches no branch below and leaves the notes as they are.
    const bool full = isNameFull(field, character);
    const bool accepted = !full && acceptsNameCharacter(field, character);
    const auto showIf = [](cTextLine* note, bool on)
    {
        if (note && on && !note->isShown())
            note->show();
        else if (note && !on && note->isShown())
            note->hide();
    };
    if (accepted)
    {
        showIf(refused_note, false);
        showIf(full_note, false);
    }
    else if (full)
    {
        showIf(refused_note, false);
        showIf(full_note, true);
    }
    else if (isUndrawableLetter(field, character))
    {
        showIf(refused_note, true);
        showIf(full_note, false);
    }
    return accepted;
}

bool cSelectProfile::nameFilter(const wchar_t* character)
{
    const cSelectProfile* self = selectProfileScreen();
    return self && character &&
           filterNameCharacter(self->m_name_field, self->m_refused_note, self->m_full_note, *character);
}

std::wstring cSelectProfile::namedQuestion(const std::wstring& text, const std::wstring& name)
{
    // Only the first placeholder is replaced: "Delete {name}?" with Ann becomes "Delete Ann?". A
    // text without one is returned unchanged.
    const std::size_t at = text.find(kNamePlaceholder);
    if (at == std::wstring::npos)
        return text;
    std::wstring question = text;
    question.replace(at, kNamePlaceholder.size(), name);
    return question;
}

void cSelectProfile::setOkCaption(const std::wstring& caption)
{
    if (m_ok_button->getText() != caption)
        m_ok_button->setText(caption);
}

void cSelectProfile::showDeleteButton()
{
    if (!m_delete_button->isShown())
        m_delete_button->show();
}

void cSelectProfile::onNameChanged()
{
    const std::wstring& name = getName();
    if (name.empty())
    {
        m_ok_button->hide();
        m_delete_button->hide();
        return;
    }
    m_ok_button->show();
    // The typed name is compared with the whole names, not with the captions, which may be
    // shortened. The match is exact, so a difference in case counts as a new name.
    for (std::size_t i = 0; i < m_list->getRowCount(); ++i)
    {
        if (getRowName(i) == name)
        {
            setOkCaption(m_string_ok);
            showDeleteButton();
            return;
        }
    }
    setOkCaption(m_string_new);
    m_delete_button->hide();
}

// ---- the player's choice

void cSelectProfile::makeCurrent(std::wstring name)
{
    // By value: the name may belong to the object deleted here.
    delete cProfile::getInstance();
    // The pointer is not kept here: the object is fetched through cProfile::getInstance from now
    // on. With an empty name, no profile object is left.
    if (!name.empty())
        new cProfile(name);
}

void cSelectProfile::onProfileSelected(unsigned index, cListBox* list)
{
    const cListBox::cRow* row = list ? list->getRow(index) : nullptr;
    if (!row)
        return;
    // The row may show the name shortened: the whole name is the player's.
    const std::wstring name = list == m_list ? getRowName(index) : row->getText();
    m_name_field->setText(name);
    m_selected_row = int(index);
    makeCurrent(name);
    m_delete_button->show();
    m_delete_button->enable();
    m_ok_button->show();
    setOkCaption(m_string_ok);
}

void cSelectProfile::onOk()
{
    // Enter comes here without a click on the button, so the empty name is tested again. The copy
    // keeps the name whatever happens to the field.
    const std::wstring name = getName();
    if (name.empty())
        return;
    // The profile is replaced before the callback runs, so the callback already finds the chosen
    // player as the current one.
    makeCurrent(name);
    disable();
    fadeOutAndDestroy();
    if (m_ok_callback)
        m_ok_callback();
}

void cSelectProfile::onExit()
{
    if (m_list->getRowCount() == 0)
        return;
    // Escape calls this without touching the button, so a hidden or disabled exit button has to
    // block the key here too.
    if (!m_exit_button->isEnabled() || !m_exit_button->isVisible())
        return;
    disable();
    fadeOutAndDestroy();
    if (m_exit_callback)
        m_exit_callback();
}

void cSelectProfile::onDelete()
{
    disable();
    hide();
    // The dialog gets no parent, as this screen is hidden while it asks. Each answer closes it
    // through cYesNo::closeDialog.
    cYesNo* dialog = new cYesNo(nullptr);
    dialog->setYesCallback(&deleteConfirmed);
    dialog->setNoCallback(&deleteCancelled);
    // The question names the player it deletes; the translation is of the text around the name.
    iStringManager* strings = iStringManager::getInstance();
    // The text is translated while it still holds the placeholder, and the name is put in
    // afterwards, so the name itself is never translated. Without a string manager the text is
    // used as loaded.
    dialog->setText(
        namedQuestion(strings ? strings->translate(m_string_confirm) : m_string_confirm, getName()));
    dialog->show();
    dialog->enable();
}

void cSelectProfile::onDeleteCancelled(cYesNo* dialog)
{
    cYesNo::closeDialog(dialog);
    enable();
    show();
}

void cSelectProfile::onDeleteConfirmed(cYesNo* dialog)
{
    // A copy: the field is emptied below, and getName refers to the field's text.
    const std::wstring name = getName();
    cProfile* profile = cProfile::getInstance();
    bool deleted = false;
    if (profile && !name.empty())
    {
        // A list that cannot be written keeps the player: the screen says so in the log and stays usable.
        try
        {
            profile->deleteProfile(name);
            deleted = true;
        }
        catch (const cString& failure)
        {
            logUiError("Player \"" + wideToNarrow(name) + "\" not deleted: " + failure.narrow());
        }
    }
    // After a failed deletion the list, the field and the current profile object are left alone,
    // and the screen comes back as it was.
    if (deleted)
    {
        refreshList();
        m_delete_button->hide();
        m_name_field->setText(std::wstring());
        // The screen can still be left for the first remaining player; with none left, a new one must
        // be made first.
        if (m_list->getRowCount() == 0)
            m_exit_button->hide();
        // This comes after refreshList, which still reads the old object. makeCurrent takes its
        // argument by value, so the name is copied out before that object is deleted; profile must
        // not be used after this call.
        makeCurrent(profile->getName());
    }
    cYesNo::closeDialog(dialog);
    enable();
    show();
}

// ---- callbacks of the widgets and keys

void cSelectProfile::profileSelected(unsigned index, cListBox* list)
{
    if (cSelectProfile* self = selectProfileScreen())
        self->onProfileSelected(index, list);
}

void cSelectProfile::deleteConfirmed(cYesNo* dialog)
{
    // If the screen is gone by the time of the answer, nobody else closes the dialog, so it is
    // closed here and nothing is deleted.
    if (cSelectProfile* self = selectProfileScreen())
        self->onDeleteConfirmed(dialog);
    else
        cYesNo::closeDialog(dialog);
}

void cSelectProfile::deleteCancelled(cYesNo* dialog)
{
    if (cSelectProfile* self = selectProfileScreen())
        self->onDeleteCancelled(dialog);
    else
        cYesNo::closeDialog(dialog);
}

} // namespace Engine
