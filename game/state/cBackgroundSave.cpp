#include "game/state/cBackgroundSave.h"

#include <system_error>
#include <utility>

#include "game/state/cSaveDisk.h"

cBackgroundSave::~cBackgroundSave()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool cBackgroundSave::start(sJob job, cSaveDisk& disk)
{
    finish();
    m_ended.store(false, std::memory_order_relaxed);
    m_disk = &disk;
    try
    {
        m_thread = std::thread(
            [this, job = std::move(job), &disk]
            {
                m_outcome = write(job, disk);
                m_ended.store(true, std::memory_order_release);
            });
    }
    catch (const std::system_error&)
    {
        return false;
    }
    m_busy = true;
    return true;
}

cBackgroundSave::sOutcome cBackgroundSave::finish()
{
    if (m_thread.joinable())
    {
        m_disk->gameWaitsForTheWrite();
        m_thread.join();
    }
    m_busy = false;
    return std::exchange(m_outcome, sOutcome{});
}

cBackgroundSave::sOutcome cBackgroundSave::write(const sJob& job, cSaveDisk& disk)
{
    sOutcome outcome;
    // The save about to be replaced becomes the backup: a kill before the new save is in place leaves
    // the backup, which loading takes.
    if (!job.backup.empty())
        outcome.backup_failure = disk.rename(job.save, job.backup);
    outcome.failure = disk.replace(job.save, job.bytes);
    return outcome;
}
