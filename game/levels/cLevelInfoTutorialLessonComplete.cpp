#include "game/levels/cLevelInfoTutorialLessonComplete.h"

#include "engine/ui/cMultilineText.h"

cLevelInfoTutorialLessonComplete::cLevelInfoTutorialLessonComplete(Engine::cView* parent) : cLevelInfoBase(parent)
{
    build(kFile, false, true, &cLevelInfoTutorialLessonComplete::onOk);
    m_layout_text = m_level_text->getText();
}

cLevelInfoTutorialLessonComplete::~cLevelInfoTutorialLessonComplete() = default;

void cLevelInfoTutorialLessonComplete::fillFromLevel()
{
    cLevelInfoBase::fillFromLevel();
    m_level_text->setText(m_layout_text, true);
    // The lesson is over: its time limit, whatever it was, no longer concerns the player.
    layoutBonuses(false);
}

void cLevelInfoTutorialLessonComplete::onOk(Engine::cButtonPrototype* /*button*/)
{
    if (cLevelInfoTutorialLessonComplete* window = getInstance())
        window->payBonusesOnOk();
}
