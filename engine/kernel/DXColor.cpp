#include "engine/kernel/DXColor.h"

#include <algorithm>

namespace
{

std::uint32_t channelByte(float value)
{
    // NaN counts as 0.
    const float clamped = value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
    // Rounded half away from zero as lround does, without its library call: the product is at most 255,
    // so the truncation and the difference are exact.
    const float scaled = clamped * 255.0f;
    const std::uint32_t whole = static_cast<std::uint32_t>(scaled);
    return scaled - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole;
}

float byteChannel(std::uint32_t argb, int shift)
{
    return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f;
}

} // namespace

std::uint32_t DXColor::toARGB() const
{
    return (channelByte(a) << 24) | (channelByte(r) << 16) | (channelByte(g) << 8) | channelByte(b);
}

DXColor DXColor::fromARGB(std::uint32_t argb)
{
    return DXColor(byteChannel(argb, 16), byteChannel(argb, 8), byteChannel(argb, 0), byteChannel(argb, 24));
}
