/*
 * Draws frames with OpenGL 3.3 and shows them in an SDL window. beginFrame picks the target: the
 * back buffer's own framebuffer, or the window's buffer when it still holds the last picture at
 * the same size. Draws and colour clears note the rectangles they touch in m_drawn, and present
 * either copies those to the screen or swaps the whole window. GL state and bindings are mirrored
 * in members and written only when they differ, so code that changes GL directly must restore it
 * or update its mirror. A successful reset must come before the first frame.
 */
#include "platform/gpu/GlDevice.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/gpu/PixelOpacity.h"
#include "platform/SdlWindow.h"
#include "platform/StartupTrace.h"

namespace platform::gpu
{
namespace
{

// These numbers are repeated as layout(location = ...) in the sprite and mesh sources, and
// bindLayout sets its arrays by them, so a change here must be made there too. Programs given to
// createProgram get the first three by attribute name, bound before linking.
constexpr GLuint kPositionLocation = 0;
constexpr GLuint kColorLocation = 1;
constexpr GLuint kTexcoordLocation = 2;
constexpr GLuint kNormalLocation = 3;
constexpr GLuint kWeightsLocation = 4;
constexpr GLuint kBonesLocation = 5;
constexpr GLenum kMaxAnisotropy = 0x84FE;    // GL_TEXTURE_MAX_ANISOTROPY
constexpr GLenum kMaxMaxAnisotropy = 0x84FF; // GL_MAX_TEXTURE_MAX_ANISOTROPY

// The clear colour of a 0xAARRGGBB colour.
void setClearColor(std::uint32_t argb)
{
    // Takes the four bytes apart and scales 0..255 to 0..1: 0x80FF0000 becomes red 1.0, green 0,
    // blue 0 and alpha 128 / 255, about 0.5.
    glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                 ((argb >> 24) & 0xFF) / 255.0f);
}

// The program that shows a drawn frame in the window: one rectangle over the viewport, filled from the
// back buffer's colour texture, pixel for pixel when the sizes match, else filtered. (A framebuffer blit
// would do the same, but software drivers build a costly program of their own for the first one.)
const char* const kPresentVertexSource = R"(#version 330 core
out vec2 v_texcoord;
void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    v_texcoord = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
// gl_FragCoord counts from the window's corner, so u_origin, the picture's lower left corner
// there, is taken off to reach the frame's own pixel. With the picture at x = 100, the fragment at
// 100.5 reads column 0. The scaled branch goes by the corner coordinates 0..1 instead and leaves
// the sampling to the bound sampler.
const char* const kPresentFragmentSource = R"(#version 330 core
uniform sampler2D u_frame;
uniform bool u_scaled;
uniform ivec2 u_origin;
in vec2 v_texcoord;
out vec4 o_color;
void main()
{
    if (u_scaled)
        o_color = texture(u_frame, v_texcoord);
    else
        o_color = texelFetch(u_frame, ivec2(gl_FragCoord.xy) - u_origin, 0);
}
)";

// The built-in sprite program: position through world x view x projection.
const char* const kSpriteVertexSource = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_texcoord;
uniform mat4 u_transform;
out vec4 v_color;
out vec2 v_texcoord;
void main()
{
    gl_Position = u_transform * vec4(a_position, 1.0);
    v_color = a_color;
    v_texcoord = a_texcoord;
}
)";

// The built-in mesh program: world (or the weighted bone matrices) x view x projection, and per-vertex
// lighting: emissive + material ambient x (ambient + lights' ambient) + material diffuse x the lights'
// diffuse by the angle to the normal, each light attenuated by its distance (point, spot) and its cone
// (spot). Lighting works in world space, where the view is the identity.
const char* const kMeshVertexSource = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_texcoord;
layout(location = 3) in vec3 a_normal;
layout(location = 4) in vec3 a_weights;
layout(location = 5) in vec4 a_bones;
uniform mat4 u_world;
uniform mat4 u_view_projection;
uniform mat4 u_bones[64];
uniform int u_blend;
uniform int u_lighting;
uniform vec4 u_ambient;
uniform vec4 u_material[3];
uniform int u_light_type[8];
uniform vec4 u_light_diffuse[8];
uniform vec4 u_light_ambient[8];
uniform vec3 u_light_position[8];
uniform vec3 u_light_direction[8];
uniform vec4 u_light_params[8];
uniform vec3 u_light_attenuation[8];
out vec4 v_color;
out vec2 v_texcoord;

mat4 bone(float number)
{
    return u_bones[clamp(int(number + 0.5), 0, 63)];
}

vec3 unit(vec3 v)
{
    float len = length(v);
    return len > 0.0 ? v / len : vec3(0.0);
}

void main()
{
    mat4 placement = u_world;
    if (u_blend != 0)
    {
        float last = 1.0 - a_weights.x - a_weights.y - a_weights.z;
        placement = bone(a_bones.x) * a_weights.x + bone(a_bones.y) * a_weights.y +
                    bone(a_bones.z) * a_weights.z + bone(a_bones.w) * last;
    }
    vec4 position = placement * vec4(a_position, 1.0);
    gl_Position = u_view_projection * position;
    v_texcoord = a_texcoord;
    if (u_lighting == 0)
    {
        v_color = a_color;
        return;
    }
    vec3 normal = unit(mat3(placement) * a_normal);
    vec3 ambient = u_ambient.rgb;
    vec3 diffuse = vec3(0.0);
    for (int i = 0; i < 8; ++i)
    {
        int type = u_light_type[i];
        if (type == 0)
            continue;
        vec3 to_light;
        float strength = 1.0;
        if (type == 3)
            to_light = -unit(u_light_direction[i]);
        else
        {
            vec3 offset = u_light_position[i] - position.xyz;
            float distance = length(offset);
            if (distance > u_light_params[i].x)
                continue;
            to_light = unit(offset);
            vec3 a = u_light_attenuation[i];
            float divisor = a.x + a.y * distance + a.z * distance * distance;
            strength = divisor > 0.0 ? 1.0 / divisor : 1.0;
            if (type == 2)
            {
                float rho = dot(unit(u_light_direction[i]), -to_light);
                float inner = u_light_params[i].z;
                float outer = u_light_params[i].w;
                if (rho <= outer)
                    strength = 0.0;
                else if (rho < inner)
                    strength *= pow((rho - outer) / max(inner - outer, 1e-6), u_light_params[i].y);
            }
        }
        ambient += u_light_ambient[i].rgb * strength;
        diffuse += u_light_diffuse[i].rgb * max(dot(normal, to_light), 0.0) * strength;
    }
    v_color = clamp(vec4(u_material[2].rgb + u_material[1].rgb * ambient + u_material[0].rgb * diffuse,
                         u_material[0].a), 0.0, 1.0);
}
)";

// Wrapped around every vertex program: its clip position (z in 0..1, pixel centres on whole pixel
// coordinates) becomes GL's (z in -1..1, pixel centres half a pixel in).
const char* const kVertexEpilogue = R"(
#undef main
uniform vec2 u_pixel;
void main()
{
    program_main();
    gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;
    gl_Position.xy += u_pixel * gl_Position.w;
}
)";

// Stage 0 modulate (texture x diffuse) and, where ALPHA_TEST is defined, the alpha test "greater than
// the reference". Draws without the test get a program without it: a software renderer shades
// noticeably faster without its branch and discard (opaque draws, such as the scenes' backgrounds,
// cover many pixels).
const char* const kFragmentBody = R"(
in vec4 v_color;
in vec2 v_texcoord;
uniform sampler2D u_texture;
uniform int u_textured;
#ifdef ALPHA_TEST
uniform int u_alpha_test;
uniform float u_alpha_ref;
#endif
out vec4 o_color;
void main()
{
    vec4 color = v_color;
    if (u_textured != 0)
        color *= texture(u_texture, v_texcoord);
#ifdef ALPHA_TEST
    if (u_alpha_test != 0 && !(floor(color.a * 255.0 + 0.5) > u_alpha_ref))
        discard;
#endif
    o_color = color;
}
)";
// GLSL wants #version before everything else and the define before the body that tests it, so both
// are put in front of the shared body here. One body thus gives two programs, with and without the
// alpha test.
const std::string kFragmentSource = std::string("#version 330 core\n#define ALPHA_TEST\n") + kFragmentBody;
const std::string kNoAlphaTestFragmentSource = std::string("#version 330 core\n") + kFragmentBody;

// Textured draws of white vertices without the alpha test (most sprites, the scenes' backgrounds): the
// texture's colour as it is. Without the vertex colour's interpolation, multiply and the branch, a
// software renderer shades a tenth faster.
const char* const kPlainTextureFragmentSource = R"(#version 330 core
in vec2 v_texcoord;
uniform sampler2D u_texture;
out vec4 o_color;
void main()
{
    o_color = texture(u_texture, v_texcoord);
}
)";

// Gives the compile log as a string cut at its terminator. GL reports the length with the closing
// zero, and 0 when there is no log; the buffer then still has one zero byte, so strlen finds an
// end and the result is empty.
std::string shaderLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string text(std::max(length, 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    text.resize(std::strlen(text.c_str()));
    return text;
}

// The same steps as shaderLog, for the messages of linking, which GL keeps on the program and not
// on its shaders.
std::string programLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string text(std::max(length, 1), '\0');
    glGetProgramInfoLog(program, length, nullptr, text.data());
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Returns the shader's name, or 0 after putting the log into error and deleting the shader, so a
// failed compile leaves nothing for the caller to release. On success error is left as it was.
GLuint compile(GLenum kind, const std::string& source, std::string& error)
{
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        error = shaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The program's source with its main renamed, followed by the epilogue's main.
std::string wrapVertexSource(const std::string& source)
{
    std::string body = source;
    std::string version = "#version 330 core\n";
    const std::size_t start = body.find_first_not_of(" \t\r\n");
    // Leading white space is skipped in the search but stays in the cut part, since GLSL allows it
    // before #version. A source without such a line gets the 330 core one set above.
    if (start != std::string::npos && body.compare(start, 8, "#version") == 0)
    {
        const std::size_t end = body.find('\n', start);
        version = body.substr(0, end == std::string::npos ? body.size() : end + 1);
        body = end == std::string::npos ? std::string() : body.substr(end + 1);
        if (version.back() != '\n')
            version += '\n';
    }
    // The epilogue lifts the define with #undef and then supplies the real main, which calls
    // program_main first. A vertex source therefore must not use the names program_main and
    // u_pixel for something else.
    return version + "#define main program_main\n#line 2\n" + body + kVertexEpilogue;
}

// Translates one factor for glBlendFunc. A value that matches no case falls out of the switch and
// becomes GL_ONE.
GLenum blendFactor(BlendFactor factor)
{
    switch (factor)
    {
    case BlendFactor::Zero:
        return GL_ZERO;
    case BlendFactor::One:
        return GL_ONE;
    case BlendFactor::SrcColor:
        return GL_SRC_COLOR;
    case BlendFactor::InvSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha:
        return GL_SRC_ALPHA;
    case BlendFactor::InvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DestColor:
        return GL_DST_COLOR;
    case BlendFactor::InvDestColor:
        return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::DestAlpha:
        return GL_DST_ALPHA;
    case BlendFactor::InvDestAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    }
    return GL_ONE;
}

// Translates one addressing mode for a sampler's wrap parameters; a value that matches no case is
// clamped to the edge.
GLenum wrapMode(Address address)
{
    switch (address)
    {
    case Address::Clamp:
        return GL_CLAMP_TO_EDGE;
    case Address::Mirror:
        return GL_MIRRORED_REPEAT;
    case Address::Wrap:
        return GL_REPEAT;
    }
    return GL_CLAMP_TO_EDGE;
}

// Row-major product out = a x b, made for row vectors: the left matrix acts first, as in world x
// view x projection. The results are uploaded without transposing, so GLSL sees the transpose and
// its matrix * vector gives the same point. out must not be a or b, because it is written while
// both are still being read.
void multiply(const float* a, const float* b, float* out)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[row * 4 + k] * b[k * 4 + column];
            out[row * 4 + column] = sum;
        }
}

