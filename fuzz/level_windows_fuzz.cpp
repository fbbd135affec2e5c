// Fuzz target of the level windows' and the comics viewer's readers: the input is used at once as the
// layout of the goal panel, the task letter, the level tip, the five level windows, the experience
// window and the comics file. Each is built without a game object over a level with a character, a
// bonus kind and tasks outside what the layouts hold, filled, opened, and the comics played for a while.
// Absent elements are skipped and lists capped; nothing may crash, hang or read outside its lists.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/kernel/cResourceManager.h"
#include "engine/ui/cView.h"
#include "game/state/sGameState.h"
#include "game/levels/cAim.h"
#include "game/scenario/cComicsManager.h"
#include "game/levels/cExperienceInfo.h"
#include "game/levels/cLevelComplete.h"
#include "game/levels/cLevelInfo.h"
#include "game/levels/cLevelInfoTutorialLesson.h"
#include "game/levels/cLevelInfoTutorialLessonComplete.h"
#include "game/levels/cLevelStatus.h"
#include "game/levels/cLevelTip.h"
#include "game/levels/cTaskLetter.h"
#include "tests/support/FakeFileManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    test::FakeFileManager files;
    for (const char* name : {cAim::kFile, cTaskLetter::kFile, cLevelTip::kFile, cLevelInfo::kFile,
                             cLevelInfoTutorialLesson::kFile, cLevelComplete::kFile,
                             cLevelInfoTutorialLessonComplete::kFile, cExperienceInfo::kFile, cComicsManager::kFile})
        files.addShipped(name, text);
    Engine::cResourceManager resources;
    sGameState& state = *sGameState::instance();
    state.reset(true);
    state.m_level.pic_index = static_cast<std::int32_t>(size % 97) - 3;
    state.m_level.level_number = static_cast<std::int32_t>(size % 130);
    state.m_level.bonuses[0] = {static_cast<std::int32_t>(size % 7), 50};
    state.m_level.tasks[0] = {5, -1};
    state.m_level.tasks[1] = {3, 7};
    state.m_level_goals = state.m_level.tasks;
    state.m_level_announced = 1;
    state.m_level_accepted = 1;

    auto* root = new Engine::cView(nullptr);
    root->show();
    root->enable();
    new cLevelTip(root);
    cLevelInfoBase* windows[] = {new cLevelInfo(root), new cLevelInfoTutorialLesson(root), new cLevelComplete(root),
                                 new cLevelInfoTutorialLessonComplete(root), new cLevelStatus(root)};
    for (cLevelInfoBase* window : windows)
    {
        window->fadeIn();
        window->update();
        cLevelInfoBase::onSensorEnter(window->getBonusRow().sensors[0]);
    }
    auto* aim = new cAim(root);
    aim->refreshTasks();
    aim->startTaskFlight(1, 0.5f, nullptr);
    aim->update();
    auto* letter = new cTaskLetter(root);
    letter->update();
    letter->refreshLevels();
    auto* experience = new cExperienceInfo(root);
    experience->initLadders();
    for (int area = 0; area < 4; ++area)
    {
        experience->getLadder(area % 3).setProgress(area + 1, 20, 55.9f);
        experience->showLevelUnlocks(area, 3);
    }
    auto* comics = new cComicsManager(root);
    for (int n = -1; n < 2; ++n)
    {
        comics->start(n, nullptr);
        for (int frame = 0; frame < 4; ++frame)
        {
            comics->update();
            comics->stepBlock();
        }
        cComicsManager::onMouseDown(comics);
        cComicsManager::onContinue(comics->getContinueButton());
        cComicsManager::onContinue(comics->getContinueButton());
    }
    delete root;
    Engine::cView::deleteQueued();
    state.reset(true);
    return 0;
}
