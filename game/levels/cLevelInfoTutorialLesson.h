#pragma once

#include "engine/kernel/cSingleton.h"
#include "game/levels/cLevelInfoBase.h"

// The announcement of a tutorial lesson, also its status window while it runs: OK accepts a lesson that
// is only announced and merely closes the window of one that runs.
class cLevelInfoTutorialLesson : public cLevelInfoBase, public Engine::cSingleton<cLevelInfoTutorialLesson>
{
public:
    static constexpr const char* kFile = "gameUI/LevelInfoTutorialLesson.xml";

    // Loads the layout and builds the rows. Throws "Object already exist." for a second window.
    explicit cLevelInfoTutorialLesson(Engine::cView* parent);
    ~cLevelInfoTutorialLesson() override;

    static void onOk(Engine::cButtonPrototype* button);
};