// Forgets errors left by earlier calls, so that the next check sees only its own.
void clearErrors()
{
    // GL may hold several error flags, and each call takes off one. The limit of 16 ends the loop
    // even when the driver goes on reporting errors, as it can without a working context.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
}

void setEnabled(GLenum capability, bool enabled)
{
    if (enabled)
        glEnable(capability);
    else
        glDisable(capability);
}

} // namespace

// Makes the context, the program cache, the two programs that every start needs and the fixed GL
// state. A constructor that throws does not run the destructor, so each failure after the context
// is made must delete what exists by then before it throws. The back buffer itself comes later,
// with reset.
GlDevice::GlDevice(SdlWindow& window, std::string program_folder) : m_window(window)
{
    if (!window.hasOpenGl())
        throw std::runtime_error(std::string("OpenGL 3.3 is not available: the video driver \"") +
                                 (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "") +
                                 "\" gives the window no OpenGL.");
    // SDL reads these attributes when the context is created; set after SDL_GL_CreateContext they
    // would have no effect on it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    m_context = SDL_GL_CreateContext(window.handle());
    if (!m_context)
        throw std::runtime_error(std::string("OpenGL 3.3 is not available: ") + SDL_GetError());
    traceEvent("gl-context");
    // epoxy gives the version as major x 10 + minor, so 33 stands for 3.3 and a 3.2 context is
    // refused.
    if (SDL_GL_MakeCurrent(window.handle(), m_context) != 0 || epoxy_gl_version() < 33)
    {
        // The message is copied before the context is deleted, since that is another SDL call and
        // may replace it. It is empty when making the context current worked and only the version
        // was too low.
        const std::string reason = SDL_GetError();
        SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
        throw std::runtime_error(
            "OpenGL 3.3 is not available: " +
            (reason.empty() ? std::string("the driver offers an older version.") : reason));
    }

    // glGetString may give null, from which a std::string cannot be built, so "?" takes its place.
    const auto text = [](GLenum name)
    {
        const auto* value = reinterpret_cast<const char*>(glGetString(name));
        return std::string(value ? value : "?");
    };
    // A program binary fits only the driver that made it, so the cache is told vendor, renderer
    // and both versions as its identity. It must exist before the first linkProgram, because
    // buildProgram asks it first.
    m_program_cache = std::make_unique<ProgramBinaryCache>(
        std::move(program_folder), text(GL_VENDOR) + "\n" + text(GL_RENDERER) + "\n" + text(GL_VERSION) +
                                       "\n" + text(GL_SHADING_LANGUAGE_VERSION));

    // Only the general sprite program and the present program are built here, since no picture can
    // be shown without them. The mesh program and the two faster sprite variants wait for their
    // first use.
    std::string error;
    if (!linkProgram(kSpriteVertexSource, error, m_sprite_program))
    {
        SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
        throw std::runtime_error("OpenGL 3.3 is not available: the sprite program does not build: " + error);
    }
    if (!linkPresentProgram(error))
    {
        glDeleteProgram(m_sprite_program.name);
        SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
        throw std::runtime_error("OpenGL 3.3 is not available: the present program does not build: " + error);
    }

    m_anisotropic = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                    epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    // The limit is asked for only with the extension, as the name is unknown to GL otherwise. The
    // clamp keeps the value that sampler() later sets between 1 and 16.
    if (m_anisotropic)
    {
        glGetFloatv(kMaxMaxAnisotropy, &m_max_anisotropy);
        m_max_anisotropy = std::clamp(m_max_anisotropy, 1.0f, 16.0f);
    }

    // On a GPU whose largest texture is narrower than a standard shared page, the packer is
    // replaced by one whose pages fit. This has to happen before the first picture is placed,
    // because slots are positions within one packer's pages.
    GLint max_texture_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_size);
    if (max_texture_size < kSharedPageWidth)
        m_page_packer = SharedPagePacker(std::min(kSharedPageWidth, max_texture_size),
                                         std::min(kSharedPageHeight, max_texture_size), kMostSharedPages);

    // The window's own buffer is asked for its depth and stencil sizes while framebuffer 0 is
    // bound. Where it has none the query can raise a GL error and leave the zeros, so the errors
    // are cleared afterwards.
    m_sub_copy = std::make_unique<WindowSubCopy>(window.handle());
    GLint depth_bits = 0, stencil_bits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                          &depth_bits);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                          &stencil_bits);
    clearErrors();
    // Frames with depth or stencil work are drawn in the window's buffer only if it has at least
    // the 24 and 8 bits that reset gives the frame's own buffer; else needDepthStencil moves them
    // over.
    m_window_has_depth_stencil = depth_bits >= 24 && stencil_bits >= 8;

    // The present program reads no attributes; it draws with a vertex array of its own.
    glGenVertexArrays(1, &m_present_array);
    // The core profile draws nothing without a bound vertex array. This one stays bound for the
    // frame's drawing and keeps the attribute setup between draws; drawFrameInto switches away
    // from it and back.
    glGenVertexArrays(1, &m_vertex_array);
    glBindVertexArray(m_vertex_array);
    glEnableVertexAttribArray(kPositionLocation);
    glEnableVertexAttribArray(kColorLocation);
    glEnableVertexAttribArray(kTexcoordLocation);
    // Rows are read and written without padding between them, whatever their length in bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    // GL's starting state, in the terms of DrawState, then the defaults written once.
    m_state = DrawState{};
    // applyState sends only differences, so m_state must say what GL really has. A new context has
    // blending off; if m_state claimed it on, the first blended draw would skip glEnable and come
    // out opaque.
    m_state.blend = false;
    m_state.alphaTest = false;
    glBlendFunc(blendFactor(m_state.srcBlend), blendFactor(m_state.dstBlend));
    // A fragment passes only when its depth is greater than the stored one, so a depth buffer
    // meant to let everything in front of it through is cleared to a low value, not a high one.
    glDepthFunc(GL_GREATER);
    glDepthMask(GL_FALSE);
    multiply(m_world.m, m_view.m, m_combined);
}

// The deletes act on the current context, so this device's context is made current first and is
// itself deleted last. Names that are 0, such as those of pictures that lie only on a shared page
// or of programs not built, are ignored by GL's delete calls.
GlDevice::~GlDevice()
{
    if (!m_context)
        return;
    SDL_GL_MakeCurrent(m_window.handle(), m_context);
    // The shared pages are entries of m_textures too, so this loop releases them along with the
    // single textures.
    for (auto& [id, texture] : m_textures)
        glDeleteTextures(1, &texture.name);
    if (m_page_reader)
        glDeleteFramebuffers(1, &m_page_reader);
    for (auto& [id, buffer] : m_buffers)
        glDeleteBuffers(1, &buffer.name);
    for (auto& [id, program] : m_programs)
        glDeleteProgram(program.name);
    glDeleteProgram(m_sprite_program.name);
    glDeleteProgram(m_sprite_program_no_alpha_test.name);
    glDeleteProgram(m_sprite_program_plain_texture.name);
    glDeleteProgram(m_mesh_program.name);
    glDeleteProgram(m_present.name);
    for (auto& a : m_samplers)
        for (auto& b : a)
            for (auto& c : b)
                for (unsigned& name : c)
                    if (name)
                        glDeleteSamplers(1, &name);
    glDeleteVertexArrays(1, &m_vertex_array);
    glDeleteVertexArrays(1, &m_present_array);
    destroyFramebuffer();
    SDL_GL_MakeCurrent(m_window.handle(), nullptr);
    SDL_GL_DeleteContext(m_context);
}

// Shows one plain colour where a frame of the given size would appear, with black around it,
// without drawing a frame. It works before reset, since it takes the size from its argument and
// not from m_desc.
void GlDevice::presentFill(const BackBufferDesc& desc, std::uint32_t argb)
{
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(m_window.handle(), &width, &height);
    if (width <= 0 || height <= 0 || desc.width <= 0 || desc.height <= 0)
        return;
    // The picture's place in the window, counted from the top left. When it covers the window, the
    // black clear and the scissor are both unnecessary and one clear does it all.
    const FitRect target = fitInside(desc.width, desc.height, width, height);
    const bool covered = target.x == 0 && target.y == 0 && target.width == width && target.height == height;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    setEnabled(GL_SCISSOR_TEST, false);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Two clears: first black everywhere, then the colour within the scissor. The scissor has to
    // be off for the first one, since glClear obeys it.
    if (!covered)
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (target.width > 0 && target.height > 0)
    {
        // GL counts rows from the bottom.
        glScissor(target.x, height - target.y - target.height, target.width, target.height);
        setEnabled(GL_SCISSOR_TEST, !covered);
        setClearColor(argb);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Shown at once, not at the display's next refresh: one colour cannot tear.
    const int interval = SDL_GL_GetSwapInterval();
    // The interval is set back after the swap, so later frames wait for the display again where
    // they did before.
    SDL_GL_SetSwapInterval(0);
    swapToScreen();
    SDL_GL_SetSwapInterval(interval);
    // The window no longer shows the frame, and a swap leaves its back buffer undefined: the next frame,
    // even one like the last, is drawn whole (through the frame's own buffer) and presented whole.
    m_window_kept = false;
    setFramesInWindow(false);
    noteContentChange();
    m_drawn.addWhole();
    // The window's framebuffer was bound above, so the frame's target and its viewport are put
    // back. The target is asked for after setFramesInWindow(false), which has just changed where
    // frames go.
    glBindFramebuffer(GL_FRAMEBUFFER, frameTarget());
    if (m_has_desc)
        glViewport(0, 0, m_desc.width, m_desc.height);
    setEnabled(GL_SCISSOR_TEST, m_clipped);
    if (isTracing())
    {
        // As tracePresent writes a present of the whole frame.
        char text[120];
        std::snprintf(text, sizeof(text), "present %02x%02x%02x 0,0,%dx%d rects=1 px=%lld 0,0,%dx%d",
                      unsigned((argb >> 16) & 0xFF), unsigned((argb >> 8) & 0xFF), unsigned(argb & 0xFF),
                      desc.width, desc.height, static_cast<long long>(desc.width) * desc.height, desc.width,
                      desc.height);
        traceEvent(text);
    }
}

// Joins GL's renderer and version as "renderer, version", with "?" for either one that GL does not
// give.
std::string GlDevice::rendererName() const
{
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer ? renderer : "?") + ", " + (version ? version : "?");
}

// Takes the program from the cache or else compiles, links and stores it. Returns its name, or 0
// with the log in error; error is not touched otherwise. bind, if given, runs between attaching
// and linking.
unsigned GlDevice::buildProgram(const std::string& vertex_source, const char* fragment_source,
                                std::string& error, void (*bind)(unsigned program))
{
    // Known by everything that makes it: both sources and the attribute places bound before linking.
    const std::string sources = vertex_source + '\0' + fragment_source + '\0' + (bind ? "bound" : "");
    GLuint program = glCreateProgram();
    if (m_program_cache->load(program, sources))
        return program;
    glDeleteProgram(program); // refused: start again from a new program

    const GLuint vertex = compile(GL_VERTEX_SHADER, vertex_source, error);
    // The fragment source is not compiled once the vertex source has failed, so error keeps the
    // first failure. fragment is 0 in either case, and the one test below covers both.
    const GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, fragment_source, error) : 0;
    if (!fragment)
    {
        if (vertex)
            glDeleteShader(vertex);
        return 0;
    }
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute places take effect at the next link, so binding them after glLinkProgram would
    // change nothing.
    if (bind)
        bind(program);
    // The hint asks the driver to keep the binary at hand for the store below; it too must be
    // given before linking.
    glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(program);
    // A shader that is still attached is only marked by glDeleteShader and lives on until its
    // program goes. Detaching first lets it be freed now.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        error = programLog(program);
        glDeleteProgram(program);
        return 0;
    }
    // Only a program that linked gets here, under the same key that load was asked with. The key
    // holds the two sources apart by a zero byte, so text moved from the end of one to the start
    // of the other makes a different key.
    m_program_cache->store(program, sources);
    return program;
}

