/*
 * Builds the level announcement with task rows and no starting sensor ids, and hands OK to
 * acceptLevelOnOk.
 */
#include "game/levels/cLevelInfo.h"

cLevelInfo::cLevelInfo(Engine::cView* parent) : cLevelInfoBase(parent)
{
    build(kFile, true, false, &cLevelInfo::onOk);
}

cLevelInfo::~cLevelInfo() = default;

void cLevelInfo::onOk(Engine::cButtonPrototype* /*button*/)
{
    if (cLevelInfo* window = getInstance())
        window->acceptLevelOnOk();
}
