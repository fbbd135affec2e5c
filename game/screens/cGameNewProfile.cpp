#include "game/screens/cGameNewProfile.h"

#include "game/state/ProfileSave.h"

cGameNewProfile::cGameNewProfile() = default;

cGameNewProfile::~cGameNewProfile() = default;

void cGameNewProfile::onOk()
{
    if (!isNameEmpty())
        confirmWithSave(*this, [this] { Engine::cNewProfile::onOk(); });
}
