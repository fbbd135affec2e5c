/*
 * Lets scene objects use optional sounds: a failed load becomes a log line and a null pointer,
 * which the play and release functions accept without doing anything.
 */
#include "game/controls/SceneSound.h"

#include "engine/devices/cSound.h"
#include "engine/devices/iSoundManager.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/iResourceManager.h"

Engine::cSound* loadSceneSound(const std::wstring& path, const std::string& layout)
{
    const std::string name = wideToNarrow(path);
    Engine::iResourceManager* resources = Engine::iResourceManager::getInstance();
    if (name.empty() || !resources)
        return nullptr;
    try
    {
        return Engine::cSound::get(*resources, name);
    }
    catch (...)
    {
        // Nothing thrown by the load gets past this point, so one bad sound file cannot stop the
        // scene from loading.
        Engine::logErrorLine("\"" + layout + "\": the sound \"" + name +
                             "\" could not be loaded and stays silent: " + Engine::currentExceptionText());
        return nullptr;
    }
}

void playSceneSound(Engine::cSound* sound)
{
    Engine::iSoundManager* sounds = Engine::iSoundManager::getInstance();
    if (sound && sounds)
        sounds->playSoundOnce(sound);
}

void releaseSceneSound(Engine::cSound*& sound)
{
    if (sound)
        sound->decRef();
    // Clearing the caller's own pointer makes a second release harmless.
    sound = nullptr;
}
