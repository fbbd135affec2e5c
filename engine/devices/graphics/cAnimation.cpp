#include "engine/devices/graphics/cAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/devices/graphics/ByteReading.h"
#include "engine/devices/graphics/cMesh.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iFileManager.h"
#include "engine/kernel/iResourceManager.h"

namespace Engine
{

using ByteReading::f32At;
using ByteReading::fits;
using ByteReading::u32At;

namespace
{

constexpr std::uint64_t kKeyframeBytes = 68;
constexpr std::uint64_t kBoneHeaderBytes = 8;

// The bytes of the animation being loaded: one buffer for every animation load, kept between loads.
std::vector<std::uint8_t>& animationFileBuffer()
{
    static std::vector<std::uint8_t> buffer = []
    {
        std::vector<std::uint8_t> reserved;
        reserved.reserve(1024 * 1024);
        return reserved;
    }();
    return buffer;
}

float rowLength(const Matrix4& matrix, int row)
{
    const float* r = matrix.m[row];
    return std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
}

// prev x (1 - f) + next x f element by element, each of the first three rows then given the blend of
// the two rows' lengths, so that a turn between two keyframes keeps its scale.
Matrix4 blendPoses(const Matrix4& prev, const Matrix4& next, float f)
{
    Matrix4 out;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out.m[row][column] = prev.m[row][column] * (1.0f - f) + next.m[row][column] * f;
    for (int row = 0; row < 3; ++row)
    {
        const float length = rowLength(out, row);
        if (length == 0.0f)
            continue;
        const float wanted = rowLength(prev, row) * (1.0f - f) + rowLength(next, row) * f;
        for (int column = 0; column < 3; ++column)
            out.m[row][column] *= wanted / length;
    }
    return out;
}

} // namespace

cAnimation::cAnimation(const std::string& file_name) : m_file_name(file_name)
{
    iFileManager* files = iFileManager::getInstance();
    if (!files)
        fail("there is no file manager to read it with");
    std::vector<std::uint8_t>& bytes = animationFileBuffer();
    files->readAll(file_name, bytes);
    parse(bytes.data(), bytes.size());
}

cAnimation::cAnimation(const std::uint8_t* data, std::size_t size, const std::string& file_name)
    : m_file_name(file_name)
{
    parse(data, size);
}

void cAnimation::fail(const std::string& reason) const
{
    failWithError(reason + ". File:" + m_file_name);
}

void cAnimation::parse(const std::uint8_t* data, std::size_t size)
{
    if (!fits(size, 0, 12))
        fail("Unexpected end of source");
    if (u32At(data) != kMeshTag)
        fail("Invalid resource format");
    const std::uint64_t bone_count = u32At(data + 4);
    m_duration = f32At(data + 8);
    // A bone takes at least its header and tag: a larger count cannot be in the file.
    if (!fits(size, 12, bone_count * (kBoneHeaderBytes + 4)))
        fail("Unexpected end of source");
    m_bones.resize(static_cast<std::size_t>(bone_count));
    m_matrices.assign(m_bones.size(), Matrix4::identity());
    m_resolved.assign(m_bones.size(), false);
    std::uint64_t offset = 12;
    for (sBone& bone : m_bones)
    {
        if (!fits(size, offset, kBoneHeaderBytes))
            fail("Unexpected end of source");
        const std::uint64_t keyframes = u32At(data + offset);
        bone.parent = static_cast<std::int32_t>(u32At(data + offset + 4));
        offset += kBoneHeaderBytes;
        if (!fits(size, offset, keyframes * kKeyframeBytes + 4))
            fail("Unexpected end of source");
        bone.keyframes.reserve(static_cast<std::size_t>(keyframes));
        for (std::uint64_t k = 0; k < keyframes; ++k, offset += kKeyframeBytes)
            bone.keyframes.push_back({ByteReading::matrixAt(data + offset), f32At(data + offset + 64)});
        if (u32At(data + offset) != kMeshTag)
            fail("Invalid resource format");
        offset += 4;
    }
    repairParents();
    // A loop of no length has no time to wrap into: the animation holds its first pose.
    m_valid_duration = std::isfinite(m_duration) && m_duration > 0.0f;
}

void cAnimation::repairParents()
{
    const std::size_t count = m_bones.size();
    for (sBone& bone : m_bones)
        if (bone.parent < -1 || bone.parent >= static_cast<std::int64_t>(count))
            bone.parent = -1;
    // Walk up from each bone; meeting a bone of the current walk again closes a cycle, which is broken by
    // making that bone a root. Each bone is walked through once.
    enum : std::uint8_t
    {
        kUnseen,
        kOnWalk,
        kDone
    };
    std::vector<std::uint8_t> seen(count, kUnseen);
    std::vector<int> walk;
    for (std::size_t i = 0; i < count; ++i)
    {
        walk.clear();
        int bone = static_cast<int>(i);
        while (bone != -1 && seen[bone] == kUnseen)
        {
            seen[bone] = kOnWalk;
            walk.push_back(bone);
            bone = m_bones[bone].parent;
        }
        if (bone != -1 && seen[bone] == kOnWalk)
            m_bones[bone].parent = -1;
        for (int done : walk)
            seen[done] = kDone;
    }
}

namespace
{

bool sameMatrices(const std::vector<Matrix4>& a, const std::vector<Matrix4>& b)
{
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Matrix4)) == 0);
}

} // namespace

