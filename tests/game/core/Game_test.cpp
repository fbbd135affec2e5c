/*
 * Checks that the game's pause is a count of raises, not a switch: each setPause(true) needs its
 * own setPause(false), and isGamePaused() is false when no game exists.
 */
#include "game/core/cGame.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

TEST(GamePause, NoGameRunningIsNoPause)
{
    ASSERT_EQ(cGame::getInstance(), nullptr);
    EXPECT_FALSE(isGamePaused());
}

TEST(GamePause, EveryRaiseNeedsItsRelease)
{
    cGame game;
    EXPECT_FALSE(isGamePaused());
    game.setPause(true);
    game.setPause(true);
    EXPECT_TRUE(isGamePaused());
    game.setPause(false);
    EXPECT_TRUE(game.isPaused()) << "one raise still open";
    game.setPause(false);
    EXPECT_FALSE(isGamePaused());
    try
    {
        game.setPause(false);
        ADD_FAILURE() << "a release without a raise must fail";
    }
    catch (const char* failure)
    {
        EXPECT_STREQ(failure, "0>m_pause");
    }
    // One raise pauses the game only from 0; from -1 it would merely reach 0.
    game.setPause(true);
    EXPECT_TRUE(isGamePaused()) << "the refused release left the counter at 0";
}

} // namespace
