#include "engine/ui/cPersonage.h"

namespace Engine
{

cPersonage::~cPersonage()
{
    dropTask();
}

void cPersonage::dropTask()
{
    cTask* task = m_task;
    m_task = nullptr;
    if (task && !task->m_keep)
        delete task;
}

void cPersonage::setTask(cTask* task)
{
    if (task != m_task)
        dropTask();
    m_task = task;
    if (m_task && m_task->m_start)
        m_task->m_start(m_task->m_user_data);
}

void cPersonage::updateTask()
{
    if (!m_task || !m_task->m_step)
        return;
    // Read before the step: a step that sets another task deletes this one, which then is not finished.
    cTask* const task = m_task;
    const cTask::FinishCallback finish = task->m_finish;
    void* const user_data = task->m_user_data;
    if (!task->m_step(user_data) || m_task != task)
        return;
    dropTask();
    if (finish)
        finish(user_data);
}

} // namespace Engine
