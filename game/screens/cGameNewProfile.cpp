/*
 * Stands between the name dialog's OK and the engine's handling: an empty name gets refusal words,
 * any other goes through confirmWithSave().
 */
#include "game/screens/cGameNewProfile.h"

#include "engine/ui/cTextAnimButton.h"
#include "game/effects/RefusalWords.h"
#include "game/state/ProfileSave.h"

cGameNewProfile::cGameNewProfile()
{
    getOkButton()->setGreyedPressCallback(&onGreyedOk);
}

cGameNewProfile::~cGameNewProfile() = default;

void cGameNewProfile::onOk()
{
    // Tested here too, because Enter arrives even while OK is greyed.
    if (isNameEmpty())
        sayNameNeeded();
    else
        confirmWithSave(*this, [this] { Engine::cNewProfile::onOk(); });
}

void cGameNewProfile::sayNameNeeded()
{
    showRefusalWords(this, kNameNeeded, getOkButton()->getPosition());
}

void cGameNewProfile::onGreyedOk(Engine::cButtonPrototype*)
{
    if (auto* self = dynamic_cast<cGameNewProfile*>(Engine::cNewProfile::getInstance()))
        self->sayNameNeeded();
}
