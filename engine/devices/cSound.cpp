#include "engine/devices/cSound.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/devices/cSoundManager.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iFileManager.h"

namespace Engine
{

cSound::cSound(const std::string& file_name) : m_file_name(file_name)
{
    platform::audio::Mixer* mixer = cSoundManager::activeMixer();
    if (!mixer)
        return;
    iFileManager* files = iFileManager::getInstance();
    if (!files)
        failWithError("Error loading sound file \"" + file_name + "\": there is no file manager.");
    std::vector<std::uint8_t> bytes;
    files->readAll(file_name, bytes);
    std::string error;
    m_sample = mixer->loadSample(bytes.data(), bytes.size(), error);
    if (m_sample == 0)
        failWithError("Error loading sound file \"" + file_name + "\": " + error);
}

cSound::~cSound()
{
    // Sample numbers are never reused, so a number from a mixer that is gone frees nothing.
    if (m_sample != 0)
        if (platform::audio::Mixer* mixer = cSoundManager::activeMixer())
            mixer->unloadSample(m_sample);
}

void cSound::registerLoader(iResourceManager& resources)
{
    resources.registerLoader(ResourceKind::kSound, [](const std::string& path) -> std::unique_ptr<iResource>
                             { return std::make_unique<cSound>(path); });
}

cSound* cSound::get(iResourceManager& resources, const std::string& path)
{
    iResource* resource = resources.getResource(path, ResourceKind::kSound);
    if (auto* sound = dynamic_cast<cSound*>(resource))
        return sound;
    // Another loader was installed for the kind: its resource is no sound of this class.
    resource->decRef();
    failWithError("Sound \"" + path + "\": the resource cached for it is no sound.");
}

} // namespace Engine
