/*
 * Builds a level window with a bonus row but no task rows, and hands its OK click to the live
 * window's acceptLevelOnOk.
 */
#include "game/levels/cLevelInfoTutorialLesson.h"

cLevelInfoTutorialLesson::cLevelInfoTutorialLesson(Engine::cView* parent) : cLevelInfoBase(parent)
{
    build(kFile, false, false, &cLevelInfoTutorialLesson::onOk);
}

cLevelInfoTutorialLesson::~cLevelInfoTutorialLesson() = default;

void cLevelInfoTutorialLesson::onOk(Engine::cButtonPrototype* /*button*/)
{
    if (cLevelInfoTutorialLesson* window = getInstance())
        window->acceptLevelOnOk();
}
