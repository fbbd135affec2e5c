#pragma once

#include "engine/kernel/cSingleton.h"
#include "game/levels/cLevelInfoBase.h"

// The progress of the running normal level, opened from the goal panel.
class cLevelStatus : public cLevelInfoBase, public Engine::cSingleton<cLevelStatus>
{
public:
    static constexpr const char* kFile = "gameUI/LevelInfo.xml";

    // Loads the layout and builds the rows. Throws "Object already exist." for a second window.
    explicit cLevelStatus(Engine::cView* parent);
    ~cLevelStatus() override;

    // The level's text and character, each announced task as delivered "/" asked, the bonuses and
    // the time line.
    void fillFromLevel() override;

    static void onOk(Engine::cButtonPrototype* button);
};