// Builds a drawing program from a vertex source, wrapped so that it gives GL's clip space, and a
// fragment source (null for the general one with the alpha test). On success out is overwritten
// and its address returned; on failure the result is null and out stays as it was.
GlDevice::Program* GlDevice::linkProgram(const std::string& vertex_glsl, std::string& error, Program& out,
                                         const char* fragment_source)
{
    const char* fragment = fragment_source ? fragment_source : kFragmentSource.c_str();
    const GLuint program = buildProgram(wrapVertexSource(vertex_glsl), fragment, error,
                                        [](unsigned name)
                                        {
                                            glBindAttribLocation(name, kPositionLocation, "a_position");
                                            glBindAttribLocation(name, kColorLocation, "a_color");
                                            glBindAttribLocation(name, kTexcoordLocation, "a_texcoord");
                                        });
    if (!program)
        return nullptr;
    // A fresh Program drops the remembered uniform values and versions, which belonged to whatever
    // out held before. The locations are looked up once; one that the program lacks is -1.
    out = Program{};
    out.name = program;
    out.transform = glGetUniformLocation(program, "u_transform");
    // The vertex constants are the array "c". A driver may list an array under its first element's
    // name, so that is tried second.
    out.constants = glGetUniformLocation(program, "c");
    if (out.constants < 0)
        out.constants = glGetUniformLocation(program, "c[0]");
    out.pixel = glGetUniformLocation(program, "u_pixel");
    out.textured = glGetUniformLocation(program, "u_textured");
    out.alpha_test = glGetUniformLocation(program, "u_alpha_test");
    out.alpha_ref = glGetUniformLocation(program, "u_alpha_ref");
    // Uniforms are set on the program in use, so the new one is used for a moment to point
    // u_texture at unit 0. The earlier program is then put back, or m_bound_program would be wrong
    // and the next draw could skip its glUseProgram.
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
    glUseProgram(m_bound_program);
    return &out;
}

// The vertex source goes in as it is, without wrapVertexSource: its corners are already in GL's
// clip space, and the half pixel shift of the epilogue would spoil the pixel for pixel copy.
bool GlDevice::linkPresentProgram(std::string& error)
{
    const GLuint program = buildProgram(kPresentVertexSource, kPresentFragmentSource, error);
    if (!program)
        return false;
    m_present.name = program;
    m_present.scaled = glGetUniformLocation(program, "u_scaled");
    m_present.origin = glGetUniformLocation(program, "u_origin");
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "u_frame"), 0);
    glUseProgram(m_bound_program);
    return true;
}

// Deletes the frame's own buffers and sets their names to 0. A zero m_framebuffer makes present
// return at once and makes reset build anew, even at an unchanged size.
void GlDevice::destroyFramebuffer()
{
    if (m_framebuffer)
        glDeleteFramebuffers(1, &m_framebuffer);
    if (m_color)
        glDeleteTextures(1, &m_color);
    if (m_depth_stencil)
        glDeleteRenderbuffers(1, &m_depth_stencil);
    m_framebuffer = m_color = m_depth_stencil = 0;
}

// Gives the back buffer its size and makes its buffers. The change is noted before the checks, so
// even a refused reset makes the next present a whole one. At an unchanged size the buffers, and
// the pixels in them, are kept.
bool GlDevice::reset(const BackBufferDesc& desc, std::string& error)
{
    noteContentChange();
    m_drawn.addWhole();
    if (desc.width <= 0 || desc.height <= 0)
    {
        error = "the back buffer has no size";
        return false;
    }
    SDL_GL_MakeCurrent(m_window.handle(), m_context);
    // The clip was turned over with the old height, so it would lie elsewhere in a buffer of
    // another height. A reset thus ends with no clip.
    clearClipRect();
    if (!m_has_desc || desc.width != m_desc.width || desc.height != m_desc.height || !m_framebuffer)
    {
        destroyFramebuffer();
        // The colour is a texture, which the present program reads.
        glGenTextures(1, &m_color);
        glBindTexture(GL_TEXTURE_2D, m_color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, desc.width, desc.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The texture has one level and says so. GL otherwise expects smaller levels down to 1x1
        // when it judges whether a texture is complete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glBindTexture(GL_TEXTURE_2D, m_bound_texture);
        glGenRenderbuffers(1, &m_depth_stencil);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depth_stencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, desc.width, desc.height);
        glGenFramebuffers(1, &m_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  m_depth_stencil);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE)
        {
            destroyFramebuffer();
            // With m_has_desc false and the framebuffer gone, the next reset tries again instead
            // of taking the size as already made.
            m_has_desc = false;
            error = "the back buffer of " + std::to_string(desc.width) + "x" + std::to_string(desc.height) +
                    " cannot be made (framebuffer status " + std::to_string(status) + ")";
            return false;
        }
        // u_pixel depends on the back buffer's size. The new version makes bindProgram send it
        // again, to each program at that program's next use.
        ++m_pixel_version;
    }
    m_desc = desc;
    m_has_desc = true;
    // The window's buffer holds no frame of this back buffer yet.
    setFramesInWindow(false);
    // Frames follow the display's refresh where the driver can wait for it, else they show at once.
    if (SDL_GL_SetSwapInterval(1) != 0)
        SDL_GL_SetSwapInterval(0);
    // Bound after m_desc and the target choice are settled. The swap interval above belongs to the
    // context and needs no framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, frameTarget());
    glViewport(0, 0, desc.width, desc.height);
    return true;
}

bool GlDevice::canDrawFramesInWindow(int drawable_width, int drawable_height) const
{
    // Only once a present of parts at this size kept the window's buffer: a window that just changed
    // size may still have a buffer of the old one, which the copies must not reach past.
    const bool depth_stencil_at_hand =
        m_window_has_depth_stencil || m_frames_since_depth_stencil >= kFramesBeforeWindowAgain;
    // Every condition must hold: drawing in the window is allowed and changes can be copied by
    // parts, depth and stencil are there or have not been needed for a while, the frame matches
    // the window pixel for pixel, and the window's buffer still holds the last picture at this
    // very size.
    return m_frames_in_window_allowed && presentsChangesOnly() && depth_stencil_at_hand && m_framebuffer &&
           drawable_width == m_desc.width && drawable_height == m_desc.height && m_window_kept &&
           m_window_width == drawable_width && m_window_height == drawable_height;
}

// Switches the target only in m_frames_in_window; the caller binds the framebuffer. The early
// return matters: calling it each frame with the same answer must not mark the whole picture as
// changed.
void GlDevice::setFramesInWindow(bool in_window)
{
    if (in_window == m_frames_in_window)
        return;
    m_frames_in_window = in_window;
    // Into the window: its buffer holds the shown picture pixel for pixel (frames go there only at the
    // frame's own size, once a present kept it), so the frame goes on from it and only what changed is
    // copied to the screen. Out of it: the frame's own buffer missed the frames drawn in the window, and
    // the next frame is drawn whole.
    if (in_window)
        return;
    noteContentChange();
    m_drawn.addWhole();
}

