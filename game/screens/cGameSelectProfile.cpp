#include "game/screens/cGameSelectProfile.h"

#include "game/state/ProfileSave.h"

cGameSelectProfile::cGameSelectProfile(bool hide_exit) : Engine::cSelectProfile(hide_exit, true) {}

cGameSelectProfile::~cGameSelectProfile() = default;

void cGameSelectProfile::onOk()
{
    if (!getName().empty())
        confirmWithSave(*this, [this] { Engine::cSelectProfile::onOk(); });
}
