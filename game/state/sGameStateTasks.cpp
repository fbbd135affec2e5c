// The farmer's task queue of the game state: tasks aimed at the farm's clickable areas, each with its
// mark picture standing where the farmer will work.

#include <algorithm>

#include "engine/ui/cPicture.h"
#include "game/controls/ViewDeletion.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/farm/cActionArea.h"

namespace
{

// Marks stand this far in front of their area, one more for each mark aimed there before them.
constexpr float kMarkDepthStep = 100.0f;

void placeMark(sTask& task, cActionArea* view, std::size_t slot)
{
    task.position = view->getClickPoint(slot);
    if (auto* mark = dynamic_cast<Engine::cControl*>(task.mark); mark && Engine::cView::exists(mark))
    {
        mark->setPosition(task.position);
        mark->setDeep(view->getDeep() + kMarkDepthStep + static_cast<float>(slot));
    }
}

void dropMark(sTask& task)
{
    deleteViewLater(task.mark);
    task.mark = nullptr;
}

} // namespace

void sGameState::attachTaskMark(sTask& task, cActionArea* view, int depth_rank)
{
    task.target = view->getId();
    task.target_view = view;
    auto* mark = new Engine::cPicture(view);
    if (const cGame* game = cGame::getInstance())
    {
        mark->assign(game->getTaskMarkState());
        mark->setSize(game->getTaskMarkSize());
    }
    mark->setPosition(task.position);
    mark->setDeep(view->getDeep() + kMarkDepthStep + static_cast<float>(depth_rank));
    mark->show();
    mark->enable();
    task.mark = mark;
}

void sGameState::queueTask(cActionArea* view, const Vector2& point)
{
    if (!view || m_tasks.size() >= kMaxTasks)
        return;
    sTask task;
    task.position = point;
    attachTaskMark(task, view, countTasksFor(view));
    queueTask(task);
}

int sGameState::countTasksFor(const cActionArea* view) const
{
    if (!view)
        return 0;
    const auto queued = std::count_if(m_tasks.begin(), m_tasks.end(),
                                      [view](const sTask& task) { return task.target_view == view; });
    return static_cast<int>(queued) + (m_current_task.target_view == view ? 1 : 0);
}

sTask* sGameState::peekTask(std::size_t n)
{
    return n < m_tasks.size() ? &m_tasks[n] : nullptr;
}

sTask* sGameState::takeNextTask()
{
    finishCurrentTask();
    if (m_tasks.empty())
        return nullptr;
    m_current_task = m_tasks.front();
    m_tasks.erase(m_tasks.begin());
    return &m_current_task;
}

void sGameState::finishCurrentTask()
{
    if (cActionArea* view = m_current_task.target_view)
    {
        std::size_t slot = 0;
        for (sTask& task : m_tasks)
            if (task.target_view == view)
                placeMark(task, view, slot++);
    }
    dropMark(m_current_task);
    // A finished task is no longer in progress: the farmer stands idle and the save holds none.
    m_current_task = sTask();
}

void sGameState::clearTasks(bool with_current)
{
    if (with_current)
    {
        m_person_turning = 0;
        finishCurrentTask();
    }
    for (sTask& task : m_tasks)
        dropMark(task);
    m_tasks.clear();
}

void sGameState::retargetTasks(cActionArea* old_view, cActionArea* new_view)
{
    if (!old_view || !new_view || old_view == new_view)
        return;
    std::size_t slot = 0;
    auto move = [&](sTask& task)
    {
        if (task.target_view != old_view)
            return;
        task.target = new_view->getId();
        task.target_view = new_view;
        if (task.mark && Engine::cView::exists(task.mark))
            task.mark->setParent(new_view);
        placeMark(task, new_view, slot++);
    };
    move(m_current_task);
    for (sTask& task : m_tasks)
        move(task);
}

void sGameState::forgetTaskView(const cActionArea* view)
{
    auto forget = [view](sTask& task)
    {
        if (task.target_view != view)
            return;
        // The mark is a child of the area and goes with it.
        task.target_view = nullptr;
        task.mark = nullptr;
    };
    forget(m_current_task);
    for (sTask& task : m_tasks)
        forget(task);
}
