#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class Window;
}

namespace platform::gpu
{

// Handles of objects on the device. 0 is never a valid handle ("none"). A handle is never reused for
// another object, so a stale handle after a lost device names nothing instead of the wrong object.
using TextureId = std::uint32_t;
using BufferId = std::uint32_t;
using ProgramId = std::uint32_t;

// A 4 x 4 matrix for row vectors (v x M), stored row by row: m[row * 4 + column]; row 3 holds the
// translation. The engine's Matrix4 has the same layout.
struct Mat4
{
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool operator==(const Mat4&) const = default;
};

// One sprite vertex, 24 bytes: position (z is 0 for sprites), colour 0xAARRGGBB, texture coordinate.
struct SpriteVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::uint32_t color = 0;
    float u = 0.0f;
    float v = 0.0f;
    bool operator==(const SpriteVertex&) const = default;
};
static_assert(sizeof(SpriteVertex) == 24);

// How the vertices of a buffer are laid out. Mesh layouts are tightly packed 32-bit floats in the order
// given; meshes have no vertex colour (it is white, or the lit colour).
enum class VertexLayout : std::uint8_t
{
    Sprite,                // SpriteVertex
    PositionNormal,        // position xyz, normal xyz: 24 bytes
    PositionTexture,       // position xyz, texture uv: 20 bytes
    PositionNormalTexture, // position xyz, normal xyz, texture uv: 32 bytes
    // position xyz, blend weights 1..3, four bone numbers as bytes, normal xyz, texture uv: 48 bytes
    Skinned,
};

// The size of one vertex of the layout.
std::uint32_t vertexSize(VertexLayout layout);

// Lights, materials and bones of mesh draws.
inline constexpr std::uint32_t kMaxLights = 8; // lights the device uses at once (indices 0 .. 7)
inline constexpr std::uint32_t kMaxBones = 64; // bone matrices of the palette (indices 0 .. 63)

enum class LightType : std::uint8_t
{
    Point = 1,
    Spot = 2,
    Directional = 3,
};

// Colours are red, green, blue, alpha in 0..1.
struct Light
{
    LightType type = LightType::Directional;
    float diffuse[4] = {0, 0, 0, 0};
    float specular[4] = {0, 0, 0, 0};
    float ambient[4] = {0, 0, 0, 0};
    float position[3] = {0, 0, 0};
    float direction[3] = {0, 0, 0}; // where the light shines to
    float range = 0.0f;
    float falloff = 0.0f;
    float attenuation0 = 0.0f;
    float attenuation1 = 0.0f;
    float attenuation2 = 0.0f;
    float theta = 0.0f; // inner cone angle of a spot, radians
    float phi = 0.0f;   // outer cone angle of a spot, radians
    bool operator==(const Light&) const = default;
};

struct Material
{
    float diffuse[4] = {1, 1, 1, 1};
    float ambient[4] = {1, 1, 1, 1};
    float specular[4] = {1, 1, 1, 1};
    float emissive[4] = {1, 1, 1, 1};
    float power = 7.0f;
    bool operator==(const Material&) const = default;
};

enum class BlendFactor : std::uint8_t
{
    Zero,
    One,
    SrcColor,
    InvSrcColor,
    SrcAlpha,
    InvSrcAlpha,
    DestColor,
    InvDestColor,
    DestAlpha,
    InvDestAlpha,
};

enum class StencilMode : std::uint8_t
{
    Off,
    WriteOne, // every drawn pixel (after the alpha test) sets the stencil to 1
    EqualOne, // pixels are drawn only where the stencil holds 1
};

enum class Filter : std::uint8_t
{
    Point,
    Linear,
    Anisotropic, // linear where the device has no anisotropic filtering
};

enum class Address : std::uint8_t
{
    Clamp,
    Mirror,
    Wrap,
};

// Which triangles are dropped, by their winding on the screen (y downwards).
enum class Cull : std::uint8_t
{
    None,
    Clockwise,
    CounterClockwise,
};

