/*
 * Turns the parsed description files of placed objects into plain rows, points and numbers. The
 * lookups go through two small helpers that accept a null node, so an absent section ends as an
 * empty list or a default value instead of needing a check at each step. The list readers stop at
 * the limit they are given. Nothing is kept between calls, and nothing here frees the nodes it
 * hands out.
 */
#include "game/farm/PlacedObjectDescriptions.h"

#include <cmath>
#include <limits>

#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"

namespace
{

using Engine::iXML;

std::vector<const iXML*> childrenOf(const iXML* section, std::size_t limit)
{
    std::vector<const iXML*> rows;
    if (!section)
        return rows;
    // The limit counts the rows collected, not the index: with limit 3 and an unreadable second
    // child among four, children 0, 2 and 3 come back.
    for (std::size_t i = 0; i < section->childCount() && rows.size() < limit; ++i)
    {
        iXML* child = nullptr;
        if (section->getChildAt(i, child) && child)
            rows.push_back(child);
    }
    return rows;
}

const iXML* child(const iXML* node, const char* name)
{
    iXML* found = nullptr;
    // Null in gives null out, so calls can be nested without a check between them.
    return node && node->getChild(name, found) ? found : nullptr;
}

} // namespace

std::vector<const iXML*> infoRows(const iXML& root, const char* section, std::size_t limit)
{
    return childrenOf(child(child(&root, "Info"), section), limit);
}

std::vector<sToolModelRow> readToolModels(const iXML& root, std::size_t limit)
{
    std::vector<sToolModelRow> models;
    for (const iXML* node : infoRows(root, "Icons", limit))
    {
        sToolModelRow row;
        row.name = node->getAttribute(L"Name");
        parseVector2(row.size, node->getAttribute(L"Size"));
        row.mask = wideToNarrow(node->getAttribute(L"Mask"));
        // A row goes in even when its attributes are missing, so one bare icon does not shift the
        // models after it.
        models.push_back(std::move(row));
    }
    return models;
}

std::vector<sShadowConfig> readShadowConfigs(const iXML& root, std::size_t limit)
{
    std::vector<sShadowConfig> configs;
    for (const iXML* node : infoRows(root, "ShadowConfigs", limit))
    {
        sShadowConfig config;
        parseVector2(config.offset, node->getAttribute(L"offset"));
        parseVector2(config.size, node->getAttribute(L"size"));
        configs.push_back(config);
    }
    return configs;
}

std::vector<Vector2> readSprinklePoses(const iXML& root)
{
    std::vector<Vector2> poses;
    const iXML* list = child(&root, "Poses");
    if (!list)
        return poses;
    iXML::NodeList nodes;
    list->getChildren("Pose", nodes);
    for (const iXML* node : nodes)
    {
        if (poses.size() >= kSprinklePoseLimit)
            break;
        // A pose the file does not give as two numbers is no pose: (0, 0) would be a place off the farm.
        constexpr float kUnread = std::numeric_limits<float>::quiet_NaN();
        Vector2 pose{kUnread, kUnread};
        parseVector2(pose, node->getAttribute(L"pose"));
        if (std::isfinite(pose.x) && std::isfinite(pose.y))
            poses.push_back(pose);
    }
    return poses;
}

float readHotbedSenseRadius(const iXML& root)
{
    float radius = 20.0f;
    parseFloat(radius, root.getAttribute(L"SenseRadius"));
    // The comparison is false for NaN as well, so -5 and a value that is not a number both give
    // 20, while 0 stays 0.
    return radius >= 0.0f ? radius : 20.0f;
}

Vector2 readHotbedLookSize(const iXML& root)
{
    Vector2 size;
    const std::vector<const iXML*> rows = childrenOf(child(&root, "States"), 1);
    if (!rows.empty())
        parseVector2(size, rows.front()->getAttribute(L"size"));
    return size;
}
