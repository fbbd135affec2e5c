#include "game/tutorial/MarketLessons.h"

#include "game/state/sGameState.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// The selling lesson: to the market, the stall opened, its OK that opens it for sale, back to the farm.
constexpr int kMarketButtonStep = 12;
constexpr int kOpenStallStep = 14;
constexpr int kStallOpenedStep = 18;
constexpr int kBackToFarmStep = 19;
// The contract lesson: the customer pointed at, her offer accepted.
constexpr int kOfferStep = 28;
constexpr int kAcceptStep = 29;

} // namespace

void leadMarketLessonsOnAfterLoad()
{
    cTutorialManager* tutorial = enabledTutorial();
    if (!tutorial)
        return;
    if (cTutorialManager::isStepDone(kMarketButtonStep) && !cTutorialManager::isStepDone(kBackToFarmStep))
    {
        if (cTutorialManager::isStepDone(kStallOpenedStep))
            // Back on the farm is what the lesson's last step asks.
            cTutorialManager::setStepDone(kBackToFarmStep);
        else
        {
            // The way back to the stall is pointed at again; what was done in it stays done.
            tutorial->resetStep(kMarketButtonStep);
            tutorial->resetStep(kOpenStallStep);
        }
    }
    // The offer window is not saved open: the customer is pointed at again.
    if (cTutorialManager::isStepDone(kOfferStep) && !cTutorialManager::isStepDone(kAcceptStep))
        tutorial->resetStep(kOfferStep);
}
