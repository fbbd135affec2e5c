#pragma once

#include <cstdint>

// The production lesson as the game holds it: the building the player chose and the place he put it
// on. The lesson's steps follow that building wherever it stands, and a game loaded in the middle of
// the lesson goes on from what its save holds.
namespace ProductionLesson
{

// The place whose building the lesson teaches with: the first place that holds a building; -1 while
// none does.
int buildingPlace();

// Some place holds loaded units: a job has started.
bool anyJobStarted();

// The warehouse holds what one job of the building on the place takes (one unit of its input, or of
// each of its two, or two of an input taken twice), making room in a full warehouse first. Nothing for
// a place without a building.
void stockFirstJob(int place);

// Sets the lesson's steps by what a loaded game holds: a building bought in the lesson and carried
// when the game was left is gone with the game, so the lesson offers the free building again; a
// building standing on any place counts as placed; a job that never started is asked for again.
void resumeFromSave();

} // namespace ProductionLesson
