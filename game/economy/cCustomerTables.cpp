/*
 * Keeps the looks, speeds and animation factors shared by the customers in grids addressed by type
 * and column. The constructor gives each cell a usable default, load overwrites the cells that the
 * layout names, and the getters clamp their indices, so a lookup finds a cell whatever numbers it
 * is given. Loading works on copies of the number grids first and stores them only when the checks
 * have passed.
 */
#include "game/economy/cCustomerTables.h"

#include <algorithm>
#include <cmath>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"

namespace
{

// Turning speeds are written in degrees and kept in radians: 90 in the file becomes about 1.57.
constexpr float kTableDegreesToRadians = 0.017453293f;

// Visits the entries by their position in the list, row for type and child for column. Rows and
// columns beyond the grid are ignored, and a missing list, row or entry is skipped, which leaves
// its cells as they are.
template <class Visit> void forEachEntry(const Engine::iXML& root, const char* list_name, Visit&& visit)
{
    Engine::iXML* list = nullptr;
    if (!root.getChild(list_name, list) || !list)
        return;
    for (std::size_t type = 0; type < std::min<std::size_t>(list->getChildCount(), cCustomerTables::kTypes); ++type)
    {
        Engine::iXML* columns = nullptr;
        if (!list->getChildAt(type, columns) || !columns)
            continue;
        for (std::size_t column = 0; column < std::min<std::size_t>(columns->getChildCount(), cCustomerTables::kColumns);
             ++column)
        {
            Engine::iXML* entry = nullptr;
            if (columns->getChildAt(column, entry) && entry)
                visit(type, column, *entry);
        }
    }
}

// A speed table: every entry given must be a number above 0.
template <class Table>
void readSpeeds(const Engine::iXML& root, const char* list_name, const wchar_t* key, float factor, Table& table)
{
    forEachEntry(root, list_name, [&](std::size_t type, std::size_t column, const Engine::iXML& entry) {
        // The cell's present value is turned back into the file's unit before parsing, so that the
        // check and the conversion below suit it as well: the default turning speed of 3.1415927
        // stands here as about 180.
        float value = table[type][column] / factor;
        parseFloat(value, entry.getAttribute(key));
        // Written as a negated comparison so that a value that is not a number fails too; infinity
        // passes it and is caught by the second test.
        if (!(value > 0.0f) || !std::isfinite(value))
            Engine::failWithError("\"" + std::string(cCustomerTables::kFile) + "\": " + list_name + " of type " +
                                  std::to_string(type) + ", column " + std::to_string(column) +
                                  " is not above 0; customers would never get there");
        table[type][column] = value * factor;
    });
}

} // namespace

cCustomerTables::cCustomerTables()
{
    for (std::size_t type = 0; type < kTypes; ++type)
        for (std::size_t column = 0; column < kColumns; ++column)
        {
            // Each cell owns a state from the start, because getLook and getBorderLook dereference
            // it without a test.
            m_looks[type][column] = std::make_unique<Engine::cState>();
            m_border_looks[type][column] = std::make_unique<Engine::cState>();
            m_walk_speed[type][column] = kDefaultWalkSpeed;
            m_anim_coef[type][column] = 1.0f;
            m_rotation_speed[type][column] = kDefaultRotationSpeed;
        }
}

void cCustomerTables::load(const Engine::iXML& root)
{
    // The numbers are checked before anything changes.
    auto walk = m_walk_speed;
    auto coef = m_anim_coef;
    auto rotation = m_rotation_speed;
    readSpeeds(root, "WalkSpeed", L"Speed", 1.0f, walk);
    readSpeeds(root, "RotationSpeed", L"Speed", kTableDegreesToRadians, rotation);
    forEachEntry(root, "WalkAnimCoef", [&](std::size_t type, std::size_t column, const Engine::iXML& entry) {
        parseFloat(coef[type][column], entry.getAttribute(L"Coef"));
        // A factor of 0 is accepted here, unlike a speed; a negative or non-finite one falls back
        // to 1 instead of stopping the load.
        if (!std::isfinite(coef[type][column]) || coef[type][column] < 0.0f)
            coef[type][column] = 1.0f;
    });
    float accelerate = m_accelerate;
    parseFloat(accelerate, root.getAttribute(L"Accelerate"));
    if (!(accelerate > 0.0f) || !std::isfinite(accelerate))
        accelerate = 1.0f;

    // No bad speed can throw from here on, so the four values change together. The looks are
    // loaded last, straight into the states already in the grids.
    m_walk_speed = walk;
    m_anim_coef = coef;
    m_rotation_speed = rotation;
    m_accelerate = accelerate;
    forEachEntry(root, "AnimStatus", [&](std::size_t type, std::size_t column, const Engine::iXML& entry) {
        m_looks[type][column]->load(entry);
    });
    forEachEntry(root, "AnimBorderStatus", [&](std::size_t type, std::size_t column, const Engine::iXML& entry) {
        m_border_looks[type][column]->load(entry);
    });
}

std::size_t cCustomerTables::typeIndex(int type)
{
    // Clamped while still signed: -1 gives 0 and 9 gives 5, whereas casting first would turn -1
    // into a huge index.
    return static_cast<std::size_t>(std::clamp(type, 0, kTypes - 1));
}

std::size_t cCustomerTables::columnIndex(int column)
{
    return static_cast<std::size_t>(std::clamp(column, 0, kColumns - 1));
}

const Engine::cState& cCustomerTables::getLook(int type, int column) const
{
    return *m_looks[typeIndex(type)][columnIndex(column)];
}

const Engine::cState& cCustomerTables::getBorderLook(int type, int column) const
{
    return *m_border_looks[typeIndex(type)][columnIndex(column)];
}

float cCustomerTables::getWalkSpeed(int type, int column) const
{
    return m_walk_speed[typeIndex(type)][columnIndex(column)];
}

float cCustomerTables::getAnimCoef(int type, int column) const
{
    return m_anim_coef[typeIndex(type)][columnIndex(column)];
}

float cCustomerTables::getRotationSpeed(int type, int column) const
{
    return m_rotation_speed[typeIndex(type)][columnIndex(column)];
}
