/*
 * Builds the light tables for lit meshes out of the constants. readLightTables sizes the list from
 * one section, then fills each table from a section of its own, calling readLight once per light.
 * No state is kept between calls, so reading again gives a fresh list.
 */
#include "engine/devices/graphics/sLightTable.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/devices/graphics/DeviceValues.h"
#include "engine/kernel/Vector3.h"
#include "engine/kernel/iConstants.h"

namespace Engine
{
namespace
{

// Tables the constants may ask for; a larger count is a damaged file, not a wish for more.
constexpr int kMaxTables = 256;

platform::gpu::Light readLight(iConstants& constants, const std::wstring& section, int index)
{
    // The diffuse colour of light 2 is looked up under light_2_diffuse.
    const std::wstring prefix = L"light_" + std::to_wstring(index) + L"_";
    const auto key = [&](const wchar_t* field) { return prefix + field; };
    platform::gpu::Light light;
    unsigned type = 0;
    constants.getUInt(section, key(L"type"), type);
    light.type = static_cast<platform::gpu::LightType>(type);
    DXColor color(0.0f, 0.0f, 0.0f, 0.0f);
    if (constants.getDXColor(section, key(L"diffuse"), color))
        copyColor(color, light.diffuse);
    // Reset before the next lookup, so that the diffuse values cannot carry over into the specular
    // colour.
    color = DXColor(0.0f, 0.0f, 0.0f, 0.0f);
    if (constants.getDXColor(section, key(L"specular"), color))
        copyColor(color, light.specular);
    color = DXColor(0.0f, 0.0f, 0.0f, 0.0f);
    if (constants.getDXColor(section, key(L"ambient"), color))
        copyColor(color, light.ambient);
    Vector3 position(0.0f, 0.0f, 0.0f);
    constants.getVector3(section, key(L"position"), position);
    light.position[0] = position.x;
    light.position[1] = position.y;
    light.position[2] = position.z;
    Vector3 direction(0.0f, 0.0f, 0.0f);
    constants.getVector3(section, key(L"direction"), direction);
    // The virtual screen's y axis points down.
    direction.y = -direction.y;
    // A direction of (0, 3, 4) is (0, -3, 4) after the flip, has length 5 and is stored as (0,
    // -0.6, 0.8).
    const float length =
        std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // A zero vector has no direction, and dividing by its length would give NaN; light.direction
    // then keeps its initial value.
    if (length > 0.0f)
    {
        light.direction[0] = direction.x / length;
        light.direction[1] = direction.y / length;
        light.direction[2] = direction.z / length;
    }
    constants.getFloat(section, key(L"range"), light.range);
    constants.getFloat(section, key(L"falloff"), light.falloff);
    constants.getFloat(section, key(L"attenuation0"), light.attenuation0);
    constants.getFloat(section, key(L"attenuation1"), light.attenuation1);
    constants.getFloat(section, key(L"attenuation2"), light.attenuation2);
    constants.getFloat(section, key(L"theta"), light.theta);
    constants.getFloat(section, key(L"phi"), light.phi);
    return light;
}

} // namespace

std::vector<sLightTable> readLightTables(iConstants* constants)
{
    std::vector<sLightTable> tables;
    if (!constants)
        return tables;
    int count = 0;
    constants->getInt(L"lightConfig", L"count", count);
    // The clamp comes before the cast because a negative count would turn into a huge size: -1
    // gives no tables, 1000 gives 256.
    tables.resize(static_cast<std::size_t>(std::clamp(count, 0, kMaxTables)));
    for (std::size_t t = 0; t < tables.size(); ++t)
    {
        const std::wstring section = L"lights" + std::to_wstring(t);
        int lights = 0;
        constants->getInt(section, L"count", lights);
        constants->getDXColor(section, L"ambient", tables[t].ambient);
        // Lights are read from index 0 up, so the highest indices are the ones dropped.
        lights = std::clamp(lights, 0, static_cast<int>(platform::gpu::kMaxLights));
        for (int i = 0; i < lights; ++i)
            tables[t].lights.push_back(readLight(*constants, section, i));
    }
    return tables;
}

} // namespace Engine
