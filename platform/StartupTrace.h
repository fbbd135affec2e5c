#pragma once

#include <string>

namespace platform
{

// Timing of the first frames for the start-up measurement (bench/startup.sh). While the environment
// variable FARM_TRACE names a file, each event is appended to it as one line: the event's text and
// the time on the monotonic clock in milliseconds. Without it nothing is written and nothing is timed.
bool isTracing();
// A line a reader waits for is written out at once (flush_now); the others, written at every present,
// go out together once kTraceFlushMs passed since the last write out, and at exit, so that tracing costs
// the traced program little. The last lines before a still screen wait for the next line: a count of
// lines over a stretch of seconds may be a few presents late.
constexpr double kTraceFlushMs = 100.0;
void traceEvent(const std::string& text, bool flush_now = true);

// The baseline of the measurement: a plain SDL window with an OpenGL 3.3 context that clears one frame
// to black and presents it, tracing "gl-context" and "present 000000" as the program's device does.
// Answers the process exit code (1 when no window or context can be made).
int showBareWindowFrame();

} // namespace platform
