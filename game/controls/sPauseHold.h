#pragma once

// One step of the game's pause counter held by a window from its opening to its closing: raising
// while it is held and releasing while it is not do nothing, so every raise has exactly one release.
struct sPauseHold
{
    // Raises the game's pause counter unless this hold has already raised it.
    void raise();
    // Lowers it when this hold raised it.
    void release();
    bool isHeld() const { return held; }

    bool held = false;
};