// Called before depth or stencil is used. It restarts the count of frames without them, and if
// this frame is being drawn in a window buffer that lacks them, it moves the frame to its own
// buffer in the middle. It must run before the draw or clear that needs them, since it changes the
// bound framebuffer.
void GlDevice::needDepthStencil()
{
    m_frames_since_depth_stencil = 0;
    if (!m_frames_in_window || m_window_has_depth_stencil)
        return;
    // The window's buffer holds the shown picture and what this frame drew so far: the frame's own
    // buffer takes it over, and the frame goes on there. What changed is still what the frame drew.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_framebuffer);
    // A blit is cut by the scissor test like a draw, so a clip rectangle left on would carry over
    // only its own part of the picture.
    setEnabled(GL_SCISSOR_TEST, false);
    glBlitFramebuffer(0, 0, m_desc.width, m_desc.height, 0, 0, m_desc.width, m_desc.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    // Set directly, not through setFramesInWindow, which would mark the whole picture as changed.
    // The blit has just brought the frame's own buffer up to date, so the rectangles in m_drawn
    // stay right.
    m_frames_in_window = false;
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    setEnabled(GL_SCISSOR_TEST, m_clipped);
}

// Chooses the target of this frame, binds it and sets the viewport. It must run before the frame's
// draws, or they go where the last frame went.
void GlDevice::beginFrame()
{
    // The count stops at kFramesBeforeWindowAgain, so it cannot overflow. needDepthStencil sets it
    // to 0; if the limit were 3, the third beginFrame after that frame would be the first to allow
    // the window's buffer again.
    if (m_frames_since_depth_stencil < kFramesBeforeWindowAgain)
        ++m_frames_since_depth_stencil;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(m_window.handle(), &width, &height);
    setFramesInWindow(canDrawFramesInWindow(width, height));
    glBindFramebuffer(GL_FRAMEBUFFER, frameTarget());
    glViewport(0, 0, m_desc.width, m_desc.height);
}

// Nothing is left to finish here: draws go to GL as they are made, and present does the showing.
void GlDevice::endFrame() {}

// Shows what changed since the last present. There are four ways: nothing to do; copies out of a
// window buffer that is itself the frame; the changes drawn into the window's kept buffer and
// copied to the screen; or the whole window composed, then swapped or copied. Every path returns
// true.
bool GlDevice::present()
{
    // The record of what this call sends to the screen starts empty, so a present that returns
    // early reports neither a swap nor a copy.
    m_screen_send.swapped = false;
    m_screen_send.copies.clear();
    if (!m_framebuffer)
        return true;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(m_window.handle(), &width, &height);
    // The window's buffer counts as kept only at the size it had then. After a change of size it
    // has to be composed anew, even if the frame has no changes.
    const bool window_kept = m_window_kept && width == m_window_width && height == m_window_height;
    // Nothing changed since the window was last given the picture.
    if (m_drawn.isEmpty() && window_kept)
        return true;
    if (m_frames_in_window)
    {
        if (width == m_desc.width && height == m_desc.height)
        {
            presentFromWindow(width, height);
            return true;
        }
        // The window changed size under a frame drawn in it: the next frame is drawn whole through the
        // frame's own buffer, which fits it to the window.
        setFramesInWindow(false);
        // The window's buffer no longer fits the window, so the next beginFrame cannot choose it.
        // This present shows nothing.
        m_window_kept = false;
        return true;
    }
    const FitRect target = fitInside(m_desc.width, m_desc.height, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // The window is never clipped but by the scissor set here, and masks are never changed.
    setEnabled(GL_SCISSOR_TEST, false);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // A present of parts needs a driver that can copy parts, a list of rectangles that is neither
    // empty nor the whole, and a picture with some size in the window. An empty list gets this far
    // when the window was not kept; the whole is then composed and swapped.
    const bool part = presentsChangesOnly() && !m_drawn.isWhole() && !m_drawn.isEmpty() && target.width > 0 &&
                      target.height > 0;
    if (part)
    {
        // GL counts rows from the bottom.
        const auto glRectOf = [&](const PixelRect& rect) {
            const PixelRect area = windowRectOf(rect, target);
            // In a window 600 high, an area at y = 10 with height 20 starts at GL row 600 - 10 -
            // 20 = 570.
            return PixelRect{area.x, height - area.y - area.height, area.width, area.height};
        };
        if (window_kept)
        {
            // Only the changes are drawn into the window's back buffer, which keeps the rest.
            const bool same_size = target.width == m_desc.width && target.height == m_desc.height;
            // The member vector keeps its memory from one present to the next, so no allocation is
            // made per frame once it has grown.
            std::vector<PixelRect>& scissors = m_present_scissors;
            scissors.clear();
            for (const PixelRect& rect : m_drawn.rects())
                scissors.push_back(glRectOf(rect));
            drawFrameInto(target.x, height - target.y - target.height, target.width, target.height, !same_size,
                          &scissors);
        }
        else
        {
            // The window's buffer cannot be relied on, so all of it is drawn, bars included,
            // though only the changed parts are copied to the screen. From then on it is whole and
            // can be kept.
            composeWindow(target, width, height);
        }
        // The first copy flushes the drawing; the others only copy. The window's back buffer holds the
        // whole picture, so a copy may reach past the changes.
        screenCopiesOf(m_drawn.rects(), m_screen_copies);
        for (const PixelRect& rect : m_screen_copies)
            copyToScreen(windowRectOf(rect, target), height);
        // Copies leave the back buffer as it was, unlike a swap. With the size noted, the next
        // present may draw only its changes, and beginFrame may draw in the window itself.
        m_window_kept = true;
        m_window_width = width;
        m_window_height = height;
    }
    else
    {
        composeWindow(target, width, height);
        swapToScreen();
        // After a swap the content of the back buffer is undefined, so the next present must not
        // build on it.
        m_window_kept = false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, frameTarget());
    glViewport(0, 0, m_desc.width, m_desc.height);
    setEnabled(GL_SCISSOR_TEST, m_clipped);
    if (isTracing())
    {
        std::vector<PixelRect> shown = m_drawn.rects();
        if (!part)
            shown.assign(1, PixelRect{0, 0, m_desc.width, m_desc.height});
        // Called once the frame's target is bound again, because tracePresent reads its pixel from
        // the bound framebuffer.
        tracePresent(shown);
    }
    // The screen now has everything noted so far, so the next frame collects its changes from
    // nothing. This comes last, since the trace above still reads the rectangles.
    m_drawn.forget();
    return true;
}

void GlDevice::presentFromWindow(int width, int height)
{
    // The back buffer is the frame: what changed is copied to the screen, and the back buffer keeps all
    // of it for the next frame (never swapped).
    const bool whole = m_drawn.isWhole() || m_drawn.rects().empty();
    // The rectangles are empty here, with m_drawn not whole, only when present found the window
    // not kept: the screen then needs all of the picture although the frame changed nothing.
    if (whole)
        m_screen_copies.assign(1, PixelRect{0, 0, m_desc.width, m_desc.height});
    else
        screenCopiesOf(m_drawn.rects(), m_screen_copies);
    // The first copy flushes the drawing; the others only copy.
    for (const PixelRect& rect : m_screen_copies)
        copyToScreen(rect, height);
    m_window_kept = true;
    m_window_width = width;
    m_window_height = height;
    if (isTracing())
        tracePresent(whole ? m_screen_copies : m_drawn.rects());
    m_drawn.forget();
}

// Takes a rectangle in window pixels from the top left, turns it over for GL and records it as it
// was given. The source is the window's back buffer, which must hold the finished picture.
void GlDevice::copyToScreen(const PixelRect& rect, int drawable_height)
{
    // GL counts rows from the bottom.
    m_sub_copy->copy(rect.x, drawable_height - rect.y - rect.height, rect.width, rect.height);
    m_screen_send.copies.push_back(rect);
}

// A swap shows the whole window, so copies recorded before it no longer tell anything and are
// dropped.
void GlDevice::swapToScreen()
{
    SDL_GL_SwapWindow(m_window.handle());
    m_screen_send.swapped = true;
    m_screen_send.copies.clear();
}

// Draws the complete window: black around target, then the frame into it. target counts rows from
// the top. The caller has bound the window's framebuffer and set no scissor, and nothing is shown
// yet; that takes a copy or a swap.
void GlDevice::composeWindow(const PixelRect& target, int width, int height)
{
    // Black bars only where the picture leaves the window uncovered: no clear under the picture.
    const PixelRect bars[] = {
        {0, 0, width, target.y},                                             // above
        {0, target.y + target.height, width, height - target.y - target.height}, // below
        {0, target.y, target.x, target.height},                              // left
        {target.x + target.width, target.y, width - target.x - target.width, target.height}, // right
    };
    bool cleared = false;
    // The upper and lower bars span the window and the side bars only the picture's height, so
    // none overlap. For a picture 800x600 at x = 100 in a window 1000x600, the first two have
    // height 0 and are skipped, and the sides are 100x600 at x = 0 and x = 900.
    for (const PixelRect& bar : bars)
    {
        if (bar.width <= 0 || bar.height <= 0)
            continue;
        if (!cleared)
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        cleared = true;
        glScissor(bar.x, height - bar.y - bar.height, bar.width, bar.height);
        setEnabled(GL_SCISSOR_TEST, true);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The picture must not be cut by the last bar's scissor. GL would otherwise leave it black
    // everywhere but in that bar.
    setEnabled(GL_SCISSOR_TEST, false);
    if (target.width > 0 && target.height > 0)
    {
        const bool same_size = target.width == m_desc.width && target.height == m_desc.height;
        // GL counts rows from the bottom.
        drawFrameInto(target.x, height - target.y - target.height, target.width, target.height, !same_size);
    }
}

// Maps a rectangle of the frame to the window pixels it can affect, both counted from the top
// left. At the same size it is only moved; when scaled it is rounded outwards and widened by one
// pixel on each side, then held within the picture.
PixelRect GlDevice::windowRectOf(const PixelRect& rect, const PixelRect& target) const
{
    if (target.width == m_desc.width && target.height == m_desc.height)
        return {target.x + rect.x, target.y + rect.y, rect.width, rect.height};
    // Filtered scaling reaches a pixel beyond the changed ones.
    const double sx = double(target.width) / m_desc.width;
    const double sy = double(target.height) / m_desc.height;
    // A frame 640x480 shown as 960x720 at x = 20, y = 0 has the factor 1.5. The rectangle
    // 5,5,10x10 then runs from 20 + 7 - 1 = 26 to 20 + 23 + 1 = 44 across and from 6 to 24 down,
    // giving 26,6,18x18.
    const int left = std::max(target.x, target.x + int(std::floor(rect.x * sx)) - 1);
    const int top = std::max(target.y, target.y + int(std::floor(rect.y * sy)) - 1);
    const int right =
        std::min(target.x + target.width, target.x + int(std::ceil((rect.x + rect.width) * sx)) + 1);
    const int bottom =
        std::min(target.y + target.height, target.y + int(std::ceil((rect.y + rect.height) * sy)) + 1);
    // A rectangle outside the picture would come out with a negative size after the limits above;
    // it becomes an empty one instead.
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Reads back what the window shows, as RGBA rows from the top. That is possible only while the
// back buffer is known to hold the picture, so it fails after a swap, and also for an area that is
// empty or leaves the window. On failure rgba is not touched.
bool GlDevice::readWindowPixels(int x, int y, int width, int height, std::vector<std::uint8_t>& rgba)
{
    if (!m_window_kept || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > m_window_width ||
        y + height > m_window_height)
        return false;
    rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(x, m_window_height - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The read binding goes back to the frame's target, which other reads expect to find bound.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameTarget());
    // GL gives the rows from the bottom.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // The rows are swapped in pairs from the outside in, without a second buffer. With five rows,
    // 0 and 4 and then 1 and 3 change places, and the middle one stays.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(rgba.begin() + top * row, rgba.begin() + (top + 1) * row,
                         rgba.begin() + bottom * row);
    return true;
}

// Draws the frame's colour texture into the bound framebuffer at x, y, which here count from GL's
// lower left corner. With scissors, only the parts inside those rectangles are drawn. The tracked
// state members are not changed: GL is put back to what they say at the end, so the next draw's
// comparisons still hold.
void GlDevice::drawFrameInto(int x, int y, int width, int height, bool scaled,
                             const std::vector<PixelRect>* scissors)
{
    glViewport(x, y, width, height);
    // A plain copy: none of the frame's blending, stencil, culling, depth or wireframe.
    setEnabled(GL_BLEND, false);
    setEnabled(GL_STENCIL_TEST, false);
    setEnabled(GL_CULL_FACE, false);
    setEnabled(GL_DEPTH_TEST, false);
    // In line mode the rectangle would show only its edges, so filling is turned on for this draw
    // and line mode set back below.
    if (m_state.wireframe)
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glUseProgram(m_present.name);
    glUniform1i(m_present.scaled, scaled ? 1 : 0);
    glUniform2i(m_present.origin, x, y);
    glBindTexture(GL_TEXTURE_2D, m_color);
    // Samplers are picked by a DrawState, so a throwaway one describes the filter: linear when the
    // sizes differ, nearest when each pixel maps to one. Clamping keeps the filter from taking in
    // the opposite edge at the border.
    DrawState filter;
    filter.minFilter = filter.magFilter = scaled ? Filter::Linear : Filter::Point;
    filter.addressU = filter.addressV = Address::Clamp;
    glBindSampler(0, sampler(filter));
    glBindVertexArray(m_present_array);
    if (scissors)
    {
        // One program and state for all the rectangles; each is a draw under its scissor.
        setEnabled(GL_SCISSOR_TEST, true);
        // Each pass draws the same full rectangle with the same coordinates and lets the scissor
        // cut it, so the parts fit the picture without seams, even when scaled.
        for (const PixelRect& scissor : *scissors)
        {
            glScissor(scissor.x, scissor.y, scissor.width, scissor.height);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        setEnabled(GL_SCISSOR_TEST, false);
    }
    else
    {
        // There are no vertex arrays: the vertex program makes the corners from the vertex number.
        // Numbers 0, 1, 2 and 3 give (0,0), (1,0), (0,1) and (1,1), which as a strip are two
        // triangles over the viewport.
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    // Everything as the frame's drawing left it.
    glBindVertexArray(m_vertex_array);
    glBindSampler(0, m_bound_sampler);
    glBindTexture(GL_TEXTURE_2D, m_bound_texture);
    glUseProgram(m_bound_program);
    setEnabled(GL_BLEND, m_state.blend);
    setEnabled(GL_STENCIL_TEST, m_state.stencil != StencilMode::Off);
    setEnabled(GL_CULL_FACE, m_state.cull != Cull::None);
    setEnabled(GL_DEPTH_TEST, m_state.depthTest);
    if (m_state.wireframe)
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
}

// Writes one line about a present. Called with the frame's target bound and before m_drawn is
// forgotten.
void GlDevice::tracePresent(const std::vector<PixelRect>& areas)
{
    // The colour at the centre of the picture tells the measuring script when the first logo shows
    // (read until a present first shows one other than black: the read waits for the drawing, so later
    // presents write "-"); the rectangles (of the frame) tell what a present carried: their bounds,
    // count, pixels and each of them.
    char colour[8] = "-";
    if (!m_traced_colour)
    {
        std::uint8_t rgba[4] = {};
        glReadPixels(m_desc.width / 2, m_desc.height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        std::snprintf(colour, sizeof(colour), "%02x%02x%02x", rgba[0], rgba[1], rgba[2]);
        // Becomes true with the first pixel that is not black, which ends the reading for good.
        // Until then each traced present reads one pixel.
        m_traced_colour = rgba[0] || rgba[1] || rgba[2];
    }
    std::int64_t pixels = 0;
    for (const PixelRect& area : areas)
        pixels += areaOf(area);
    const PixelRect bounds = boundsOf(areas);
    char text[120];
    std::snprintf(text, sizeof(text), "present %s %d,%d,%dx%d rects=%zu px=%lld", colour, bounds.x, bounds.y,
                  bounds.width, bounds.height, areas.size(), static_cast<long long>(pixels));
    // The text buffer is used again for each rectangle, while the line, a string, can grow with
    // their number.
    std::string line = text;
    for (const PixelRect& area : areas)
    {
        std::snprintf(text, sizeof(text), " %d,%d,%dx%d", area.x, area.y, area.width, area.height);
        line += text;
    }
    // Lines up to the first picture are waited for (bench/startup.sh); later ones are counted.
    traceEvent(line, colour[0] != '-');
    // What the shared pages take, whenever textures changed since it was last told (bench/farm_memory.sh).
    if (contentVersion() != m_traced_pages_version)
    {
        // The version is remembered first, so the pages are reported once per change of content
        // and not at each present.
        m_traced_pages_version = contentVersion();
        const SharedPageBytes bytes = sharedPageBytes();
        std::snprintf(text, sizeof(text), "shared-pages pages=%zu pictures=%zu own=%zu", bytes.pages,
                      bytes.pictures, bytes.ownCopies);
        traceEvent(text, false);
    }
}

// Limits draws and clears to a rectangle of the frame, counted from the top left. GL gets it
// turned over with the back buffer's height, while m_clip_rect keeps it as given, which is the
// form m_drawn collects. It depends on the present size, which is why reset drops it.
void GlDevice::setClipRect(const PixelRect& rect)
{
    // GL counts rows from the bottom.
    glScissor(rect.x, m_desc.height - rect.y - rect.height, rect.width, rect.height);
    setEnabled(GL_SCISSOR_TEST, true);
    m_clipped = true;
    m_clip_rect = rect;
}

// Turns the scissor test off. m_clip_rect keeps its old value, so m_clipped has to be asked before
// it is used.
void GlDevice::clearClipRect()
{
    setEnabled(GL_SCISSOR_TEST, false);
    m_clipped = false;
}

void GlDevice::clear(std::uint32_t argb, float depth, std::uint8_t stencil)
{
    setClearColor(argb);
    glClearDepth(depth);
    glClearStencil(stencil);
    // glClear obeys the write masks as well as the scissor. Both masks are opened first, or a
    // depth mask left closed by the last draw's state would keep the old depth.
    glStencilMask(0xFF);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // m_state was not changed by the clear, so GL's depth mask goes back to what it says;
    // otherwise applyState would see no difference and leave the mask open.
    glDepthMask(m_state.depthWrite ? GL_TRUE : GL_FALSE);
    // Under a clip only that rectangle changed; without one the null marks the whole buffer, after
    // which m_drawn needs no rectangles.
    m_drawn.add(m_clipped ? &m_clip_rect : nullptr);
}

// Clears only the colour, so a frame drawn in the window's buffer can stay there: no depth or
// stencil is asked for.
void GlDevice::clearColor(std::uint32_t argb)
{
    setClearColor(argb);
    glClear(GL_COLOR_BUFFER_BIT);
    m_drawn.add(m_clipped ? &m_clip_rect : nullptr);
}

// The depth and stencil buffers must be the ones the coming draws will test against, so the frame
// is moved first if the window has none. Nothing is added to m_drawn, because no visible pixel
// changes.
void GlDevice::clearDepthStencil(float depth, std::uint8_t stencil)
{
    needDepthStencil();
    glClearDepth(depth);
    glClearStencil(stencil);
    glStencilMask(0xFF);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDepthMask(m_state.depthWrite ? GL_TRUE : GL_FALSE);
}

// Stores one of the three matrices and works out world x view x projection anew. A matrix equal to
// the stored one ends the call early, which saves the product and the upload at the next draw.
// Whatever is neither projection nor view is taken as the world matrix.
void GlDevice::setTransform(Transform which, const Mat4& matrix)
{
    Mat4& slot = which == Transform::Projection ? m_projection : which == Transform::View ? m_view : m_world;
    if (slot == matrix)
        return;
    slot = matrix;
    // multiply cannot write over its own input, so the first product goes to a local array before
    // the projection is applied.
    float world_view[16];
    multiply(m_world.m, m_view.m, world_view);
    multiply(world_view, m_projection.m, m_combined);
    // Programs are not written here: each compares this number with the one it last loaded when it
    // is next bound.
    ++m_transform_version;
}

// Writes count constants of four floats each, starting at number first. There are 96, and what
// would pass the end is cut off: first = 90 with count = 10 keeps 6, floats 360 to 383. A null
// pointer or a first past the end changes nothing.
void GlDevice::setVertexConstants(std::uint32_t first, const float* data, std::uint32_t count)
{
    if (!data || first >= 96)
        return;
    count = std::min<std::uint32_t>(count, 96 - first);
    std::memcpy(&m_constants[first * 4], data, count * 4 * sizeof(float));
    ++m_constants_version;
}

// Gives the sampler for a state's two filters and two addressing modes, made the first time that
// combination is asked for and then kept until the destructor. The reference points into the
// table, so glGenSamplers stores the name there directly.
unsigned GlDevice::sampler(const DrawState& state)
{
    unsigned& name =
        m_samplers[int(state.minFilter)][int(state.magFilter)][int(state.addressU)][int(state.addressV)];
    if (name)
        return name;
    glGenSamplers(1, &name);
    // Anisotropic maps to linear here and gets its extra strength below. None of the filters uses
    // smaller levels, in keeping with textures that have one level.
    const auto filter = [](Filter f) { return f == Filter::Point ? GL_NEAREST : GL_LINEAR; };
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, filter(state.minFilter));
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, filter(state.magFilter));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, wrapMode(state.addressU));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, wrapMode(state.addressV));
    if (m_anisotropic && (state.minFilter == Filter::Anisotropic || state.magFilter == Filter::Anisotropic))
        glSamplerParameterf(name, kMaxAnisotropy, m_max_anisotropy);
    return name;
}

// Brings GL from m_state to the wanted state by sending only what differs. That holds only while
// m_state mirrors GL exactly, so other code that changes these settings has to set them back from
// m_state, as clear and drawFrameInto do.
void GlDevice::applyState(const DrawState& state)
{
    if (state.blend != m_state.blend)
        setEnabled(GL_BLEND, state.blend);
    if (state.srcBlend != m_state.srcBlend || state.dstBlend != m_state.dstBlend)
        glBlendFunc(blendFactor(state.srcBlend), blendFactor(state.dstBlend));
    if (state.stencil != m_state.stencil)
    {
        switch (state.stencil)
        {
        case StencilMode::Off:
            glDisable(GL_STENCIL_TEST);
            break;
        case StencilMode::WriteOne:
            glEnable(GL_STENCIL_TEST);
            // Writes 1 wherever a fragment gets through: the stencil test passes always, and the
            // replace is in the third place, so a fragment that fails the depth test leaves the
            // old value.
            glStencilFunc(GL_ALWAYS, 1, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            glStencilMask(0xFF);
            break;
        case StencilMode::EqualOne:
            glEnable(GL_STENCIL_TEST);
            // Lets fragments through only where an earlier WriteOne draw left a 1, and keeps the
            // stencil as it is, so several draws can use the same mask.
            glStencilFunc(GL_EQUAL, 1, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            break;
        }
    }
    if (state.cull != m_state.cull)
    {
        // Windings are counted as the triangle looks on the screen. The projection turns the screen's
        // downward y into GL's upward y, so a triangle looks the same in GL's window coordinates and keeps
        // its winding there: the kept (front) side is the winding that is not dropped.
        setEnabled(GL_CULL_FACE, state.cull != Cull::None);
        if (state.cull != Cull::None)
        {
            // Only back faces are dropped, so the winding to keep is declared the front. With
            // Cull::CounterClockwise clockwise becomes the front, and the counterclockwise
            // triangles go.
            glFrontFace(state.cull == Cull::CounterClockwise ? GL_CW : GL_CCW);
            glCullFace(GL_BACK);
        }
    }
    if (state.depthTest != m_state.depthTest)
        setEnabled(GL_DEPTH_TEST, state.depthTest);
    if (state.depthWrite != m_state.depthWrite)
        glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
    if (state.wireframe != m_state.wireframe)
        glPolygonMode(GL_FRONT_AND_BACK, state.wireframe ? GL_LINE : GL_FILL);
    m_state = state;
}

// Makes the program current and sends the uniforms that have changed since this program last had
// them. GL keeps uniform values per program, so the versions and values are remembered in each
// Program: one not used for a while catches up at its next draw.
void GlDevice::bindProgram(Program& program, const DrawCall& call)
{
    if (m_bound_program != program.name)
    {
        glUseProgram(program.name);
        m_bound_program = program.name;
    }
    if (program.transform >= 0 && program.transform_version != m_transform_version)
    {
        glUniformMatrix4fv(program.transform, 1, GL_FALSE, m_combined);
        program.transform_version = m_transform_version;
    }
    // All 96 constants are sent together when one has changed; a program without the array "c"
    // skips this.
    if (program.constants >= 0 && program.constants_version != m_constants_version)
    {
        glUniform4fv(program.constants, 96, m_constants.data());
        program.constants_version = m_constants_version;
    }
    if (program.pixel >= 0 && program.pixel_version != m_pixel_version)
    {
        // Half a pixel in clip space, where the whole width is 2: at 800 wide a pixel is 0.0025
        // and the shift 0.00125. The y part is negative since GL's y points up and the shift goes
        // down the screen.
        glUniform2f(program.pixel, 1.0f / float(m_desc.width), -1.0f / float(m_desc.height));
        program.pixel_version = m_pixel_version;
    }
    // Wireframe draws take the vertex colour alone. For a program without this uniform, or without
    // those of the alpha test below, the location is -1, and GL ignores such a write.
    const int textured = call.texture != 0 && !call.state.wireframe;
    if (program.textured_value != textured)
    {
        glUniform1i(program.textured, textured);
        program.textured_value = textured;
    }
    const int alpha_test = call.state.alphaTest;
    if (program.alpha_test_value != alpha_test)
    {
        glUniform1i(program.alpha_test, alpha_test);
        program.alpha_test_value = alpha_test;
    }
    if (program.alpha_ref_value != call.state.alphaRef)
    {
        glUniform1f(program.alpha_ref, float(call.state.alphaRef));
        program.alpha_ref_value = call.state.alphaRef;
    }
}

bool GlDevice::meshProgramReady()
{
    // Linked at the first mesh draw, since it is the largest program and most screens draw no mesh: on
    // a software driver linking it would delay the first frame. A driver that cannot hold it (its bone
    // palette is large) still draws everything else: meshes are then left out, and the reason is told
    // once.
    if (m_mesh_program_tried)
        return m_mesh_program.name != 0;
    // Set before the attempt, so a failure is remembered too: later mesh draws get the answer at
    // once, without a second link or message.
    m_mesh_program_tried = true;
    std::string error;
    if (!linkProgram(kMeshVertexSource, error, m_mesh_program))
    {
        m_mesh_program = Program{};
        std::fprintf(stderr, "Meshes are not drawn: the mesh program does not build on this driver: %s\n",
                     error.c_str());
    }
    if (m_mesh_program.name)
    {
        const auto uniform = [this](const char* name)
        { return glGetUniformLocation(m_mesh_program.name, name); };
        // The locations stay the same for a linked program, so they are looked up once here and
        // loadMeshUniforms uses them at each mesh draw.
        m_mesh_uniforms.world = uniform("u_world");
        m_mesh_uniforms.view_projection = uniform("u_view_projection");
        m_mesh_uniforms.bones = uniform("u_bones");
        m_mesh_uniforms.blend = uniform("u_blend");
        m_mesh_uniforms.lighting = uniform("u_lighting");
        m_mesh_uniforms.ambient = uniform("u_ambient");
        m_mesh_uniforms.material = uniform("u_material");
        m_mesh_uniforms.light_type = uniform("u_light_type");
        m_mesh_uniforms.light_diffuse = uniform("u_light_diffuse");
        m_mesh_uniforms.light_ambient = uniform("u_light_ambient");
        m_mesh_uniforms.light_position = uniform("u_light_position");
        m_mesh_uniforms.light_direction = uniform("u_light_direction");
        m_mesh_uniforms.light_params = uniform("u_light_params");
        m_mesh_uniforms.light_attenuation = uniform("u_light_attenuation");
    }
    return m_mesh_program.name != 0;
}

bool GlDevice::spriteVariantReady(Program& variant, bool& failed, const char* fragment_source)
{
    // Made at its first use, so that starting costs no more; a failure keeps the general program.
    if (!variant.name && !failed)
    {
        std::string error;
        // The failure is kept in the caller's flag, or a variant that does not link would be tried
        // again at every draw. The general program can stand in for it because its uniforms switch
        // the alpha test and the texture off.
        failed = !linkProgram(kSpriteVertexSource, error, variant, fragment_source);
    }
    return variant.name != 0;
}

// Draws indexed triangles. The order matters: first the program is chosen, then the target is
// settled, and then state, uniforms and bindings are brought up to date against the tracked
// copies. A call with no triangles or with an unknown buffer or program is left out and changes no
// GL state.
void GlDevice::draw(const DrawCall& call)
{
    if (!call.triangleCount)
        return;
    auto vertices = m_buffers.find(call.vertices);
    auto indices = m_buffers.find(call.indices);
    if (vertices == m_buffers.end() || indices == m_buffers.end())
        return;
    // Layouts other than Sprite go to the mesh program. For sprites the choice is narrowed step by
    // step below, each time only if the faster variant can be built.
    Program* program = call.layout == VertexLayout::Sprite ? &m_sprite_program : &m_mesh_program;
    if (program == &m_sprite_program && !call.state.alphaTest &&
        spriteVariantReady(m_sprite_program_no_alpha_test, m_sprite_program_no_alpha_test_failed,
                           kNoAlphaTestFragmentSource.c_str()))
        program = &m_sprite_program_no_alpha_test;
    // This variant ignores the vertex colour and samples without asking, so it needs white
    // vertices, a texture and no wireframe. It is reached only from the variant without the alpha
    // test, as it has no such test either.
    if (program == &m_sprite_program_no_alpha_test && call.whiteVertices && call.texture &&
        !call.state.wireframe &&
        spriteVariantReady(m_sprite_program_plain_texture, m_sprite_program_plain_texture_failed,
                           kPlainTextureFragmentSource))
        program = &m_sprite_program_plain_texture;
    // A program given by the call replaces the choice above, whatever the layout. As it is then
    // not the mesh program, the mesh uniforms are not loaded for it.
    if (call.program)
    {
        auto found = m_programs.find(call.program);
        if (found == m_programs.end())
            return;
        program = &found->second;
    }
    if (program == &m_mesh_program && !meshProgramReady())
        return;
    // Asked before the state is applied and the draw made, because the frame may move from the
    // window's buffer to its own, and this draw must land in the buffer that has the depth and
    // stencil.
    if (call.state.stencil != StencilMode::Off || call.state.depthTest || call.state.depthWrite)
        needDepthStencil();
    applyState(call.state);
    bindProgram(*program, call);
    // The uniforms go to the program in use, so this has to follow bindProgram.
    if (program == &m_mesh_program)
        loadMeshUniforms(call);

    unsigned texture = 0;
    // A picture that lies only on a shared page has no texture of its own, and its coordinates
    // 0..1 would span the whole page. ownTexture copies it out at its first direct draw. Draws
    // that name the page itself, as sharedPlace tells them to, find a name here and skip that.
    if (call.texture && !call.state.wireframe)
        if (auto found = m_textures.find(call.texture); found != m_textures.end())
            texture = found->second.name ? found->second.name : ownTexture(call.texture, found->second);
    if (texture != m_bound_texture)
    {
        glBindTexture(GL_TEXTURE_2D, texture);
        m_bound_texture = texture;
    }
    const unsigned sampler_name = sampler(call.state);
    if (sampler_name != m_bound_sampler)
    {
        glBindSampler(0, sampler_name);
        m_bound_sampler = sampler_name;
    }
    // An attribute pointer remembers the buffer bound when it was set. Another buffer, stride or
    // layout therefore means setting the pointers again, and the buffer has to be bound first.
    if (vertices->second.name != m_bound_vertices || call.stride != m_bound_stride ||
        call.layout != m_bound_layout)
    {
        glBindBuffer(GL_ARRAY_BUFFER, vertices->second.name);
        bindLayout(call.layout, call.stride);
        m_bound_vertices = vertices->second.name;
        m_bound_stride = call.stride;
        m_bound_layout = call.layout;
    }
    // The index buffer's binding is part of the vertex array, so it lasts from draw to draw while
    // m_vertex_array stays in place.
    if (indices->second.name != m_bound_indices)
    {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->second.name);
        m_bound_indices = indices->second.name;
    }
    // The triangles are not measured: the clip rectangle, or the whole buffer without one, counts
    // as changed. A draw under a tight clip thus keeps the next present small.
    m_drawn.add(m_clipped ? &m_clip_rect : nullptr);
    // The range tells the driver which vertices the indices can name; it is not added to them.
    // With firstVertex = 100 and vertexCount = 4 the indices must lie in 100..103.
    const GLuint last = call.firstVertex + (call.vertexCount ? call.vertexCount - 1 : 0);
    // Indices are 16 bits wide and the start is a byte offset into the index buffer, so firstIndex
    // = 30 begins at byte 60. Two triangles read 6 indices.
    glDrawRangeElements(GL_TRIANGLES, call.firstVertex, last, GLsizei(call.triangleCount * 3),
                        GL_UNSIGNED_SHORT,
                        reinterpret_cast<const void*>(std::uintptr_t(call.firstIndex) * 2));
}

// Describes one vertex of the buffer bound to GL_ARRAY_BUFFER. Each layout starts with three
// floats of position, so the next field is at byte 12. Attributes that a layout lacks are turned
// off and given a constant, because the mesh program reads them all the same.
void GlDevice::bindLayout(VertexLayout layout, std::uint32_t stride)
{
    const GLsizei step = GLsizei(stride);
    const auto at = [](std::uintptr_t offset) { return reinterpret_cast<const void*>(offset); };
    // An attribute without an array reads its constant value instead.
    const auto use = [](GLuint location, bool array)
    {
        if (array)
            glEnableVertexAttribArray(location);
        else
            glDisableVertexAttribArray(location);
    };
    glVertexAttribPointer(kPositionLocation, 3, GL_FLOAT, GL_FALSE, step, nullptr);
    if (layout == VertexLayout::Sprite)
    {
        use(kColorLocation, true);
        use(kTexcoordLocation, true);
        use(kNormalLocation, false);
        use(kWeightsLocation, false);
        use(kBonesLocation, false);
        // GL_BGRA with normalized bytes reads blue, green, red, alpha in memory order, which is a
        // 0xAARRGGBB colour on a little-endian machine. The texture coordinates follow its four
        // bytes at 16.
        glVertexAttribPointer(kColorLocation, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, step, at(12));
        glVertexAttribPointer(kTexcoordLocation, 2, GL_FLOAT, GL_FALSE, step, at(16));
        return;
    }
    // Meshes carry no colour: white, as a device without a diffuse component gives.
    use(kColorLocation, false);
    glVertexAttrib4f(kColorLocation, 1.0f, 1.0f, 1.0f, 1.0f);
    std::uintptr_t normal = 0, texcoord = 0;
    bool has_normal = true, has_texcoord = true, skinned = false;
    // The offsets add up from the sizes of the fields. Skinned has the position at 0, three
    // weights at 12, four bone bytes at 24, the normal at 28 and the texture coordinates at 40.
    // PositionNormalTexture has the normal at 12 and, three floats on, the coordinates at 24.
    switch (layout)
    {
    case VertexLayout::PositionNormal:
        normal = 12;
        has_texcoord = false;
        break;
    case VertexLayout::PositionTexture:
        texcoord = 12;
        has_normal = false;
        break;
    case VertexLayout::PositionNormalTexture:
        normal = 12;
        texcoord = 24;
        break;
    case VertexLayout::Skinned:
        normal = 28;
        texcoord = 40;
        skinned = true;
        break;
    case VertexLayout::Sprite:
        break;
    }
    use(kNormalLocation, has_normal);
    use(kTexcoordLocation, has_texcoord);
    use(kWeightsLocation, skinned);
    use(kBonesLocation, skinned);
    // Without normals the constant is a zero vector, which the vertex program's unit() leaves at
    // zero, so lights add no diffuse part to such a mesh.
    if (has_normal)
        glVertexAttribPointer(kNormalLocation, 3, GL_FLOAT, GL_FALSE, step, at(normal));
    else
        glVertexAttrib3f(kNormalLocation, 0.0f, 0.0f, 0.0f);
    if (has_texcoord)
        glVertexAttribPointer(kTexcoordLocation, 2, GL_FLOAT, GL_FALSE, step, at(texcoord));
    else
        glVertexAttrib2f(kTexcoordLocation, 0.0f, 0.0f);
    if (skinned)
    {
        glVertexAttribPointer(kWeightsLocation, 3, GL_FLOAT, GL_FALSE, step, at(12));
        // Four bone numbers as bytes, read as the numbers themselves.
        glVertexAttribPointer(kBonesLocation, 4, GL_UNSIGNED_BYTE, GL_FALSE, step, at(24));
    }
    else
    {
        glVertexAttrib3f(kWeightsLocation, 0.0f, 0.0f, 0.0f);
        glVertexAttrib4f(kBonesLocation, 0.0f, 0.0f, 0.0f, 0.0f);
    }
}

// Keeps the light for later mesh draws; nothing is sent to GL here, and it has no effect until
// enableLight turns it on. A number past the last light is ignored.
void GlDevice::setLight(std::uint32_t index, const Light& light)
{
    if (index < kMaxLights)
        m_lights[index] = light;
}

void GlDevice::enableLight(std::uint32_t index, bool enabled)
{
    if (index < kMaxLights)
        m_light_enabled[index] = enabled;
}

// Stores bone matrices from number first on, cutting off those past kMaxBones. A null pointer or a
// first beyond the palette changes nothing. They reach GL with the next mesh draw that blends.
void GlDevice::setBoneMatrices(std::uint32_t first, const Mat4* matrices, std::uint32_t count)
{
    if (!matrices || first >= kMaxBones)
        return;
    count = std::min<std::uint32_t>(count, kMaxBones - first);
    std::copy(matrices, matrices + count, m_bones.begin() + first);
}

// Sends everything the mesh program reads, at each mesh draw and without comparing it to the last
// one. The mesh program must be in use.
void GlDevice::loadMeshUniforms(const DrawCall& call)
{
    const MeshUniforms& u = m_mesh_uniforms;
    float view_projection[16];
    multiply(m_view.m, m_projection.m, view_projection);
    glUniformMatrix4fv(u.world, 1, GL_FALSE, m_world.m);
    glUniformMatrix4fv(u.view_projection, 1, GL_FALSE, view_projection);
    // Only the Skinned layout has weights and bone numbers. For other layouts blending stays off
    // even if the state asks for it, and the world matrix places the mesh.
    glUniform1i(u.blend, call.state.vertexBlend && call.layout == VertexLayout::Skinned);
    if (call.state.vertexBlend)
        glUniformMatrix4fv(u.bones, GLsizei(kMaxBones), GL_FALSE, m_bones.front().m);
    glUniform1i(u.lighting, call.state.lighting);
    // The vertex program returns early without lighting and never reads the material or the
    // lights, so they need not be sent.
    if (!call.state.lighting)
        return;
    // The ambient colour is packed as 0xAARRGGBB: red is taken from bit 16, green from 8, blue
    // from 0 and alpha from 24.
    const auto channel = [this](int shift) { return float((m_ambient >> shift) & 0xFF) / 255.0f; };
    glUniform4f(u.ambient, channel(16), channel(8), channel(0), channel(24));
    // The order is fixed by the vertex program, which reads u_material[0] as diffuse, [1] as
    // ambient and [2] as emissive.
    float material[12];
    std::memcpy(material, m_material.diffuse, sizeof(float) * 4);
    std::memcpy(material + 4, m_material.ambient, sizeof(float) * 4);
    std::memcpy(material + 8, m_material.emissive, sizeof(float) * 4);
    glUniform4fv(u.material, 3, material);
    GLint types[kMaxLights];
    float diffuse[kMaxLights * 4], ambient[kMaxLights * 4], params[kMaxLights * 4];
    float position[kMaxLights * 3], direction[kMaxLights * 3], attenuation[kMaxLights * 3];
    for (std::uint32_t i = 0; i < kMaxLights; ++i)
    {
        const Light& light = m_lights[i];
        // The vertex program skips a light of type 0, so a light that is turned off is sent as
        // that and its other values do not matter.
        types[i] = m_light_enabled[i] ? GLint(light.type) : 0;
        std::memcpy(diffuse + i * 4, light.diffuse, sizeof(float) * 4);
        std::memcpy(ambient + i * 4, light.ambient, sizeof(float) * 4);
        std::memcpy(position + i * 3, light.position, sizeof(float) * 3);
        std::memcpy(direction + i * 3, light.direction, sizeof(float) * 3);
        params[i * 4] = light.range;
        params[i * 4 + 1] = light.falloff;
        // The cone angles are full angles in radians, while the vertex program compares cosines
        // measured from the axis, hence the halves. With theta at 60 degrees and phi at 90, the
        // limits are about 0.866 and 0.707. A vertex at cosine 0.8 gets (0.8 - 0.707) / (0.866 -
        // 0.707), about 0.58, raised to the falloff.
        params[i * 4 + 2] = std::cos(light.theta * 0.5f);
        params[i * 4 + 3] = std::cos(light.phi * 0.5f);
        attenuation[i * 3] = light.attenuation0;
        attenuation[i * 3 + 1] = light.attenuation1;
        attenuation[i * 3 + 2] = light.attenuation2;
    }
    glUniform1iv(u.light_type, GLsizei(kMaxLights), types);
    glUniform4fv(u.light_diffuse, GLsizei(kMaxLights), diffuse);
    glUniform4fv(u.light_ambient, GLsizei(kMaxLights), ambient);
    glUniform3fv(u.light_position, GLsizei(kMaxLights), position);
    glUniform3fv(u.light_direction, GLsizei(kMaxLights), direction);
    glUniform4fv(u.light_params, GLsizei(kMaxLights), params);
    glUniform3fv(u.light_attenuation, GLsizei(kMaxLights), attenuation);
}

// Reads part of the frame as RGBA rows from the top, from whichever buffer the frame is being
// drawn in. It waits for the drawing made so far. An empty area, or one that leaves the back
// buffer, gives false and leaves rgba alone.
bool GlDevice::readPixels(int x, int y, int width, int height, std::vector<std::uint8_t>& rgba)
{
    if (!m_framebuffer || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > m_desc.width ||
        y + height > m_desc.height)
        return false;
    const std::size_t row = std::size_t(width) * 4;
    std::vector<std::uint8_t> bottom_up(row * height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameTarget());
    glReadPixels(x, m_desc.height - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    rgba.resize(bottom_up.size());
    // GL gives the lowest row first. With three rows, output row 0 comes from row 2, 1 from 1 and
    // 2 from 0.
    for (int r = 0; r < height; ++r)
        std::memcpy(&rgba[r * row], &bottom_up[(height - 1 - r) * row], row);
    return true;
}

// Makes a texture from RGBA rows without padding, or one of zeros when rgba is null. A small
// picture first tries for a place on a shared page and then has no GL texture yet (name 0);
// otherwise it gets one of its own. Returns 0 for a size GL cannot hold or when making it fails.
TextureId GlDevice::createTexture(int width, int height, const std::uint8_t* rgba)
{
    noteContentChange();
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    if (width <= 0 || height <= 0 || width > max_size || height > max_size)
        return 0;
    // Textures, shared pages, buffers and programs draw their ids from the same counter, so an id
    // is not given out twice among them.
    const TextureId id = m_next_id++;
    const bool opaque = rgba && allPixelsOpaque(rgba, width, height, width * 4);
    // placeOnSharedPage may add entries for pages to m_textures while this reference is in use, so
    // the map must be of a kind that keeps references valid on insertion, as the standard map
    // types do.
    Texture& texture = m_textures.emplace(id, Texture{0, width, height, opaque}).first->second;
    if (rgba && placeOnSharedPage(id, texture, rgba))
        return id;
    if (!makeOwnTexture(texture, rgba))
    {
        m_textures.erase(id);
        return 0;
    }
    return id;
}

// Gives the texture a GL texture of its own, filled from rgba or with zeros, so that no undefined
// pixels can show. texture.name is set only on success.
bool GlDevice::makeOwnTexture(Texture& texture, const std::uint8_t* rgba)
{
    std::vector<std::uint8_t> zeros;
    if (!rgba)
    {
        zeros.assign(std::size_t(texture.width) * texture.height * 4, 0);
        rgba = zeros.data();
    }
    // Earlier errors are taken away first, so that the check below tells about this texture alone,
    // for example that memory ran out.
    clearErrors();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, m_bound_texture);
    if (glGetError() != GL_NO_ERROR)
    {
        glDeleteTextures(1, &name);
        return false;
    }
    texture.name = name;
    return true;
}

// Attaches a page to a framebuffer used only for reading pages, made at its first use. Returns the
// read framebuffer bound before, which the caller must bind again when it is done.
int GlDevice::readFromPage(unsigned page_name)
{
    GLint bound = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
    if (!m_page_reader)
        glGenFramebuffers(1, &m_page_reader);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_page_reader);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, page_name, 0);
    return bound;
}

// Gives a picture that lives on a shared page a texture of its own, copied on the GPU without
// reading the pixels back. The place on the page stays taken, so from then on the picture exists
// twice and updateTexture writes both. Returns 0 if the copy cannot be made.
unsigned GlDevice::ownTexture(TextureId id, Texture& texture)
{
    const auto slot = m_shared_slots.find(id);
    if (slot == m_shared_slots.end())
        return texture.name;
    const auto page = m_textures.find(m_shared_pages[slot->second.page]);
    if (page == m_textures.end() || !makeOwnTexture(texture, nullptr))
        return 0;
    const int bound = readFromPage(page->second.name);
    glBindTexture(GL_TEXTURE_2D, texture.name);
    // No rows are turned over: the page and the new texture both store the picture's first row
    // lowest.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, slot->second.x, slot->second.y, texture.width, texture.height);
    glBindTexture(GL_TEXTURE_2D, m_bound_texture);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(bound));
    return texture.name;
}

// Tries to put a picture on a page shared with others, so that draws of several pictures can use
// one texture. Returns false, with nothing kept, when the picture is too large, no page has room
// or the page cannot be made; createTexture then makes a single texture.
bool GlDevice::placeOnSharedPage(TextureId id, const Texture& texture, const std::uint8_t* rgba)
{
    if (texture.width > kLargestSharedSide || texture.height > kLargestSharedSide ||
        texture.width * texture.height > kLargestSharedArea)
        return false;
    // Each picture takes one more pixel on every side for a copy of its border. A picture of 30x20
    // asks for 32x22, and if it gets the spot 64,0 its own pixels begin at 65,1.
    const auto spot = m_page_packer.place(texture.width + 2, texture.height + 2);
    if (!spot)
        return false;
    // The packer numbers the pages and m_shared_pages turns that number into a texture id. The
    // entries added here are empty; openSharedPage gives them their GL texture.
    while (int(m_shared_pages.size()) <= spot->page)
    {
        const TextureId page = m_next_id++;
        m_textures.emplace(page, Texture{});
        m_shared_pages.push_back(page);
    }
    if (!openSharedPage(spot->page))
    {
        m_page_packer.release(*spot, texture.width + 2, texture.height + 2);
        return false;
    }
    const SharedSlot slot{spot->page, spot->x + 1, spot->y + 1};
    m_shared_slots.emplace(id, slot);
    writeToSharedPage(slot, texture, 0, 0, texture.width, texture.height, rgba, texture.width * 4);
    return true;
}

// Makes the GL texture of a page if it has none, either at first or after closeSharedPageIfEmpty
// took it away. The page keeps its id through this, as only the entry's content is replaced.
bool GlDevice::openSharedPage(int page_index)
{
    Texture& page = m_textures.at(m_shared_pages[page_index]);
    if (page.name)
        return true;
    // The pixels are written only where pictures are placed, and only those are sampled.
    clearErrors();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_page_packer.pageWidth(), m_page_packer.pageHeight(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, m_bound_texture);
    if (glGetError() != GL_NO_ERROR)
    {
        glDeleteTextures(1, &name);
        return false;
    }
    page = Texture{name, m_page_packer.pageWidth(), m_page_packer.pageHeight(), false};
    return true;
}

// Releases a page's memory once no picture is left on it. The entry and its id stay, so the page
// numbers of other slots do not shift, and a later picture can open it again.
void GlDevice::closeSharedPageIfEmpty(int page_index)
{
    if (!m_page_packer.holdsNothing(page_index))
        return;
    Texture& page = m_textures.at(m_shared_pages[page_index]);
    // Deleting a bound texture makes GL bind 0 instead. m_bound_texture has to follow, or a new
    // texture that is given the same name would be taken for bound.
    if (page.name && m_bound_texture == page.name)
    {
        glBindTexture(GL_TEXTURE_2D, 0);
        m_bound_texture = 0;
    }
    glDeleteTextures(1, &page.name);
    page = Texture{};
}

// Writes part of a picture to its page and, where the part touches the picture's border, one more
// pixel beyond it. That extra edge repeats the border pixel, so filtering at the picture's edge
// does not mix in a neighbour on the page. x and y count within the picture, and pitch is the
// length of an input row in bytes.
void GlDevice::writeToSharedPage(const SharedSlot& slot, const Texture& texture, int x, int y, int width,
                                 int height, const std::uint8_t* rgba, int pitch)
{
    // Each is 1 where the written part reaches that side, else 0. For a picture of 30x20 and a
    // part of 10x5 at 0,5 only left is 1: 11x5 pixels go to slot.x - 1, slot.y + 5.
    const int left = x == 0, right = x + width == texture.width;
    const int top = y == 0, bottom = y + height == texture.height;
    const int out_width = width + left + right, out_height = height + top + bottom;
    m_edged_pixels.resize(std::size_t(out_width) * out_height * 4);
    for (int row = 0; row < out_height; ++row)
    {
        // The clamp repeats the first input row above and the last one below. As those rows also
        // get their left and right pixel, the corners of the edge are filled too.
        const std::uint8_t* in = rgba + std::size_t(std::clamp(row - top, 0, height - 1)) * pitch;
        std::uint8_t* out = m_edged_pixels.data() + std::size_t(row) * out_width * 4;
        if (left)
            std::memcpy(out, in, 4);
        std::memcpy(out + left * 4, in, std::size_t(width) * 4);
        if (right)
            std::memcpy(out + (left + width) * 4, in + (width - 1) * 4, 4);
    }
    auto page = m_textures.find(m_shared_pages[slot.page]);
    if (page == m_textures.end())
        return;
    glBindTexture(GL_TEXTURE_2D, page->second.name);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, slot.x + x - left, slot.y + y - top, out_width, out_height, GL_RGBA,
                    GL_UNSIGNED_BYTE, m_edged_pixels.data());
    glBindTexture(GL_TEXTURE_2D, m_bound_texture);
}

