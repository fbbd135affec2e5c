/*
 * Turns a vertex shader file into GLSL source: text that opens with #version passes through, less
 * any byte order mark, while binary shader tokens are translated. A Translator walks the tokens
 * once from the front: the version token, then instructions and comments up to the end token. An
 * instruction other than nop is decoded into a destination and sources, checked against the
 * register limits and appended to m_body as one assignment. At the end the body is wrapped in
 * declarations, helper functions and output code. A problem on the way ends the translation with
 * an error that names the file.
 */
#include "engine/devices/graphics/VertexShaderTranslator.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/cString.h"

namespace Engine
{
namespace
{

constexpr std::uint32_t kEndToken = 0x0000FFFF;
// Compared with the low 16 bits alone, because a comment keeps its length in the upper half; the
// end token is compared whole.
constexpr std::uint32_t kCommentOpcode = 0xFFFE;
// Set in parameter tokens and clear in instruction and comment tokens, which is how a missing or
// surplus parameter is noticed.
constexpr std::uint32_t kParameterBit = 0x80000000u;

constexpr unsigned kTemporaries = 12;
constexpr unsigned kInputs = 16;
// The same 96 stands as a literal in vs_c and in the declaration of c in assemble, so the three
// must change together.
constexpr unsigned kConstants = 96;
constexpr unsigned kTexcoordOutputs = 8;
constexpr unsigned kColorOutputs = 2;
constexpr unsigned kRasterOutputs = 3; // oPos, oFog, oPts

// The values are those registerType takes from a parameter token. Inputs and constants can be
// sources but not destinations, outputs the reverse, and temporaries both. The address register is
// written by mov and read only through the relative bit of a constant.
enum RegisterType : unsigned
{
    kTemp = 0,
    kInput = 1,
    kConst = 2,
    kAddress = 3,
    kRasterOut = 4,
    kColorOut = 5,
    kTexcoordOut = 6,
};

enum class Op
{
    Nop,
    Mov,
    Add,
    Sub,
    Mad,
    Mul,
    Rcp,
    Rsq,
    Dp3,
    Dp4,
    Min,
    Max,
    Slt,
    Sge,
    Exp,
    Log,
    Lit,
    Dst,
    Frc,
    M4x4,
    M4x3,
    M3x4,
    M3x3,
    M3x2,
    Expp,
    Logp,
};

// The source count decides how many tokens translateInstruction reads: mad has 3 sources, so 4
// parameter tokens follow its own.
struct OpInfo
{
    std::uint32_t opcode;
    Op op;
    const char* name;
    unsigned sources; // every instruction but nop also has one destination
};

constexpr OpInfo kOps[] = {
    {0, Op::Nop, "nop", 0},    {1, Op::Mov, "mov", 1},    {2, Op::Add, "add", 2},
    {3, Op::Sub, "sub", 2},    {4, Op::Mad, "mad", 3},    {5, Op::Mul, "mul", 2},
    {6, Op::Rcp, "rcp", 1},    {7, Op::Rsq, "rsq", 1},    {8, Op::Dp3, "dp3", 2},
    {9, Op::Dp4, "dp4", 2},    {10, Op::Min, "min", 2},   {11, Op::Max, "max", 2},
    {12, Op::Slt, "slt", 2},   {13, Op::Sge, "sge", 2},   {14, Op::Exp, "exp", 1},
    {15, Op::Log, "log", 1},   {16, Op::Lit, "lit", 1},   {17, Op::Dst, "dst", 2},
    {19, Op::Frc, "frc", 1},   {20, Op::M4x4, "m4x4", 2}, {21, Op::M4x3, "m4x3", 2},
    {22, Op::M3x4, "m3x4", 2}, {23, Op::M3x3, "m3x3", 2}, {24, Op::M3x2, "m3x2", 2},
    {78, Op::Expp, "expp", 1}, {79, Op::Logp, "logp", 1},
};

// Searches by value because the opcodes have gaps: 18 is not in the table, so it yields null and
// the caller reports an unknown instruction.
const OpInfo* findOp(std::uint32_t opcode)
{
    for (const OpInfo& info : kOps)
    {
        if (info.opcode == opcode)
            return &info;
    }
    return nullptr;
}

// digits is the least width, filled with zeros: hex(18, 4) gives 0x0012.
std::string hex(std::uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
    return text;
}

// Helpers every translated shader carries (the compiler drops the unused ones). They follow the
// instructions' definitions, special values included.
const char* const kHelpers = R"(vec4 vs_c(int i)
{
    return i >= 0 && i < 96 ? c[i] : vec4(0.0);
}
float vs_rcp(float f)
{
    return f == 1.0 ? 1.0 : (f == 0.0 ? uintBitsToFloat(0x7F800000u) : 1.0 / f);
}
float vs_rsq(float f)
{
    f = abs(f);
    return f == 1.0 ? 1.0 : (f == 0.0 ? uintBitsToFloat(0x7F800000u) : inversesqrt(f));
}
float vs_log(float f)
{
    f = abs(f);
    return f == 0.0 ? uintBitsToFloat(0xFF800000u) : log2(f);
}
vec4 vs_expp(float f)
{
    float whole = floor(f);
    return vec4(exp2(whole), f - whole, exp2(f), 1.0);
}
vec4 vs_logp(float f)
{
    f = abs(f);
    if (f == 0.0)
        return vec4(-3.402823466e38, -3.402823466e38, -3.402823466e38, 1.0);
    uint bits = floatBitsToUint(f);
    float exponent = float(int((bits >> 23) & 0xFFu) - 127);
    float mantissa = uintBitsToFloat((bits & 0x7FFFFFu) | 0x3F800000u);
    return vec4(exponent, mantissa, log2(f), 1.0);
}
vec4 vs_lit(vec4 s)
{
    vec4 d = vec4(1.0, 0.0, 0.0, 1.0);
    if (s.x > 0.0)
    {
        d.y = s.x;
        if (s.y > 0.0)
            d.z = pow(s.y, clamp(s.w, -127.9961, 127.9961));
    }
    return d;
}
)";

struct Dest
{
    unsigned type = 0;
    unsigned number = 0;
    unsigned mask = 0xF; // bit 0 x .. bit 3 w
};

struct Source
{
    unsigned type = 0;
    unsigned number = 0;
    bool relative = false;
    // 0xE4 is binary 11 10 01 00. Read from the low bits up, x takes 0, y 1, z 2 and w 3, so the
    // default reorders nothing.
    unsigned swizzle = 0xE4; // two bits per component, x first
    bool negate = false;
};

std::string maskLetters(unsigned mask)
{
    std::string letters;
    for (unsigned i = 0; i < 4; ++i)
    {
        if (mask & (1u << i))
            letters += "xyzw"[i];
    }
    return letters;
}

// Good for one run, since m_pos and m_body carry over from token to token and are not reset. The
// bytes, the file name and the inputs are held by pointer or reference and must outlive the
// object.
class Translator
{
public:
    // Only whole tokens count: 10 bytes make 2 tokens, and the last 2 bytes are not read.
    Translator(const std::uint8_t* bytes, std::size_t size, const std::string& file_name,
               const sVertexInputs& inputs)
        : m_bytes(bytes), m_tokens(size / 4), m_file(file_name), m_inputs(inputs)
    {
    }

