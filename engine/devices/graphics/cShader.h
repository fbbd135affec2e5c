#pragma once

#include <string>

#include "engine/devices/graphics/iDeviceShader.h"
#include "engine/kernel/cResource.h"
#include "engine/kernel/iResourceManager.h"
#include "platform/gpu/Device.h"

namespace Engine
{

// The vertex shader resource (kind 3, files with the extension "vsh"): the GLSL of a shader file (see
// VertexShaderTranslator.h) made into a device program through the renderer's resource creator.
//
// The program survives a lost device: the shader registers with the device and makes its program again
// once the device is back (unless it was unloaded). unload() deletes the program; reload() makes a new
// one. Quads keep referring to the resource and read its program each time one is queued.
class cShader final : public cResource, public iDeviceShader, private platform::gpu::Volatile
{
public:
    // Reads the whole file through the file manager, translates it and makes the device program.
    // Throws Engine::cString naming the file when the file cannot be read or translated, when there is no
    // renderer, or when the device refuses the program (with the compiler's message).
    explicit cShader(const std::string& file_name);
    ~cShader() override;

    int getKind() const override { return ResourceKind::kShader; }
    // Deletes the device program; the handle becomes 0.
    void unload() override;
    // Makes the device program again (a new handle); a program still held is deleted first. A program
    // the device refuses leaves the handle 0 and is reported in errorText() and the log "error".
    void reload() override;

    // iDeviceShader
    platform::gpu::ProgramId getDeviceProgram() const override { return m_program; }
    iResource& getShaderResource() override { return *this; }

    // The GLSL the program is made from.
    const std::string& getSource() const { return m_source; }
    const std::string& getFileName() const { return m_file_name; }

    // Installs the loader of kind 3 into the resource manager.
    static void registerLoader(iResourceManager& resources);
    // The shader of the path through the resource manager (counted like every request: end with decRef).
    // Throws "Wrong resource type." for a path cached as another kind, and what the load throws.
    static cShader* get(iResourceManager& resources, const std::string& path);

private:
    void releaseDeviceObjects() override;
    void restoreDeviceObjects() override;
    // Makes the program from the source; false (handle 0, error filled) when the device refuses it.
    bool createProgram(std::string& error);
    // The device still exists (the renderer that made the program is alive).
    bool deviceAlive() const;
    void reportFailure(const std::string& error) const;

    std::string m_file_name;
    std::string m_source;
    platform::gpu::ProgramId m_program = 0;
    platform::gpu::Device* m_device = nullptr;
    // False between unload() and reload(): a restored device gets no program then.
    bool m_loaded = false;
};

} // namespace Engine
