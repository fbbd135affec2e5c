#include "engine/devices/graphics/cShader.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/devices/graphics/VertexShaderTranslator.h"
#include "engine/devices/graphics/iGraphResourceCreator.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iFileManager.h"
#include "engine/kernel/iLogManager.h"

namespace Engine
{

cShader::cShader(const std::string& file_name) : m_file_name(file_name)
{
    iFileManager* files = iFileManager::getInstance();
    if (!files)
        failWithError("Vertex shader \"" + file_name + "\": there is no file manager to read it with.");
    iGraphResourceCreator* creator = iGraphResourceCreator::getInstance();
    if (!creator)
        failWithError("Vertex shader \"" + file_name + "\": there is no graphics device to make it on.");

    std::vector<std::uint8_t> bytes;
    files->readAll(file_name, bytes);
    m_source = vertexShaderSource(bytes.data(), bytes.size(), file_name);

    m_device = &creator->getDevice();
    std::string error;
    if (!createProgram(error))
        failWithError("Vertex shader \"" + file_name + "\": the device refuses the program: " + error);
    m_loaded = true;
    m_device->addVolatile(this);
}

cShader::~cShader()
{
    if (!deviceAlive())
        return;
    m_device->removeVolatile(this);
    iGraphResourceCreator::getInstance()->deleteVertexShader(m_program);
}

bool cShader::deviceAlive() const
{
    iGraphResourceCreator* creator = iGraphResourceCreator::getInstance();
    return m_device && creator && &creator->getDevice() == m_device;
}

bool cShader::createProgram(std::string& error)
{
    m_program = 0;
    if (!deviceAlive())
    {
        error = "the graphics device is gone";
        return false;
    }
    return iGraphResourceCreator::getInstance()->createVertexShader(m_source, m_program, error) && m_program;
}

void cShader::unload()
{
    m_loaded = false;
    if (deviceAlive())
        iGraphResourceCreator::getInstance()->deleteVertexShader(m_program);
    m_program = 0;
}

void cShader::reload()
{
    unload();
    m_loaded = true;
    std::string error;
    if (!createProgram(error))
        reportFailure(error);
}

void cShader::releaseDeviceObjects()
{
    // The device dropped the program with everything else; the handle names nothing now.
    m_program = 0;
}

void cShader::restoreDeviceObjects()
{
    if (!m_loaded)
        return;
    std::string error;
    if (!createProgram(error))
        reportFailure(error);
}

void cShader::reportFailure(const std::string& error) const
{
    // Called while the device is being restored: the shader draws as a plain sprite (program 0) rather
    // than stopping the device's recovery.
    const std::string message =
        "Vertex shader \"" + m_file_name + "\": the device refuses the program: " + error;
    errorText() = message;
    logErrorLine(message);
}

void cShader::registerLoader(iResourceManager& resources)
{
    resources.registerLoader(ResourceKind::kShader,
                             [](const std::string& path) -> std::unique_ptr<iResource>
                             { return std::make_unique<cShader>(path); });
}

cShader* cShader::get(iResourceManager& resources, const std::string& path)
{
    iResource* resource = resources.getResource(path, ResourceKind::kShader);
    if (auto* shader = dynamic_cast<cShader*>(resource))
        return shader;
    // Another loader was installed for the kind: its resource is no shader of this class.
    resource->decRef();
    failWithError("Vertex shader \"" + path + "\": the resource cached for it is no vertex shader.");
}

} // namespace Engine
