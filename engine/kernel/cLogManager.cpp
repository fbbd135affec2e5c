#include "engine/kernel/cLogManager.h"

namespace Engine
{

iLog& cLogManager::getLog(const std::wstring& name, bool truncate)
{
    if (const auto found = m_logs.find(name); found != m_logs.end())
        return *found->second;
    // Opened before it is stored: a failed open leaves the map as it was.
    auto log = std::make_unique<cLog>(name, truncate);
    return *m_logs.emplace(name, std::move(log)).first->second;
}

iLogManager& logManager()
{
    // Built on first call; destroyed at process end after everything built later than it.
    static cLogManager manager;
    return manager;
}

namespace
{
// Builds the manager while this file's statics are initialised, i.e. before main, so that
// getInstance() is set even for code that never calls logManager().
[[maybe_unused]] iLogManager& s_manager_before_main = logManager();
} // namespace

} // namespace Engine
