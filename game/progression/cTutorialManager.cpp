#include "game/progression/cTutorialManager.h"

bool isTutorialStepShowing()
{
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    return tutorial && tutorial->isStepShowing();
}
