#pragma once

// For the small programs that tests start and stop: whether the test has closed their standard input.

#include <poll.h>
#include <unistd.h>

namespace test
{

// True once standard input has reached its end; never waits.
inline bool standardInputClosed()
{
    pollfd input{0, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0)
        return false;
    char byte;
    return read(0, &byte, 1) <= 0;
}

} // namespace test
