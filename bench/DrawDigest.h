#pragma once

// A digest of what the recording device was handed (draw calls, their states and every vertex), for a
// benchmark to print: a change that keeps the drawing the same keeps the digest.

#include <cstddef>
#include <cstdint>

#include "platform/gpu/RecordingDevice.h"

namespace bench
{

constexpr std::uint64_t kDrawDigestStart = 1469598103934665603ull;

// FNV-1a over the device's log, continuing from hash. The device must keep the vertices it is handed
// (RecordingDevice::setKeepVertices).
inline std::uint64_t drawDigest(const platform::gpu::RecordingDevice& device, std::uint64_t hash)
{
    const auto mix = [&hash](const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    for (const auto& draw : device.draws())
    {
        const auto& call = draw.call;
        const unsigned fields[] = {unsigned(call.texture),
                                   call.firstVertex,
                                   call.vertexCount,
                                   call.firstIndex,
                                   call.triangleCount,
                                   call.state.alphaRef,
                                   unsigned(call.state.blend),
                                   unsigned(call.state.srcBlend),
                                   unsigned(call.state.dstBlend)};
        mix(fields, sizeof(fields));
        for (const auto& vertex : draw.vertices)
        {
            const float numbers[] = {vertex.x, vertex.y, vertex.z, vertex.u, vertex.v};
            mix(numbers, sizeof(numbers));
            mix(&vertex.color, sizeof(vertex.color));
        }
    }
    return hash;
}

} // namespace bench
