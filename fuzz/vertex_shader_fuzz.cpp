// Fuzz target of the vertex shader translator: any bytes, read as a shader file (GLSL text when they
// begin with "#version", else a token stream), must either give GLSL or fail with Engine::cString, never
// crash, hang or read past the bytes given.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/devices/graphics/VertexShaderTranslator.h"
#include "engine/kernel/cString.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the size, so that a read past the end is reported even for inputs libFuzzer
    // keeps inside a larger buffer.
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(bytes.get(), data, size);
    try
    {
        const std::string glsl = Engine::vertexShaderSource(bytes.get(), size, "fuzz.vsh");
        volatile std::size_t length = glsl.size();
        (void)length;
    }
    catch (const Engine::cString&)
    {
    }
    return 0;
}
