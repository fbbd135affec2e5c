/*
 * Reads the rows of the "Awards" element under a document's root and looks after the sounds loaded
 * for them. Row access is capped at kAwardCount, so surplus rows are not reached. A sound slot
 * holds one reference, which loading replaces and releasing gives up.
 */
#include "game/progression/AwardsFile.h"

#include <algorithm>

#include "engine/devices/cSound.h"
#include "engine/devices/iSoundManager.h"
#include "engine/kernel/TextUtils.h"
#include "engine/ui/ResourceReport.h"
#include "game/core/GameSizes.h"

namespace AwardsFile
{

namespace
{

Engine::iXML* rowsOf(const Engine::iXML& root)
{
    Engine::iXML* rows = nullptr;
    return root.getChild("Awards", rows) ? rows : nullptr;
}

} // namespace

int rowCount(const Engine::iXML& root)
{
    const Engine::iXML* rows = rowsOf(root);
    return rows ? static_cast<int>(std::min(rows->getChildCount(), kAwardCount)) : 0;
}

bool findRow(const Engine::iXML& root, int n, Engine::iXML*& row)
{
    const Engine::iXML* rows = rowsOf(root);
    if (!rows || n < 0 || n >= static_cast<int>(kAwardCount))
        return false;
    // The range check above has to come first, as a negative n would turn into a huge index in the
    // cast.
    return rows->getChildAt(static_cast<std::size_t>(n), row) && row;
}

void loadSound(const Engine::iXML& node, const wchar_t* key, const std::string& file, Engine::cSound*& sound)
{
    // Gives up the old reference first, so a slot can be loaded again; the slot must therefore
    // start out null or loaded.
    releaseSound(sound);
    const std::string name = wideToNarrow(node.getAttribute(key));
    sound = Engine::loadNamedOrReport(("Sound of \"" + file + "\"").c_str(), name,
                                      [&](Engine::iResourceManager& resources)
                                      { return Engine::cSound::get(resources, name); });
}

void releaseSound(Engine::cSound*& sound)
{
    if (sound)
        sound->decRef();
    sound = nullptr;
}

void playSound(Engine::cSound* sound)
{
    Engine::iSoundManager* sounds = Engine::iSoundManager::getInstance();
    if (sound && sounds)
        sounds->playSoundOnce(sound);
}

} // namespace AwardsFile