// Tells where on a page a picture lies, as the page's id with offset and size in texture
// coordinates. On a page of 1024x512, a picture of 32x16 at 64,128 gives 0.0625, 0.25, 0.03125 and
// 0.03125. False for pictures that are not on a page.
bool GlDevice::sharedPlace(TextureId id, SharedPlace& place) const
{
    const auto slot = m_shared_slots.find(id);
    const auto texture = m_textures.find(id);
    if (slot == m_shared_slots.end() || texture == m_textures.end())
        return false;
    // A page that holds a slot is open, so its size is not zero: a page is closed only after its
    // last picture has left it.
    const Texture& page = m_textures.at(m_shared_pages[slot->second.page]);
    const float page_width = float(page.width), page_height = float(page.height);
    place = {m_shared_pages[slot->second.page], float(slot->second.x) / page_width,
             float(slot->second.y) / page_height, float(texture->second.width) / page_width,
             float(texture->second.height) / page_height};
    return true;
}

// Replaces a rectangle of a texture, wherever its pixels are kept. pitch is the length of an input
// row in bytes and may exceed width x 4. A part that leaves the texture, or a pitch too short for
// the width, is refused as a whole and not cut to fit.
void GlDevice::updateTexture(TextureId id, int x, int y, int width, int height, const std::uint8_t* rgba,
                             int pitch)
{
    noteContentChange();
    auto it = m_textures.find(id);
    if (it == m_textures.end() || !rgba || x < 0 || y < 0 || width <= 0 || height <= 0 ||
        x + width > it->second.width || y + height > it->second.height || pitch < width * 4)
        return;
    Texture& texture = it->second;
    texture.opaque = opaqueAfterUpdate(texture.opaque, width == texture.width && height == texture.height,
                                       allPixelsOpaque(rgba, width, height, pitch));
    if (texture.name)
    {
        glBindTexture(GL_TEXTURE_2D, texture.name);
        // GL counts the row length in pixels, so it can only express a pitch that is a multiple of
        // 4: 80 bytes are 20 pixels. With a pitch of 70 for 16 pixels the rows are sent one by
        // one.
        if (pitch % 4 == 0)
        {
            glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / 4);
            glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            // The row length is set back at once, since it would apply to every later upload.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        }
        else
            for (int row = 0; row < height; ++row)
                glTexSubImage2D(GL_TEXTURE_2D, 0, x, y + row, width, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                                rgba + std::size_t(row) * pitch);
        glBindTexture(GL_TEXTURE_2D, m_bound_texture);
    }
    // A picture copied out by ownTexture lies in both places, and one on a page alone has just
    // this one. Leaving out the page would show the old picture in draws that go through
    // sharedPlace.
    if (const auto slot = m_shared_slots.find(id); slot != m_shared_slots.end())
        writeToSharedPage(slot->second, texture, x, y, width, height, rgba, pitch);
}

