#include "game/tutorial/LessonsAfterLoad.h"

#include "game/state/AnnouncementWords.h"
#include "game/state/sGameState.h"
#include "game/tutorial/MarketLessons.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// The seed lesson: the seed shop's button, the package bought in the shop.
constexpr int kSeedShopStep = 20;
constexpr int kSeedBoughtStep = 21;
// The production lesson: production's button, its last step inside, the way back to the farm.
constexpr int kProductionStep = 34;
constexpr int kProductionLessonEnd = 42;
constexpr int kBackFromProductionStep = 56;

void leadBackToTheSeedShop(cTutorialManager& tutorial)
{
    if (cTutorialManager::isStepDone(kSeedShopStep) && !cTutorialManager::isStepDone(kSeedBoughtStep))
        tutorial.resetStep(kSeedShopStep);
}

void leadBackToProduction(cTutorialManager& tutorial)
{
    if (!cTutorialManager::isStepDone(kProductionStep) || cTutorialManager::isStepDone(kBackFromProductionStep))
        return;
    if (cTutorialManager::isStepDone(kProductionLessonEnd))
    {
        // Back on the farm is what the lesson's last step asks.
        cTutorialManager::setStepDone(kBackFromProductionStep);
        return;
    }
    // Production's button is pointed at again, as new as when the lesson began.
    tutorial.resetStep(kProductionStep);
    sGameState::instance()->m_manufacture_flag = kNewlyAvailable;
}

} // namespace

void leadLessonsOnAfterLoad()
{
    leadMarketLessonsOnAfterLoad();
    cTutorialManager* tutorial = enabledTutorial();
    if (!tutorial)
        return;
    leadBackToTheSeedShop(*tutorial);
    leadBackToProduction(*tutorial);
}
