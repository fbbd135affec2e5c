#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/kernel/cLog.h"
#include "engine/kernel/iLogManager.h"

namespace Engine
{

// Owns the process's logs by name. There is one, the process's own (see logManager()); building a
// second one throws "Object already exist.".
class cLogManager : public iLogManager
{
public:
    cLogManager() = default;
    // Closes every log.
    ~cLogManager() override = default;

    // A name asked for the first time opens its log (an open failure throws cString and leaves no
    // entry, so a later request tries again); later requests return that log and ignore the flag.
    iLog& getLog(const std::wstring& name, bool truncate) override;

private:
    std::map<std::wstring, std::unique_ptr<cLog>> m_logs;
};

// The process's log manager, built on first call and kept until the process ends. cLogManager.cpp
// also calls this while its own statics are initialised, so the manager exists before main and
// cSingleton<iLogManager>::getInstance() is non-null from then on. Code that may run during static
// initialisation (whose order between files is unspecified) calls this rather than getInstance().
iLogManager& logManager();

} // namespace Engine
