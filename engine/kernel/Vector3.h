#pragma once

struct Matrix4;

// A 3-D vector for meshes, skeletons and effects.
struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float px, float py, float pz) : x(px), y(py), z(pz) {}

    constexpr void set(float px, float py, float pz)
    {
        x = px;
        y = py;
        z = pz;
    }
    constexpr bool operator==(const Vector3&) const = default;

    // Approximate unit length in place (one Newton-like step; within 0.7 percent of 1).
    void normalize();
    // Scales to the given length using fastSqrt; a zero vector stays zero.
    void setLength(float newLength);
    // Matrix4::transformPoint of this vector.
    Vector3 transformCoord(const Matrix4& m) const;
};
