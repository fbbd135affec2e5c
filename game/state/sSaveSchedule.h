#pragma once

// When the game in play is saved besides on leaving it, so that a crash, a power cut or a kill loses
// little: every kInterval seconds of game time, and at the frame after a level ended (asked for with
// request). Game time runs on while the game is paused, so a game left standing in the in-game menu or
// a shop is saved too, but once: a later save point in the same pause is passed by, as nothing plays
// while paused. The first frame that plays again saves when a point was passed by (a shop may have sold
// something meanwhile).
//
// Whether a frame saves is settled at the end of the frame before, so that the input the next frame
// reads cannot change it: the save holds the game as a whole frame left it.
struct sSaveSchedule
{
    static constexpr float kInterval = 5.0f * 60.0f;

    // The end of a frame of dt game seconds; paused_now: the game's pause counter is raised. Settles
    // whether the next frame begins with a save.
    void pass(float dt, bool paused_now);
    // A level ended: the frame after this one's end saves, paused or not.
    void request() { requested = true; }
    // Whether the next frame begins with a save.
    bool isDue() const { return due; }
    // At a frame's start: whether it saves. The save is then counted as made and the interval starts
    // again. The game calls it once a frame.
    bool take();

    float since_save = 0.0f;
    bool requested = false;
    bool due = false;
    // The pause counter at the last frame's end.
    bool paused = false;
    // A save was made in the pause that still lasts.
    bool saved_in_pause = false;
};
