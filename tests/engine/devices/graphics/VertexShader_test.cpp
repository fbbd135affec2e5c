// Vertex shaders: token streams translated to GLSL (instructions, masks, swizzles, registers, the
// bounded reading of malformed files), GLSL files taken as they are, and the shader resource on the
// recording device (loading through the resource cache, unload and reload, lost devices).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/devices/graphics/VertexShaderTranslator.h"
#include "engine/devices/graphics/cShader.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cString.h"
#include "tests/engine/devices/graphics/GraphicsFixture.h"
#include "tests/engine/devices/graphics/VertexShaderTokens.h"
#include "tests/support/FakeFileManager.h"

namespace
{

using namespace test::vs;
using ::testing::HasSubstr;
using ::testing::Not;

// Names the shader in error messages. The prefix expected by the error tests spells this path out,
// so the two must change together.
const std::string kFile = "fx/test.vsh";

// Flattens the tokens to little-endian bytes first, because the translator reads a file's bytes
// and not words. Without an inputs argument the default vertex declaration applies.
std::string translate(const std::vector<std::uint32_t>& tokens, const std::string& file = kFile)
{
    const std::vector<std::uint8_t> data = bytes(tokens);
    return Engine::translateVertexShader(data.data(), data.size(), file);
}

// The statements the instructions became: the lines between the register set-up and the outputs.
std::string statements(const std::string& glsl)
{
    // The declaration of oT7 is the last line of the register set-up and the assignment of
    // gl_Position the first line of the outputs, so what lies between them is the translated
    // instructions. A change to either line in the translator's output must be repeated here.
    const std::size_t start = glsl.find("vec4 oT7 = vec4(0.0, 0.0, 0.0, 1.0);\n");
    const std::size_t end = glsl.find("    gl_Position = oPos;");
    // Returns the whole GLSL text in place of the statements, so the comparison fails and its
    // message shows what was really produced.
    if (start == std::string::npos || end == std::string::npos)
        return "<no body in:\n" + glsl + ">";
    const std::size_t body = start + std::string("vec4 oT7 = vec4(0.0, 0.0, 0.0, 1.0);\n").size();
    return glsl.substr(body, end - body);
}

// ---- instructions ----------------------------------------------------------------------------------

struct InstructionCase
{
    const char* name;
    // Instructions only; the test adds the version and end tokens.
    std::vector<std::uint32_t> body;
    std::string statement; // without indentation and line break
};

void PrintTo(const InstructionCase& c, std::ostream* os)
{
    *os << c.name;
}

// Shared by two sets of cases below, one with a case per kind of instruction and one for operands,
// that is masks, swizzles, negation, relative addressing and the limits of the register files.
class VertexShaderInstructions : public ::testing::TestWithParam<InstructionCase>
{
};

TEST_P(VertexShaderInstructions, BecomeOneStatement)
{
    const InstructionCase& c = GetParam();
    // The whole body is compared, with its four spaces of indentation and its line break, so an
    // extra statement fails the test as surely as a wrong one. The macros must therefore also
    // become a single statement.
    EXPECT_EQ(statements(translate(program(c.body))), "    " + c.statement + "\n");
}

// A full write mask gives a plain assignment; a partial one repeats the mask on both sides, as in
// r1.xy = (fract(r0)).xy. The matrix macros take their rows from consecutive registers, so a
// second source of c4 in m4x3 reads c4, c5 and c6, and r4 in m3x2 reads r4 and r5. Rows that a
// macro does not compute are filled with 0.0 to make up a vec4, and its write mask is cut to the
// computed components.
INSTANTIATE_TEST_SUITE_P(
    EachKind, VertexShaderInstructions,
    ::testing::Values(
        InstructionCase{"mov", {op(kMov), dst(r(0)), src(v(0))}, "r0 = v0;"},
        InstructionCase{"add", {op(kAdd), dst(r(1)), src(r(0)), src(c(2))}, "r1 = (r0 + c[2]);"},
        InstructionCase{"sub", {op(kSub), dst(r(1)), src(r(0)), src(c(2))}, "r1 = (r0 - c[2]);"},
        InstructionCase{"mul", {op(kMul), dst(r(1)), src(v(5)), src(c(4))}, "r1 = (v5 * c[4]);"},
        InstructionCase{
            "mad", {op(kMad), dst(r(1)), src(r(0)), src(c(4)), src(c(5))}, "r1 = (r0 * c[4] + c[5]);"},
        InstructionCase{
            "dp3", {op(kDp3), dst(r(1)), src(r(0)), src(c(4))}, "r1 = vec4(dot(r0.xyz, c[4].xyz));"},
        InstructionCase{"dp4", {op(kDp4), dst(r(1)), src(r(0)), src(c(4))}, "r1 = vec4(dot(r0, c[4]));"},
        InstructionCase{"min", {op(kMin), dst(r(1)), src(r(0)), src(c(4))}, "r1 = min(r0, c[4]);"},
        InstructionCase{"max", {op(kMax), dst(r(1)), src(r(0)), src(c(4))}, "r1 = max(r0, c[4]);"},
        InstructionCase{"slt", {op(kSlt), dst(r(1)), src(r(0)), src(c(4))}, "r1 = vec4(lessThan(r0, c[4]));"},
        InstructionCase{
            "sge", {op(kSge), dst(r(1)), src(r(0)), src(c(4))}, "r1 = vec4(greaterThanEqual(r0, c[4]));"},
        // Scalar instructions read the w of the swizzled source: .y replicated reads y, none reads w.
        InstructionCase{"rcp", {op(kRcp), dst(r(1)), src(r(0), "y")}, "r1 = vec4(vs_rcp(r0.y));"},
        InstructionCase{"rsq", {op(kRsq), dst(r(1)), src(c(4))}, "r1 = vec4(vs_rsq(c[4].w));"},
        InstructionCase{"exp", {op(kExp), dst(r(1)), src(r(0), "z")}, "r1 = vec4(exp2(r0.z));"},
        InstructionCase{"log", {op(kLog), dst(r(1)), src(r(0), "x")}, "r1 = vec4(vs_log(r0.x));"},
        InstructionCase{"expp", {op(kExpp), dst(r(1)), src(r(0), "x")}, "r1 = vs_expp(r0.x);"},
        InstructionCase{"logp", {op(kLogp), dst(r(1)), src(r(0), "x")}, "r1 = vs_logp(r0.x);"},
        InstructionCase{"lit", {op(kLit), dst(r(1)), src(r(0))}, "r1 = vs_lit(r0);"},
        InstructionCase{
            "dst", {op(kDst), dst(r(1)), src(r(0)), src(r(2))}, "r1 = vec4(1.0, r0.y * r2.y, r0.z, r2.w);"},
        InstructionCase{"frc", {op(kFrc), dst(r(1), "xy"), src(r(0))}, "r1.xy = (fract(r0)).xy;"},
        InstructionCase{"m4x4",
                        {op(kM4x4), dst(oPos()), src(v(0)), src(c(0))},
                        "oPos = vec4(dot(v0, c[0]), dot(v0, c[1]), dot(v0, c[2]), dot(v0, c[3]));"},
        // The macros of three results write x, y, z only, whatever the mask says beyond them.
        InstructionCase{"m4x3",
                        {op(kM4x3), dst(r(0)), src(v(0)), src(c(4))},
                        "r0.xyz = (vec4(dot(v0, c[4]), dot(v0, c[5]), dot(v0, c[6]), 0.0)).xyz;"},
        InstructionCase{"m3x4",
                        {op(kM3x4), dst(r(0)), src(r(1)), src(c(4))},
                        "r0 = vec4(dot(r1.xyz, c[4].xyz), dot(r1.xyz, c[5].xyz), dot(r1.xyz, c[6].xyz), "
                        "dot(r1.xyz, c[7].xyz));"},
        InstructionCase{"m3x3",
                        {op(kM3x3), dst(r(0), "xyz"), src(r(1)), src(c(4))},
                        "r0.xyz = (vec4(dot(r1.xyz, c[4].xyz), dot(r1.xyz, c[5].xyz), dot(r1.xyz, c[6].xyz), "
                        "0.0)).xyz;"},
        InstructionCase{"m3x2",
                        {op(kM3x2), dst(r(0), "xy"), src(r(1)), src(r(4))},
                        "r0.xy = (vec4(dot(r1.xyz, r4.xyz), dot(r1.xyz, r5.xyz), 0.0, 0.0)).xy;"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- masks, swizzles, negation, registers ----------------------------------------------------------

INSTANTIATE_TEST_SUITE_P(
    Operands, VertexShaderInstructions,
    ::testing::Values(
        InstructionCase{
            "mask_and_swizzle", {op(kMov), dst(r(0), "xz"), src(c(1), "wzyx")}, "r0.xz = (c[1].wzyx).xz;"},
        InstructionCase{
            "negated_replicate", {op(kMov), dst(r(0), "w"), neg(v(0), "x")}, "r0.w = ((-v0.xxxx)).w;"},
        InstructionCase{
            "negation_in_sub", {op(kSub), dst(r(1)), src(r(0)), neg(c(2))}, "r1 = (r0 - (-c[2]));"},
        InstructionCase{
            "negated_scalar", {op(kRcp), dst(r(1)), neg(r(0), "y")}, "r1 = vec4(vs_rcp((-r0.y)));"},
        InstructionCase{"swizzled_dp3",
                        {op(kDp3), dst(r(1)), src(r(0), "wzyx"), src(c(4), "x")},
                        "r1 = vec4(dot(r0.wzy, c[4].xxx));"},
        InstructionCase{"relative_constant", {op(kMov), dst(r(0)), rel(c(10))}, "r0 = vs_c(a0.x + 10);"},
        InstructionCase{"relative_negated_swizzled",
                        {op(kAdd), dst(r(0)), src(r(0)), src(c(2), "x", {true, true})},
                        "r0 = (r0 + (-vs_c(a0.x + 2).xxxx));"},
        InstructionCase{
            "relative_matrix",
            {op(kM3x2), dst(r(0), "xy"), src(v(0)), rel(c(4))},
            "r0.xy = (vec4(dot(v0.xyz, vs_c(a0.x + 4).xyz), dot(v0.xyz, vs_c(a0.x + 5).xyz), 0.0, "
            "0.0)).xy;"},
        InstructionCase{"address_register_floored",
                        {op(kMov), dst(a0(), "x"), src(r(0), "y")},
                        "a0.x = (ivec4(floor(r0.yyyy))).x;"},
        InstructionCase{"colour_output", {op(kMov), dst(oD(0)), src(v(5))}, "oD0 = v5;"},
        InstructionCase{"second_colour", {op(kMov), dst(oD(1)), src(v(5))}, "oD1 = v5;"},
        InstructionCase{"texcoord_output", {op(kMov), dst(oT(0), "xy"), src(v(7))}, "oT0.xy = (v7).xy;"},
        InstructionCase{"last_texcoord", {op(kMov), dst(oT(7)), src(v(7))}, "oT7 = v7;"},
        InstructionCase{
            "fog_output", {op(kMov), dst(oFog(), "x"), src(c(95), "x")}, "oFog.x = (c[95].xxxx).x;"},
        InstructionCase{
            "highest_registers", {op(kAdd), dst(r(11)), src(v(15)), src(c(95))}, "r11 = (v15 + c[95]);"}),
    [](const auto& info) { return std::string(info.param.name); });

// Pins the names that tie the translated text to its surroundings: attribute locations 0, 1 and 2
// for position, colour and texture coordinate, the constant array, and the outputs. A change to
// one of these strings in the translator has to be matched wherever attributes and constants are
// supplied.
TEST(VertexShaderTranslation, DeclaresTheDeviceInterfaceAndMapsTheOutputs)
{
    const std::string glsl = translate(program(spriteTransform()));
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix. GLSL allows nothing but white space and comments before the version line.
    EXPECT_EQ(glsl.rfind("#version 330 core\n", 0), 0u) << "the version line comes first";
    for (const char* line :
         {"layout(location = 0) in vec3 a_position;", "layout(location = 1) in vec4 a_color;",
          "layout(location = 2) in vec2 a_texcoord;", "uniform vec4 c[96];", "out vec4 v_color;",
          "out vec2 v_texcoord;", "    gl_Position = oPos;\n", "    v_color = clamp(oD0, 0.0, 1.0);\n",
          "    v_texcoord = oT0.xy;\n"})
        EXPECT_THAT(glsl, HasSubstr(line));
}

// By default v0 takes the position, v5 the colour and v7 the texture coordinate. A register
// without an attribute still has a value, (0, 0, 0, 1), so a shader that reads it gets a defined
// result.
TEST(VertexShaderTranslation, InputRegistersFollowTheVertexDeclaration)
{
    const std::string sprite = translate(program(spriteTransform()));
    EXPECT_THAT(sprite, HasSubstr("vec4 v0 = vec4(a_position, 1.0);"));
    EXPECT_THAT(sprite, HasSubstr("vec4 v5 = a_color;"));
    EXPECT_THAT(sprite, HasSubstr("vec4 v7 = vec4(a_texcoord, 0.0, 1.0);"));
    EXPECT_THAT(sprite, HasSubstr("vec4 v1 = vec4(0.0, 0.0, 0.0, 1.0);")) << "an undeclared input";

    // A declaration passed in replaces the default mapping as a whole: only register 3 is set
    // here, so v0 loses the position and falls back to (0, 0, 0, 1).
    Engine::sVertexInputs inputs;
    inputs.reg[3] = Engine::eVertexInput::Color;
    const std::vector<std::uint8_t> data = bytes(program(spriteTransform()));
    const std::string other = Engine::translateVertexShader(data.data(), data.size(), kFile, inputs);
    EXPECT_THAT(other, HasSubstr("vec4 v3 = a_color;"));
    EXPECT_THAT(other, HasSubstr("vec4 v0 = vec4(0.0, 0.0, 0.0, 1.0);"));
}

// Skipped tokens must leave no trace in the text, so each variant is compared with the complete
// output of the plain program. The payload holds a valid mov and would add a statement if the
// translator stepped into the comment instead of over its four tokens.
TEST(VertexShaderTranslation, CommentsNopsAndWhatFollowsTheEndAreSkipped)
{
    const std::string plain = translate(program(spriteTransform()));
    // A comment whose payload looks like instructions, a nop, and bytes after the end token (whole
    // tokens and a partial one).
    std::vector<std::uint32_t> tokens = program(
        join(join(comment({op(kMov), dst(r(0)), src(v(0)), 0xDEADBEEF}), {op(kNop)}), spriteTransform()));
    tokens.push_back(0x12345678);
    std::vector<std::uint8_t> data = bytes(tokens);
    // One odd byte makes the length no multiple of four. This is accepted because the end token
    // has already been read; the same kind of remainder before an end token is an error, as the
    // truncated cases show.
    data.push_back(0xAB);
    EXPECT_EQ(Engine::translateVertexShader(data.data(), data.size(), kFile), plain);
    EXPECT_EQ(translate(program(join(comment({}), spriteTransform()))), plain) << "an empty comment";
}

TEST(VertexShaderTranslation, VersionOneZeroIsAccepted)
{
    std::vector<std::uint32_t> tokens = program(spriteTransform());
    // Only the version token differs, and the two outputs must be identical, so the version leaves
    // no mark on the translated text.
    tokens[0] = kVersion10;
    EXPECT_EQ(translate(tokens), translate(program(spriteTransform())));
}

// The file name is written into a comment of the GLSL text, where the characters that close a
// comment would turn the rest of the name into code. The asterisk and the line break each become
// an underscore, while the slash stays, since it cannot close the comment without the asterisk.
TEST(VertexShaderTranslation, TheFileNameInTheCommentCannotEndIt)
{
    const std::string glsl = translate(program(spriteTransform()), "evil*/\nname.vsh");
    EXPECT_THAT(glsl, HasSubstr("\"evil_/_name.vsh\""));
}

// ---- malformed streams -------------------------------------------------------------------------------

struct ErrorCase
{
    const char* name;
    // Bytes and not tokens, so that a case can end in the middle of a token.
    std::vector<std::uint8_t> data;
    // A part of the message. Where it ends in "at token N." it also pins the position, counted
    // with the version token as 0.
    std::string reason;
};

void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

// Appends loose bytes to whole tokens, for a file that stops partway through one.
std::vector<std::uint8_t> withTail(const std::vector<std::uint32_t>& tokens, std::vector<std::uint8_t> tail)
{
    std::vector<std::uint8_t> data = bytes(tokens);
    data.insert(data.end(), tail.begin(), tail.end());
    return data;
}

// Adds the version and end tokens, so the first instruction of a case is token 1 and its
// destination token 2.
std::vector<std::uint8_t> body(const std::vector<std::uint32_t>& instructions)
{
    return bytes(program(instructions));
}

class VertexShaderErrors : public ::testing::TestWithParam<ErrorCase>
{
};

// Each malformed stream must end in an exception whose text starts with the kind of shader and the
// file and also holds the reason. The same text must be left behind as the engine's last error, so
// that code which does not see the exception can still report it.
TEST_P(VertexShaderErrors, FailWithTheFileAndTheReason)
{
    const ErrorCase& c = GetParam();
    // The bytes sit in a buffer of exactly their size, so any read beyond them is caught.
    const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[c.data.size() ? c.data.size() : 1]);
    std::copy(c.data.begin(), c.data.end(), exact.get());
    try
    {
        Engine::translateVertexShader(c.data.empty() ? nullptr : exact.get(), c.data.size(), kFile);
        // Reached only when nothing was thrown; without it a stream that translates by mistake
        // would pass the test.
        FAIL() << "translated a malformed stream";
    }
    catch (const Engine::cString& failure)
    {
        EXPECT_EQ(failure.narrow().rfind("Vertex shader \"fx/test.vsh\": ", 0), 0u) << failure.narrow();
        EXPECT_THAT(failure.narrow(), HasSubstr(c.reason));
        EXPECT_EQ(Engine::errorText(), failure.narrow());
    }
}

// Each stream stops at a different point of the grammar. The comment in comment_past_the_end
// claims 5 tokens while 3 remain (1, 2 and the end token), so the length must be checked before
// the skip. In comment_swallows_the_end the length is right, but the end token counts as payload
// and nothing follows it. mad takes a destination and three sources, so two parameters leave it
// short.
INSTANTIATE_TEST_SUITE_P(
    Truncated, VertexShaderErrors,
    ::testing::Values(ErrorCase{"empty", {}, "the file ends inside the version token"},
                      ErrorCase{"three_bytes", {0x01, 0x01, 0xFE}, "the file ends inside the version token"},
                      ErrorCase{"no_end_token", bytes({kVersion11, op(kMov), dst(r(0)), src(v(0))}),
                                "the file ends inside an instruction"},
                      ErrorCase{"half_a_token_at_the_end", withTail({kVersion11, op(kNop)}, {0xFF, 0xFF}),
                                "the file ends inside an instruction (it holds 2 whole tokens)"},
                      ErrorCase{"inside_the_parameters", bytes({kVersion11, op(kMad), dst(r(0)), src(v(0))}),
                                "the file ends inside the parameters of mad"},
                      ErrorCase{
                          "comment_past_the_end", bytes({kVersion11, 0xFFFEu | 5u << 16, 1, 2, kEnd}),
                          "a comment of 5 tokens runs past the end of the file (3 tokens left) at token 1."},
                      ErrorCase{"comment_swallows_the_end", bytes({kVersion11, 0xFFFEu | 1u << 16, kEnd}),
                                "the file ends inside an instruction"}),
    [](const auto& info) { return std::string(info.param.name); });

// Complete streams with a token that does not belong. Parameters have bit 31 set and opcodes do
// not, which is how missing_parameter is found: add stands at token 1, its destination at 2, one
// source at 3, and token 4 is the opcode of mov (0x00000001) where the second source should be.
// Bits 24 and up of an instruction may declare its length; 3 is wrong for mov, while the zero that
// op() leaves there is accepted.
INSTANTIATE_TEST_SUITE_P(
    Malformed, VertexShaderErrors,
    ::testing::Values(
        ErrorCase{"pixel_shader", bytes({0xFFFF0101, kEnd}),
                  "this is a pixel shader (version token 0xFFFF0101) at token 0."},
        ErrorCase{"version_two", bytes({0xFFFE0200, kEnd}), "not a vertex shader of version 1.0 or 1.1"},
        ErrorCase{"no_version", bytes({op(kMov), dst(r(0)), src(v(0)), kEnd}), "not a vertex shader"},
        ErrorCase{"unknown_opcode", body({op(0x7FF0), dst(r(0))}),
                  "unknown or unsupported instruction 0x7FF0 at token 1."},
        ErrorCase{"pixel_shader_opcode", body({op(66), dst(r(0))}),
                  "unknown or unsupported instruction 0x0042"},
        ErrorCase{"def_is_not_for_vertex_shaders", body({op(81), dst(c(0)), 0, 0, 0, 0}),
                  "unknown or unsupported instruction 0x0051"},
        ErrorCase{"parameter_instead_of_instruction", body({src(v(0))}),
                  "where an instruction was expected at token 1."},
        ErrorCase{"missing_parameter", body({op(kAdd), dst(r(0)), src(v(0)), op(kMov), dst(r(1)), src(v(0))}),
                  "instruction add lacks a parameter (found 0x00000001) at token 4."},
        ErrorCase{"declared_length_disagrees", body({op(kMov) | 3u << 24, dst(r(0)), src(v(0)), src(v(0))}),
                  "instruction mov declares 3 parameter tokens instead of 2"},
        ErrorCase{"co_issued", body({op(kMov) | 0x40000000u, dst(r(0)), src(v(0))}), "co-issued"}),
    [](const auto& info) { return std::string(info.param.name); });

// Limits are checked on the register number and, for macros, on the last row: m4x4 from c93 would
// need c93 to c96, and m3x3 from r10 would need r12. Bit 11 adds 8 to the register type, so type 1
// becomes 9 and is refused instead of being read as an input. The cases that set bits by hand do
// so because dst and src cannot express them.
INSTANTIATE_TEST_SUITE_P(
    Registers, VertexShaderErrors,
    ::testing::Values(
        ErrorCase{"temporary_12", body({op(kMov), dst(r(12)), src(v(0))}),
                  "register r12 does not exist (12 registers) at token 2."},
        ErrorCase{"input_16", body({op(kMov), dst(r(0)), src(v(16))}), "register v16 does not exist"},
        ErrorCase{"constant_96", body({op(kMov), dst(r(0)), src(c(96))}),
                  "register c96 does not exist (96 registers)"},
        ErrorCase{"texcoord_8", body({op(kMov), dst(oT(8)), src(v(0))}), "register oT8 does not exist"},
        ErrorCase{"colour_2", body({op(kMov), dst(oD(2)), src(v(0))}), "register oD2 does not exist"},
        ErrorCase{"address_1", body({op(kMov), dst({3, 1}, "x"), src(v(0))}), "register a1 does not exist"},
        ErrorCase{"register_number_in_high_bits", body({op(kMov), dst(r(0)), src(r(0x400))}),
                  "register r1024 does not exist"},
        ErrorCase{"writing_an_input", body({op(kMov), dst(v(0)), src(c(0))}),
                  "register type 1 cannot be written"},
        ErrorCase{"writing_a_constant", body({op(kMov), dst(c(0)), src(v(0))}),
                  "register type 2 cannot be written"},
        ErrorCase{"reading_an_output", body({op(kMov), dst(r(0)), src(oPos())}),
                  "register type 4 cannot be read"},
        ErrorCase{"reading_the_address_register", body({op(kMov), dst(r(0)), src(a0())}),
                  "register type 3 cannot be read"},
        ErrorCase{"later_register_types", body({op(kMov), dst(r(0)), src(v(0)) | 1u << 11}),
                  "register type 9 cannot be read"},
        ErrorCase{"add_into_the_address_register", body({op(kAdd), dst(a0(), "x"), src(v(0)), src(v(0))}),
                  "only mov writes the address register (add does)"},
        ErrorCase{"relative_temporary", body({op(kMov), dst(r(0)), rel(r(1))}),
                  "relative addressing of a register other than a constant"},
        ErrorCase{"relative_destination", body({op(kMov), dst(r(0)) | 1u << 13, src(v(0))}),
                  "relative addressing of a destination"},
        ErrorCase{"source_bias", body({op(kMov), dst(r(0)), src(v(0)) | 2u << 24}),
                  "source modifier 2 (only negation is allowed)"},
        ErrorCase{"saturated_result", body({op(kMov), dst(r(0)) | 1u << 20, src(v(0))}),
                  "a result modifier on the destination of mov"},
        ErrorCase{"empty_write_mask", body({op(kMov), dst(r(0)) & ~0x000F0000u, src(v(0))}),
                  "instruction mov writes no component"},
        ErrorCase{"matrix_rows_past_the_constants", body({op(kM4x4), dst(r(0)), src(v(0)), src(c(93))}),
                  "m4x4 reads 4 registers from c[93], past the last one"},
        ErrorCase{"matrix_rows_past_the_temporaries",
                  body({op(kM3x3), dst(r(0), "xyz"), src(v(0)), src(r(10))}),
                  "m3x3 reads 3 registers from r10, past the last one"},
        ErrorCase{"macro_writes_none_of_its_results",
                  body({op(kM3x2), dst(r(0), "zw"), src(v(0)), src(c(0))}),
                  "instruction m3x2 writes none of the components it computes"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- GLSL files ------------------------------------------------------------------------------------

TEST(VertexShaderSource, GlslFilesAreTakenAsTheyAre)
{
    // Nothing compiles this text here, so it need not declare c; only the bytes matter.
    const std::string text = "#version 330 core\nvoid main() { gl_Position = c[0]; }\n";
    const std::vector<std::uint8_t> data(text.begin(), text.end());
    EXPECT_TRUE(Engine::isGlslShaderSource(data.data(), data.size()));
    EXPECT_EQ(Engine::vertexShaderSource(data.data(), data.size(), kFile), text);

    // The UTF-8 byte order mark. It must not hide the version line from the check, and it is
    // removed from the result, as the text handed on has to begin with the version line.
    std::vector<std::uint8_t> with_bom{0xEF, 0xBB, 0xBF};
    with_bom.insert(with_bom.end(), text.begin(), text.end());
    EXPECT_EQ(Engine::vertexShaderSource(with_bom.data(), with_bom.size(), kFile), text)
        << "without the mark";
}

// The counterpart for token files: the same entry point recognises that the data is not GLSL and
// gives exactly what the translator gives when called directly.
TEST(VertexShaderSource, TokenFilesAreTranslated)
{
    const std::vector<std::uint8_t> data = bytes(program(spriteTransform()));
    EXPECT_FALSE(Engine::isGlslShaderSource(data.data(), data.size()));
    EXPECT_EQ(Engine::vertexShaderSource(data.data(), data.size(), kFile),
              translate(program(spriteTransform())));
}

TEST(VertexShaderSource, OnlyAFileThatBeginsWithTheVersionLineIsGlsl)
{
    // Near misses: a leading space, a version word one letter short, and another directive. Each
    // is then treated as a token stream and fails on its version token, so the caller gets an
    // exception and not a shader made of unchecked text.
    for (const std::string_view text : {" #version 330 core\n", "#versio", "#define x\n"})
    {
        const std::vector<std::uint8_t> data(text.begin(), text.end());
        EXPECT_FALSE(Engine::isGlslShaderSource(data.data(), data.size())) << text;
        EXPECT_THROW(Engine::vertexShaderSource(data.data(), data.size(), kFile), Engine::cString) << text;
    }
    // No data at all is simply not GLSL; the null pointer must not be read.
    EXPECT_FALSE(Engine::isGlslShaderSource(nullptr, 0));
}

// ---- the shader resource -------------------------------------------------------------------------------

// The renderer on the recording device with a file manager and a resource cache that knows shaders.
class ShaderResource : public test::GraphicsTest
{
protected:
    // The base fixture and its renderer have to be up before a shader is loaded, because loading
    // makes a program on the device. The loader must be registered with the cache before the first
    // load as well. wave.vsh copies c4 to the colour, which gives the tests a statement to look
    // for in the program's text.
    void SetUp() override
    {
        GraphicsTest::SetUp();
        start();
        resources = std::make_unique<Engine::cResourceManager>();
        Engine::cShader::registerLoader(*resources);
        files.addShipped("fx/wave.vsh",
                         asText(bytes(program(join(spriteTransform(), {op(kMov), dst(oD(0)), src(c(4))})))));
    }
    void TearDown() override
    {
        // Shaders are destroyed while the renderer still exists. A test that has already dropped
        // the renderer is no problem, since resetting an empty pointer does nothing.
        resources.reset();
        graphics.reset();
    }

    static std::string asText(const std::vector<std::uint8_t>& data)
    {
        return std::string(data.begin(), data.end());
    }

    // Each call takes a counted reference that the caller owns. Most tests keep it until the cache
    // goes; a test that wants the shader purged must give it back with decRef.
    Engine::cShader* load(const std::string& path = "fx/wave.vsh")
    {
        return Engine::cShader::get(*resources, path);
    }

    test::FakeFileManager files;
    std::unique_ptr<Engine::cResourceManager> resources;
};

// Follows one shader from file to device: the text held by the shader is the text the device
// received, and asking for the same path again in another case gives the same object.
TEST_F(ShaderResource, LoadsThroughTheCacheAndMakesItsProgram)
{
    Engine::cShader* shader = load("FX/Wave.vsh");
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->getKind(), Engine::ResourceKind::kShader);
    ASSERT_NE(shader->getDeviceProgram(), 0u);
    // The recording device keeps the text of each live program and returns null for an id it does
    // not know or has deleted, which the later tests use to see that a program is gone.
    const std::string* source = device->programSource(shader->getDeviceProgram());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(*source, shader->getSource());
    EXPECT_THAT(*source, HasSubstr("oD0 = c[4];"));
    EXPECT_EQ(&shader->getShaderResource(), shader);

    EXPECT_EQ(load(), shader) << "shared by path in any case";
    // One reference for each of the two loads so far. The check stands before the next line
    // because that one asks the cache again.
    EXPECT_EQ(shader->getRefCount(), 2);
    EXPECT_EQ(resources->get("fx/WAVE.VSH"), shader) << "the extension selects the shader kind";
    // Read once although the shader was asked for three times, so the later requests were served
    // from the cache.
    EXPECT_EQ(files.readCount("fx/wave.vsh"), 1);
}

TEST_F(ShaderResource, AGlslFileBecomesTheProgramAsItIs)
{
    // This text does declare c, and it must arrive at the device unchanged, with nothing added by
    // the translator.
    const std::string text = "#version 330 core\nuniform vec4 c[96];\nvoid main() { gl_Position = c[0]; }\n";
    files.addShipped("fx/plain.vsh", text);
    Engine::cShader* shader = load("fx/plain.vsh");
    ASSERT_NE(device->programSource(shader->getDeviceProgram()), nullptr);
    EXPECT_EQ(*device->programSource(shader->getDeviceProgram()), text);
}

TEST_F(ShaderResource, FailuresNameTheFileAndCacheNothing)
{
    // A mov with its destination but no source, and no end token.
    files.addShipped("fx/short.vsh", asText(bytes({kVersion11, op(kMov), dst(r(0))})));
    files.addShipped("fx/refused.vsh", "#version 330 core\nREFUSE ME\n");
    // Makes the recording device refuse a program whose text holds this phrase, as a driver would
    // refuse one that does not compile.
    device->failProgramsContaining("REFUSE ME");
    struct Case
    {
        const char* path;
        const char* message;
    };
    // The three cases fail at different stages: the translation of the tokens, the making of the
    // program, and the reading of the file. The messages for the first two start with the shader's
    // name, while the third comes from the missing file.
    for (const Case& c :
         {Case{"fx/short.vsh", "Vertex shader \"fx/short.vsh\": the file ends inside the parameters of mov"},
          Case{"fx/refused.vsh", "Vertex shader \"fx/refused.vsh\": the device refuses the program: the "
                                 "program does not compile"},
          Case{"fx/missing.vsh", "File \"fx/missing.vsh\" not found."}})
    {
        // Taken anew for each case, so that a program left behind by a failed load shows up as a
        // difference.
        const std::size_t programs = device->programCount();
        try
        {
            load(c.path);
            ADD_FAILURE() << c.path << " loaded";
        }
        catch (const Engine::cString& failure)
        {
            EXPECT_THAT(failure.narrow(), HasSubstr(c.message));
        }
        // A failed load must leave no entry in the cache, or the next request for the path would
        // find a shader without a program.
        EXPECT_EQ(resources->lookup(c.path), nullptr) << c.path;
        EXPECT_EQ(device->programCount(), programs) << c.path;
    }
}

TEST_F(ShaderResource, UnloadAndReloadMakeANewProgramThatQuadsPickUp)
{
    Engine::cShader* shader = load();
    const platform::gpu::ProgramId first = shader->getDeviceProgram();
    const std::size_t programs = device->programCount();

    // Unloading deletes the program but keeps the shader object, so pointers to it stay valid and
    // only the program id becomes 0.
    shader->unload();
    EXPECT_EQ(shader->getDeviceProgram(), 0u);
    EXPECT_EQ(device->programSource(first), nullptr) << "deleted on the device";
    EXPECT_EQ(device->programCount(), programs - 1);

    shader->reload();
    const platform::gpu::ProgramId second = shader->getDeviceProgram();
    EXPECT_NE(second, 0u);
    // A new id, so code that had stored the first one would now draw with a deleted program. Users
    // must ask the shader for its program each time.
    EXPECT_NE(second, first);
    EXPECT_EQ(device->programCount(), programs);

    shader->reload(); // while loaded: the old program does not linger
    EXPECT_EQ(device->programCount(), programs);
    EXPECT_EQ(device->programSource(second), nullptr);

    // The quad refers to the shader and not to a program id, which is why it picks up the third
    // program made here. The count of dead handles shows that the draw used nothing already
    // deleted.
    Engine::sQuad quad = test::rectQuad(0, 0, 10, 10);
    quad.shader = shader;
    const auto draws = frame([&] { graphics->drawQuad(quad, nullptr, 0, 0); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].call.program, shader->getDeviceProgram());
    EXPECT_EQ(draws[0].deadHandles, 0);
}

// Unload and reload are called on the cache and not on the shader, as when the whole set of device
// resources is dropped. This works only if the shader was entered in that set when it was loaded.
TEST_F(ShaderResource, TheResourceCacheReachesItThroughTheDeviceSet)
{
    Engine::cShader* shader = load();
    const platform::gpu::ProgramId first = shader->getDeviceProgram();
    resources->unloadDeviceResources();
    EXPECT_EQ(shader->getDeviceProgram(), 0u);
    resources->reloadDeviceResources();
    EXPECT_NE(shader->getDeviceProgram(), 0u);
    EXPECT_NE(shader->getDeviceProgram(), first);
}

// No reload is called here: drawing a frame after the loss is enough to bring the program back,
// before the quad is drawn. The text must equal the shader's source, and the draw must use the new
// id and no handle of the lost device.
TEST_F(ShaderResource, ALostDeviceGetsItsProgramBack)
{
    Engine::cShader* shader = load();
    const platform::gpu::ProgramId before = shader->getDeviceProgram();
    device->injectLoss();
    Engine::sQuad quad = test::rectQuad(0, 0, 10, 10);
    quad.shader = shader;
    const auto draws = frame([&] { graphics->drawQuad(quad, nullptr, 0, 0); });
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(shader->getDeviceProgram(), before);
    ASSERT_NE(device->programSource(shader->getDeviceProgram()), nullptr);
    EXPECT_EQ(*device->programSource(shader->getDeviceProgram()), shader->getSource());
    EXPECT_EQ(draws[0].call.program, shader->getDeviceProgram());
    EXPECT_EQ(draws[0].deadHandles, 0);
}

// Recovery from a loss restores what was loaded before it and nothing else. An unloaded shader has
// to wait for its own reload, otherwise a lost device would undo an unload.
TEST_F(ShaderResource, AnUnloadedShaderStaysUnloadedThroughALostDevice)
{
    Engine::cShader* shader = load();
    shader->unload();
    device->injectLoss();
    // An empty frame is enough to let the renderer notice the loss and recover.
    frame([] {});
    EXPECT_EQ(shader->getDeviceProgram(), 0u);
    // No other test program exists on this device, so any program found here would be the
    // shader's.
    EXPECT_EQ(device->programCount(), 0u);
    shader->reload();
    // The loss does not spoil the shader: an explicit reload still gives it a program.
    EXPECT_NE(shader->getDeviceProgram(), 0u);
}

TEST_F(ShaderResource, AProgramRefusedAfterALostDeviceLeavesThePlainSpriteProgram)
{
    files.addShipped("fx/fragile.vsh", "#version 330 core\n// fragile\nvoid main() {}\n");
    Engine::cShader* shader = load("fx/fragile.vsh");
    // Set after the load, which has to succeed. The device refuses the same text only when it is
    // offered again after the loss.
    device->failProgramsContaining("fragile");
    device->injectLoss();
    Engine::sQuad quad = test::rectQuad(0, 0, 10, 10);
    quad.shader = shader;
    // The frame must finish without an exception although the program could not be made again. The
    // shader is left with program 0, which the quad then draws with as a plain sprite, and the
    // reason is kept as the engine's last error.
    const auto draws = frame([&] { graphics->drawQuad(quad, nullptr, 0, 0); });
    EXPECT_EQ(shader->getDeviceProgram(), 0u);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].call.program, 0u);
    EXPECT_THAT(Engine::errorText(),
                HasSubstr("Vertex shader \"fx/fragile.vsh\": the device refuses the program"));
}

// Covers the order of shut-down, in which shaders are touched after the renderer is gone.
// Unloading and reloading must then do nothing harmful, and reloading makes no program since there
// is no device to make it on.
TEST_F(ShaderResource, ShadersOutliveTheRenderer)
{
    Engine::cShader* shader = load();
    // Gives back the only reference, so that the purge at the end is allowed to drop the shader.
    shader->decRef();
    // As at shut-down: the renderer goes first, the resource cache after it.
    graphics.reset();
    shader->unload();
    shader->reload();
    EXPECT_EQ(shader->getDeviceProgram(), 0u);
    // Destroys the shader with no renderer present, so its clean-up must not need one either.
    resources->purgeUnreferenced();
    EXPECT_EQ(resources->lookup("fx/wave.vsh"), nullptr);
}

TEST_F(ShaderResource, WithoutARendererNothingIsLoaded)
{
    // The file is there and valid; only the renderer is missing. Loading must throw and cache
    // nothing, since a shader without a device could not make its program.
    graphics.reset();
    EXPECT_THROW(load(), Engine::cString);
    EXPECT_EQ(resources->lookup("fx/wave.vsh"), nullptr);
}

} // namespace
