#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/kernel/DXColor.h"
#include "engine/kernel/Vector2.h"
#include "engine/ui/cButtonPrototype.h"

namespace Engine
{
class cAnimButton;
class cButton;
class cPicture;
class cProgressFloat;
class cTextLine;
class cView;
class iXML;
}

// One level row of an experience ladder: its label, the overlay shown while hovered, the sensor that
// reacts to the cursor, two separating lines and the three label colours.
struct sLadderRow
{
    Engine::cTextLine* level_text = nullptr;
    Engine::cAnimButton* button_overlay = nullptr;
    Engine::cButton* sensor = nullptr;
    Engine::cPicture* line_small = nullptr;
    Engine::cPicture* line_large = nullptr;
    // Labels above the level worked toward, that level, and the levels reached.
    DXColor executed_color;
    DXColor current_color;
    DXColor unavail_color;
    // 0 market, 1 farm, 2 manufacture.
    int area = 0;
    int label = 0;
};

// One column of the experience window: six level rows over the bar of the player's position, the
// percent reached toward the next level on a scale of experience lines, and its decorations. The rows
// show six consecutive levels around the player's; their widgets are copies of the prototype row.
struct sLevelLadder
{
    static constexpr int kRowCount = 6;

    // The widgets, children of the window (the prototype row's widgets stay hidden).
    void create(Engine::cView& window);
    // The ladder node: LevelsOrg, LevelsHeight, the widgets, LevelProto and LinePosList (each entry's
    // "Pos" places a copy of ExpLineProto).
    void load(const Engine::iXML& node);
    // The six rows for level `level` of `count`, copies of the prototype; the sensors get the callbacks
    // and their row as user data.
    void build(int count, int level, int area, Engine::cButtonPrototype::Callback hover,
               Engine::cButtonPrototype::Callback unhover, Engine::cButtonPrototype::Callback press);
    // The player at level `level` of `count`, `percent` of the way to the next level.
    void setProgress(int level, int count, float percent);

    // The first label minus 1 of the six rows shown for a level: the block of five levels the level
    // lies in, moved back so that the rows never run past the last level nor start below level 1.
    static int firstShown(int level, int count);

    Engine::cPicture* level_substrate = nullptr;
    Engine::cPicture* level_substrate2 = nullptr;
    Engine::cPicture* level_text_substrate = nullptr;
    Engine::cPicture* substrate = nullptr;
    Engine::cProgressFloat* progress = nullptr;
    Engine::cPicture* line_proto = nullptr;
    std::vector<Engine::cPicture*> lines;
    Engine::cPicture* pct_substrate = nullptr;
    Engine::cTextLine* pct_text = nullptr;
    Engine::cPicture* veget = nullptr;
    Engine::cPicture* icon = nullptr;
    Engine::cPicture* small_icon = nullptr;
    Engine::cPicture* small_icon_subst = nullptr;
    std::array<sLadderRow, kRowCount> rows{};
    bool rows_built = false;
    sLadderRow proto;
    Vector2 levels_org;
    float levels_height = 0.0f;

private:
    Engine::cView* m_window = nullptr;
};