    // With the tokens 0x00000001, 0xC00F0000 and 0x90E40000 between the version and the end token,
    // the loop decodes a mov to oPos from v0 and the body becomes "oPos = v0;". The loop ends at
    // the end token or by an error, so a file that lacks the end token fails in next.
    std::string run()
    {
        readVersion();
        for (;;)
        {
            // Taken before next moves on, so that errors name the instruction's own token.
            const std::size_t at = m_pos;
            const std::uint32_t token = next("an instruction");
            if (token == kEndToken)
                break;
            if ((token & 0xFFFF) == kCommentOpcode)
            {
                skipComment(token, at);
                continue;
            }
            translateInstruction(token, at);
        }
        return assemble();
    }

private:
    [[noreturn]] void fail(const std::string& what, std::size_t at) const
    {
        failWithError("Vertex shader \"" + m_file + "\": " + what + " at token " + std::to_string(at) + ".");
    }
    [[noreturn]] void failShort(const std::string& inside) const
    {
        failWithError("Vertex shader \"" + m_file + "\": the file ends inside " + inside + " (it holds " +
                      std::to_string(m_tokens) + " whole tokens).");
    }

    // The next token; a read past the last whole token of the file is a failure.
    std::uint32_t next(const char* inside)
    {
        if (m_pos >= m_tokens)
            failShort(inside);
        // Putting the value together byte by byte, lowest first, makes it independent of the
        // host's byte order and of the buffer's alignment.
        const std::uint8_t* p = m_bytes + m_pos * 4;
        ++m_pos;
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
               std::uint32_t(p[3]) << 24;
    }

