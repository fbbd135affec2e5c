#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/kernel/iFile.h"

namespace Engine
{

// A file that replaces its target in one step. Everything goes to a hidden temporary file in the
// target's folder (".<name>.XXXXXX", mode 0600); close() checks that every write succeeded, syncs
// the data, renames the temporary file over the target and syncs the folder. Until then, and after
// any failure, the target keeps its previous content and the temporary file is removed.
class cAtomicFile : public iFile
{
public:
    // Called once after the target was replaced.
    using Committed = std::function<void()>;

    // Starts a new version of the target. keepContent false: the new version starts empty; true:
    // it starts as a copy of the current target, which must exist. Throws Engine::cString
    // "Can't open file \"<target>\"." when the target is missing (keepContent true), unreadable,
    // or the temporary file cannot be made.
    cAtomicFile(const std::string& target, bool keepContent, Committed onCommitted = {});
    // Commits as close() does, but never throws: a failure is logged and the target kept. When the
    // object is destroyed while an exception unwinds the stack, the new version is thrown away.
    ~cAtomicFile() override;
    cAtomicFile(const cAtomicFile&) = delete;
    cAtomicFile& operator=(const cAtomicFile&) = delete;

    std::uint32_t getSize() override;
    std::int32_t seek(std::int32_t offset, int origin) override;
    std::int32_t read(void* buffer, std::uint32_t count) override;
    // Returns count, or -1 after which the file can no longer be committed.
    std::int32_t write(const void* buffer, std::uint32_t count) override;
    // Commits. 0 on success; -1 when already closed; throws Engine::cString naming the target when
    // a write failed earlier or the data cannot be synced or renamed (the target is kept).
    int close() override;

    // Throws the new version away: the target keeps its content.
    void discard();

    const std::string& target() const { return m_target; }

private:
    void commit();
    void dropTemporary();

    std::string m_target;
    std::string m_temporary;
    int m_fd = -1;
    bool m_failed = false;
    int m_uncaught = 0;
    Committed m_on_committed;
};

} // namespace Engine
