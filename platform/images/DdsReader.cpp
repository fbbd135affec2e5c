/*
 * Turns a DDS file held in memory into 8-bit RGBA pixels. decodeDds checks the magic, the header
 * and the size, works out how many bytes the pixels take, and only then allocates the image and
 * passes it to one of two decoders: decodeBlocks for DXT1 to DXT5, or decodeMasked for
 * uncompressed pixels described by bit masks. Neither decoder tests the length of its data, so the
 * check before the call is what keeps their reads inside the file. Only the first picture is
 * decoded; bytes after it are ignored.
 */
#include "platform/images/DdsReader.h"

#include <algorithm>
#include <cstring>

namespace platform::images
{

namespace
{

constexpr std::size_t kHeaderSize = 4 + 124; // magic, then the header record
constexpr std::uint32_t kAlphaPixels = 0x1;  // pixel-format flags
constexpr std::uint32_t kAlphaOnly = 0x2;
constexpr std::uint32_t kFourCC = 0x4;
constexpr std::uint32_t kRgb = 0x40;
constexpr std::uint32_t kLuminance = 0x20000;

// Puts the value together byte by byte, so neither the alignment of p nor the byte order of the
// machine matters.
std::uint32_t littleEndian32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// Reads the text the same way as the header field, so the two can be compared as numbers. The code
// must have at least four characters.
std::uint32_t fourCC(const char* code)
{
    return littleEndian32(reinterpret_cast<const std::uint8_t*>(code));
}

struct Rgba
{
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

Rgba from565(std::uint16_t c)
{
    // The top bits of each channel are repeated in its low bits so that the full range is reached:
    // 31 becomes 248 | 7 = 255, where a plain shift would stop at 248.
    const int r = (c >> 11) & 0x1F, g = (c >> 5) & 0x3F, b = c & 0x1F;
    return {std::uint8_t((r << 3) | (r >> 2)), std::uint8_t((g << 2) | (g >> 4)),
            std::uint8_t((b << 3) | (b >> 2)), 255};
}

Rgba mix(const Rgba& a, const Rgba& b, int wa, int wb)
{
    // Weighted average, rounded down: 255 and 0 with weights 2 and 1 give 170. Alpha is always 255
    // here; formats with their own alpha overwrite it later.
    const int sum = wa + wb;
    return {std::uint8_t((a.r * wa + b.r * wb) / sum), std::uint8_t((a.g * wa + b.g * wb) / sum),
            std::uint8_t((a.b * wa + b.b * wb) / sum), 255};
}

// The 4 x 4 colours of a colour block (8 bytes). Three colours and transparent black when the first colour
// is not greater than the second, unless the block belongs to a format with its own alpha.
void decodeColourBlock(const std::uint8_t* block, bool own_alpha, Rgba out[16])
{
    const std::uint16_t c0 = std::uint16_t(block[0] | (block[1] << 8));
    const std::uint16_t c1 = std::uint16_t(block[2] | (block[3] << 8));
    Rgba palette[4];
    palette[0] = from565(c0);
    palette[1] = from565(c1);
    if (c0 > c1 || own_alpha)
    {
        palette[2] = mix(palette[0], palette[1], 2, 1);
        palette[3] = mix(palette[0], palette[1], 1, 2);
    }
    else
    {
        palette[2] = mix(palette[0], palette[1], 1, 1);
        palette[3] = {0, 0, 0, 0};
    }
    // Two bits a texel, lowest bits first, row by row from the top left: texel 5 (second row,
    // second column) uses bits 10 and 11.
    const std::uint32_t indices = littleEndian32(block + 4);
    for (int i = 0; i < 16; ++i)
        out[i] = palette[(indices >> (2 * i)) & 3];
}

// Explicit alpha: sixteen 4-bit values, row by row.
void decodeExplicitAlpha(const std::uint8_t* block, Rgba out[16])
{
    for (int i = 0; i < 16; ++i)
    {
        // The even texel of each pair is in the low half of the byte. Multiplying by 17 spreads 0
        // .. 15 over 0 .. 255 exactly, so 10 becomes 170.
        const int value = (block[i / 2] >> ((i % 2) * 4)) & 0xF;
        out[i].a = std::uint8_t(value * 17);
    }
}

// Interpolated alpha: two end values and sixteen 3-bit indices.
void decodeInterpolatedAlpha(const std::uint8_t* block, Rgba out[16])
{
    const int a0 = block[0], a1 = block[1];
    int palette[8] = {a0, a1};
    // The order of the two end values picks the palette: six steps between them when the first is
    // greater, otherwise four steps plus fixed 0 and 255. With 255 and 0, entry 2 is (6 * 255 + 0)
    // / 7 = 218.
    if (a0 > a1)
    {
        for (int i = 1; i <= 6; ++i)
            palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    }
    else
    {
        for (int i = 1; i <= 4; ++i)
            palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
    // The sixteen indices fill 48 bits and some straddle two bytes, so all six bytes are gathered
    // into one 64-bit value first.
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= std::uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        out[i].a = std::uint8_t(palette[(bits >> (3 * i)) & 7]);
}

enum class Blocks
{
    Dxt1,
    Dxt3,
    Dxt5,
};

// Expects data to hold every block of the image and image.rgba to be allocated already.
void decodeBlocks(const std::uint8_t* data, Blocks kind, bool premultiplied, Image& image)
{
    // Rounded up, as a partly used block is stored whole: a width of 5 takes two blocks.
    const unsigned blocks_x = (image.width + 3) / 4;
    const unsigned blocks_y = (image.height + 3) / 4;
    const std::size_t block_size = kind == Blocks::Dxt1 ? 8 : 16;
    for (unsigned by = 0; by < blocks_y; ++by)
    {
        for (unsigned bx = 0; bx < blocks_x; ++bx)
        {
            const std::uint8_t* block = data + (std::size_t(by) * blocks_x + bx) * block_size;
            Rgba texels[16];
            if (kind == Blocks::Dxt1)
            {
                decodeColourBlock(block, false, texels);
            }
            else
            {
                // The 16-byte blocks hold alpha in the first 8 bytes and colour in the last 8.
                // Colour goes first because it sets every alpha to 255, which the alpha decoder
                // then replaces.
                decodeColourBlock(block + 8, true, texels);
                if (kind == Blocks::Dxt3)
                    decodeExplicitAlpha(block, texels);
                else
                    decodeInterpolatedAlpha(block, texels);
            }
            for (int i = 0; i < 16; ++i)
            {
                const unsigned x = bx * 4 + i % 4, y = by * 4 + i / 4;
                // Texels of an edge block that lie outside the image are dropped; at a width of 5
                // the second block gives only its first column.
                if (x >= image.width || y >= image.height)
                    continue;
                Rgba t = texels[i];
                // Divides the alpha back out of the colour: 64 at alpha 128 becomes 127. Alpha 0
                // would divide by zero and 255 changes nothing. The colour is stored less
                // precisely than the alpha and can exceed it, hence the limit of 255.
                if (premultiplied && t.a != 0 && t.a != 255)
                {
                    t.r = std::uint8_t(std::min(255, t.r * 255 / t.a));
                    t.g = std::uint8_t(std::min(255, t.g * 255 / t.a));
                    t.b = std::uint8_t(std::min(255, t.b * 255 / t.a));
                }
                std::uint8_t* p = image.rgba.data() + (std::size_t(y) * image.width + x) * 4;
                p[0] = t.r;
                p[1] = t.g;
                p[2] = t.b;
                p[3] = t.a;
            }
        }
    }
}

// One channel of an uncompressed pixel, through its mask, scaled to 8 bits; fallback when the mask is 0.
struct Channel
{
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    explicit Channel(std::uint32_t m) : mask(m)
    {
        // A zero mask must leave here, as the loop below looks for a set bit. Mask 0xF800 ends
        // with shift 11 and max 31.
        if (!mask)
            return;
        while (!((mask >> shift) & 1))
            ++shift;
        max = mask >> shift;
    }
    std::uint8_t read(std::uint32_t pixel, std::uint8_t fallback) const
    {
        if (!mask)
            return fallback;
        // 64 bits, because a wide mask times 255 overflows 32. Adding half of max rounds to
        // nearest: 16 of 31 gives (4080 + 15) / 31 = 132.
        const std::uint64_t value = (pixel & mask) >> shift;
        return std::uint8_t((value * 255 + max / 2) / max);
    }
};

void decodeMasked(const std::uint8_t* data, unsigned bits, bool luminance, bool alpha_only, bool has_alpha,
                  const std::uint32_t masks[4], Image& image)
{
    // Rows are taken as tightly packed, with no padding between them; the size check in decodeDds
    // counts on the same layout.
    const std::size_t bytes_per_pixel = bits / 8;
    const std::size_t pitch = std::size_t(image.width) * bytes_per_pixel;
    // Channels the format doesn't use get a zero mask and so read as their fallback: 0 for colour,
    // 255 for alpha. Luminance is found through the red mask, and an alpha mask counts only when
    // the flags announce alpha.
    const Channel red(alpha_only ? 0 : masks[0]), green(luminance || alpha_only ? 0 : masks[1]),
        blue(luminance || alpha_only ? 0 : masks[2]), alpha(has_alpha || alpha_only ? masks[3] : 0);
    for (unsigned y = 0; y < image.height; ++y)
    {
        const std::uint8_t* row = data + pitch * y;
        std::uint8_t* p = image.rgba.data() + std::size_t(y) * image.width * 4;
        for (unsigned x = 0; x < image.width; ++x, p += 4)
        {
            std::uint32_t pixel = 0;
            for (std::size_t b = 0; b < bytes_per_pixel; ++b)
                pixel |= std::uint32_t(row[x * bytes_per_pixel + b]) << (8 * b);
            if (alpha_only)
            {
                p[0] = p[1] = p[2] = 0;
            }
            else if (luminance)
            {
                p[0] = p[1] = p[2] = red.read(pixel, 0);
            }
            else
            {
                p[0] = red.read(pixel, 0);
                p[1] = green.read(pixel, 0);
                p[2] = blue.read(pixel, 0);
            }
            p[3] = alpha.read(pixel, 255);
        }
    }
}

// Always returns false, so a caller can set the error and fail in one statement.
bool refuseDds(std::string& error, const std::string& reason)
{
    error = "damaged or unsupported DDS: " + reason;
    return false;
}

std::string codeText(std::uint32_t code)
{
    std::string text;
    for (int i = 0; i < 4; ++i)
    {
        // Unprintable bytes become '?', as the code comes straight from the file and ends up in an
        // error message.
        const char c = char((code >> (8 * i)) & 0xFF);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

} // namespace

// On failure, error is set and out keeps what it held; on success error is left alone.
bool decodeDds(const std::uint8_t* bytes, std::size_t size, Image& out, std::string& error)
{
    if (!bytes || size < 4 || std::memcmp(bytes, "DDS ", 4) != 0)
    {
        error = "not a DDS file";
        return false;
    }
    if (size < kHeaderSize)
        return refuseDds(error, "the header is cut short");
    // Field offsets below count from after the magic, and those of the pixel format from its own
    // start, 72 bytes further on.
    const std::uint8_t* header = bytes + 4;
    if (littleEndian32(header) != 124)
        return refuseDds(error,
                    "the header size is " + std::to_string(littleEndian32(header)) + " instead of 124");
    const std::uint32_t height = littleEndian32(header + 8);
    const std::uint32_t width = littleEndian32(header + 12);
    const std::uint8_t* format = header + 72;
    if (littleEndian32(format) != 32)
        return refuseDds(error,
                    "the pixel format size is " + std::to_string(littleEndian32(format)) + " instead of 32");
    const std::uint32_t flags = littleEndian32(format + 4);
    const std::uint32_t code = littleEndian32(format + 8);
    const std::uint32_t bits = littleEndian32(format + 12);
    const std::uint32_t masks[4] = {littleEndian32(format + 16), littleEndian32(format + 20),
                                    littleEndian32(format + 24), littleEndian32(format + 28)};
    // The size is tested before anything is computed from it or allocated for it.
    std::string reason;
    if (!checkImageSize(width, height, reason))
        return refuseDds(error, reason);

    const std::uint8_t* data = bytes + kHeaderSize;
    const std::size_t left = size - kHeaderSize;
    Image image;
    // The four-character code takes precedence: when its flag is set, the bit count and masks are
    // not used.
    if (flags & kFourCC)
    {
        Blocks kind;
        // DXT2 and DXT4 have the same block layouts as DXT3 and DXT5, but their colours are
        // already multiplied by alpha.
        bool premultiplied = false;
        if (code == fourCC("DXT1"))
            kind = Blocks::Dxt1;
        else if (code == fourCC("DXT2") || code == fourCC("DXT3"))
            kind = Blocks::Dxt3, premultiplied = code == fourCC("DXT2");
        else if (code == fourCC("DXT4") || code == fourCC("DXT5"))
            kind = Blocks::Dxt5, premultiplied = code == fourCC("DXT4");
        else
            return refuseDds(error, "the pixel format \"" + codeText(code) + "\" is not supported");
        // Counted in 64 bits so the product can't wrap. A 5 x 5 DXT1 image takes 2 x 2 blocks of 8
        // bytes, 32 in all.
        const std::uint64_t blocks = std::uint64_t((width + 3) / 4) * ((height + 3) / 4);
        const std::uint64_t needed = blocks * (kind == Blocks::Dxt1 ? 8 : 16);
        if (needed > left)
            return refuseDds(error, "the pixel data are cut short (" + std::to_string(left) + " bytes of " +
                                   std::to_string(needed) + ")");
        allocateImage(image, width, height);
        decodeBlocks(data, kind, premultiplied, image);
    }
    else if (flags & (kRgb | kLuminance | kAlphaOnly))
    {
        // Whole bytes only, at most four, since decodeMasked gathers each pixel into 32 bits.
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return refuseDds(error, std::to_string(bits) + "-bit pixels are not supported");
        const bool luminance = (flags & kLuminance) != 0;
        // Alpha-only holds just when neither colour flag is set, so a file that sets several is
        // read as colour or luminance.
        const bool alpha_only = !(flags & (kRgb | kLuminance));
        const bool has_alpha = (flags & kAlphaPixels) != 0;
        if ((alpha_only && !masks[3]) || (!alpha_only && !masks[0] && !masks[1] && !masks[2]))
            return refuseDds(error, "the pixel format has no channel masks");
        const std::uint64_t needed = std::uint64_t(width) * height * (bits / 8);
        if (needed > left)
            return refuseDds(error, "the pixel data are cut short (" + std::to_string(left) + " bytes of " +
                                   std::to_string(needed) + ")");
        allocateImage(image, width, height);
        decodeMasked(data, bits, luminance, alpha_only, has_alpha, masks, image);
    }
    else
    {
        return refuseDds(error, "the pixel format flags " + std::to_string(flags) + " name no known layout");
    }
    // Handed over only once decoding is complete, so the caller never gets a half-filled image.
    out = std::move(image);
    return true;
}

} // namespace platform::images
