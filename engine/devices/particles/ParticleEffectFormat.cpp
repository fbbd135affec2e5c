/*
 * Turns the XML of a particle effect into a list of templates, and separately computes a round
 * particle picture. parseParticleEffect hands the Emitter elements one by one to readEmitter,
 * which starts from a default-built template and overwrites its fields through the read helpers.
 * The numeric helpers begin with the value already in the field and store the parsed one only
 * after bounded has limited it, so a bad number costs one field and not the whole effect.
 */
#include "engine/devices/particles/ParticleEffectFormat.h"

#include <algorithm>
#include <cmath>

#include "engine/devices/particles/cParticleException.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/cXML.h"

namespace Engine
{
namespace
{

// A value read from the file inside [low, high]; what is not a number keeps the fallback.
float bounded(float value, float fallback, float low, float high)
{
    // Tested before the clamp, because std::clamp returns a NaN unchanged. An infinity also takes
    // the fallback instead of the nearest limit.
    if (!std::isfinite(value))
        return fallback;
    return std::clamp(value, low, high);
}

void readFloat(const iXML& node, const wchar_t* key, float& value, float low, float high)
{
    float read = value;
    parseFloat(read, node.getAttribute(key));
    value = bounded(read, value, low, high);
}

// "low high": two numbers, put in order.
void readRange(const iXML& node, const wchar_t* key, float& low, float& high, float min, float max)
{
    Vector2 read(low, high);
    parseVector2(read, node.getAttribute(key));
    low = bounded(read.x, low, min, max);
    high = bounded(read.y, high, min, max);
    // Compared after both numbers are bounded, since one may have kept its default while the other
    // was read. A life of "100 0" becomes 60 and 0.01, then is swapped to 0.01 .. 60.
    if (low > high)
        std::swap(low, high);
}

// Unlike readRange this keeps the order as written, because the two numbers mean different things:
// a size of "20 5" is a particle that shrinks.
void readPair(const iXML& node, const wchar_t* key, float& first, float& second, float min, float max)
{
    Vector2 read(first, second);
    parseVector2(read, node.getAttribute(key));
    first = bounded(read.x, first, min, max);
    second = bounded(read.y, second, min, max);
}

void readEffectColor(const iXML& node, const wchar_t* key, DXColor& color)
{
    parseDXColor(color, node.getAttribute(key));
}

sParticleTemplate readEmitter(const iXML& node, std::size_t index)
{
    sParticleTemplate emitter;
    emitter.name = wideToUtf8(node.getAttribute(L"name"));
    // The index counts all Emitter elements, named ones too: a nameless third element becomes
    // "emitter2".
    if (emitter.name.empty())
        emitter.name = "emitter" + std::to_string(index);
    emitter.texture = wideToUtf8(node.getAttribute(L"texture"));

    // The count passes through a float to share readFloat. It is limited to 1 .. 4096 before the
    // conversion back, so the cast stays in range and only drops a fraction: 12.7 gives 12.
    float max_particles = float(emitter.maxParticles);
    readFloat(node, L"max_particles", max_particles, 1.0f, float(ParticleLimits::kMaxParticles));
    emitter.maxParticles = unsigned(max_particles);
    readFloat(node, L"rate", emitter.rate, 0.0f, ParticleLimits::kMaxRate);
    readRange(node, L"life", emitter.lifeMin, emitter.lifeMax, ParticleLimits::kMinLife,
              ParticleLimits::kMaxLife);
    readRange(node, L"speed", emitter.speedMin, emitter.speedMax, -ParticleLimits::kMaxSpeed,
              ParticleLimits::kMaxSpeed);
    readFloat(node, L"direction", emitter.direction, -360.0f, 360.0f);
    readFloat(node, L"spread", emitter.spread, 0.0f, 360.0f);
    readPair(node, L"gravity", emitter.gravityX, emitter.gravityY, -ParticleLimits::kMaxGravity,
             ParticleLimits::kMaxGravity);
    readPair(node, L"size", emitter.sizeStart, emitter.sizeEnd, 0.0f, ParticleLimits::kMaxSize);
    readEffectColor(node, L"color_start", emitter.colorStart);
    readEffectColor(node, L"color_end", emitter.colorEnd);

    // Blend codes take the same way through a float and are cut toward zero. The range is wider
    // than the codes the particle device maps; setBlend there ignores the others.
    float blend = float(emitter.sourceBlend);
    readFloat(node, L"source_blend", blend, -1.0f, 255.0f);
    emitter.sourceBlend = int(blend);
    blend = float(emitter.destBlend);
    readFloat(node, L"dest_blend", blend, -1.0f, 255.0f);
    emitter.destBlend = int(blend);
    return emitter;
}

} // namespace

std::vector<sParticleTemplate> parseParticleEffect(std::string_view bytes, const std::string& file_name)
{
    std::unique_ptr<cXML> root;
    try
    {
        root = cXML::fromBytes(bytes, file_name);
    }
    catch (const cString& failure)
    {
        // Rethrown as the particle exception, so a caller handles one type for both malformed XML
        // and an effect without emitters.
        throw cParticleException(failure.narrow());
    }
    iXML::NodeList nodes;
    root->getChildren("Emitter", nodes);
    if (nodes.empty())
        throw cParticleException("The particle effect \"" + file_name + "\" has no Emitter.");
    std::vector<sParticleTemplate> emitters;
    // Elements beyond the limit are ignored without an error.
    for (std::size_t i = 0; i < nodes.size() && i < ParticleLimits::kMaxEmitters; ++i)
        emitters.push_back(readEmitter(*nodes[i], i));
    return emitters;
}

std::vector<std::uint8_t> makeSoftDot(unsigned side)
{
    // Everything starts at 255, which makes the colour white; the loop below writes only the
    // fourth byte of each pixel, its alpha.
    std::vector<std::uint8_t> rgba(std::size_t(side) * side * 4, 255);
    const float centre = float(side) * 0.5f;
    for (unsigned y = 0; y < side; ++y)
        for (unsigned x = 0; x < side; ++x)
        {
            // Distances are measured from pixel centres and scaled so that 1 is the middle of an
            // edge. With side 4, pixel (1, 1) has dx = dy = -0.25, falloff about 0.646 and alpha
            // 107; the corner pixel lies beyond 1 and gets 0.
            const float dx = (float(x) + 0.5f - centre) / centre;
            const float dy = (float(y) + 0.5f - centre) / centre;
            const float falloff = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            rgba[(std::size_t(y) * side + x) * 4 + 3] = std::uint8_t(std::lround(falloff * falloff * 255.0f));
        }
    return rgba;
}

} // namespace Engine
