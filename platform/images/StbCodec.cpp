/*
 * Turns TGA and BMP files held in memory into RGBA8 pictures through stb_image, after hand-written
 * checks of the header, the picture size and the amount of data. Each decoder reads its header
 * fields at fixed offsets, refuses a bad file with a reason, and only then passes the whole buffer
 * to the shared decodeChecked, which runs the library and copies the pixels out. The length tests
 * must stay ahead of the reads and subtractions that rely on them. No state is kept between calls.
 */
#include "platform/images/StbCodec.h"

#include <climits>
#include <cstdlib>
#include <cstring>

// The TGA and BMP decoders of stb_image, compiled here and nowhere else.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
// Has to be defined before the include, because the library reads it while its code is compiled.
#define STBI_MAX_DIMENSIONS 16384
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace platform::images
{

namespace
{

// The two limits must change together, or a size that checkImageSize accepts could still be
// refused by the library.
static_assert(STBI_MAX_DIMENSIONS == kMaxSide);

// The caller must have checked that the bytes exist. Building the value bytewise works at odd
// addresses: 0x34 0x12 gives 0x1234.
unsigned littleEndian16(const std::uint8_t* p)
{
    return unsigned(p[0]) | (unsigned(p[1]) << 8);
}

std::uint32_t littleEndian32(const std::uint8_t* p)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would not
    // fit after 24 places.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

constexpr std::size_t kTgaHeader = 18;

bool knownTgaDepth(unsigned depth)
{
    return depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
}

// Decodes through stb_image into RGBA8 after the caller checked the header, its size and the bytes.
bool decodeChecked(const std::uint8_t* bytes, std::size_t size, const char* format, Image& out,
                   std::string& error)
{
    // The library takes the length as an int, so a larger one would not survive the cast below.
    if (size > static_cast<std::size_t>(INT_MAX))
    {
        error = std::string("the ") + format + " file is too large";
        return false;
    }
    int width = 0, height = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds; the file's own count lands
    // in channels and is not used.
    stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, 4);
    if (!pixels)
    {
        error = std::string("damaged ") + format + ": " + stbi_failure_reason();
        return false;
    }
    out.width = static_cast<unsigned>(width);
    out.height = static_cast<unsigned>(height);
    out.rgba.assign(pixels, pixels + std::size_t(width) * height * 4);
    // The block belongs to the library, so it is copied first and then given back through its own
    // function.
    stbi_image_free(pixels);
    return true;
}

} // namespace

