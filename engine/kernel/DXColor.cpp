#include "engine/kernel/DXColor.h"

#include <algorithm>
#include <cmath>

namespace
{

std::uint32_t channelByte(float value)
{
    // NaN counts as 0.
    const float clamped = value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
    return static_cast<std::uint32_t>(std::lround(clamped * 255.0f));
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