// The whole state of one draw. The device applies only what differs from what it holds.
struct DrawState
{
    // result = source x srcBlend + destination x dstBlend, for colour and alpha alike
    bool blend = true;
    BlendFactor srcBlend = BlendFactor::SrcAlpha;
    BlendFactor dstBlend = BlendFactor::InvSrcAlpha;
    // A pixel is kept only when its alpha, in 0..255, is greater than alphaRef.
    bool alphaTest = true;
    std::uint8_t alphaRef = 0;
    StencilMode stencil = StencilMode::Off;
    Filter minFilter = Filter::Point;
    Filter magFilter = Filter::Point;
    Address addressU = Address::Clamp;
    Address addressV = Address::Clamp;
    Cull cull = Cull::None;
    // Depth test "greater" (the depth is cleared to 0); only meshes use it.
    bool depthTest = false;
    bool depthWrite = false;
    bool wireframe = false;
    // Per-vertex lighting with the enabled lights, the ambient colour and the material (meshes only).
    bool lighting = false;
    // Each vertex is placed by up to four bone matrices of the palette, by its blend weights and bone
    // numbers (the Skinned layout only); otherwise by the world transform.
    bool vertexBlend = false;

    bool operator==(const DrawState&) const = default;
};

// One indexed triangle list. Indices are 16-bit absolute vertex numbers of the vertex buffer.
struct DrawCall
{
    DrawState state;
    TextureId texture = 0; // stage 0; 0 draws the vertex colour alone
    // 0: the built-in program of the layout (sprites: position x world x view x projection; meshes: the
    // same, or the bone palette, with per-vertex lighting)
    ProgramId program = 0;
    BufferId vertices = 0;
    BufferId indices = 0;
    VertexLayout layout = VertexLayout::Sprite;
    std::uint32_t stride = sizeof(SpriteVertex);
    std::uint32_t firstVertex = 0; // lowest vertex number the indices use
    std::uint32_t vertexCount = 0; // vertices from firstVertex that the indices use
    std::uint32_t firstIndex = 0;
    std::uint32_t triangleCount = 0;
    // Every vertex the draw uses is opaque white (sprites): the texture's colours go through unchanged,
    // which a device may draw with a program that reads no vertex colour.
    bool whiteVertices = false;
};

enum class Transform : std::uint8_t
{
    Projection,
    View,
    World,
};

enum class BufferKind : std::uint8_t
{
    Vertex,
    Index, // 16-bit indices
};

enum class BufferUsage : std::uint8_t
{
    Dynamic, // rewritten every frame; its owner makes it again after every reset
    Static,  // written once
};

// What the device draws into. The device draws every frame into a back buffer of this size and shows
// it in the window, scaled to fit and centred (bars around it when the shapes differ).
struct BackBufferDesc
{
    int width = 800;
    int height = 600;
    bool fullscreen = false;
    bool operator==(const BackBufferDesc&) const = default;
};

// A rectangle of whole pixels, from the top left.
struct PixelRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// A texture's box on a shared page (Device::sharedPlace): the page, and the box's corner and size in
// the page's texture coordinates.
struct SharedPlace
{
    TextureId page = 0;
    float u = 0.0f;
    float v = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

enum class DeviceState : std::uint8_t
{
    Ready,
    Lost,       // drawing is lost and the device cannot be reset yet; try again later
    NeedsReset, // reset() can bring the device back now
};

// An owner of device objects that must survive a lost device (textures, static buffers, programs).
// It registers with the device; when the device loses its objects it calls releaseDeviceObjects (the
// handles are dead: forget them, destroying them is allowed and does nothing) and, once the device
// works again, restoreDeviceObjects (make them again).
class Volatile
{
public:
    virtual ~Volatile() = default;
    virtual void releaseDeviceObjects() = 0;
    virtual void restoreDeviceObjects() = 0;
};

// The 3D device: textures, buffers and programs, and frames drawn from the whole state of each draw.
//
// Frame: beginFrame, clear and draws, endFrame; present shows the last frame. Texture pixels are RGBA8,
// four bytes per pixel in the order red, green, blue, alpha, rows from the top.
//
// Programs are vertex programs in GLSL 3.30 core. Inputs: location 0 "vec3 a_position", 1 "vec4 a_color"
// (the colour as red, green, blue, alpha in 0..1), 2 "vec2 a_texcoord". Outputs: "vec4 v_color", "vec2
// v_texcoord" and gl_Position, written as the constant registers give it: x, y in -1..1 with y upwards,
// z in 0..1, pixel centres at whole pixel coordinates; the device maps that to its own clip space.
// Uniforms: "vec4 c[96]" (the constant registers set with setVertexConstants). The device's fragment
// program multiplies the stage-0 texture with v_color and applies the alpha test of the draw.
class Device
{
public:
    virtual ~Device() = default;

