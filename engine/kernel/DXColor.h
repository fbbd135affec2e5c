#pragma once

#include <cstdint>

// A colour with float channels from 0 to 1, in the order red, green, blue, alpha.
struct DXColor
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr DXColor() = default;
    constexpr DXColor(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha)
    {
    }

    constexpr bool operator==(const DXColor&) const = default;

    // 0xAARRGGBB: each channel clamped to 0..1, times 255, rounded to the nearest integer.
    std::uint32_t toARGB() const;
    // Each 8-bit channel of 0xAARRGGBB divided by 255.
    static DXColor fromARGB(std::uint32_t argb);
};
