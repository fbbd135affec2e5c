#pragma once

#include <string>

#include "engine/kernel/cSingleton.h"
#include "engine/kernel/iLog.h"

namespace Engine
{

// Named text logs, opened on first request and kept until the process ends.
class iLogManager : public cSingleton<iLogManager>
{
public:
    virtual ~iLogManager() = default;
    // The log of that name; the first request opens it (truncating when asked), later requests
    // return the same log and ignore the flag.
    virtual iLog& getLog(const std::wstring& name, bool truncate) = 0;
};

} // namespace Engine