    void readVersion()
    {
        const std::uint32_t version = next("the version token");
        // The upper half tells the kinds apart, 0xFFFF for pixel and 0xFFFE for vertex shaders;
        // the lower half is the version, so 0xFFFE0101 is a vertex shader 1.1. Pixel shaders are
        // tested first to get a message of their own.
        if ((version & 0xFFFF0000u) == 0xFFFF0000u)
            fail("this is a pixel shader (version token " + hex(version, 8) + ")", 0);
        if ((version & 0xFFFF0000u) != 0xFFFE0000u || (version & 0xFFFF) < 0x0100 ||
            (version & 0xFFFF) > 0x0101)
            fail("not a vertex shader of version 1.0 or 1.1 (version token " + hex(version, 8) + ")", 0);
    }

    void skipComment(std::uint32_t token, std::size_t at)
    {
        const std::size_t length = (token >> 16) & 0x7FFF;
        if (token & kParameterBit)
            fail("a malformed comment token " + hex(token, 8), at);
        // m_pos never exceeds m_tokens, so the subtraction cannot wrap. The token 0x0003FFFE has
        // length 3 and needs three more tokens in the file.
        if (length > m_tokens - m_pos)
            fail("a comment of " + std::to_string(length) + " tokens runs past the end of the file (" +
                     std::to_string(m_tokens - m_pos) + " tokens left)",
                 at);
        m_pos += length;
    }

    void translateInstruction(std::uint32_t token, std::size_t at)
    {
        if (token & kParameterBit)
            fail("a parameter token " + hex(token, 8) + " where an instruction was expected", at);
        if (token & 0x40000000u)
            fail("a co-issued instruction (pixel shaders only)", at);
        const std::uint32_t opcode = token & 0xFFFF;
        const OpInfo* info = findOp(opcode);
        if (!info)
            fail("unknown or unsupported instruction " + hex(opcode, 4), at);
        const unsigned parameters = info->op == Op::Nop ? 0 : 1 + info->sources;
        // Later token formats give the instruction's length; where it is given it must agree.
        const unsigned length = (token >> 24) & 0xF;
        // A length of 0 means none was given. The token 0x02000001 is a mov that declares 2
        // parameters, matching one destination and one source.
        if (length != 0 && length != parameters)
            fail(std::string("instruction ") + info->name + " declares " + std::to_string(length) +
                     " parameter tokens instead of " + std::to_string(parameters),
                 at);
        if (info->op == Op::Nop)
            return;

        // The destination precedes the sources in the stream and each read advances m_pos, so this
        // order must stay. Three slots are enough because no instruction in the table has more
        // sources than mad.
        const Dest dest = readDest(*info);
        Source sources[3];
        for (unsigned i = 0; i < info->sources; ++i)
            sources[i] = readSource(*info);
        emit(*info, dest, sources, at);
    }

    // An instruction that is short of a parameter runs into the next instruction or the end token.
    // Those have the top bit clear, so the test here stops them from being taken for a register.
    std::uint32_t readParameter(const OpInfo& info)
    {
        const std::size_t at = m_pos;
        const std::uint32_t token = next((std::string("the parameters of ") + info.name).c_str());
        if (!(token & kParameterBit))
            fail(std::string("instruction ") + info.name + " lacks a parameter (found " + hex(token, 8) + ")",
                 at);
        return token;
    }

    // The type is stored in two pieces: bits 28 to 30 are its low three bits, and bits 11 and 12
    // its upper two. 0x90E40000 gives 1, an input register. Without the upper piece, type 8 would
    // pass as type 0, a temporary.
    static unsigned registerType(std::uint32_t token)
    {
        return ((token >> 28) & 0x7) | ((token >> 8) & 0x18);
    }

