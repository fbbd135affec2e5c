#pragma once

#include <string>

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cBack.h"

namespace Engine
{

class cButtonPrototype;
class cPicture;
class cTextAnimButton;
class cTextBox;
class cTextLine;

// The profile creation screen (layout "UI/NewUser.xml"), shown when no player exists yet: a name field
// and an OK button. OK (or Enter) with a name deletes the current profile object, constructs one with
// the name (which creates the player), fades the screen out and ends it, and runs the OK callback.
// The OK button is greyed while the name is empty (a press on it calls its greyed-press callback).
class cNewProfile : public cSingleton<cNewProfile>, public cBack
{
public:
    using Callback = void (*)();

    static constexpr const char* kLayout = "UI/NewUser.xml";

    // Throws "Object already exist." while another creation screen lives. A panel without a parent,
    // loaded from "UI/NewUser.xml".
    cNewProfile();
    ~cNewProfile() override;

    // The view's keys and the decorations, then PodlogkaPodImia (when a derived screen made its
    // picture), NameEdit, RefusedLetterText and FullNameText (hidden), OkButton, and one text line per child
    // of Texts (kept among the decorations).
    void load(const iXML& node) override;
    // Listens to Enter (OK), released.
    void onEnable() override;
    void onDisable() override;

    const std::wstring& getName() const;
    bool isNameEmpty() const { return getName().empty(); }
    void fireOnOk();
    void setOkCallback(Callback callback) { m_ok_callback = callback; }
    Callback getOkCallback() const { return m_ok_callback; }

    cTextAnimButton* getOkButton() const { return m_ok_button; }
    cTextBox* getNameField() const { return m_name_field; }
    cTextLine* getRefusedLetterNote() const { return m_refused_note; }
    cTextLine* getFullNameNote() const { return m_full_note; }

    // As the selection screen's filter, with this screen's name field.
    static bool nameFilter(const wchar_t* character);

protected:
    virtual void onOk();
    virtual void onNameChanged();

    // The picture slot of PodlogkaPodImia; the engine's screen makes none.
    cPicture* m_name_plate = nullptr;

private:
    void listen(bool on);

    cTextAnimButton* m_ok_button = nullptr;
    cTextBox* m_name_field = nullptr;
    // Says why a typed letter did not appear; hidden until then.
    cTextLine* m_refused_note = nullptr;
    cTextLine* m_full_note = nullptr;
    Callback m_ok_callback = nullptr;
};

} // namespace Engine
