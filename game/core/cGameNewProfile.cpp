/*
 * Accepts a new profile only with a name, handing the base confirmation to confirmWithSave.
 */
#include "game/core/cGameNewProfile.h"

#include "game/core/ProfileSave.h"

cGameNewProfile::cGameNewProfile() = default;

cGameNewProfile::~cGameNewProfile() = default;

void cGameNewProfile::onOk()
{
    if (!isNameEmpty())
        confirmWithSave(*this, [this] { Engine::cNewProfile::onOk(); });
}
