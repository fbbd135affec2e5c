/*
 * The signal handler only sets a flag, which takeTerminationRequest reads and clears, so several
 * signals between two calls count as one request.
 */
#include "platform/Termination.h"

#include <csignal>
#include <initializer_list>

namespace platform
{
namespace
{

volatile std::sig_atomic_t g_requested = 0;

extern "C" void onTerminationSignal(int) { g_requested = 1; }

} // namespace

void installTerminationHandler()
{
    struct sigaction action{};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // The three signals share one handler.
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

bool takeTerminationRequest()
{
    if (!g_requested)
        return false;
    g_requested = 0;
    return true;
}

} // namespace platform
