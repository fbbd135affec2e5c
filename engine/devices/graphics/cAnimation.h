#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/kernel/Matrix4.h"
#include "engine/kernel/cResource.h"

namespace Engine
{

class iResourceManager;

// A looping keyframe animation of a bone hierarchy (resource kind 6). For a time in seconds it computes
// one skinning matrix per bone for a skinned mesh: the bone's pose interpolated between its keyframes,
// composed with its parents' poses, after the inverse of the mesh's bind matrix of that bone.
//
// Animation file (little-endian): tag, bone count B, duration (f32 seconds), then per bone: keyframe count
// K, parent (i32, -1 for a root), K keyframes of a 16-float matrix and a time, tag.
//
// Damaged files are made safe on loading: counts are bounded by the bytes left, a parent outside the bones
// or one that would make a bone its own ancestor becomes -1, and a duration that is not a positive number
// holds the pose of time 0.
class cAnimation : public cResource
{
public:
    struct sKeyframe
    {
        Matrix4 pose;
        float time = 0.0f;
    };
    struct sBone
    {
        std::vector<sKeyframe> keyframes;
        int parent = -1;
    };

    // Reads the whole file through the file manager and parses it. Throws Engine::cString naming the
    // file: "Unexpected end of source. File:<name>" or "Invalid resource format. File:<name>".
    explicit cAnimation(const std::string& file_name);
    // The same from bytes already read.
    cAnimation(const std::uint8_t* data, std::size_t size, const std::string& file_name);

    int getKind() const override { return ResourceKind::kAnimation; }

    // Computes the bone matrices for the time (wrapped into the duration) and the mesh's bind matrices.
    // Nothing without bind matrices, or when the time and the bind matrices are those of the last call.
    void evaluate(float time, const std::vector<Matrix4>* bind_matrices);
    // The index-th bone matrix of the last evaluation (identity before the first); index below the count.
    const Matrix4& getBoneMatrix(unsigned index) const { return m_matrices[index]; }
    // Composes one bone's matrix with those of its parents (parents first).
    void resolveBoneMatrix(unsigned index);

    unsigned getBoneCount() const { return static_cast<unsigned>(m_bones.size()); }
    const std::vector<Matrix4>& getBoneMatrices() const { return m_matrices; }
    const std::vector<sBone>& getBones() const { return m_bones; }
    // The time of the last evaluation, wrapped into the duration (-1 before the first).
    float getCurrentTime() const { return m_current_time; }
    float getDuration() const { return m_duration; }
    // False when the file's duration was not a positive number (the animation holds the pose of time 0).
    bool hasValidDuration() const { return m_valid_duration; }

    // Installs the loader of kind 6 into the resource manager.
    static void registerLoader(iResourceManager& resources);
    // The animation of the path through the resource manager (counted: end with decRef).
    static cAnimation* get(iResourceManager& resources, const std::string& path);

private:
    void parse(const std::uint8_t* data, std::size_t size);
    // Parents outside the bones or in a cycle become -1.
    void repairParents();
    [[noreturn]] void fail(const std::string& reason) const;

    float m_current_time = -1.0f;
    std::vector<bool> m_resolved;
    std::vector<Matrix4> m_matrices;
    std::vector<sBone> m_bones;
    float m_duration = 1.0f;
    bool m_valid_duration = true;
    // The bind matrices of the last evaluation, by value: another mesh made at the same address must not
    // reuse its results.
    std::vector<Matrix4> m_last_binds;
    bool m_evaluated = false;
    std::string m_file_name;
};

} // namespace Engine
