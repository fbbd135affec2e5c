#include "engine/kernel/DXColor.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

[[maybe_unused]] std::uint32_t channelByte(float value)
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
#if defined(__SSE2__)
    // The four channels at once, each exactly as channelByte does it: every quad drawn takes its colour
    // from here, and the scalar steps cost a particle more than its corners do. maxps and minps give
    // their second operand when the first is NaN, so NaN counts as 0 here too.
    const __m128 rgba = _mm_setr_ps(r, g, b, a);
    const __m128 clamped = _mm_min_ps(_mm_max_ps(rgba, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    const __m128 scaled = _mm_mul_ps(clamped, _mm_set1_ps(255.0f));
    const __m128i whole = _mm_cvttps_epi32(scaled);
    // The comparison's all-ones lanes are -1: subtracting them adds the rounding step.
    const __m128 rounds_up = _mm_cmpge_ps(_mm_sub_ps(scaled, _mm_cvtepi32_ps(whole)), _mm_set1_ps(0.5f));
    const __m128i rounded = _mm_sub_epi32(whole, _mm_castps_si128(rounds_up));
    // Bytes from the lowest: blue, green, red, alpha.
    const __m128i bgra = _mm_shuffle_epi32(rounded, _MM_SHUFFLE(3, 0, 1, 2));
    const __m128i words = _mm_packs_epi32(bgra, bgra);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
#else
    return (channelByte(a) << 24) | (channelByte(r) << 16) | (channelByte(g) << 8) | channelByte(b);
#endif
}

DXColor DXColor::fromARGB(std::uint32_t argb)
{
    return DXColor(byteChannel(argb, 16), byteChannel(argb, 8), byteChannel(argb, 0), byteChannel(argb, 24));
}
