#pragma once

#include <string>

#include "engine/kernel/cSingleton.h"
#include "game/levels/cLevelInfoBase.h"

// The congratulation on a finished tutorial lesson: OK pays its bonuses.
class cLevelInfoTutorialLessonComplete : public cLevelInfoBase, public Engine::cSingleton<cLevelInfoTutorialLessonComplete>
{
public:
    static constexpr const char* kFile = "gameUI/LevelInfoTutorialLessonComplete.xml";

    // Loads the layout and builds the rows. Throws "Object already exist." for a second window.
    explicit cLevelInfoTutorialLessonComplete(Engine::cView* parent);
    ~cLevelInfoTutorialLessonComplete() override;

    // The character and the bonuses; the text stays the layout's own.
    void fillFromLevel() override;

    static void onOk(Engine::cButtonPrototype* button);

private:
    // The level text as the layout gave it.
    std::wstring m_layout_text;
};