    // Takes the register number from bits 0 to 10 and the write mask from bits 16 to 19, and
    // refuses whatever emit has no GLSL form for, such as result modifiers.
    Dest readDest(const OpInfo& info)
    {
        const std::size_t at = m_pos;
        const std::uint32_t token = readParameter(info);
        Dest dest;
        dest.type = registerType(token);
        dest.number = token & 0x7FF;
        dest.mask = (token >> 16) & 0xF;
        if (token & (1u << 13))
            fail("relative addressing of a destination", at);
        if ((token >> 20) & 0xFF)
            fail("a result modifier on the destination of " + std::string(info.name), at);
        // emit puts the mask's letters after a dot, so at least one bit must be set.
        if (dest.mask == 0)
            fail("instruction " + std::string(info.name) + " writes no component", at);
        switch (dest.type)
        {
        case kTemp:
            checkNumber(dest.number, kTemporaries, "r", at);
            break;
        case kAddress:
            checkNumber(dest.number, 1, "a", at);
            // emit turns a value into whole numbers whenever the destination is a0, so this rule
            // leaves mov as the one instruction that gets there.
            if (info.op != Op::Mov)
                fail("only mov writes the address register (" + std::string(info.name) + " does)", at);
            break;
        case kRasterOut:
            checkNumber(dest.number, kRasterOutputs, "a rasteriser output ", at);
            break;
        case kColorOut:
            checkNumber(dest.number, kColorOutputs, "oD", at);
            break;
        case kTexcoordOut:
            checkNumber(dest.number, kTexcoordOutputs, "oT", at);
            break;
        default:
            fail("register type " + std::to_string(dest.type) + " cannot be written", at);
        }
        return dest;
    }

    Source readSource(const OpInfo& info)
    {
        const std::size_t at = m_pos;
        const std::uint32_t token = readParameter(info);
        Source source;
        source.type = registerType(token);
        source.number = token & 0x7FF;
        source.relative = (token & (1u << 13)) != 0;
        source.swizzle = (token >> 16) & 0xFF;
        const unsigned modifier = (token >> 24) & 0xF;
        if (modifier > 1)
            fail("source modifier " + std::to_string(modifier) + " (only negation is allowed)", at);
        source.negate = modifier == 1;
        // A run-time index has a form only for constants, the vs_c call in sourceBase; the r and v
        // registers become separate GLSL variables that cannot be indexed.
        if (source.relative && source.type != kConst)
            fail("relative addressing of a register other than a constant", at);
        switch (source.type)
        {
        case kTemp:
            checkNumber(source.number, kTemporaries, "r", at);
            break;
        case kInput:
            checkNumber(source.number, kInputs, "v", at);
            break;
        case kConst:
            checkNumber(source.number, kConstants, "c", at);
            break;
        default:
            fail("register type " + std::to_string(source.type) + " cannot be read", at);
        }
        return source;
    }

    // limit is a count, not the last number: with 12 temporaries r11 passes and r12 fails.
    void checkNumber(unsigned number, unsigned limit, const char* prefix, std::size_t at) const
    {
        if (number >= limit)
            fail(std::string("register ") + prefix + std::to_string(number) + " does not exist (" +
                     std::to_string(limit) + " registers)",
                 at);
    }

    std::string destName(const Dest& dest) const
    {
        switch (dest.type)
        {
        case kTemp:
            return "r" + std::to_string(dest.number);
        case kAddress:
            return "a0";
        case kRasterOut:
            return dest.number == 0 ? "oPos" : dest.number == 1 ? "oFog" : "oPts";
        case kColorOut:
            return "oD" + std::to_string(dest.number);
        default:
            return "oT" + std::to_string(dest.number);
        }
    }

    // The register a source names, row rows below it (the matrix macros), without swizzle.
    std::string sourceBase(const Source& source, unsigned row) const
    {
        // Row 2 below c4 gives c[6], or vs_c(a0.x + 6) when relative. That index is known only
        // when the shader runs, so the helper checks it and returns zeros outside 0 to 95.
        const unsigned number = source.number + row;
        switch (source.type)
        {
        // Appended: GCC 12 warns falsely of overlapping copies (-Wrestrict) in a literal + a new string.
        case kTemp:
            return std::string("r").append(std::to_string(number));
        case kInput:
            return std::string("v").append(std::to_string(number));
        default:
            if (source.relative)
                return "vs_c(a0.x + " + std::to_string(number) + ")";
            return "c[" + std::to_string(number) + "]";
        }
    }

