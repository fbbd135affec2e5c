#pragma once

#include <string>

namespace Engine
{
class iXML;
class cSound;
}

// What the award classes share of "Awards/Awards.xml": its rows, one per award in award order under the
// root's "Awards" (any element name), and its sound keys.
namespace AwardsFile
{

constexpr const char* kName = "Awards/Awards.xml";

// Row n of the root's "Awards"; false when the document has no such row.
bool findRow(const Engine::iXML& root, int n, Engine::iXML*& row);
// The number of rows that count: at most one per award.
int rowCount(const Engine::iXML& root);
// Reads a number of the node's key into value; an absent key leaves it, and a text that is not a
// (finite) number leaves it too and is logged, naming the file and the key.
void readInt(const Engine::iXML& node, const wchar_t* key, int& value, const std::string& file);
void readFloat(const Engine::iXML& node, const wchar_t* key, float& value, const std::string& file);
// Replaces sound with the sound named by the node's key: none for an empty or absent name, and none,
// logged naming the file, for one that cannot be loaded.
void loadSound(const Engine::iXML& node, const wchar_t* key, const std::string& file, Engine::cSound*& sound);
// Gives the sound back and forgets it.
void releaseSound(Engine::cSound*& sound);
// Plays the sound once when there is one and a sound manager.
void playSound(Engine::cSound* sound);

} // namespace AwardsFile
