#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/kernel/Matrix4.h"

namespace test
{

// Bytes of mesh and animation files, written field by field (little-endian).
class ByteWriter
{
public:
    static constexpr std::uint32_t kTag = 0x62726F6E;

    ByteWriter& u32(std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        return *this;
    }
    ByteWriter& i32(std::int32_t value) { return u32(static_cast<std::uint32_t>(value)); }
    ByteWriter& u16(std::uint16_t value)
    {
        m_bytes.push_back(static_cast<char>(value & 0xFF));
        m_bytes.push_back(static_cast<char>(value >> 8));
        return *this;
    }
    ByteWriter& u8(std::uint8_t value)
    {
        m_bytes.push_back(static_cast<char>(value));
        return *this;
    }
    ByteWriter& f32(float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return u32(bits);
    }
    ByteWriter& tag() { return u32(kTag); }
    ByteWriter& matrix(const Matrix4& m)
    {
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                f32(m.m[row][column]);
        return *this;
    }
    const std::string& bytes() const { return m_bytes; }
    std::vector<std::uint8_t> data() const { return {m_bytes.begin(), m_bytes.end()}; }
    std::size_t size() const { return m_bytes.size(); }

private:
    std::string m_bytes;
};

// One vertex of any format: the fields the format has are written.
struct MeshVertex
{
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 1;
    float u = 0, v = 0;
    float weights[3] = {1, 0, 0};
    std::uint8_t bones[4] = {0, 0, 0, 0};
};

// A mesh file of a format: vertices, indices (the index count written may differ from the indices
// given), and for format 4380 the bind matrices.
struct MeshFileBuilder
{
    std::uint32_t format = 274;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<Matrix4> bones;
    // When set, written as the index count instead of indices.size().
    long long indexCount = -1;
    // When set, written as the vertex count instead of vertices.size().
    long long vertexCount = -1;

    ByteWriter writer() const
    {
        ByteWriter w;
        w.tag().u32(format);
        w.u32(vertexCount >= 0 ? static_cast<std::uint32_t>(vertexCount) : std::uint32_t(vertices.size()));
        w.u32(indexCount >= 0 ? static_cast<std::uint32_t>(indexCount) : std::uint32_t(indices.size()));
        w.tag();
        for (const MeshVertex& v : vertices)
        {
            w.f32(v.x).f32(v.y).f32(v.z);
            if (format == 4380)
            {
                w.f32(v.weights[0]).f32(v.weights[1]).f32(v.weights[2]);
                for (std::uint8_t b : v.bones)
                    w.u8(b);
            }
            if (format != 258)
                w.f32(v.nx).f32(v.ny).f32(v.nz);
            if (format != 18)
                w.f32(v.u).f32(v.v);
        }
        w.tag();
        for (std::uint16_t i : indices)
            w.u16(i);
        w.tag();
        if (format == 4380)
        {
            w.u32(std::uint32_t(bones.size()));
            for (const Matrix4& m : bones)
                w.matrix(m);
            w.tag();
        }
        return w;
    }
    std::string bytes() const { return writer().bytes(); }

    // A quad of four vertices and two triangles in the format.
    static MeshFileBuilder quad(std::uint32_t format)
    {
        MeshFileBuilder b;
        b.format = format;
        b.vertices = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
        for (std::size_t i = 0; i < 4; ++i)
        {
            b.vertices[i].u = float(i % 2);
            b.vertices[i].v = float(i / 2);
        }
        b.indices = {0, 1, 2, 2, 1, 3};
        if (format == 4380)
            b.bones = {Matrix4::identity()};
        return b;
    }
};

struct AnimationKeyframe
{
    Matrix4 pose;
    float time = 0;
};

struct AnimationBone
{
    std::int32_t parent = -1;
    std::vector<AnimationKeyframe> keyframes;
};

// An animation file: duration and bones.
struct AnimationFileBuilder
{
    float duration = 1.0f;
    std::vector<AnimationBone> bones;
    // When set, written as the bone count instead of bones.size().
    long long boneCount = -1;

    std::string bytes() const
    {
        ByteWriter w;
        w.tag().u32(boneCount >= 0 ? std::uint32_t(boneCount) : std::uint32_t(bones.size())).f32(duration);
        for (const AnimationBone& bone : bones)
        {
            w.u32(std::uint32_t(bone.keyframes.size())).i32(bone.parent);
            for (const AnimationKeyframe& k : bone.keyframes)
                w.matrix(k.pose).f32(k.time);
            w.tag();
        }
        return w.bytes();
    }
    std::vector<std::uint8_t> data() const
    {
        const std::string b = bytes();
        return {b.begin(), b.end()};
    }
};

} // namespace test