    // The source with its swizzle, negation and the components picked ("xyzw", "xyz", "w", ...): the
    // letters of components stand for the swizzled source's components.
    std::string sourceExpr(const Source& source, std::string_view components = "xyzw", unsigned row = 0) const
    {
        // Swizzle 0x1B is binary 00 01 10 11, so x reads w, y reads z, z reads y and w reads x: c0
        // becomes c[0].wzyx. Asked for "w" alone, the same source gives c[0].x.
        std::string letters;
        for (char component : components)
        {
            const unsigned index = component == 'x' ? 0 : component == 'y' ? 1 : component == 'z' ? 2 : 3;
            letters += "xyzw"[(source.swizzle >> (2 * index)) & 3];
        }
        std::string text = sourceBase(source, row);
        if (letters != "xyzw")
            text += "." + letters;
        return source.negate ? "(-" + text + ")" : text;
    }

    // readSource has checked just the first register, and a matrix reads several in a row. Four
    // rows from c92 end at c95 and pass; from c93 they would need c96, and 93 + 4 > 96 fails.
    void checkRows(const Source& source, unsigned rows, const OpInfo& info, std::size_t at) const
    {
        const unsigned limit = source.type == kTemp    ? kTemporaries
                               : source.type == kInput ? kInputs
                                                       : kConstants;
        if (source.number + rows > limit)
            fail(std::string(info.name) + " reads " + std::to_string(rows) + " registers from " +
                     sourceBase(source, 0) + ", past the last one",
                 at);
    }

