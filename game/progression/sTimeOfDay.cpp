/*
 * Converts a time between hours, minutes and seconds and a plain number of seconds, and compares,
 * prints and saves it.
 */
#include "game/progression/sTimeOfDay.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "game/core/cSaveReader.h"
#include "game/core/cSaveWriter.h"

namespace
{

std::wstring twoDigits(std::uint32_t value)
{
    return (value < 10 ? L"0" : L"") + std::to_wstring(value);
}

} // namespace

float sTimeOfDay::toSeconds() const
{
    // The sum is made in double, so rounding to float happens once, at the end.
    return static_cast<float>(hours * 3600.0 + minutes * 60.0 + seconds);
}

void sTimeOfDay::setSeconds(float x)
{
    // Beyond this, hours no longer fit their field.
    constexpr double kLongest = 4294967295.0 * 3600.0;
    // Negative, infinite and NaN input becomes 0, since casting such values to unsigned is
    // undefined.
    const double total = std::isfinite(x) && x > 0.0f ? std::min<double>(x, kLongest) : 0.0;
    // Fractions of a second are cut off: 3725.9 gives 1 hour, rest 125.9, then 2 minutes and 5
    // seconds.
    hours = static_cast<std::uint32_t>(total / 3600.0);
    const double rest = total - hours * 3600.0;
    minutes = static_cast<std::uint32_t>(rest / 60.0);
    seconds = static_cast<std::uint32_t>(rest - minutes * 60.0);
}

bool sTimeOfDay::isEarlier(const sTimeOfDay& other) const
{
    // Compares hours first, then minutes, then seconds, so the order is right only while minutes
    // and seconds stay below 60.
    return std::tie(hours, minutes, seconds) < std::tie(other.hours, other.minutes, other.seconds);
}

std::wstring sTimeOfDay::toText(bool hide_hours) const
{
    std::wstring text = twoDigits(minutes) + L":" + twoDigits(seconds);
    return hide_hours ? text : twoDigits(hours) + L":" + text;
}

void sTimeOfDay::read(cSaveReader& in)
{
    hours = in.readUInt();
    minutes = in.readUInt();
    seconds = in.readUInt();
}

void sTimeOfDay::write(cSaveWriter& out) const
{
    out.writeUInt(hours);
    out.writeUInt(minutes);
    out.writeUInt(seconds);
}
