#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

class cSaveDisk;

// Writes one save at a time on a thread of its own, so that the frame that saves waits for no disk: a
// sync alone may take longer than a frame. The game runs on one thread otherwise; this one touches only
// the job it was given (its own copy of the bytes and the disk paths) and the disk layer. What it found
// is taken back on the game's thread by finish(), which reports it there.
class cBackgroundSave
{
public:
    struct sJob
    {
        // Disk paths: the save, and the backup the current save is renamed to first (empty: it is not kept).
        std::string save;
        std::string backup;
        std::vector<std::uint8_t> bytes;
    };
    struct sOutcome
    {
        // Why the save was not written ("" when it was), and why the current save was not kept as
        // the backup ("" when it was or none was asked for).
        std::string failure;
        std::string backup_failure;
    };

    cBackgroundSave() = default;
    // Waits for a write still running.
    ~cBackgroundSave();
    cBackgroundSave(const cBackgroundSave&) = delete;
    cBackgroundSave& operator=(const cBackgroundSave&) = delete;

    // Starts writing the job with the disk, which must outlive the write; false when no thread could be
    // started (nothing was written). Take the outcome of the write before with finish() first (so that
    // saves land in the order they were made): started while busy, it waits for that write and drops
    // its outcome.
    bool start(sJob job, cSaveDisk& disk);
    // Whether a write was started and its outcome not yet taken.
    bool isBusy() const { return m_busy; }
    // Whether the write has ended: finish() then returns at once.
    bool hasEnded() const { return m_ended.load(std::memory_order_acquire); }
    // Waits for the write, telling its disk first, and takes its outcome (an empty one when none was
    // started).
    sOutcome finish();

private:
    static sOutcome write(const sJob& job, cSaveDisk& disk);

    std::thread m_thread;
    // The disk of the write under way.
    cSaveDisk* m_disk = nullptr;
    bool m_busy = false;
    std::atomic<bool> m_ended{false};
    // Written by the thread, read only after it was joined.
    sOutcome m_outcome;
};
