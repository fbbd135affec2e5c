#include "game/core/cGameNewProfile.h"

#include "game/core/ProfileSave.h"

cGameNewProfile::cGameNewProfile() = default;

cGameNewProfile::~cGameNewProfile() = default;

void cGameNewProfile::onOk()
{
    if (isNameEmpty())
        return;
    // The engine's confirmation makes the player current and ends the dialog; the continuation waits
    // until the player has a save.
    const Callback continuation = getOkCallback();
    setOkCallback(nullptr);
    Engine::cNewProfile::onOk();
    setOkCallback(continuation);
    ensureProfileSave();
    fireOnOk();
}
