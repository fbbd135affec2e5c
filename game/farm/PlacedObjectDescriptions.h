#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/kernel/Vector2.h"

namespace Engine
{
class iXML;
}

// What the description files of the placed objects ("AAreas/Spade.xml", "AAreas/Scythe.xml",
// "AAreas/SeedPackage.xml", "AAreas/Sprinkle.xml", "AAreas/Hotbed.xml") give besides their looks: the
// objects load their looks from the same nodes. Every list is clipped to the rows an object has; a row
// the file does not give is not there.

// A tool model: its tooltip title, its size and the texture its hit mask is built from (empty: none).
struct sToolModelRow
{
    std::wstring name;
    Vector2 size;
    std::string mask;
};

// Where a tool model's shadow lies, relative to the tool's centre, and its size.
struct sShadowConfig
{
    Vector2 offset;
    Vector2 size;
};

constexpr std::size_t kSpadeModelLimit = 3;
constexpr std::size_t kScytheModelLimit = 4;
constexpr std::size_t kSeedLookLimit = 13;
constexpr std::size_t kSprinklePoseLimit = 54;

// The child elements of root's "Info"/section in order, at most limit (empty when either is absent).
std::vector<const Engine::iXML*> infoRows(const Engine::iXML& root, const char* section, std::size_t limit);

// "Info"/"Icons" of a spade or scythe file, at most limit models.
std::vector<sToolModelRow> readToolModels(const Engine::iXML& root, std::size_t limit);
// "Info"/"ShadowConfigs", at most limit.
std::vector<sShadowConfig> readShadowConfigs(const Engine::iXML& root, std::size_t limit);
// The sprinkler's poses: the "Pose" children of "Poses" with a readable "pose", at most
// kSprinklePoseLimit. Only the poses the file gives count.
std::vector<Vector2> readSprinklePoses(const Engine::iXML& root);
// The hotbed's "SenseRadius", 20 when absent or unreadable or negative.
float readHotbedSenseRadius(const Engine::iXML& root);
// The size of the hotbed's first "States" row, (0, 0) when absent.
Vector2 readHotbedLookSize(const Engine::iXML& root);
