#pragma once

// The game's layers, back to front. A larger draw depth is drawn later, in front, so every view of a
// layer must stay below the first depth of the next one. The layouts in data/ choose their depths inside
// these bands; the code that chooses a depth at run time (the market's figures) keeps to them too.
//
//   scene ground      the pictures a scene stands on: the market square at kSceneGround, the farm's
//                     and the production area's grounds at 0;
//   scene figures     stalls, customers, the farmer, tools and buildings with their shadows, bubbles,
//                     signs and name plates; on the farm and in production a figure's depth is its y
//                     plus its height offset, its children a little above it; on the market square
//                     marketFigureDepth() spreads them from kMarketFiguresBottom upwards;
//   market balloons   the customers' thought balloons, above every figure of the square (never under a
//                     stall's roof), the lower customer's in front: marketBalloonDepth();
//   HUD               from kHud: the panel at the top, the scene's own buttons, the field tip;
//   windows, dialogs  from kWindows: shops, the stall window, contract and level windows, letters,
//                     then the in-game menu with its shade at 3000, options and question boxes at 4000,
//                     the awards screen and help at 4000 to 5100;
//   tutorial bubbles  from kTutorialBubbles: the pointing bubbles and their arrows over any window;
//   refusal words     from kRefusalWords: the words that say why a press did nothing, over whatever the
//                     press may have been aimed at; they rise clear of a bubble where there is room, and
//                     over it where there is none ("FlyTextRefusal.xml");
//   carried           from kCursorCarried: what the cursor carries across every layer.
namespace DrawLayer
{

constexpr float kSceneGround = -10000.0f;
// The market figures spread over kMarketFiguresBottom + 10 x y: ten depth steps per screen unit leave
// room for the figure's own parts (shadow, bubble, price, icons) between two neighbours.
constexpr float kMarketFiguresBottom = -9000.0f;
constexpr float kMarketFigureStepsPerUnit = 10.0f;
// Above the highest market figure (a figure at the square's foot with its parts), below the HUD.
constexpr float kMarketBalloons = -2500.0f;
constexpr float kMarketBalloonStepsPerUnit = 4.0f;
constexpr float kHud = 1000.0f;
constexpr float kWindows = 2000.0f;
constexpr float kTutorialBubbles = 6000.0f;
constexpr float kRefusalWords = 6500.0f;
constexpr float kCursorCarried = 7000.0f;

// The depth of a market figure (a stall or a customer) whose foot stands at screen y: lower on the
// screen is drawn in front and takes the click, and the whole square stays behind the HUD.
constexpr float marketFigureDepth(float y, float height_offset)
{
    return kMarketFiguresBottom + y * kMarketFigureStepsPerUnit + height_offset;
}

// The depth of the balloon of a customer whose foot stands at screen y.
constexpr float marketBalloonDepth(float y)
{
    return kMarketBalloons + y * kMarketBalloonStepsPerUnit;
}

static_assert(marketFigureDepth(600.0f, 100.0f) + 100.0f < marketBalloonDepth(0.0f),
              "a balloon stands above every market figure");
static_assert(marketBalloonDepth(600.0f) + 100.0f < kHud, "the balloons stay below the HUD");

} // namespace DrawLayer