    // "opengl" or "recording".
    virtual const char* name() const = 0;

    // Makes (at first) or re-makes the back buffer for the description. After a lost device this brings
    // the device back: the registered Volatile owners release and then restore their objects inside
    // this call. False, with the reason in error, when it did not succeed (the device stays unusable).
    virtual bool reset(const BackBufferDesc& desc, std::string& error) = 0;
    virtual const BackBufferDesc& backBuffer() const = 0;
    virtual DeviceState state() = 0;

    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;
    // Shows the last frame in the window: what the clears and draws changed since the last present
    // (a device may show just that part, the rest of the window keeping the picture it shows). False
    // when the device was lost (see state()).
    virtual bool present() = 0;
    // Shows the window filled with one colour at once, before the back buffer of desc is made or anything
    // is drawn: where that back buffer will show (fitted as a present fits it) in the colour 0xAARRGGBB,
    // the bars around it black. A starting program shows its first frame so, while the back buffer and
    // the driver's code for the first draws are still being made.
    virtual void presentFill(const BackBufferDesc& desc, std::uint32_t argb) = 0;

    // Colour 0xAARRGGBB, depth 0..1, stencil value; the whole back buffer, or its clip rectangle.
    virtual void clear(std::uint32_t argb, float depth, std::uint8_t stencil) = 0;
    // As clear, of the colour alone, and of depth and stencil alone: a software renderer pays for every
    // buffer it clears, and a frame without masks or meshes never reads depth or stencil.
    virtual void clearColor(std::uint32_t argb) = 0;
    virtual void clearDepthStencil(float depth, std::uint8_t stencil) = 0;
    // From now on clears and draws change only this rectangle of the back buffer (pixels, from the top
    // left), until clearClipRect. The rest keeps what the frames before drew there.
    virtual void setClipRect(const PixelRect& rect) = 0;
    virtual void clearClipRect() = 0;
    virtual void setTransform(Transform which, const Mat4& matrix) = 0;
    // Constant registers first .. first + count - 1, four floats each (at most 96 registers).
    virtual void setVertexConstants(std::uint32_t first, const float* data, std::uint32_t count) = 0;
    // Lighting of mesh draws (DrawState::lighting): light index (below kMaxLights, others are ignored),
    // whether it shines, the ambient colour 0xAARRGGBB and the material. Lights stay as set until changed.
    virtual void setLight(std::uint32_t index, const Light& light) = 0;
    virtual void enableLight(std::uint32_t index, bool enabled) = 0;
    virtual void setAmbient(std::uint32_t argb) = 0;
    virtual void setMaterial(const Material& material) = 0;
    // Bone matrices first .. first + count - 1 of the palette (at most kMaxBones), used by draws with
    // DrawState::vertexBlend: a vertex goes through each of its bones' matrices by its weight, then
    // through view x projection.
    virtual void setBoneMatrices(std::uint32_t first, const Mat4* matrices, std::uint32_t count) = 0;
    virtual void draw(const DrawCall& call) = 0;

