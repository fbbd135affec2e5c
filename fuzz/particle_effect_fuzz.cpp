// Fuzz target of the particle effect loader: any bytes, read as an effect file, must either give an
// effect whose emitters run and draw within their limits or fail with Engine::cParticleException, never
// crash, hang or write past a buffer. Every emitter of the file is run for two seconds and drawn through
// a device that checks what it is handed.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/devices/particles/cFilePyro.h"
#include "engine/devices/particles/cParticleException.h"
#include "engine/devices/particles/cParticleLibrary.h"
#include "engine/devices/particles/iParticleDevice.h"
#include "engine/devices/particles/iParticleEmitter.h"
#include "engine/devices/particles/iParticleFile.h"

namespace
{

class CheckedBuffer : public Engine::iParticleVertexBuffer
{
public:
    explicit CheckedBuffer(std::size_t bytes) : m_bytes(bytes) {}
    int setData(const void* data, unsigned offset, unsigned size) override
    {
        if (!data || std::size_t(offset) + size > m_bytes.size())
            std::abort();
        return 0;
    }
    std::size_t quads(unsigned stride) const { return m_bytes.size() / (std::size_t(stride) * 4); }

private:
    std::vector<std::uint8_t> m_bytes;
};

class Texture : public Engine::iParticleTexture
{
};

// Accepts everything the library asks for and aborts on a draw past a buffer.
class CheckingDevice : public Engine::iParticleDevice
{
public:
    int setRenderState(unsigned, unsigned) override { return 0; }
    int setBlend(int, int) override { return 0; }
    int createVertexBuffer(std::unique_ptr<Engine::iParticleVertexBuffer>& out, unsigned vertices,
                           unsigned stride, unsigned) override
    {
        if (vertices > Engine::cParticleLibrary::kMaxQuads * 4)
            std::abort();
        m_stride = stride;
        out = std::make_unique<CheckedBuffer>(std::size_t(vertices) * stride);
        return 0;
    }
    int createIndexBuffer(std::unique_ptr<Engine::iParticleIndexBuffer>&, unsigned, unsigned) override
    {
        return -1;
    }
    int createTexture(std::unique_ptr<Engine::iParticleTexture>& out,
                      const Engine::sParticleBitmap& bitmap) override
    {
        if (!bitmap.pixels || !bitmap.width || !bitmap.height)
            std::abort();
        out = std::make_unique<Texture>();
        return 0;
    }
    int setTexture(unsigned, Engine::iParticleTexture*) override { return 0; }
    int renderQuads(Engine::iParticleVertexBuffer& buffer, unsigned first, unsigned count) override
    {
        if (std::size_t(first) + count > static_cast<CheckedBuffer&>(buffer).quads(m_stride))
            std::abort();
        return 0;
    }

private:
    unsigned m_stride = 24;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckingDevice device;
    Engine::cParticleLibrary library;
    library.init(&device);
    library.setPictureReader(
        [](const std::string&, std::vector<std::uint8_t>& rgba, unsigned& width, unsigned& height,
           std::string&)
        {
            width = height = 2;
            rgba.assign(16, 255);
            return true;
        });
    try
    {
        Engine::cFilePyro reader(std::vector<std::uint8_t>(data, data + size));
        std::unique_ptr<Engine::iParticleFile> file = library.loadFile(reader, "fuzz.xml");
        file->initialise();
        for (unsigned i = 0; i < file->getTemplateCount(); ++i)
        {
            std::unique_ptr<Engine::iParticleEmitter> emitter =
                file->createEmitter(file->getTemplate(i)->getName());
            emitter->setPosition(400.0f, 300.0f, 0.0f);
            for (int frame = 0; frame < 40; ++frame)
            {
                emitter->step(frame * 0.05f, 0.05f);
                emitter->emit(frame * 0.05f, 0.05f, 400.0f, 300.0f, 0.0f, true);
            }
            emitter->render();
        }
        file->release();
    }
    catch (const Engine::cParticleException&)
    {
    }
    library.shutdown();
    return 0;
}
