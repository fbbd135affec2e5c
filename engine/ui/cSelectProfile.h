#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cBack.h"

namespace Engine
{

class cButtonPrototype;
class cListBox;
class cPicture;
class cTextAnimButton;
class cTextBox;
class cTextLine;
class cYesNo;

// The profile selection screen (layout "UI/SelectUser.xml"): the list of the players, a name field, an
// OK button that reads StringOK for a listed name and StringNew for a new one, an exit button and a
// delete button that asks first, naming the player (StringConfirm's "{name}" stands for the name). A
// name wider than its list row is shown shortened with an ellipsis; a letter refused because the name
// is as long as it can be brings the note FullNameText. It acts on the players only through the profile
// object: choosing or creating a player deletes the current cProfile and constructs one with the chosen name.
//
// Choosing a row makes that player current at once; OK (or Enter) makes the typed name current,
// creating the player when the name is new, then the screen fades out and ends and the OK callback
// runs. Exit (or Escape) ends the screen and runs the exit callback, but only while the list has rows
// and the exit button is shown and enabled. The game derives its own screen and sets the callbacks.
class cSelectProfile : public cSingleton<cSelectProfile>, public cBack
{
public:
    using Callback = void (*)();

    static constexpr const char* kLayout = "UI/SelectUser.xml";

    // Throws "Object already exist." while another selection screen lives. A panel without a parent;
    // with load_now the layout is loaded at once.
    cSelectProfile(bool hide_exit, bool load_now);
    ~cSelectProfile() override;

    // Loads the panel from "UI/SelectUser.xml".
    virtual void loadLayout();
    // The list shows the current profile object's players, in its order (none without an object).
    virtual void refreshList();

    // The OK button follows the name: greyed while there is none.
    void update() override;
    // The view's keys and the decorations, the strings StringOK, StringNew and StringConfirm, then the
    // widgets from their elements (each only when present). The delete button ends hidden, the exit
    // button too with hide_exit; the list is filled. Row captions are never translated.
    void load(const iXML& node) override;
    // Listens to Enter (OK) and Escape (exit), released.
    void onEnable() override;
    void onDisable() override;

    const std::wstring& getName() const;
    void fireOnOk();
    void setOkCallback(Callback callback) { m_ok_callback = callback; }
    void setExitCallback(Callback callback) { m_exit_callback = callback; }
    Callback getOkCallback() const { return m_ok_callback; }
    Callback getExitCallback() const { return m_exit_callback; }

    cListBox* getList() const { return m_list; }
    cTextBox* getNameField() const { return m_name_field; }
    cTextAnimButton* getOkButton() const { return m_ok_button; }
    cTextAnimButton* getExitButton() const { return m_exit_button; }
    cTextAnimButton* getDeleteButton() const { return m_delete_button; }
    cTextLine* getPrompt() const { return m_prompt; }
    cTextLine* getRefusedLetterNote() const { return m_refused_note; }
    cTextLine* getFullNameNote() const { return m_full_note; }
    // The whole name of a list row (its caption may show it shortened).
    const std::wstring& getRowName(std::size_t row) const;
    int getSelectedRow() const { return m_selected_row; }
    const std::wstring& getStringOK() const { return m_string_ok; }
    const std::wstring& getStringNew() const { return m_string_new; }
    const std::wstring& getStringConfirm() const { return m_string_confirm; }

    // Whether a name may take the character: backspace always; never a no-break space nor a character a
    // player name cannot hold; nothing more once the name has its longest length; else only characters
    // the field's font can draw (any in TrueType mode).
    static bool nameFilter(const wchar_t* character);
    // The same test for any name field (the creation screen's too).
    static bool acceptsNameCharacter(const cTextBox* field, wchar_t character);
    // Whether the character is refused only because it cannot be drawn: a letter the field's font lacks,
    // or half of a character beyond the 16-bit range (no name holds those).
    static bool isUndrawableLetter(const cTextBox* field, wchar_t character);
    // Whether a name character is refused because the name is full: it has its longest length, or the
    // field has no room left for the letter.
    static bool isNameFull(const cTextBox* field, wchar_t character);
    // acceptsNameCharacter, telling the player why a letter did not appear: the refused note when it
    // cannot be drawn, the full note when the name has no room for it; the next character taken hides
    // both again.
    static bool filterNameCharacter(const cTextBox* field, cTextLine* refused_note, cTextLine* full_note,
                                    wchar_t character);
    // The question asked before a player is deleted: the text with "{name}" replaced by the name.
    static std::wstring namedQuestion(const std::wstring& text, const std::wstring& name);

protected:
    // The steps of the screen, reached by the widgets' callbacks through the instance.
    virtual void onOk();
    virtual void onExit();
    virtual void onDelete();
    virtual void onNameChanged();
    virtual void onProfileSelected(unsigned index, cListBox* list);
    virtual void onDeleteConfirmed(cYesNo* dialog);
    virtual void onDeleteCancelled(cYesNo* dialog);

private:
    void listen(bool on);
    // Makes a profile object for the name current (none for the empty name).
    static void makeCurrent(std::wstring name);
    void setOkCaption(const std::wstring& caption);
    void showDeleteButton();

    static void profileSelected(unsigned index, cListBox* list);
    static void deleteConfirmed(cYesNo* dialog);
    static void deleteCancelled(cYesNo* dialog);

    cListBox* m_list = nullptr;
    cTextBox* m_name_field = nullptr;
    cTextAnimButton* m_ok_button = nullptr;
    cTextAnimButton* m_exit_button = nullptr;
    cTextAnimButton* m_delete_button = nullptr;
    cPicture* m_background = nullptr;
    cPicture* m_big_logo = nullptr;
    cPicture* m_name_plate = nullptr;
    cTextLine* m_prompt = nullptr;
    cTextLine* m_refused_note = nullptr;
    cTextLine* m_full_note = nullptr;
    // The whole names of the list's rows, in row order.
    std::vector<std::wstring> m_row_names;
    std::uint8_t m_hide_exit = 0;
    int m_selected_row = -1;
    Callback m_ok_callback = nullptr;
    Callback m_exit_callback = nullptr;
    std::wstring m_string_ok;
    std::wstring m_string_new;
    std::wstring m_string_confirm;
};

} // namespace Engine