    // Builds one four-component expression, then assigns the masked components in a single
    // statement. GLSL evaluates the right side in full before it writes, so a register can be
    // source and destination at once, as in m4x4 r0, r0, c0.
    void emit(const OpInfo& info, const Dest& dest, const Source* s, std::size_t at)
    {
        unsigned mask = dest.mask;
        std::string expr;
        // Each result component is the dot product of the first source with one register of the
        // second, counted up from the one it names. rows is the number of those registers, four
        // chooses products of four components over three, and written holds the components that
        // get a product. The remaining places are filled with 0.0 to complete the vec4, and the
        // mask then keeps them from being assigned.
        auto matrix = [&](unsigned rows, bool four, unsigned written)
        {
            checkRows(s[1], rows, info, at);
            const std::string_view parts = four ? "xyzw" : "xyz";
            expr = "vec4(";
            for (unsigned row = 0; row < 4; ++row)
            {
                if (row)
                    expr += ", ";
                if (row < rows)
                    expr += "dot(" + sourceExpr(s[0], parts) + ", " + sourceExpr(s[1], parts, row) + ")";
                else
                    expr += "0.0";
            }
            expr += ")";
            mask &= written;
        };
        switch (info.op)
        {
        case Op::Mov:
            expr = sourceExpr(s[0]);
            break;
        case Op::Add:
            expr = "(" + sourceExpr(s[0]) + " + " + sourceExpr(s[1]) + ")";
            break;
        case Op::Sub:
            expr = "(" + sourceExpr(s[0]) + " - " + sourceExpr(s[1]) + ")";
            break;
        case Op::Mul:
            expr = "(" + sourceExpr(s[0]) + " * " + sourceExpr(s[1]) + ")";
            break;
        case Op::Mad:
            expr = "(" + sourceExpr(s[0]) + " * " + sourceExpr(s[1]) + " + " + sourceExpr(s[2]) + ")";
            break;
        case Op::Dp3:
            // The one number is spread over all four components, so whatever the mask selects
            // receives it.
            expr = "vec4(dot(" + sourceExpr(s[0], "xyz") + ", " + sourceExpr(s[1], "xyz") + "))";
            break;
        case Op::Dp4:
            expr = "vec4(dot(" + sourceExpr(s[0]) + ", " + sourceExpr(s[1]) + "))";
            break;
        case Op::Min:
            expr = "min(" + sourceExpr(s[0]) + ", " + sourceExpr(s[1]) + ")";
            break;
        case Op::Max:
            expr = "max(" + sourceExpr(s[0]) + ", " + sourceExpr(s[1]) + ")";
            break;
        case Op::Slt:
            // The vec4 constructor turns true into 1.0 and false into 0.0.
            expr = "vec4(lessThan(" + sourceExpr(s[0]) + ", " + sourceExpr(s[1]) + "))";
            break;
        case Op::Sge:
            expr = "vec4(greaterThanEqual(" + sourceExpr(s[0]) + ", " + sourceExpr(s[1]) + "))";
            break;
        case Op::Rcp:
            // The scalar instructions read the w place of the swizzled source. A source replicated
            // from x has swizzle 0x00, so its w place also yields x.
            expr = "vec4(vs_rcp(" + sourceExpr(s[0], "w") + "))";
            break;
        case Op::Rsq:
            expr = "vec4(vs_rsq(" + sourceExpr(s[0], "w") + "))";
            break;
        case Op::Exp:
            expr = "vec4(exp2(" + sourceExpr(s[0], "w") + "))";
            break;
        case Op::Log:
            expr = "vec4(vs_log(" + sourceExpr(s[0], "w") + "))";
            break;
        case Op::Expp:
            expr = "vs_expp(" + sourceExpr(s[0], "w") + ")";
            break;
        case Op::Logp:
            expr = "vs_logp(" + sourceExpr(s[0], "w") + ")";
            break;
        case Op::Lit:
            expr = "vs_lit(" + sourceExpr(s[0]) + ")";
            break;
        case Op::Dst:
            expr = "vec4(1.0, " + sourceExpr(s[0], "y") + " * " + sourceExpr(s[1], "y") + ", " +
                   sourceExpr(s[0], "z") + ", " + sourceExpr(s[1], "w") + ")";
            break;
        case Op::Frc:
            expr = "fract(" + sourceExpr(s[0]) + ")";
            break;
        case Op::M4x4:
            matrix(4, true, 0xF);
            break;
        case Op::M4x3:
            matrix(3, true, 0x7);
            break;
        case Op::M3x4:
            matrix(4, false, 0xF);
            break;
        case Op::M3x3:
            matrix(3, false, 0x7);
            break;
        case Op::M3x2:
            matrix(2, false, 0x3);
            break;
        case Op::Nop:
            return;
        }
        // Reached when the matrix mask removes everything: m3x2 computes x and y, so for a
        // destination mask of z alone 0x4 & 0x3 is 0.
        if (mask == 0)
            fail(std::string("instruction ") + info.name + " writes none of the components it computes", at);

        const std::string name = destName(dest);
        // floor goes down where a plain conversion to integer cuts toward zero: -0.5 becomes -1
        // instead of 0.
        if (dest.type == kAddress)
            expr = "ivec4(floor(" + expr + "))";
        m_body += "    ";
        if (mask == 0xF)
        {
            m_body += name + " = " + expr + ";\n";
        }
        else
        {
            // The same letters stand on both sides, so components stay in their places: mask 0x5
            // on r1 gives r1.xz = (...).xz.
            const std::string letters = maskLetters(mask);
            m_body += name + "." + letters + " = (" + expr + ")." + letters + ";\n";
        }
    }

    // The attributes may be narrower than a register, so the missing components are filled in. A
    // position gets w = 1.0, which lets a four-component matrix product add its translation.
    std::string inputExpr(unsigned reg) const
    {
        switch (m_inputs.reg[reg])
        {
        case eVertexInput::Position:
            return "vec4(a_position, 1.0)";
        case eVertexInput::Color:
            return "a_color";
        case eVertexInput::Texcoord:
            return "vec4(a_texcoord, 0.0, 1.0)";
        case eVertexInput::None:
            break;
        }
        return "vec4(0.0, 0.0, 0.0, 1.0)";
    }

