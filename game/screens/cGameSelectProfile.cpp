/*
 * Adds refusal words and the save step to the player list, handing the engine's own onOk() to
 * confirmWithSave() once there is a name.
 */
#include "game/screens/cGameSelectProfile.h"

#include "engine/ui/cListBox.h"
#include "engine/ui/cTextAnimButton.h"
#include "game/effects/RefusalWords.h"
#include "game/state/ProfileSave.h"

cGameSelectProfile::cGameSelectProfile(bool hide_exit) : Engine::cSelectProfile(hide_exit, true)
{
    getOkButton()->setGreyedPressCallback(&onGreyedOk);
}

cGameSelectProfile::~cGameSelectProfile() = default;

void cGameSelectProfile::onOk()
{
    if (getName().empty())
        sayNameNeeded();
    else
        confirmWithSave(*this, [this] { Engine::cSelectProfile::onOk(); });
}

void cGameSelectProfile::onProfileSelected(unsigned index, Engine::cListBox* list)
{
    // Worked out before the engine handles the press, which may change the selection and make any
    // row look chosen already. The name must match too: a different name typed since then makes
    // the press a real choice.
    const bool chosen_already = list == getList() && int(index) == getSelectedRow() && getName() == getRowName(index);
    Engine::cSelectProfile::onProfileSelected(index, list);
    if (!chosen_already)
        return;
    if (const Engine::cListBox::cRow* row = list->getRow(index))
        showRefusalWords(this, kChosenAlready, row->getPosition());
}

void cGameSelectProfile::sayNameNeeded()
{
    showRefusalWords(this, kNameNeeded, getOkButton()->getPosition());
}

void cGameSelectProfile::onGreyedOk(Engine::cButtonPrototype*)
{
    // The engine's instance may be a plain selection dialog, which has no such words.
    if (auto* self = dynamic_cast<cGameSelectProfile*>(Engine::cSelectProfile::getInstance()))
        self->sayNameNeeded();
}
