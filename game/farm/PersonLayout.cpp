/*
 * Reads a person's numbers and looks from the root of a layout. Each number goes through one
 * checked reader that replaces the caller's value only when the key is present and the parsed
 * value is finite, so the struct must hold its defaults beforehand. Angles are degrees in the file
 * and radians in the struct.
 */
#include "game/farm/PersonLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cState.h"

namespace
{

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

bool isFinite(const Vector3& point)
{
    // One bad component rejects the whole point.
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

// A damaged number would leave the farmer walking or turning for ever, or aiming nowhere.
template <class Value, class Check>
void readChecked(const Engine::iXML& root, const wchar_t* key, Value& target, Check is_good,
                 const std::string& file)
{
    const std::wstring text = root.getAttribute(key);
    if (text.empty())
        return;
    // Parsing works on a copy, so a rejected value never reaches the target.
    Value value = target;
    if constexpr (std::is_same_v<Value, float>)
        parseFloat(value, text);
    else
        parseVector3(value, text);
    if (is_good(value))
        target = value;
    else
        Engine::logErrorLine("\"" + file + "\": " + wideToNarrow(key) + " is not a finite number; it keeps its value.");
}

} // namespace

void readPersonNumbers(const Engine::iXML& root, sPersonNumbers& numbers, const std::string& file)
{
    const auto finite = [](float value) { return std::isfinite(value); };
    const auto finite_point = [](const Vector3& point) { return isFinite(point); };
    readChecked(root, L"Speed", numbers.speed, finite, file);
    // The current value is turned into degrees first, so that an absent or rejected key converts
    // back to what it was. A file value of 180 is stored as about 3.14.
    float degrees = numbers.rotation_speed / kRadiansPerDegree;
    readChecked(root, L"RotationSpeed", degrees, finite, file);
    numbers.rotation_speed = degrees * kRadiansPerDegree;
    readChecked(root, L"PosMayaManPot00", numbers.man_pot[0], finite_point, file);
    readChecked(root, L"PosMayaManPot01", numbers.man_pot[1], finite_point, file);
    readChecked(root, L"PosMayaWomanPot00", numbers.woman_pot[0], finite_point, file);
    readChecked(root, L"PosMayaWomanPot01", numbers.woman_pot[1], finite_point, file);
    readChecked(root, L"PosMayaHose00", numbers.hose[0], finite_point, file);
    readChecked(root, L"PosMayaHose01", numbers.hose[1], finite_point, file);
    // The variable is used again and must be refilled here; otherwise a missing key would store
    // the rotation speed as the hose's base rotation.
    degrees = numbers.hose_base_rotation / kRadiansPerDegree;
    readChecked(root, L"base_rotation_than_hose", degrees, finite, file);
    numbers.hose_base_rotation = degrees * kRadiansPerDegree;
}

std::size_t readPersonLooks(const Engine::iXML& root, const char* key, Engine::cState* looks, std::size_t capacity)
{
    Engine::iXML* list = nullptr;
    if (!root.getChild(key, list) || !list)
        return 0;
    // Limited to the caller's array: seven entries with a capacity of four load the first four.
    const std::size_t count = std::min(list->getChildCount(), capacity);
    for (std::size_t i = 0; i < count; ++i)
    {
        // An entry that cannot be fetched leaves its look untouched but keeps its index, so later
        // looks do not shift and the returned count includes it.
        Engine::iXML* entry = nullptr;
        if (list->getChildAt(i, entry) && entry)
            looks[i].load(*entry);
    }
    return count;
}
