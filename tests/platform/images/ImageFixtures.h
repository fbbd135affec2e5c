#pragma once

// Picture files made by the tests: chunked files (PNG, JNG) written chunk by chunk with their CRCs,
// headers of DDS, TGA and BMP files written field by field, and PNG or JPEG files from the codecs.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/images/Image.h"
#include "platform/images/JpegCodec.h"
#include "platform/images/PngCodec.h"

namespace test::images
{

using Bytes = std::vector<std::uint8_t>;

// A file's bytes as the text an in-memory file holds.
inline std::string text(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}
using platform::images::Image;

inline void put32be(Bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}
inline void put16le(Bytes& out, unsigned v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
inline void put32le(Bytes& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(std::uint8_t(v >> shift));
}
inline void append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// A picture whose every pixel differs: red from x, green from y, blue from both, alpha in steps.
inline Image pattern(unsigned width, unsigned height)
{
    Image image;
    platform::images::allocateImage(image, width, height);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
        {
            std::uint8_t* p = &image.rgba[(std::size_t(y) * width + x) * 4];
            p[0] = std::uint8_t(x * 37 + 10);
            p[1] = std::uint8_t(y * 53 + 20);
            p[2] = std::uint8_t((x + y) * 11);
            p[3] = std::uint8_t(255 - ((x * 7 + y * 13) % 4) * 80);
        }
    return image;
}

// One colour everywhere.
inline Image filled(unsigned width, unsigned height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                    std::uint8_t a = 255)
{
    Image image;
    platform::images::allocateImage(image, width, height);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
    {
        image.rgba[i] = r;
        image.rgba[i + 1] = g;
        image.rgba[i + 2] = b;
        image.rgba[i + 3] = a;
    }
    return image;
}

inline const std::uint8_t* pixelAt(const Image& image, unsigned x, unsigned y)
{
    return &image.rgba[(std::size_t(y) * image.width + x) * 4];
}

// A PNG-style chunk: length, type, data, CRC of type and data.
inline Bytes chunk(const char* type, const Bytes& data)
{
    Bytes out;
    put32be(out, std::uint32_t(data.size()));
    out.insert(out.end(), type, type + 4);
    append(out, data);
    uLong crc = crc32(0, nullptr, 0);
    crc = crc32(crc, out.data() + 4, uInt(data.size() + 4));
    put32be(out, std::uint32_t(crc));
    return out;
}

inline Bytes deflated(const Bytes& raw)
{
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9), Z_OK);
    out.resize(size);
    return out;
}

inline int paethPredictor(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// Rows of raw bytes, each filtered with the filter type of its row (cycling through filters), each row
// preceded by its type byte: what a PNG or a JNG alpha stream inflates to.
inline Bytes filterRows(const std::vector<Bytes>& rows, std::size_t step, const std::vector<int>& filters)
{
    Bytes out;
    Bytes previous(rows.empty() ? 0 : rows[0].size(), 0);
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        const Bytes& row = rows[r];
        const int filter = filters[r % filters.size()];
        out.push_back(std::uint8_t(filter));
        for (std::size_t i = 0; i < row.size(); ++i)
        {
            const int left = i >= step ? row[i - step] : 0;
            const int up = previous[i];
            const int up_left = i >= step ? previous[i - step] : 0;
            int predicted = 0;
            switch (filter)
            {
            case 1:
                predicted = left;
                break;
            case 2:
                predicted = up;
                break;
            case 3:
                predicted = (left + up) / 2;
                break;
            case 4:
                predicted = paethPredictor(left, up, up_left);
                break;
            default:
                break;
            }
            out.push_back(std::uint8_t(row[i] - predicted));
        }
        previous = row;
    }
    return out;
}

