// Fuzz target of the mesh and animation loaders: any bytes, read as a mesh file and as an animation file,
// must either give a mesh with its device buffers (again after unload and reload) and an animation that
// evaluates one matrix per bone at any time, or fail with Engine::cString, never crash, hang (parent
// cycles) or read past the bytes given. The meshes are made on the recording device.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/devices/graphics/MeshFactory.h"
#include "engine/devices/graphics/cAnimation.h"
#include "engine/devices/graphics/cGraphics.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/sEngineStartParams.h"
#include "platform/ScriptedWindow.h"

namespace
{

// The renderer on a scripted window (the recording device), made once for the whole run.
void makeRenderer()
{
    static platform::ScriptedWindow window;
    static sEngineStartParams params;
    static std::unique_ptr<Engine::cGraphics> graphics;
    if (graphics)
        return;
    params.window = &window;
    graphics = std::make_unique<Engine::cGraphics>(params);
}

void checkMesh(const Engine::iMesh& mesh)
{
    if (mesh.getVertexCount() > 0 && mesh.getTriangleCount() > 0 &&
        (!mesh.getVertexBuffer() || !mesh.getIndexBuffer()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    makeRenderer();
    // A copy of exactly the size, so that a read past the end is reported even for inputs libFuzzer
    // keeps inside a larger buffer.
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(bytes.get(), data, size);

    std::vector<Matrix4> binds;
    try
    {
        std::unique_ptr<Engine::iMesh> mesh = Engine::createMeshResource(bytes.get(), size, "fuzz.mesh");
        checkMesh(*mesh);
        if (mesh->getBones())
            binds = *mesh->getBones();
        mesh->unload();
        mesh->reload();
        checkMesh(*mesh);
    }
    catch (const Engine::cString&)
    {
    }

    try
    {
        Engine::cAnimation animation(bytes.get(), size, "fuzz.anim");
        if (binds.empty())
            binds.assign(animation.getBoneCount(), Matrix4::identity());
        for (float time : {0.0f, 0.5f, -3.25f, 1e30f})
        {
            animation.evaluate(time, &binds);
            if (animation.getBoneMatrices().size() != animation.getBoneCount())
                std::abort();
        }
    }
    catch (const Engine::cString&)
    {
    }
    return 0;
}