// TGA has no signature at its start, so a few plausible header bytes decide, and other data can
// pass by chance. A true result also promises the 18 header bytes that decodeTga reads.
bool looksLikeTga(const std::uint8_t* bytes, std::size_t size)
{
    if (!bytes || size < kTgaHeader)
        return false;
    const unsigned map_type = bytes[1];
    const unsigned type = bytes[2];
    const unsigned depth = bytes[16];
    if (map_type > 1)
        return false;
    switch (type)
    {
    case 1:
    case 9: // colour-mapped
        // Here depth is the width of an index into the colour map, and byte 7 is the depth of a
        // map entry.
        return map_type == 1 && (depth == 8 || depth == 16) && knownTgaDepth(bytes[7]);
    case 2:
    case 10: // true colour
        return knownTgaDepth(depth);
    case 3:
    case 11: // grey
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

bool decodeTga(const std::uint8_t* bytes, std::size_t size, Image& out, std::string& error)
{
    if (!looksLikeTga(bytes, size))
    {
        error = "not a TGA file";
        return false;
    }
    const unsigned width = littleEndian16(bytes + 12);
    const unsigned height = littleEndian16(bytes + 14);
    std::string reason;
    if (!checkImageSize(width, height, reason))
    {
        error = "damaged TGA: " + reason;
        return false;
    }
    const unsigned type = bytes[2];
    // Rounded up to whole bytes: 15 bits give 22 / 8 = 2, and 24 bits give 31 / 8 = 3.
    const std::size_t pixel_bytes = (bytes[16] + 7u) / 8;
    std::size_t position = kTgaHeader + bytes[0];
    // The pixels follow the header, an identification field of bytes[0] bytes and the colour map.
    // With no such field and 256 map entries of 24 bits they begin at 18 + 768 = 786.
    if (bytes[1] == 1)
        position += std::size_t(littleEndian16(bytes + 5)) * ((bytes[7] + 7u) / 8);
    // Must precede the subtractions below: size - position is unsigned and would wrap.
    if (position > size)
    {
        error = "damaged TGA: the colour map is cut short";
        return false;
    }
    const std::uint64_t pixels = std::uint64_t(width) * height;
    // Types 9, 10 and 11 are the run-length forms of 1, 2 and 3; plain files have a data length
    // known in advance.
    if (type < 9)
    {
        if (pixels * pixel_bytes > size - position)
        {
            error = "damaged TGA: the pixel data are cut short";
            return false;
        }
    }
    else
    {
        // Walk the runs: each packet's header and data must be there before the picture is full.
        std::uint64_t done = 0;
        // Every packet adds 1 to 128 pixels, so the loop ends. The last one may reach past the
        // picture's end, but its data must still be there in full.
        while (done < pixels)
        {
            if (position >= size)
            {
                error = "damaged TGA: the pixel data are cut short";
                return false;
            }
            const unsigned packet = bytes[position++];
            const std::size_t count = (packet & 0x7F) + 1u;
            // The top bit marks a run, which stores one pixel for the whole count. At 24 bits,
            // 0x83 means four pixels from 3 bytes, and 0x03 four pixels from 12.
            const std::size_t data = (packet & 0x80) ? pixel_bytes : count * pixel_bytes;
            if (data > size - position)
            {
                error = "damaged TGA: the pixel data are cut short";
                return false;
            }
            position += data;
            done += count;
        }
    }
    return decodeChecked(bytes, size, "TGA", out, error);
}

bool decodeBmp(const std::uint8_t* bytes, std::size_t size, Image& out, std::string& error)
{
    if (!bytes || size < 2 || bytes[0] != 'B' || bytes[1] != 'M')
    {
        error = "not a BMP file";
        return false;
    }
    // The file header takes 14 bytes and the smallest info header 12, which covers every read made
    // before the larger header is confirmed.
    if (size < 14 + 12)
    {
        error = "damaged BMP: the header is cut short";
        return false;
    }
    const std::uint32_t data_offset = littleEndian32(bytes + 10);
    const std::uint32_t info_size = littleEndian32(bytes + 14);
    if (info_size != 12 && info_size < 40)
    {
        error = "damaged BMP: unknown header size " + std::to_string(info_size);
        return false;
    }
    if (info_size > size - 14)
    {
        error = "damaged BMP: the header is cut short";
        return false;
    }
    std::int64_t width = 0, height = 0;
    unsigned depth = 0;
    std::uint32_t compression = 0;
    if (info_size == 12)
    {
        // The 12-byte header has unsigned 16-bit sizes and no compression field, so compression
        // stays 0.
        width = littleEndian16(bytes + 18);
        height = littleEndian16(bytes + 20);
        depth = littleEndian16(bytes + 24);
    }
    else
    {
        // Going through a signed 32-bit type keeps the sign: 0xFFFFFFF0 becomes -16.
        width = static_cast<std::int32_t>(littleEndian32(bytes + 18));
        height = static_cast<std::int32_t>(littleEndian32(bytes + 22));
        depth = littleEndian16(bytes + 28);
        compression = littleEndian32(bytes + 30);
    }
    // A negative height marks rows stored from the top down. Negating in 64 bits also holds for
    // the lowest 32-bit value.
    const std::uint64_t rows = height < 0 ? std::uint64_t(-height) : std::uint64_t(height);
    std::string reason;
    // The width test comes first, so a negative width never reaches the unsigned cast; reason is
    // then still empty and the fallback text is used.
    if (width <= 0 || !checkImageSize(std::uint64_t(width), rows, reason))
    {
        error = "damaged BMP: " + (reason.empty() ? std::string("the picture has no pixels") : reason);
        return false;
    }
    if (compression == 1 || compression == 2)
    {
        error = "run-length encoded BMP pictures are not supported";
        return false;
    }
    if (compression == 0 || compression == 3)
    {
        // Rows are padded to multiples of four bytes: 3 pixels of 24 bits give (72 + 31) / 32 * 4
        // = 12.
        const std::uint64_t row_bytes = (std::uint64_t(width) * depth + 31) / 32 * 4;
        if (data_offset > size || row_bytes * rows > size - data_offset)
        {
            error = "damaged BMP: the pixel data are cut short";
            return false;
        }
    }
    return decodeChecked(bytes, size, "BMP", out, error);
}

} // namespace platform::images
