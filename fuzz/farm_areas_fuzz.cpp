// Fuzz target of the farm objects' description readers: any text read as each of the seven "AAreas"
// files. A reader must never crash or hang; rows stay clipped to what the objects have, a missing row
// ends its list, picture rows name rows that exist and poses are numbers.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/kernel/cString.h"
#include "engine/kernel/cXML.h"
#include "game/farm/FarmBuildingLevels.h"
#include "game/farm/PlacedObjectDescriptions.h"

namespace
{

void require(bool holds)
{
    if (!holds)
        std::abort();
}

const Engine::iXML& infoOf(const Engine::iXML& root)
{
    Engine::iXML* info = nullptr;
    return root.getChild("Info", info) && info ? *info : root;
}

void readAs(std::string_view bytes, const char* name)
{
    try
    {
        const auto root = Engine::cXML::fromBytes(bytes, name);
        const std::string_view file(name);
        if (file == "AAreas/Warehouse.xml")
        {
            const auto levels = readWareHouseLevels(infoOf(*root), name);
            require(levels.size() <= kWareHouseLevelLimit);
            for (const sWareHouseLevel& level : levels)
                require(level.picture_row >= 0 && static_cast<std::size_t>(level.picture_row) < levels.size());
        }
        else if (file == "AAreas/WaterSource.xml")
            require(readWaterSourceLevels(infoOf(*root), name).size() <= kWaterSourceLevelLimit);
        else if (file == "AAreas/Spade.xml" || file == "AAreas/Scythe.xml")
        {
            const std::size_t limit = file == "AAreas/Spade.xml" ? kSpadeModelLimit : kScytheModelLimit;
            require(readToolModels(*root, limit).size() <= limit);
            require(readShadowConfigs(*root, limit).size() <= limit);
        }
        else if (file == "AAreas/SeedPackage.xml")
        {
            require(infoRows(*root, "Icons", kSeedLookLimit).size() <= kSeedLookLimit);
            require(infoRows(*root, "GhostIcons", kSeedLookLimit).size() <= kSeedLookLimit);
        }
        else if (file == "AAreas/Sprinkle.xml")
        {
            const auto poses = readSprinklePoses(*root);
            require(poses.size() <= kSprinklePoseLimit);
            for (const Vector2& pose : poses)
                require(std::isfinite(pose.x) && std::isfinite(pose.y));
        }
        else
        {
            require(readHotbedSenseRadius(*root) >= 0.0f);
            readHotbedLookSize(*root);
        }
    }
    catch (const Engine::cString&)
    {
        // Not an XML text: the resource manager reports that, naming the file, before a reader runs.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const char* name : {"AAreas/Warehouse.xml", "AAreas/WaterSource.xml", "AAreas/Spade.xml",
                             "AAreas/Scythe.xml", "AAreas/SeedPackage.xml", "AAreas/Sprinkle.xml",
                             "AAreas/Hotbed.xml"})
        readAs(bytes, name);
    return 0;
}
