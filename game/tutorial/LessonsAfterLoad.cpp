#include "game/tutorial/LessonsAfterLoad.h"

#include "game/state/AnnouncementWords.h"
#include "game/state/sGameState.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// The seed lesson: the seed shop's button, the package bought in the shop.
constexpr int kSeedShopStep = 20;
constexpr int kSeedBoughtStep = 21;

// The selling lesson comes back on the farm: a stall opened for sale ends it (its last step asks for
// the farm), one not yet opened leads back to the market and the counter, what was done there staying
// done. A contract offer is not saved open: its customer is pointed at again.
void leadBackToTheMarket(cTutorialManager& tutorial)
{
    using Steps = cTutorialManager;
    if (Steps::isStepDone(kMarketButtonStep) && !Steps::isStepDone(kBackFromMarketStep))
    {
        if (Steps::isStepDone(kStallOpenedStep))
            Steps::setStepDone(kBackFromMarketStep);
        else
        {
            tutorial.resetStep(kMarketButtonStep);
            tutorial.resetStep(kPlayerCounterStep);
        }
    }
    if (Steps::isStepDone(kOfferStep) && !Steps::isStepDone(kAcceptStep))
        tutorial.resetStep(kOfferStep);
}

void leadBackToTheSeedShop(cTutorialManager& tutorial)
{
    if (cTutorialManager::isStepDone(kSeedShopStep) && !cTutorialManager::isStepDone(kSeedBoughtStep))
        tutorial.resetStep(kSeedShopStep);
}

void leadBackToProduction(cTutorialManager& tutorial)
{
    if (!cTutorialManager::isStepDone(kProductionButtonStep) || cTutorialManager::isStepDone(kBackFromProductionStep))
        return;
    if (cTutorialManager::isStepDone(kFreeBuildingStep))
    {
        // Back on the farm is what the lesson's last step asks.
        cTutorialManager::setStepDone(kBackFromProductionStep);
        return;
    }
    // Production's button is pointed at again, as new as when the lesson began.
    tutorial.resetStep(kProductionButtonStep);
    sGameState::instance()->m_manufacture_flag = kNewlyAvailable;
}

} // namespace

void leadLessonsOnAfterLoad()
{
    cTutorialManager* tutorial = enabledTutorial();
    if (!tutorial)
        return;
    leadBackToTheMarket(*tutorial);
    leadBackToTheSeedShop(*tutorial);
    leadBackToProduction(*tutorial);
}
