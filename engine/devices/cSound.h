#pragma once

#include <string>

#include "engine/kernel/cResource.h"
#include "engine/kernel/iResourceManager.h"
#include "platform/audio/Mixer.h"

namespace Engine
{

// The sound resource (kind 4, files with the extension "ogg" or "wav"): one sample decoded whole into
// memory by the sound manager's mixer.
//
// While there is no sound manager, or it is disabled, a sound holds no sample (number 0) and its file is
// not even read: the game runs silent and every sound it asks for still exists.
class cSound final : public cResource
{
public:
    // Reads the whole file through the file manager and decodes it. Throws Engine::cString
    // "Error loading sound file \"<path>\"" followed by the reason when the file does not decode, and
    // what the file manager throws when it cannot be read.
    explicit cSound(const std::string& file_name);
    // Frees the sample while the manager that decoded it is still there.
    ~cSound() override;

    int getKind() const override { return ResourceKind::kSound; }

    // The mixer's sample number; 0 when nothing was loaded.
    platform::audio::SampleId getSampleId() const { return m_sample; }
    const std::string& getFileName() const { return m_file_name; }

    // Installs the loader of kind 4 into the resource manager.
    static void registerLoader(iResourceManager& resources);
    // The sound of the path through the resource manager (counted like every request: end with
    // decRef). Throws "Wrong resource type." for a path cached as another kind, and what the load
    // throws.
    static cSound* get(iResourceManager& resources, const std::string& path);

private:
    std::string m_file_name;
    platform::audio::SampleId m_sample = 0;
};

} // namespace Engine