// Gives all pixels as RGBA rows in the order they were uploaded, top first, so nothing is turned
// over here, unlike in readPixels. A texture of its own is read in preference to the page.
bool GlDevice::readTexture(TextureId id, std::vector<std::uint8_t>& rgba)
{
    auto it = m_textures.find(id);
    if (it == m_textures.end())
        return false;
    rgba.resize(std::size_t(it->second.width) * it->second.height * 4);
    if (it->second.name)
    {
        glBindTexture(GL_TEXTURE_2D, it->second.name);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glBindTexture(GL_TEXTURE_2D, m_bound_texture);
        return true;
    }
    // A picture that lies only on its page is read from there.
    const auto slot = m_shared_slots.find(id);
    if (slot == m_shared_slots.end())
        return false;
    const int bound = readFromPage(m_textures.at(m_shared_pages[slot->second.page]).name);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // Reads exactly the picture's rectangle; the repeated edge around it is left out.
    glReadPixels(slot->second.x, slot->second.y, it->second.width, it->second.height, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(bound));
    return true;
}

bool GlDevice::isTextureOpaque(TextureId id) const
{
    auto it = m_textures.find(id);
    return it != m_textures.end() && it->second.opaque;
}

// Gives 0x0 for an id that is not known, so a caller can tell it from a texture.
void GlDevice::textureSize(TextureId id, int& width, int& height)
{
    auto it = m_textures.find(id);
    width = it == m_textures.end() ? 0 : it->second.width;
    height = it == m_textures.end() ? 0 : it->second.height;
}

