#pragma once

#include "engine/kernel/cSingleton.h"
#include "game/levels/cLevelInfoBase.h"

// The congratulation on a finished normal level: OK pays its bonuses.
class cLevelComplete : public cLevelInfoBase, public Engine::cSingleton<cLevelComplete>
{
public:
    static constexpr const char* kFile = "gameUI/LevelComplete.xml";

    // Loads the layout and builds the rows. Throws "Object already exist." for a second window.
    explicit cLevelComplete(Engine::cView* parent);
    ~cLevelComplete() override;

    // Marks the level completed; the character, the tasks as announced and the bonuses (the layout's
    // own text stays).
    void fillFromLevel() override;

    static void onOk(Engine::cButtonPrototype* button);
};
