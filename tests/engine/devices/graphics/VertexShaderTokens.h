/*
 * Builds vertex shader files in memory, one 32-bit token at a time, so that tests can feed a
 * translator both well-formed and deliberately broken streams. Small functions name a register as
 * a type and a number, and dst and src pack such a register with its mask, swizzle and modifier
 * bits into a parameter token. Callers list op, dst and src tokens in instruction order, glue
 * lists with join, wrap them with program and flatten the result with bytes. Nothing here checks
 * ranges or operand counts, which lets a test spell a register that does not exist.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test::vs
{

// A small assembler for vertex shader token streams of version 1.1, for building shader files in tests.

constexpr std::uint32_t kVersion11 = 0xFFFE0101;
constexpr std::uint32_t kVersion10 = 0xFFFE0100;
constexpr std::uint32_t kEnd = 0x0000FFFF;

enum Opcode : std::uint32_t
{
    kNop = 0,
    kMov = 1,
    kAdd = 2,
    kSub = 3,
    kMad = 4,
    kMul = 5,
    kRcp = 6,
    kRsq = 7,
    kDp3 = 8,
    kDp4 = 9,
    kMin = 10,
    kMax = 11,
    kSlt = 12,
    kSge = 13,
    kExp = 14,
    kLog = 15,
    kLit = 16,
    kDst = 17,
    kFrc = 19,
    kM4x4 = 20,
    kM4x3 = 21,
    kM3x4 = 22,
    kM3x3 = 23,
    kM3x2 = 24,
    kExpp = 78,
    kLogp = 79,
};

struct Reg
{
    std::uint32_t type;
    std::uint32_t number;
};

inline Reg r(std::uint32_t n)
{
    return {0, n};
}
inline Reg v(std::uint32_t n)
{
    return {1, n};
}
inline Reg c(std::uint32_t n)
{
    return {2, n};
}
inline Reg a0()
{
    return {3, 0};
}
inline Reg oPos()
{
    return {4, 0};
}
inline Reg oFog()
{
    return {4, 1};
}
inline Reg oD(std::uint32_t n)
{
    return {5, n};
}
inline Reg oT(std::uint32_t n)
{
    return {6, n};
}

inline std::uint32_t component(char letter)
{
    return letter == 'x' ? 0 : letter == 'y' ? 1 : letter == 'z' ? 2 : 3;
}

// "xyzw" style; one letter replicates, fewer than four repeat the last.
inline std::uint32_t swizzle(const std::string& letters)
{
    // Two bits per component, the first letter lowest: "xyzw" gives 0 | 1 << 2 | 2 << 4 | 3 << 6 =
    // 0xE4, and "x" gives 0. The string must hold at least one letter, since the last one fills
    // the remaining places.
    std::uint32_t bits = 0;
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        const char letter = letters[i < letters.size() ? i : letters.size() - 1];
        bits |= component(letter) << (2 * i);
    }
    return bits;
}

inline std::uint32_t writeMask(const std::string& letters)
{
    std::uint32_t bits = 0;
    for (char letter : letters)
        bits |= 1u << component(letter);
    return bits;
}

inline std::uint32_t op(std::uint32_t opcode)
{
    return opcode;
}

inline std::uint32_t dst(Reg reg, const std::string& mask = "xyzw")
{
    // Bit 31 marks a parameter token and keeps it apart from an opcode. dst(r(1)) is 0x800F0001
    // and dst(oPos()) is 0xC00F0000. The number is not masked, so a large one spills into higher
    // bits.
    return 0x80000000u | (reg.type & 7) << 28 | writeMask(mask) << 16 | reg.number;
}

struct SrcOptions
{
    bool negate = false;
    bool relative = false;
};

inline std::uint32_t src(Reg reg, const std::string& letters = "xyzw", SrcOptions options = {})
{
    return 0x80000000u | (reg.type & 7) << 28 | (options.negate ? 1u : 0u) << 24 | swizzle(letters) << 16 |
           (options.relative ? 1u : 0u) << 13 | reg.number;
}
inline std::uint32_t neg(Reg reg, const std::string& letters = "xyzw")
{
    return src(reg, letters, {true, false});
}
inline std::uint32_t rel(Reg reg, const std::string& letters = "xyzw")
{
    return src(reg, letters, {false, true});
}

// A comment block of the given payload tokens.
inline std::vector<std::uint32_t> comment(const std::vector<std::uint32_t>& payload)
{
    // The payload length sits in the upper half: two tokens give 0x0002FFFE, an empty payload
    // 0x0000FFFE.
    std::vector<std::uint32_t> tokens{0xFFFEu | static_cast<std::uint32_t>(payload.size()) << 16};
    tokens.insert(tokens.end(), payload.begin(), payload.end());
    return tokens;
}

// The tokens as the bytes of a file, little-endian.
inline std::vector<std::uint8_t> bytes(const std::vector<std::uint32_t>& tokens)
{
    std::vector<std::uint8_t> out;
    for (std::uint32_t token : tokens)
    {
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<std::uint8_t>(token >> shift));
    }
    return out;
}

// A whole shader: the version token, the body and the end token.
inline std::vector<std::uint32_t> program(const std::vector<std::uint32_t>& body)
{
    std::vector<std::uint32_t> tokens{kVersion11};
    tokens.insert(tokens.end(), body.begin(), body.end());
    tokens.push_back(kEnd);
    return tokens;
}

// The usual sprite transform: oPos = v0 x the matrix in c0..c3.
inline std::vector<std::uint32_t> spriteTransform()
{
    return {op(kM4x4), dst(oPos()), src(v(0)), src(c(0))};
}

inline std::vector<std::uint32_t> join(std::vector<std::uint32_t> a, const std::vector<std::uint32_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace test::vs