void cAnimation::evaluate(float time, const std::vector<Matrix4>* bind_matrices)
{
    if (!bind_matrices)
        return;
    if (!std::isfinite(time) || !m_valid_duration)
        time = 0.0f;
    if (m_evaluated && time == m_current_time && sameMatrices(*bind_matrices, m_last_binds))
        return;
    m_last_binds = *bind_matrices;
    m_evaluated = true;
    float current = m_valid_duration ? std::fmod(time, m_duration) : 0.0f;
    if (current < 0.0f)
        current += m_duration;
    m_current_time = current;

    for (std::size_t i = 0; i < m_bones.size(); ++i)
    {
        m_resolved[i] = false;
        const std::vector<sKeyframe>& keys = m_bones[i].keyframes;
        if (keys.empty())
        {
            m_matrices[i] = Matrix4::identity();
            continue;
        }
        std::size_t next = 0;
        while (next < keys.size() && !(keys[next].time > current))
            ++next;
        if (next == keys.size())
            m_matrices[i] = keys.back().pose;
        else if (next == 0)
            m_matrices[i] = keys.front().pose;
        else
        {
            const sKeyframe& a = keys[next - 1];
            const sKeyframe& b = keys[next];
            const float span = b.time - a.time;
            // Keyframes out of order can leave no span: the later keyframe holds.
            const float f = span > 0.0f ? std::clamp((current - a.time) / span, 0.0f, 1.0f) : 1.0f;
            m_matrices[i] = blendPoses(a.pose, b.pose, f);
        }
    }
    for (std::size_t i = 0; i < m_bones.size(); ++i)
        resolveBoneMatrix(static_cast<unsigned>(i));
    const std::size_t binds = std::min(m_bones.size(), bind_matrices->size());
    for (std::size_t i = 0; i < binds; ++i)
    {
        if (m_bones[i].keyframes.empty())
            continue;
        Matrix4 inverse = (*bind_matrices)[i];
        inverse.inverseAffine();
        m_matrices[i] = Matrix4::multiply(inverse, m_matrices[i]);
    }
}

void cAnimation::resolveBoneMatrix(unsigned index)
{
    if (index >= m_bones.size() || m_resolved[index])
        return;
    // The unresolved ancestors, nearest first; resolved from the top down without recursion, so a deep
    // hierarchy cannot exhaust the stack (parents were made acyclic on loading).
    std::vector<unsigned> chain;
    for (int bone = static_cast<int>(index); bone != -1 && !m_resolved[bone]; bone = m_bones[bone].parent)
    {
        chain.push_back(static_cast<unsigned>(bone));
        if (chain.size() > m_bones.size())
            break;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        const int parent = m_bones[*it].parent;
        if (parent != -1)
            m_matrices[*it] = Matrix4::multiply(m_matrices[*it], m_matrices[parent]);
        m_resolved[*it] = true;
    }
}

void cAnimation::registerLoader(iResourceManager& resources)
{
    resources.registerLoader(ResourceKind::kAnimation,
                             [](const std::string& path) -> std::unique_ptr<iResource>
                             { return std::make_unique<cAnimation>(path); });
}

cAnimation* cAnimation::get(iResourceManager& resources, const std::string& path)
{
    iResource* resource = resources.getResource(path, ResourceKind::kAnimation);
    if (auto* animation = dynamic_cast<cAnimation*>(resource))
        return animation;
    resource->decRef();
    failWithError("Animation \"" + path + "\": the resource cached for it is no animation.");
}

} // namespace Engine
