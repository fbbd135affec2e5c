#include "engine/kernel/DXColor.h"

#include <algorithm>

namespace
{

std::uint32_t channelByte(float value)
{
    // NaN counts as 0 (max keeps its first operand when the comparison fails). Written without branches:
    // a colour that fades takes either side of each test from frame to frame, too often to predict.
    const float clamped = std::min(std::max(0.0f, value), 1.0f);
    // Rounded half away from zero as lround does, without its library call: the product is at most 255,
    // so the truncation and the difference are exact.
    const float scaled = clamped * 255.0f;
    const std::uint32_t whole = static_cast<std::uint32_t>(scaled);
    return whole + static_cast<std::uint32_t>(scaled - static_cast<float>(whole) >= 0.5f);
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
