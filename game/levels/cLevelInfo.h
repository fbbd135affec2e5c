#pragma once

#include "engine/kernel/cSingleton.h"
#include "game/levels/cLevelInfoBase.h"

// The announcement of a normal level: the level's text, character, tasks and bonuses; OK accepts it.
class cLevelInfo : public cLevelInfoBase, public Engine::cSingleton<cLevelInfo>
{
public:
    static constexpr const char* kFile = "gameUI/LevelInfo.xml";

    // Loads the layout and builds the rows. Throws "Object already exist." for a second window.
    explicit cLevelInfo(Engine::cView* parent);
    ~cLevelInfo() override;

    static void onOk(Engine::cButtonPrototype* button);
};
