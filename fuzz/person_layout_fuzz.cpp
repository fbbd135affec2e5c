// Fuzz target of the farmer's layout reader: any text read as "Person/Person.xml". The reader must never
// crash or hang; look lists stay cut to their tables, and the speeds and points it keeps are numbers.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/kernel/cString.h"
#include "engine/kernel/cXML.h"
#include "engine/ui/cState.h"
#include "game/farm/PersonLayout.h"

namespace
{

void require(bool holds)
{
    if (!holds)
        std::abort();
}

bool finite(const Vector3& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try
    {
        const auto root = Engine::cXML::fromBytes(bytes, "Person/Person.xml");
        sPersonNumbers numbers;
        readPersonNumbers(*root, numbers, "Person/Person.xml");
        require(std::isfinite(numbers.speed) && std::isfinite(numbers.rotation_speed) &&
                std::isfinite(numbers.hose_base_rotation));
        for (const auto* pair : {&numbers.man_pot, &numbers.woman_pot, &numbers.hose})
            for (const Vector3& point : *pair)
                require(finite(point));
        std::array<Engine::cState, kPersonCarryLookCount> looks;
        for (const char* key : {"MoveStates", "IdleStates", "MoveInstrumentWStates"})
            require(readPersonLooks(*root, key, looks.data(), looks.size()) <= kPersonCarryLookCount);
        for (const char* key : {"JobStates", "JobInstrumentWStates"})
            require(readPersonLooks(*root, key, looks.data(), kPersonJobLookCount) <= kPersonJobLookCount);
    }
    catch (const Engine::cString&)
    {
        // Not an XML text: the resource manager reports that, naming the file, before the reader runs.
    }
    return 0;
}
