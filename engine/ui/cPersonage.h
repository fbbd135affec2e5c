#pragma once

namespace Engine
{

// Runs one task at a time for an object that moves or acts over several frames. A task says how to
// start, how to make one step (answering true when it is finished) and what to do at the end. There is
// no queue: setting a new task drops the current one without finishing it.
class cPersonage
{
public:
    class cTask
    {
    public:
        using StartCallback = void (*)(void* user_data);
        using StepCallback = bool (*)(void* user_data);
        using FinishCallback = void (*)(void* user_data);

        cTask(StepCallback step, void* user_data, StartCallback start = nullptr,
              FinishCallback finish = nullptr, int id = 0)
            : m_start(start), m_step(step), m_finish(finish), m_user_data(user_data), m_id(id)
        {
        }
        virtual ~cTask() = default;

        StartCallback m_start = nullptr;
        StepCallback m_step = nullptr;
        FinishCallback m_finish = nullptr;
        void* m_user_data = nullptr;
        int m_id = 0;
        // Set: the personage leaves the task alive when it ends (its owner deletes it).
        unsigned char m_keep = 0;
    };

    cPersonage() = default;
    cPersonage(const cPersonage&) = delete;
    cPersonage& operator=(const cPersonage&) = delete;
    // Deletes the current task (unless it is kept) without finishing it.
    virtual ~cPersonage();

    // One step of the current task; when it answers finished, the task is dropped first and then its
    // finish callback runs, so that the callback may set the next task.
    virtual void updateTask();
    // Drops the current task (without its finish callback) and takes the new one, or none; a new task's
    // start callback runs at once.
    virtual void setTask(cTask* task);

    cTask* getTask() const { return m_task; }

private:
    void dropTask();

    cTask* m_task = nullptr;
};

} // namespace Engine