    // The order of the pieces matters: #version has to come first, c must be declared before the
    // helper vs_c reads it, and the registers before m_body uses them.
    std::string assemble() const
    {
        std::string text = "#version 330 core\n";
        text += "// Translated from the shader tokens of \"" + printableName() + "\".\n";
        text += "layout(location = 0) in vec3 a_position;\n"
                "layout(location = 1) in vec4 a_color;\n"
                "layout(location = 2) in vec2 a_texcoord;\n"
                "uniform vec4 c[96];\n"
                "out vec4 v_color;\n"
                "out vec2 v_texcoord;\n";
        text += kHelpers;
        text += "void main()\n{\n";
        for (unsigned i = 0; i < kInputs; ++i)
            text += "    vec4 v" + std::to_string(i) + " = " + inputExpr(i) + ";\n";
        // A GLSL local has no defined value until it is written, and the body may write single
        // components or read a register first, so every register starts with a value.
        for (unsigned i = 0; i < kTemporaries; ++i)
            text += "    vec4 r" + std::to_string(i) + " = vec4(0.0);\n";
        text += "    ivec4 a0 = ivec4(0);\n"
                "    vec4 oPos = vec4(0.0, 0.0, 0.0, 1.0);\n"
                "    vec4 oFog = vec4(0.0);\n"
                "    vec4 oPts = vec4(0.0);\n"
                "    vec4 oD0 = vec4(1.0);\n"
                "    vec4 oD1 = vec4(0.0);\n";
        for (unsigned i = 0; i < kTexcoordOutputs; ++i)
            text += "    vec4 oT" + std::to_string(i) + " = vec4(0.0, 0.0, 0.0, 1.0);\n";
        text += m_body;
        // Of the output registers, oPos, oD0 and the x and y of oT0 leave the shader. The clamp
        // holds the colour to the range 0 to 1.
        text += "    gl_Position = oPos;\n"
                "    v_color = clamp(oD0, 0.0, 1.0);\n"
                "    v_texcoord = oT0.xy;\n"
                "}\n";
        return text;
    }

    // The file name as it may stand in a comment: no line breaks, no comment end.
    std::string printableName() const
    {
        std::string name;
        for (char c : m_file)
            name += (static_cast<unsigned char>(c) < 0x20 || c == '*' || c == '\\') ? '_' : c;
        return name;
    }

    const std::uint8_t* m_bytes;
    std::size_t m_tokens;
    std::size_t m_pos = 0;
    const std::string& m_file;
    const sVertexInputs& m_inputs;
    std::string m_body;
};

constexpr std::string_view kVersion = "#version";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool bytesStartWith(const std::uint8_t* bytes, std::size_t size, std::string_view text)
{
    // The null and length tests must precede memcmp, which would otherwise read past a short
    // buffer.
    return bytes && size >= text.size() && std::memcmp(bytes, text.data(), text.size()) == 0;
}

std::size_t bomLength(const std::uint8_t* bytes, std::size_t size)
{
    return bytesStartWith(bytes, size, kUtf8Bom) ? kUtf8Bom.size() : 0;
}

} // namespace

// Binds v0, v5 and v7; the other registers keep the default of sVertexInputs.
sVertexInputs sVertexInputs::sprite()
{
    sVertexInputs inputs;
    inputs.reg[0] = eVertexInput::Position;
    inputs.reg[5] = eVertexInput::Color;
    inputs.reg[7] = eVertexInput::Texcoord;
    return inputs;
}

bool isGlslShaderSource(const std::uint8_t* bytes, std::size_t size)
{
    const std::size_t skip = bomLength(bytes, size);
    // skip is nonzero only when the whole mark was found, so size - skip cannot wrap. The match
    // must be at the very start: a blank or a comment before #version makes the bytes count as
    // tokens.
    return bytesStartWith(bytes ? bytes + skip : nullptr, size - skip, kVersion);
}

std::string translateVertexShader(const std::uint8_t* bytes, std::size_t size, const std::string& file_name,
                                  const sVertexInputs& inputs)
{
    // Null bytes then count as an empty file and fail at the version token instead of being read.
    if (!bytes)
        size = 0;
    return Translator(bytes, size, file_name, inputs).run();
}

std::string vertexShaderSource(const std::uint8_t* bytes, std::size_t size, const std::string& file_name,
                               const sVertexInputs& inputs)
{
    if (isGlslShaderSource(bytes, size))
    {
        // The mark is dropped so that the returned text begins with #version itself; inputs plays
        // no part for such a source.
        const std::size_t skip = bomLength(bytes, size);
        return std::string(reinterpret_cast<const char*>(bytes) + skip, size - skip);
    }
    return translateVertexShader(bytes, size, file_name, inputs);
}

} // namespace Engine
