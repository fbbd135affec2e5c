#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/devices/particles/sParticleTemplate.h"

namespace Engine
{

// Limits of effect files: whatever a file says is brought inside them.
namespace ParticleLimits
{
inline constexpr std::size_t kMaxFileBytes = 1u << 20;
inline constexpr std::size_t kMaxEmitters = 64;
inline constexpr unsigned kMaxParticles = 4096;
inline constexpr float kMaxRate = 10000.0f;
inline constexpr float kMinLife = 0.01f;
inline constexpr float kMaxLife = 60.0f;
inline constexpr float kMaxSpeed = 10000.0f;
inline constexpr float kMaxGravity = 10000.0f;
inline constexpr float kMaxSize = 2048.0f;
inline constexpr unsigned kMaxPictureSide = 2048;
} // namespace ParticleLimits

// The emitters of an effect file (XML text in UTF-8 or UTF-16, read with the engine's XML reader): one
// per Emitter element under the document element, in document order, at most kMaxEmitters. Throws
// cParticleException naming the file when it is not XML or holds no emitter.
std::vector<sParticleTemplate> parseParticleEffect(std::string_view bytes, const std::string& file_name);

// The built-in particle picture: a white dot of side x side pixels whose alpha falls off from the centre.
std::vector<std::uint8_t> makeSoftDot(unsigned side);

} // namespace Engine
