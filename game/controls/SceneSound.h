#pragma once

#include <string>

namespace Engine
{
class cSound;
}

// Sounds that scene objects name in their layout files: fetched only when the name is not empty,
// played once, silent when missing.

// The sound of the path, or null for an empty path or one that cannot be loaded (reported to the
// "error" log, naming the layout file).
Engine::cSound* loadSceneSound(const std::wstring& path, const std::string& layout);
// Plays the sound once; nothing for null.
void playSceneSound(Engine::cSound* sound);
// Releases the sound and forgets it.
void releaseSceneSound(Engine::cSound*& sound);
