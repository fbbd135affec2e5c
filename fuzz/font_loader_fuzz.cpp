// Fuzz target of the bitmap font loader: any bytes, read as a font file, must either give a font whose
// every glyph look-up stays inside its glyph table or fail with Engine::cString, never crash, hang or
// read past the bytes given.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/devices/graphics/cFont.h"
#include "engine/kernel/cString.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the size, so that a read past the end is reported even for inputs libFuzzer
    // keeps inside a larger buffer.
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(bytes.get(), data, size);
    try
    {
        Engine::cFont font(bytes.get(), size, "fuzz.fnt");
        Engine::sGlyph glyph;
        volatile float sum = 0.0f;
        for (wchar_t character = 0; character <= 0xFFFF; ++character)
            if (font.getGlyph(character, glyph))
                sum = sum + glyph.advance;
    }
    catch (const Engine::cString&)
    {
    }
    return 0;
}