// Deletes the texture, its copy on a page and, if it was the last one there, the page's memory. An
// unknown id only notes a change.
void GlDevice::destroyTexture(TextureId id)
{
    noteContentChange();
    auto it = m_textures.find(id);
    if (it == m_textures.end())
        return;
    if (it->second.name && m_bound_texture == it->second.name)
    {
        glBindTexture(GL_TEXTURE_2D, 0);
        m_bound_texture = 0;
    }
    glDeleteTextures(1, &it->second.name);
    // The packer needs the size to free the place, and the entry that holds it is erased next.
    const int gone_width = it->second.width, gone_height = it->second.height;
    m_textures.erase(it);
    if (const auto slot = m_shared_slots.find(id); slot != m_shared_slots.end())
    {
        const int page = slot->second.page;
        // Undoes what placeOnSharedPage added: the corner moves back by one pixel and the size
        // grows by two, so that the packer gets the same rectangle it gave out.
        m_page_packer.release({page, slot->second.x - 1, slot->second.y - 1}, gone_width + 2, gone_height + 2);
        m_shared_slots.erase(slot);
        // Comes after the release, as it asks the packer whether the page still holds something.
        closeSharedPageIfEmpty(page);
    }
}

// Adds up four bytes per pixel for the pages, for the pictures on them without their edges, and
// for those pictures that also have a texture of their own. A closed page has size 0x0 and adds
// nothing.
GlDevice::SharedPageBytes GlDevice::sharedPageBytes() const
{
    SharedPageBytes bytes;
    for (TextureId page : m_shared_pages)
    {
        const Texture& texture = m_textures.at(page);
        bytes.pages += std::size_t(texture.width) * texture.height * 4;
    }
    for (const auto& [id, slot] : m_shared_slots)
    {
        const Texture& texture = m_textures.at(id);
        const std::size_t picture = std::size_t(texture.width) * texture.height * 4;
        bytes.pictures += picture;
        if (texture.name)
            bytes.ownCopies += picture;
    }
    return bytes;
}