inline const Bytes kPngSignature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
inline const Bytes kJngSignatureBytes{0x8B, 'J', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// A PNG file from its header fields and already filtered rows; extra chunks go before the data.
inline Bytes pngFile(std::uint32_t width, std::uint32_t height, int depth, int color_type,
                     const Bytes& filtered, const std::vector<Bytes>& extra_chunks = {}, int interlace = 0)
{
    Bytes header;
    put32be(header, width);
    put32be(header, height);
    header.push_back(std::uint8_t(depth));
    header.push_back(std::uint8_t(color_type));
    header.push_back(0);
    header.push_back(0);
    header.push_back(std::uint8_t(interlace));
    Bytes out = kPngSignature;
    append(out, chunk("IHDR", header));
    for (const Bytes& extra : extra_chunks)
        append(out, extra);
    append(out, chunk("IDAT", deflated(filtered)));
    append(out, chunk("IEND", {}));
    return out;
}

inline Bytes pngOf(const Image& image)
{
    Bytes out;
    std::string error;
    EXPECT_TRUE(platform::images::encodePng(image, out, error)) << error;
    return out;
}

inline Bytes jpegOf(const Image& image, int quality = 95)
{
    Bytes out;
    std::string error;
    EXPECT_TRUE(platform::images::encodeJpeg(image, quality, out, error)) << error;
    return out;
}

inline Bytes greyJpegOf(unsigned width, unsigned height, const Bytes& grey, int quality = 95)
{
    Bytes out;
    std::string error;
    EXPECT_TRUE(platform::images::encodeGreyJpeg(width, height, grey, quality, out, error)) << error;
    return out;
}

// The parts of a JNG file; bytes() writes them in order: JHDR, the colour JPEG split into JDAT chunks, the
// alpha chunks, IEND.
struct JngFile
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int color_type = 10;
    int sample_depth = 8;
    int alpha_depth = 0;
    int alpha_compression = 0;
    Bytes colour;                // the JPEG
    std::size_t jdat_pieces = 2; // JDAT chunks it is split into
    std::vector<Bytes> alpha_chunks;
    const char* alpha_type = "IDAT";
    bool with_end = true;

    Bytes header() const
    {
        Bytes h;
        put32be(h, width);
        put32be(h, height);
        h.push_back(std::uint8_t(color_type));
        h.push_back(std::uint8_t(sample_depth));
        h.push_back(8);
        h.push_back(0);
        h.push_back(std::uint8_t(alpha_depth));
        h.push_back(std::uint8_t(alpha_compression));
        h.push_back(0);
        h.push_back(0);
        return h;
    }

    Bytes bytes() const
    {
        Bytes out = kJngSignatureBytes;
        append(out, chunk("JHDR", header()));
        const std::size_t piece = colour.size() / jdat_pieces + 1;
        for (std::size_t at = 0; at < colour.size(); at += piece)
            append(out, chunk("JDAT", Bytes(colour.begin() + at,
                                            colour.begin() + std::min(colour.size(), at + piece))));
        for (const Bytes& alpha : alpha_chunks)
            append(out, chunk(alpha_type, alpha));
        if (with_end)
            append(out, chunk("IEND", {}));
        return out;
    }
};

// A DDS header (magic and the 124-byte record) for level 0 of the given pixel format.
inline Bytes ddsHeader(std::uint32_t width, std::uint32_t height, std::uint32_t format_flags,
                       const char* four_cc, std::uint32_t bits = 0, std::uint32_t r = 0, std::uint32_t g = 0,
                       std::uint32_t b = 0, std::uint32_t a = 0)
{
    Bytes out{'D', 'D', 'S', ' '};
    put32le(out, 124);
    put32le(out, 0x1 | 0x2 | 0x4 | 0x1000); // caps, height, width, pixel format
    put32le(out, height);
    put32le(out, width);
    put32le(out, 0); // pitch or linear size
    put32le(out, 0); // depth
    put32le(out, 1); // mip levels
    for (int i = 0; i < 11; ++i)
        put32le(out, 0);
    put32le(out, 32);
    put32le(out, format_flags);
    if (four_cc)
        out.insert(out.end(), four_cc, four_cc + 4);
    else
        put32le(out, 0);
    put32le(out, bits);
    put32le(out, r);
    put32le(out, g);
    put32le(out, b);
    put32le(out, a);
    put32le(out, 0x1000); // caps: texture
    for (int i = 0; i < 4; ++i)
        put32le(out, 0);
    return out;
}

// An 18-byte TGA header.
inline Bytes tgaHeader(int type, unsigned width, unsigned height, int depth, int descriptor,
                       int id_length = 0, int map_type = 0, unsigned map_length = 0, int map_depth = 0)
{
    Bytes out;
    out.push_back(std::uint8_t(id_length));
    out.push_back(std::uint8_t(map_type));
    out.push_back(std::uint8_t(type));
    put16le(out, 0);
    put16le(out, map_length);
    out.push_back(std::uint8_t(map_depth));
    put16le(out, 0);
    put16le(out, 0);
    put16le(out, width);
    put16le(out, height);
    out.push_back(std::uint8_t(depth));
    out.push_back(std::uint8_t(descriptor));
    return out;
}

// A BMP file header and a 40-byte info header; a palette of palette_entries colours (4 bytes each)
// follows, then the pixel data.
inline Bytes bmpHeader(std::int32_t width, std::int32_t height, int depth, std::uint32_t compression,
                       std::uint32_t data_size, std::uint32_t palette_entries = 0)
{
    const std::uint32_t offset = 54 + palette_entries * 4;
    Bytes out{'B', 'M'};
    put32le(out, offset + data_size);
    put32le(out, 0);
    put32le(out, offset);
    put32le(out, 40);
    put32le(out, std::uint32_t(width));
    put32le(out, std::uint32_t(height));
    put16le(out, 1);
    put16le(out, unsigned(depth));
    put32le(out, compression);
    put32le(out, data_size);
    put32le(out, 2835);
    put32le(out, 2835);
    put32le(out, palette_entries);
    put32le(out, 0);
    return out;
}

// Every pixel within tolerance of the expected one (lossy formats).
inline void expectNearImage(const Image& actual, const Image& expected, int tolerance,
                            bool check_alpha = true)
{
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    ASSERT_EQ(actual.rgba.size(), expected.rgba.size());
    int worst = 0;
    for (std::size_t i = 0; i < actual.rgba.size(); ++i)
    {
        if (!check_alpha && i % 4 == 3)
            continue;
        worst = std::max(worst, std::abs(int(actual.rgba[i]) - int(expected.rgba[i])));
    }
    EXPECT_LE(worst, tolerance);
}

} // namespace test::images
