/*
 * Checks that a step counts as showing only while a manager exists and its current step is not -1.
 */
#include "game/progression/cTutorialManager.h"

#include <gtest/gtest.h>

namespace
{

TEST(TutorialSteps, NoGameRunningShowsNoStep)
{
    ASSERT_EQ(cTutorialManager::getInstance(), nullptr);
    EXPECT_FALSE(isTutorialStepShowing());
}

TEST(TutorialSteps, AStepShowsWhileTheCurrentStepIsSet)
{
    cTutorialManager tutorial;
    EXPECT_EQ(tutorial.getCurrentStep(), -1);
    EXPECT_FALSE(isTutorialStepShowing());
    for (int step : {0, 56})
    {
        tutorial.setCurrentStep(step);
        EXPECT_TRUE(isTutorialStepShowing()) << step;
    }
    tutorial.setCurrentStep(-1);
    EXPECT_FALSE(tutorial.isStepShowing());
    try
    {
        // The first manager is still alive here, so construction must throw a plain string;
        // getting past it is the failure.
        cTutorialManager second;
        ADD_FAILURE() << "one tutorial per game";
    }
    catch (const char* failure)
    {
        EXPECT_STREQ(failure, "Object already exist.");
    }
}

} // namespace
