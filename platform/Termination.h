#pragma once

namespace platform
{

// Turns the desktop's termination requests (SIGTERM, SIGINT, SIGHUP at log-out) into a flag that the
// message pump reads, so that the program closes its window and saves as after a click on the close box.
void installTerminationHandler();

// Whether a termination request arrived since the last call.
bool takeTerminationRequest();

} // namespace platform
