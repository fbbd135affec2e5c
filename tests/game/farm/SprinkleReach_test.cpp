// Where a sprinkler stands and which plots it waters.

#include <gtest/gtest.h>

#include <vector>

#include "game/farm/SprinkleReach.h"

namespace
{

// The result is an index into the poses, or -1 when none is near enough.
TEST(SprinkleReach, TheNearestPoseWithinTheRadiusAndTheFirstOnTies)
{
    const std::vector<Vector2> poses{{100, 100}, {200, 100}, {150, 100}, {150, 100}};
    // Pose 0 is 10 away and pose 1 is 90 away, outside the radius.
    EXPECT_EQ(findNearestPose(poses, Vector2(110, 100), 80), 0);
    // Poses 2 and 3 are both 30 away, and the lower index wins. Poses 0 and 1 are about 58 away.
    EXPECT_EQ(findNearestPose(poses, Vector2(150, 130), 80), 2) << "the first of two equal poses";
    EXPECT_EQ(findNearestPose(poses, Vector2(150, 180), 80), 2) << "exactly at the radius";
    EXPECT_EQ(findNearestPose(poses, Vector2(150, 181), 80), -1) << "beyond the radius";
    EXPECT_EQ(findNearestPose({}, Vector2(0, 0), 80), -1) << "no poses, no place";
}

TEST(SprinkleReach, TheSquareTakesItsLeftAndTopEdgesOnly)
{
    // Around (100, 100) a reach of 80 spans 20 up to but not including 180 on both axes. So 20 and
    // 179 are in, while 180 and 19 are out.
    const std::vector<Vector2> plots{{20, 20}, {100, 100}, {179, 179}, {180, 100}, {100, 180}, {19, 100}};
    std::vector<std::size_t> reached;
    collectPlotsInReach(plots, Vector2(100, 100), 80, reached);
    EXPECT_EQ(reached, (std::vector<std::size_t>{0, 1, 2}));
}

// The marks start all set, so the test also shows that old marks are cleared: the plots at 100 and
// 200 are each at least 100 from a sprinkler.
TEST(SprinkleReach, MarksAreFoundAgainFromEveryWorkingSprinkler)
{
    const std::vector<Vector2> plots{{0, 0}, {100, 0}, {200, 0}, {300, 0}};
    std::vector<std::uint8_t> sprinkled{1, 1, 1, 1};
    markSprinkledPlots(plots, {Vector2(0, 0), Vector2(300, 0)}, 80, sprinkled);
    EXPECT_EQ(sprinkled, (std::vector<std::uint8_t>{1, 0, 0, 1}));
    markSprinkledPlots(plots, {}, 80, sprinkled);
    EXPECT_EQ(sprinkled, (std::vector<std::uint8_t>{0, 0, 0, 0})) << "a broken last sprinkler leaves none";
}

} // namespace
