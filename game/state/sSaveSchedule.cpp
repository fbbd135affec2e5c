#include "game/state/sSaveSchedule.h"

#include <cmath>

void sSaveSchedule::pass(float dt, bool paused_now)
{
    // A frame time that is not a number would stop the saves for good.
    if (std::isfinite(dt) && dt > 0.0f)
        since_save += dt;
    paused = paused_now;
    if (!paused)
        saved_in_pause = false;
    due = requested || (since_save >= kInterval && !(paused && saved_in_pause));
}

bool sSaveSchedule::take()
{
    if (!due)
        return false;
    due = false;
    requested = false;
    since_save = 0.0f;
    saved_in_pause = paused;
    return true;
}
