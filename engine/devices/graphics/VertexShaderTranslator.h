#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Engine
{

// Vertex shader files: either GLSL text for the device (a file that begins with "#version", taken as
// it is) or a compiled shader token stream of version 1.0 or 1.1, translated here into GLSL 3.30 with
// the conventions of platform::gpu::Device.
//
// Token stream: little-endian 32-bit tokens. A version token (0xFFFE0100 or 0xFFFE0101), then
// instructions (an instruction token and its parameter tokens; comment blocks 0xFFFE with their length
// in bits 16..30 are skipped), then the end token 0x0000FFFF; bytes after it are ignored. Every read is
// checked against the file's size.
//
// Registers: v0..v15 inputs (see sVertexInputs), r0..r11 temporaries, c0..c95 the constant registers
// ("uniform vec4 c[96]"), a0 the address register (written by mov, floored; read as c[a0.x + n], which
// reads (0, 0, 0, 0) outside 0..95), outputs oPos, oFog, oPts, oD0, oD1 and oT0..oT7. oPos becomes
// gl_Position as it is (the device's clip space is the one these shaders write), oD0 becomes v_color
// clamped to 0..1, oT0.xy becomes v_texcoord; the other outputs have no place on the device and are
// dropped. Unwritten outputs start as oPos (0, 0, 0, 1), oD0 (1, 1, 1, 1), oD1 (0, 0, 0, 0) and
// oT (0, 0, 0, 1).
//
// Instructions: nop, mov, add, sub, mul, mad, dp3, dp4, min, max, slt, sge, rcp, rsq, exp, expp, log,
// logp, lit, dst, frc and the matrix macros m4x4, m4x3, m3x4, m3x3, m3x2, with write masks, swizzles
// and negation. Scalar instructions read the w component of their swizzled source.

// What each input register v0..v15 reads of the device's vertex.
enum class eVertexInput : std::uint8_t
{
    None,     // (0, 0, 0, 1)
    Position, // (a_position, 1)
    Color,    // a_color (red, green, blue, alpha)
    Texcoord, // (a_texcoord, 0, 1)
};

struct sVertexInputs
{
    std::array<eVertexInput, 16> reg{};

    // The engine's one vertex declaration for shaders, matching the sprite vertex: v0 position,
    // v5 diffuse colour, v7 texture coordinate 0.
    static sVertexInputs sprite();
};

// Whether the bytes are GLSL text: they begin with "#version" (after a UTF-8 byte-order mark, if any).
bool isGlslShaderSource(const std::uint8_t* bytes, std::size_t size);

// The GLSL of a token stream. file_name names the file in errors. A malformed stream, an unknown
// instruction or a register the instruction may not use throws Engine::cString
// ("Vertex shader \"<file>\": <what> at token <n>."), after storing the same text in errorText().
std::string translateVertexShader(const std::uint8_t* bytes, std::size_t size, const std::string& file_name,
                                  const sVertexInputs& inputs = sVertexInputs::sprite());

// The GLSL for a vertex shader file: GLSL text as it is (without a byte-order mark), a token stream
// translated. Throws as translateVertexShader.
std::string vertexShaderSource(const std::uint8_t* bytes, std::size_t size, const std::string& file_name,
                               const sVertexInputs& inputs = sVertexInputs::sprite());

} // namespace Engine
