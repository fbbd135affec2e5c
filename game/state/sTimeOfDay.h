#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine
{
class iXML;
}

class cSaveReader;
class cSaveWriter;

// A time of day of the scenario: hours, minutes and seconds, none of them normalised (0:90:0 is
// 5400 seconds). A new time is 0:0:0.
struct sTimeOfDay
{
    std::uint32_t hours = 0;
    std::uint32_t minutes = 0;
    std::uint32_t seconds = 0;

    // Reads the attribute's first word as hours ':' minutes ':' seconds, each an unsigned number.
    // A text without hours, ':' and minutes (an empty one included) or with another separator
    // throws Engine::cString "Invalid time format"; seconds that are absent or cannot be read keep
    // their value, so "12:30" changes only hours and minutes. Too large a number saturates.
    void parse(const Engine::iXML& node, std::wstring_view attribute);
    void parse(const std::wstring& text);

    float toSeconds() const;
    // Splits x seconds into hours, minutes and seconds, each truncated; a negative or non-finite x
    // gives 0:0:0.
    void setSeconds(float x);
    bool isZero() const { return hours == 0 && minutes == 0 && seconds == 0; }
    // Hours first, then minutes, then seconds.
    bool isEarlier(const sTimeOfDay& other) const;
    bool isLater(const sTimeOfDay& other) const { return other.isEarlier(*this); }
    // "hh:mm:ss", or "mm:ss" with hide_hours; each part at least two digits.
    std::wstring toText(bool hide_hours) const;

    // In a saved game: hours, minutes, seconds as three u32.
    void read(cSaveReader& in);
    void write(cSaveWriter& out) const;

    bool operator==(const sTimeOfDay& other) const = default;
};
