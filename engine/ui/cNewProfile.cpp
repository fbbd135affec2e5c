/*
 * Builds a screen from its layout, takes a typed name and swaps the current profile for a new one
 * under that name. Each text change passes through onNameChanged, which keeps the OK button greyed
 * while the field is empty. The button and the Enter key both end in onOk, and Enter is registered
 * only between onEnable and onDisable.
 */
#include "engine/ui/cNewProfile.h"

#include "engine/devices/iInput.h"
#include "engine/kernel/cProfile.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/ScreenCallback.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cSelectProfile.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cTextBox.h"
#include "engine/ui/cTextLine.h"

namespace Engine
{
namespace
{

cNewProfile* newProfileScreen()
{
    return cNewProfile::getInstance();
}

} // namespace

cNewProfile::cNewProfile()
    : cBack(nullptr), m_ok_button(new cTextAnimButton(this)), m_name_field(new cTextBox(this)),
      m_refused_note(new cTextLine(this)), m_full_note(new cTextLine(this))
{
    m_ok_button->setClickCallback(&callScreen<cNewProfile, &cNewProfile::onOk, cButtonPrototype*>);
    loadXmlFile(kLayout, [this](const iXML& node) { load(node); });
    m_name_field->setCharFilter(&nameFilter);
    m_name_field->setChangeCallback(&callScreen<cNewProfile, &cNewProfile::onNameChanged, cTextBox*>);
}

cNewProfile::~cNewProfile()
{
    // Covers destruction while still enabled, when the input device would otherwise keep a handler
    // pointing at a dead object.
    listen(false);
    cView::removeFromUpdateSet(this);
}

void cNewProfile::load(const iXML& node)
{
    cBack::load(node);
    if (m_name_plate)
        loadChild(node, "PodlogkaPodImia", *m_name_plate);
    loadChild(node, "NameEdit", *m_name_field);
    loadChild(node, "RefusedLetterText", *m_refused_note);
    m_refused_note->hide();
    loadChild(node, "FullNameText", *m_full_note);
    m_full_note->hide();
    loadChild(node, "OkButton", *m_ok_button);
    iXML* texts = nullptr;
    if (node.getChild("Texts", texts) && texts)
    {
        iXML* element = nullptr;
        for (std::size_t i = 0; texts->getChildAt(i, element); ++i)
        {
            if (!element)
                continue;
            auto* line = new cTextLine(this);
            addDecoration(line);
            line->load(*element);
        }
    }
    // The name starts empty, and so nothing can be confirmed yet: OK is greyed, and a press on it is told
    // why by the greyed-press callback the opener may set.
    m_ok_button->setGreyed(isNameEmpty());
}

void cNewProfile::onEnable()
{
    cBack::onEnable();
    listen(true);
}

void cNewProfile::onDisable()
{
    cBack::onDisable();
    listen(false);
}

void cNewProfile::listen(bool on)
{
    iInput* input = iInput::getInstance();
    if (!input)
        return;
    // Adding and removing must pass the same key code, function and pointer. With several base
    // classes the address of the cView part can differ from this, so the cast fixes which one is
    // stored as void*.
    void* self = static_cast<cView*>(this);
    if (on)
        input->addKeyHandler(InputCode::kEnterReleased, &callScreen<cNewProfile, &cNewProfile::onOk, void*>, self);
    else
        input->removeKeyHandler(InputCode::kEnterReleased, &callScreen<cNewProfile, &cNewProfile::onOk, void*>, self);
}

const std::wstring& cNewProfile::getName() const
{
    return m_name_field->getText();
}

void cNewProfile::fireOnOk()
{
    if (m_ok_callback)
        m_ok_callback();
}

// Being static, it finds its screen through the singleton, and it answers false when there is no
// screen or no character.
bool cNewProfile::nameFilter(const wchar_t* character)
{
    const cNewProfile* self = newProfileScreen();
    return self && character &&
           cSelectProfile::filterNameCharacter(self->m_name_field, self->m_refused_note, self->m_full_note,
                                               *character);
}

void cNewProfile::onNameChanged()
{
    m_ok_button->setGreyed(isNameEmpty());
}

void cNewProfile::onOk()
{
    // Enter gets here without touching the button, so the greyed state does not stop an empty
    // name; this check does.
    const std::wstring name = getName();
    if (name.empty())
        return;
    // The old profile goes before the new one is constructed; deleting null does nothing.
    delete cProfile::getInstance();
    new cProfile(name);
    // The callback member is read after this call, so the screen must outlive it until onOk
    // returns.
    fadeOutAndDestroy();
    if (m_ok_callback)
        m_ok_callback();
}

} // namespace Engine
