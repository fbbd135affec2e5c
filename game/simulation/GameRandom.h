#pragma once

#include <cstdint>

// The game's own pseudo-random generator. Every draw of the rules comes from it: values 0 to 32767,
// from a fixed start state, so that every run draws the same sequence unless a positive seed is given.
// (The C library's rand on Linux reaches 2147483647, which the rules' ranges do not expect.)

// The next value, 0 to 32767.
int nextGameRandom();
// Restarts the sequence from the seed; seed 1 is the start state of a fresh run.
void seedGameRandom(std::uint32_t seed);

// A float from a to b, both ends reachable. A positive seed (truncated to an integer) reseeds the
// generator first.
float randomFloatInRange(float a, float b, float seed = 0.0f);
// An int from a to b - 1 for a < b (a when a == b; from b + 1 to a for a > b). A positive seed
// reseeds the generator first.
std::int32_t randomIntInRange(std::int32_t a, std::int32_t b, std::int32_t seed = 0);
