#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace test
{

// Lets a reader that waits on the named pipe go, with an end of file: opens the pipe's write end without
// waiting (which succeeds only while a reader is there) and closes it at once. Nothing is left holding
// the write end, so a reader waiting for data gets none, and ends, rather than waiting for ever.
inline void letAWaitingPipeReaderGo(const std::string& pipe)
{
    const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0)
        ::close(writer);
}

} // namespace test
