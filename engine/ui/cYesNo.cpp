/*
 * Runs a modal yes/no question on top of the view that opened it. Clicks and released keys arrive
 * through static handlers, which find the dialog again and end in answer, where the chosen
 * callback decides what happens next. Enabling takes the owner's input and adds the key handlers;
 * disabling, or destruction while still active, undoes both. The owner is reached through
 * liveOwner, since it may be deleted while the question is open.
 */
#include "engine/ui/cYesNo.h"

#include "engine/devices/iInput.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iTime.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cTextAnimButton.h"
#include "engine/ui/cViewRegistry.h"

namespace Engine
{
namespace
{

constexpr const char* kDefaultLayout = "UI/YesNo.xml";

// Released keys (set-1 scan codes).
constexpr int kSpaceReleased = InputCode::kKeyReleased + 57;

cYesNo* dialogOf(void* owner)
{
    // Mirrors listenToKeys, which passes the dialog as a cView pointer; a void pointer must be
    // cast back to the type it came from before the downcast.
    return static_cast<cYesNo*>(static_cast<cView*>(owner));
}

} // namespace

cYesNo::cYesNo(cView* owner, const char* layout)
    : cPicture(nullptr), m_yes_button(new cTextAnimButton(this)), m_no_button(new cTextAnimButton(this)),
      m_text(new cMultilineText(this)), m_owner(owner)
{
    // The serial tells this owner from a later view created at the same address.
    if (m_owner)
        m_owner_serial = m_owner->getSerial();
    m_yes_button->setClickCallback(&onYesClicked);
    m_no_button->setClickCallback(&onNoClicked);

    loadXmlFile(layout ? layout : kDefaultLayout, [this](const iXML& node) { load(node); });
}

cYesNo::~cYesNo()
{
    if (m_active)
    {
        giveOwnerBack();
        listenToKeys(false);
    }
}

void cYesNo::load(const iXML& node)
{
    iXML* background = nullptr;
    if (node.getChild("Background", background) && background)
        cControl::load(*background);
    parseFloat(m_pause_yes, node.getAttribute(L"PauseYes"));
    loadChild(node, "YesButton", *m_yes_button);
    loadChild(node, "NoButton", *m_no_button);
    loadChild(node, "Text", *m_text);
}

void cYesNo::update()
{
    // Read before the picture's update, which may delete this dialog; after it, members may be
    // touched only once isLive has confirmed the pointer and serial.
    const std::uint64_t serial = getSerial();
    cPicture::update();
    if (!cViewRegistry::get().isLive(this, serial))
        return;
    if (cView* owner = liveOwner(); owner && owner->isEnabled())
        owner->disable();
    if (m_pause_yes == 0.0f)
        return;
    const iTime* clock = iTime::getInstance();
    m_pause_left -= clock ? clock->getDelta() : 0.0f;
    // Zero still holds the button: with PauseYes 0.5 and frames of 0.25 the rest goes 0.25, 0,
    // -0.25, so the third update releases it. Without a clock the countdown stands still.
    if (m_pause_left >= 0.0f)
    {
        m_yes_button->disable();
        return;
    }
    // Reset to a small negative value, so the rest doesn't keep falling and later updates enable
    // the button again.
    m_pause_left = -0.1f;
    m_yes_button->enable();
}

void cYesNo::onEnable()
{
    cPicture::onEnable();
    m_active = true;
    if (cView* owner = liveOwner(); owner && owner->isEnabled())
        owner->disable();
    listenToKeys(true);
}

void cYesNo::onDisable()
{
    cPicture::onDisable();
    m_active = false;
    giveOwnerBack();
    listenToKeys(false);
}

void cYesNo::onShow()
{
    cPicture::onShow();
    m_pause_left = m_pause_yes;
    // Held from the moment it shows, not only from the next update.
    if (m_pause_left >= 0.0f && m_pause_yes != 0.0f)
        m_yes_button->disable();
}

void cYesNo::setText(const std::wstring& text)
{
    m_text->setText(text, true);
}

void cYesNo::closeDialog(cYesNo* dialog)
{
    // Must come before any use of the pointer, which may be null or already deleted.
    if (!cView::exists(dialog))
        return;
    dialog->hide();
    cView::destroyLater(dialog);
}

cView* cYesNo::liveOwner() const
{
    return m_owner && cViewRegistry::get().isLive(m_owner, m_owner_serial) ? m_owner : nullptr;
}

void cYesNo::giveOwnerBack()
{
    if (cView* owner = liveOwner())
        owner->enable();
}

void cYesNo::listenToKeys(bool listen)
{
    iInput* input = iInput::getInstance();
    if (!input)
        return;
    void* self = static_cast<cView*>(this);
    if (listen)
    {
        input->addKeyHandler(InputCode::kEnterReleased, &onYesKey, self);
        input->addKeyHandler(kSpaceReleased, &onYesKey, self);
        input->addKeyHandler(InputCode::kEscapeReleased, &onNoKey, self);
        return;
    }
    input->removeKeyHandler(InputCode::kEnterReleased, &onYesKey, self);
    input->removeKeyHandler(kSpaceReleased, &onYesKey, self);
    input->removeKeyHandler(InputCode::kEscapeReleased, &onNoKey, self);
}

void cYesNo::answer(bool yes)
{
    // With a null callback the answer does nothing and the dialog stays open.
    if (Callback callback = yes ? m_yes_callback : m_no_callback)
        callback(this);
}

void cYesNo::onYesClicked(cButtonPrototype* button)
{
    if (auto* dialog = dynamic_cast<cYesNo*>(button->getParent()))
        dialog->answer(true);
}

void cYesNo::onNoClicked(cButtonPrototype* button)
{
    if (auto* dialog = dynamic_cast<cYesNo*>(button->getParent()))
        dialog->answer(false);
}

void cYesNo::onYesKey(void* owner)
{
    dialogOf(owner)->answer(true);
}

void cYesNo::onNoKey(void* owner)
{
    dialogOf(owner)->answer(false);
}

} // namespace Engine
