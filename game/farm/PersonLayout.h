#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "engine/kernel/Vector3.h"

namespace Engine
{
class cState;
class iXML;
} // namespace Engine

// The farmer's layout file "Person/Person.xml", read without a figure: his speeds, the spout and nozzle
// points of the pot and the hose, and the look lists (a list holds at most as many looks as its table).

// Looks per worker state (working) and per carried tool (walking, standing).
constexpr std::size_t kPersonJobLookCount = 10;
constexpr std::size_t kPersonCarryLookCount = 11;
constexpr std::size_t kPersonWishRows = 4;

struct sPersonNumbers
{
    // Screen units per second.
    float speed = 0.0f;
    // Radians per second (the file gives degrees).
    float rotation_speed = 0.0f;
    // Two spout points of the pot in the tool mesh's coordinates: the man's and the woman's sets.
    std::array<Vector3, 2> man_pot{};
    std::array<Vector3, 2> woman_pot{};
    // The hose's jet: its start and its end.
    std::array<Vector3, 2> hose{};
    // The facing held while the hose sprays, radians (the file gives degrees).
    float hose_base_rotation = 0.0f;
};

// Reads the numbers of the root; absent or unreadable keys keep their values, and a value that is not a
// finite number is written to the "error" log naming the file and kept as it was.
void readPersonNumbers(const Engine::iXML& root, sPersonNumbers& numbers, const std::string& file);

// Loads the children of the root's list `key` into looks[0 ...], at most capacity of them; a child that
// cannot be read leaves its look as it was. The number of looks read.
std::size_t readPersonLooks(const Engine::iXML& root, const char* key, Engine::cState* looks, std::size_t capacity);
