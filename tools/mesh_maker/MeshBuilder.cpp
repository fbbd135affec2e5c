#include "tools/mesh_maker/MeshBuilder.h"

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace mesh_maker
{
namespace
{

constexpr std::uint32_t kTag = 0x62726F6E;

using Vec3 = std::array<float, 3>;
// Row-vector 4 x 4 matrix, row by row; row 3 holds the translation.
using Mat4 = std::array<float, 16>;

struct Vertex
{
    Vec3 position{};
    Vec3 normal{0, 0, 1};
    float u = 0, v = 0;
    Vec3 weights{1, 0, 0};
    std::array<std::uint8_t, 4> bones{0, 0, 0, 0};
};

struct Mesh
{
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<Mat4> bones;
};

class Writer
{
public:
    void u32(std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void i32(std::int32_t value) { u32(static_cast<std::uint32_t>(value)); }
    void u16(std::uint16_t value)
    {
        m_bytes.push_back(static_cast<std::uint8_t>(value));
        m_bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void u8(std::uint8_t value) { m_bytes.push_back(value); }
    void f32(float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        u32(bits);
    }
    void matrix(const Mat4& m)
    {
        for (float f : m)
            f32(f);
    }
    std::vector<std::uint8_t>& bytes() { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

Mat4 identity()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Mat4 translation(float x, float y, float z)
{
    Mat4 m = identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

// A turn about z, then the move to (x, y, z).
Mat4 turnThenMove(float degrees, float x, float y, float z)
{
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

Vec3 sub(const Vec3& a, const Vec3& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float dot(const Vec3& a, const Vec3& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A triangle wound clockwise as seen from the side its normal points to, with x to the right and y up.
// A control's placement turns the model's y axis down the screen and its +z side to the viewer, where
// such a triangle runs clockwise on the screen: the side the renderer keeps when it culls
// counter-clockwise triangles.
void addTriangle(Mesh& mesh, std::uint16_t a, std::uint16_t b, std::uint16_t c)
{
    const Vec3 normal = mesh.vertices[a].normal;
    const Vec3 turn = cross(sub(mesh.vertices[b].position, mesh.vertices[a].position),
                            sub(mesh.vertices[c].position, mesh.vertices[a].position));
    if (dot(turn, normal) > 0.0f)
        std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// Four corners: top left, top right, bottom left, bottom right of the face as its texture shows.
void addFace(Mesh& mesh, const std::array<Vertex, 4>& corners)
{
    const auto first = static_cast<std::uint16_t>(mesh.vertices.size());
    for (std::size_t i = 0; i < 4; ++i)
    {
        Vertex v = corners[i];
        v.u = float(i % 2);
        v.v = float(i / 2);
        mesh.vertices.push_back(v);
    }
    addTriangle(mesh, first, first + 1, first + 2);
    addTriangle(mesh, first + 2, first + 1, first + 3);
}

Mesh quad(float side)
{
    const float h = side * 0.5f;
    Mesh mesh;
    std::array<Vertex, 4> corners;
    const float xs[4] = {-h, h, -h, h};
    const float ys[4] = {-h, -h, h, h};
    for (int i = 0; i < 4; ++i)
        corners[i].position = {xs[i], ys[i], 0};
    addFace(mesh, corners);
    return mesh;
}

Mesh cube(float side)
{
    const float h = side * 0.5f;
    Mesh mesh;
    // Each face: its normal and the two axes across it.
    const Vec3 faces[6][3] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const auto& face : faces)
    {
        std::array<Vertex, 4> corners;
        for (int i = 0; i < 4; ++i)
        {
            const float across = i % 2 ? h : -h;
            const float down = i / 2 ? h : -h;
            for (int k = 0; k < 3; ++k)
                corners[i].position[k] = face[0][k] * h + face[1][k] * across + face[2][k] * down;
            corners[i].normal = face[0];
        }
        addFace(mesh, corners);
    }
    return mesh;
}

// Two segments of the length, one after the other from y = 0 up to y = 2 x length; the first on bone 0
// (at the origin), the second on bone 1 (at the elbow, y = length). The elbow's vertices follow both
// bones by halves, so the arm bends smoothly.
Mesh arm(float length, float width)
{
    Mesh mesh;
    const float h = width * 0.5f;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
        {
            Vertex v;
            v.position = {column ? h : -h, length * row, 0};
            v.u = float(column);
            v.v = row * 0.5f;
            if (row == 0)
                v.weights = {1, 0, 0}, v.bones = {0, 0, 0, 0};
            else if (row == 1)
                v.weights = {0.5f, 0.5f, 0}, v.bones = {0, 1, 0, 0};
            else
                v.weights = {1, 0, 0}, v.bones = {1, 0, 0, 0};
            mesh.vertices.push_back(v);
        }
    for (std::uint16_t row = 0; row < 2; ++row)
    {
        const auto a = static_cast<std::uint16_t>(row * 2);
        addTriangle(mesh, a, a + 1, a + 2);
        addTriangle(mesh, a + 2, a + 1, a + 3);
    }
    mesh.bones = {identity(), translation(0, length, 0)};
    return mesh;
}

std::vector<std::uint8_t> encodeMesh(Mesh mesh, unsigned format)
{
    if (format == 4380 && mesh.bones.empty())
        mesh.bones = {identity()};
    Writer w;
    w.u32(kTag);
    w.u32(format);
    w.u32(static_cast<std::uint32_t>(mesh.vertices.size()));
    w.u32(static_cast<std::uint32_t>(mesh.indices.size()));
    w.u32(kTag);
    for (const Vertex& v : mesh.vertices)
    {
        for (float f : v.position)
            w.f32(f);
        if (format == 4380)
        {
            for (float f : v.weights)
                w.f32(f);
            for (std::uint8_t b : v.bones)
                w.u8(b);
        }
        if (format != 258)
            for (float f : v.normal)
                w.f32(f);
        if (format != 18)
        {
            w.f32(v.u);
            w.f32(v.v);
        }
    }
    w.u32(kTag);
    for (std::uint16_t i : mesh.indices)
        w.u16(i);
    w.u32(kTag);
    if (format == 4380)
    {
        w.u32(static_cast<std::uint32_t>(mesh.bones.size()));
        for (const Mat4& m : mesh.bones)
            w.matrix(m);
        w.u32(kTag);
    }
    return std::move(w.bytes());
}

// The arm's swing: bone 0 stays; bone 1 turns out to the swing at half the duration and back.
std::vector<std::uint8_t> encodeWave(float duration, float swing, float length)
{
    Writer w;
    w.u32(kTag);
    w.u32(2);
    w.f32(duration);
    w.u32(1);
    w.i32(-1);
    w.matrix(identity());
    w.f32(0);
    w.u32(kTag);
    const float times[3] = {0, duration * 0.5f, duration};
    const float angles[3] = {0, swing, 0};
    w.u32(3);
    w.i32(0);
    for (int k = 0; k < 3; ++k)
    {
        w.matrix(turnThenMove(angles[k], 0, length, 0));
        w.f32(times[k]);
    }
    w.u32(kTag);
    return std::move(w.bytes());
}

} // namespace

std::vector<std::uint8_t> buildFile(const ModelRecipe& recipe)
{
    switch (recipe.kind)
    {
    case Kind::Quad:
        return encodeMesh(quad(recipe.size), recipe.format);
    case Kind::Cube:
        return encodeMesh(cube(recipe.size), recipe.format);
    case Kind::Arm:
        return encodeMesh(arm(recipe.size, recipe.extra), 4380);
    case Kind::Wave:
        // The arm of segment length 1 (a wave fits arms of that length).
        return encodeWave(recipe.size, recipe.extra, 1.0f);
    }
    return {};
}

} // namespace mesh_maker