// Changes the size of the shared pages, and is refused while a picture lies on one, because the
// new packer would not know its place. By then the old pages have been closed, so they are made at
// the new size when next opened.
bool GlDevice::setSharedPageSize(int width, int height)
{
    if (!m_shared_slots.empty() || width <= 0 || height <= 0)
        return false;
    m_page_packer = SharedPagePacker(width, height, kMostSharedPages);
    return true;
}

// Makes a buffer filled with zeros; the kind is not needed, as GL buffers have none. Returns 0 for
// no bytes or when GL cannot make it.
BufferId GlDevice::createBuffer(BufferKind, std::size_t bytes, BufferUsage usage)
{
    if (bytes == 0)
        return 0;
    clearErrors();
    GLuint name = 0;
    glGenBuffers(1, &name);
    // The copy target is used here and in the other buffer methods. Binding to
    // GL_ELEMENT_ARRAY_BUFFER would change the index buffer of the current vertex array behind
    // m_bound_indices.
    glBindBuffer(GL_COPY_WRITE_BUFFER, name);
    std::vector<std::uint8_t> zeros(bytes, 0);
    glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(bytes), zeros.data(),
                 usage == BufferUsage::Dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    if (glGetError() != GL_NO_ERROR)
    {
        glDeleteBuffers(1, &name);
        return 0;
    }
    const BufferId id = m_next_id++;
    m_buffers.emplace(id, Buffer{name, bytes, usage});
    return id;
}

// Writes bytes at an offset. With discard the old content is given up: whatever this call does not
// write is undefined afterwards.
void GlDevice::updateBuffer(BufferId id, std::size_t offset, const void* data, std::size_t bytes,
                            bool discard)
{
    auto it = m_buffers.find(id);
    // offset is compared first, so size - offset cannot wrap around, and the sum offset + bytes,
    // which could, is not formed. With size 100 and offset 90, 20 bytes are refused since only 10
    // are left.
    if (it == m_buffers.end() || !data || offset > it->second.size || bytes > it->second.size - offset ||
        !bytes)
        return;
    glBindBuffer(GL_COPY_WRITE_BUFFER, it->second.name);
    const GLenum usage = it->second.usage == BufferUsage::Dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    if (discard)
    {
        // A fresh store: draws already made keep the old one, so nothing waits for them.
        if (offset == 0 && bytes == it->second.size)
        {
            glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(bytes), data, usage);
            return;
        }
        glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(it->second.size), nullptr, usage);
    }
    glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(offset), GLsizeiptr(bytes), data);
}

// Gives write access to the whole buffer, or null for an unknown id or when GL cannot map it. The
// memory must not be read, and unmapBuffer has to be called before a draw uses the buffer. With
// discard the old content is lost, and GL need not wait for draws that still use it.
void* GlDevice::mapBuffer(BufferId id, bool discard)
{
    auto it = m_buffers.find(id);
    if (it == m_buffers.end())
        return nullptr;
    glBindBuffer(GL_COPY_WRITE_BUFFER, it->second.name);
    return glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, GLsizeiptr(it->second.size),
                            GL_MAP_WRITE_BIT | (discard ? GL_MAP_INVALIDATE_BUFFER_BIT : 0));
}

void GlDevice::unmapBuffer(BufferId id)
{
    auto it = m_buffers.find(id);
    if (it == m_buffers.end())
        return;
    glBindBuffer(GL_COPY_WRITE_BUFFER, it->second.name);
    glUnmapBuffer(GL_COPY_WRITE_BUFFER);
}

// GL may give the name of a deleted buffer to the next one. The tracked names are cleared so that
// the next draw binds its buffer and sets the attribute pointers again, instead of taking the new
// buffer for the old.
void GlDevice::destroyBuffer(BufferId id)
{
    auto it = m_buffers.find(id);
    if (it == m_buffers.end())
        return;
    if (m_bound_vertices == it->second.name)
        m_bound_vertices = 0;
    if (m_bound_indices == it->second.name)
        m_bound_indices = 0;
    glDeleteBuffers(1, &it->second.name);
    m_buffers.erase(it);
}

// Builds a program from a vertex source and the general fragment program. The source may use
// a_position, a_color, a_texcoord, u_transform and the constants "c", and has to write v_color and
// v_texcoord. Returns 0 with the log in error if it does not build.
ProgramId GlDevice::createProgram(const std::string& vertex_glsl, std::string& error)
{
    noteContentChange();
    Program program;
    if (!linkProgram(vertex_glsl, error, program))
        return 0;
    const ProgramId id = m_next_id++;
    m_programs.emplace(id, program);
    return id;
}

// Deletes a program made by createProgram; an unknown id does nothing.
void GlDevice::destroyProgram(ProgramId id)
{
    auto it = m_programs.find(id);
    if (it == m_programs.end())
        return;
    // GL keeps a program that is in use alive until another one is used. Letting go of it first
    // frees it now, and the cleared name makes the next draw call glUseProgram even if GL gives
    // the same name again.
    if (m_bound_program == it->second.name)
    {
        glUseProgram(0);
        m_bound_program = 0;
    }
    glDeleteProgram(it->second.name);
    m_programs.erase(it);
}

} // namespace platform::gpu