    // The pixels of a rectangle of the back buffer as last drawn, RGBA8 rows from the top. False when the
    // rectangle is not inside the back buffer.
    virtual bool readPixels(int x, int y, int width, int height, std::vector<std::uint8_t>& rgba) = 0;

    // A texture of the size; pixels null means transparent black. 0 when it cannot be made.
    virtual TextureId createTexture(int width, int height, const std::uint8_t* rgba) = 0;
    // Replaces a rectangle of the texture; pitch is the distance between rows of the source in bytes.
    virtual void updateTexture(TextureId texture, int x, int y, int width, int height,
                               const std::uint8_t* rgba, int pitch) = 0;
    // The whole texture, rows from the top. False for an unknown texture.
    virtual bool readTexture(TextureId texture, std::vector<std::uint8_t>& rgba) = 0;
    // Width and height of the texture; (0, 0) for an unknown texture.
    virtual void textureSize(TextureId texture, int& width, int& height) = 0;
    // Whether every pixel of the texture, as last given to it, has alpha 255 (false for an unknown
    // texture, or one made without pixels).
    virtual bool isTextureOpaque(TextureId texture) const = 0;
    // Where a small texture's pixels lie also on a shared page, which quads of many pictures can draw
    // from in one call: the page (a texture draws may use), and the picture's box on it in texture
    // coordinates. Each page's pictures are edged with a copy of their outer pixels, so that a box
    // sampled with point or linear filtering reads what the texture clamped at its edges gives. False
    // where the texture has no place on a page (the device keeps no pages, or the texture is large).
    virtual bool sharedPlace(TextureId, SharedPlace&) const { return false; }
    virtual void destroyTexture(TextureId texture) = 0;

    // A buffer of the size in bytes, zeroed. 0 when it cannot be made.
    virtual BufferId createBuffer(BufferKind kind, std::size_t bytes, BufferUsage usage) = 0;
    // Writes bytes at the offset. discard: the rest of the buffer's old content is not needed any more
    // (draws already made keep what they saw).
    virtual void updateBuffer(BufferId buffer, std::size_t offset, const void* data, std::size_t bytes,
                              bool discard) = 0;
    // Opens the whole buffer for writing in place (write only; do not read it). discard as above. Null
    // when the buffer is unknown or cannot be opened. No draw may use the buffer until unmapBuffer.
    virtual void* mapBuffer(BufferId buffer, bool discard) = 0;
    virtual void unmapBuffer(BufferId buffer) = 0;
    virtual void destroyBuffer(BufferId buffer) = 0;

    // A vertex program from GLSL source (see above); 0 with the compiler's message in error on failure.
    virtual ProgramId createProgram(const std::string& vertex_glsl, std::string& error) = 0;
    virtual void destroyProgram(ProgramId program) = 0;

    // Owners of objects that must survive a lost device. An owner removes itself before it dies.
    void addVolatile(Volatile* owner);
    void removeVolatile(Volatile* owner);

    // Grows whenever something a frame may show changed outside the frame's draws: a texture made,
    // written or destroyed, a program made, the back buffer made again.
    std::uint64_t contentVersion() const { return m_content_version; }

protected:
    void noteContentChange() { ++m_content_version; }

    // For backends: every owner forgets its objects, then every owner makes them again.
    void releaseVolatiles();
    void restoreVolatiles();

private:
    std::vector<Volatile*> m_volatiles;
    std::uint64_t m_content_version = 0;
};

// The device for the window: the recording device for a ScriptedWindow (and for an SDL window on a video
// driver without a display, asked for by name), OpenGL 3.3 for the SDL window. Throws std::runtime_error with
// a clear text when the device cannot be made
// ("OpenGL 3.3 is not available: ...").
std::unique_ptr<Device> createDevice(Window& window);

// Where a back buffer of one size shows inside a target of another: scaled uniformly to the largest size
// that fits, centred. Whole pixels; the same rectangle is used to draw and to map the mouse.
using FitRect = PixelRect;
FitRect fitInside(int source_width, int source_height, int target_width, int target_height);

} // namespace platform::gpu
