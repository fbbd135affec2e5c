/*
 * Builds small JNG files in memory, hands them to decodeJng and compares the pixels or the error
 * text with what the file should give. colourJng makes a sound file without alpha and
 * deflateAlphaJng adds a deflated alpha stream to it; most tests alter a field of that JngFile
 * before bytes() writes it, so chunk lengths and CRCs still fit the change. Faults in the chunk
 * layer itself are made afterwards, on the finished bytes. The expected alpha is computed from the
 * same sample formula that fills the file, while the lossy colour is compared within a tolerance.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/images/JngReader.h"
#include "tests/platform/images/ImageFixtures.h"

namespace
{

using namespace test::images;
using platform::images::decodeJng;

// Both sides are multiples of 8, so the picture fills whole JPEG blocks, and 16 samples fill whole
// bytes at each depth used here (2 bytes at depth 1). Eight rows are enough for a list of five row
// filters to be used in full. One damage case expects the text "17x8", which depends on these
// values.
constexpr unsigned kWidth = 16;
constexpr unsigned kHeight = 8;

// Alpha samples that use the whole range of a depth: a different value per pixel.
unsigned alphaSample(unsigned x, unsigned y, int depth)
{
    // The remainder keeps the sample within the depth: at depth 2, pixel (3, 1) gives 18 % 4 = 2.
    const unsigned max = (1u << depth) - 1;
    return (x * 5 + y * 3) % (max + 1);
}

// The rows of packed alpha samples of a depth (big-endian within bytes, as in PNG).
std::vector<Bytes> alphaRows(int depth)
{
    std::vector<Bytes> rows;
    for (unsigned y = 0; y < kHeight; ++y)
    {
        // Rounded up to whole bytes. The zeros matter, since samples below 8 bits are OR-ed into
        // place.
        Bytes row((kWidth * depth + 7) / 8, 0);
        for (unsigned x = 0; x < kWidth; ++x)
        {
            const unsigned v = alphaSample(x, y, depth);
            if (depth == 16)
            {
                row[x * 2] = std::uint8_t(v >> 8);
                row[x * 2 + 1] = std::uint8_t(v);
            }
            else if (depth == 8)
            {
                row[x] = std::uint8_t(v);
            }
            else
            {
                // The first sample goes into the highest bits. At depth 2, x = 5 starts at bit 10,
                // which is byte 1, and is shifted left by 8 - 2 - 2 = 4, into the second pair from
                // the top.
                const unsigned bit = x * depth;
                row[bit / 8] |= std::uint8_t(v << (8 - depth - bit % 8));
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// The 8-bit alpha a sample must decode to. Sixteen-bit samples keep their high byte; smaller ones
// are stretched so that the highest value of the depth becomes 255: at depth 2, 2 gives 2 * 255 /
// 3 = 170, and at depth 8 the value is unchanged.
std::uint8_t expectedAlpha(unsigned x, unsigned y, int depth)
{
    const unsigned v = alphaSample(x, y, depth);
    if (depth == 16)
        return std::uint8_t(v >> 8);
    return std::uint8_t(v * 255 / ((1u << depth) - 1));
}

// A sound file of one flat colour, which JPEG keeps nearly exactly, so small tolerances suffice.
// The colour type goes into the header alone: a caller that passes 8 (grey) has to replace the
// JPEG, and one that passes 14 (colour with alpha) has to add the alpha.
JngFile colourJng(int color_type = 10)
{
    JngFile jng;
    jng.width = kWidth;
    jng.height = kHeight;
    jng.color_type = color_type;
    jng.colour = jpegOf(filled(kWidth, kHeight, 250, 120, 10));
    return jng;
}

// The filters go row by row and start again when the list is used up; by default no row is
// filtered. Damage cases replace alpha_chunks or header fields of the result.
JngFile deflateAlphaJng(int depth, const std::vector<int>& filters = {0})
{
    JngFile jng = colourJng(14);
    jng.alpha_depth = depth;
    jng.alpha_compression = 0;
    // Filters predict from the byte one whole sample to the left: 2 bytes back at depth 16, 1 at
    // depth 8. Packed depths also use 1, as PNG filters work on bytes and not on samples.
    const Bytes stream =
        deflated(filterRows(alphaRows(depth), depth >= 8 ? std::size_t(depth / 8) : 1, filters));
    // Split over two chunks: the stream continues across them.
    jng.alpha_chunks = {Bytes(stream.begin(), stream.begin() + std::ptrdiff_t(stream.size() / 2)),
                        Bytes(stream.begin() + std::ptrdiff_t(stream.size() / 2), stream.end())};
    return jng;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// decode the test therefore goes on, and callers must check the size before they read pixels.
Image decodeJngOk(const Bytes& file)
{
    Image image;
    std::string error;
    EXPECT_TRUE(decodeJng(file.data(), file.size(), image, error)) << error;
    return image;
}

// The JPEG is split over two JDAT chunks by default, so this also needs the reader to join them.
TEST(JngReader, ColourWithoutAlphaIsOpaque)
{
    const Image image = decodeJngOk(colourJng().bytes());
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    expectNearImage(image, filled(kWidth, kHeight, 250, 120, 10, 255), 3);
}

TEST(JngReader, GreyColourTypeGivesGreyPixels)
{
    JngFile jng = colourJng(8);
    // The flat colour JPEG gives way to a one-channel JPEG, to match colour type 8 in the header.
    jng.colour = greyJpegOf(kWidth, kHeight, Bytes(kWidth * kHeight, 99));
    const Image image = decodeJngOk(jng.bytes());
    ASSERT_FALSE(image.rgba.empty());
    EXPECT_NEAR(pixelAt(image, 5, 5)[0], 99, 2);
    EXPECT_EQ(pixelAt(image, 5, 5)[0], pixelAt(image, 5, 5)[2]);
    EXPECT_EQ(pixelAt(image, 5, 5)[3], 255);
}

// The name becomes part of the test's name, so it must be unique and hold letters, digits and
// underscores alone.
struct JngAlphaCase
{
    const char* name;
    int depth;
    std::vector<int> filters;
};

class JngDeflatedAlpha : public ::testing::TestWithParam<JngAlphaCase>
{
};

// Deflate loses nothing, so alpha must match exactly. The size is asserted first because pixelAt
// does not check its index.
TEST_P(JngDeflatedAlpha, EverySampleReachesItsPixel)
{
    const JngAlphaCase& c = GetParam();
    const Image image = decodeJngOk(deflateAlphaJng(c.depth, c.filters).bytes());
    ASSERT_EQ(image.rgba.size(), std::size_t(kWidth) * kHeight * 4);
    for (unsigned y = 0; y < kHeight; ++y)
        for (unsigned x = 0; x < kWidth; ++x)
            ASSERT_EQ(pixelAt(image, x, y)[3], expectedAlpha(x, y, c.depth)) << "at " << x << "," << y;
    EXPECT_NEAR(pixelAt(image, 3, 3)[0], 250, 3) << "the colour is kept";
}

// With five filters, rows 0 to 4 use one each and rows 5 to 7 start the list again. The 16-bit
// case runs them backwards, so that Paeth meets the first row, where the row above counts as zeros
// and the prediction comes down to the left byte.
INSTANTIATE_TEST_SUITE_P(Cases, JngDeflatedAlpha,
                         ::testing::Values(JngAlphaCase{"depth8_every_filter", 8, {0, 1, 2, 3, 4}},
                                           JngAlphaCase{"depth16_every_filter", 16, {4, 3, 2, 1, 0}},
                                           JngAlphaCase{"depth1", 1, {0, 1, 2}}, JngAlphaCase{"depth2", 2, {3, 4}},
                                           JngAlphaCase{"depth4_paeth", 4, {4}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Alpha as a grey JPEG: compression 8 in the header and JDAA as the chunk type have to go
// together.
TEST(JngReader, JpegAlphaIsTheGreyPictureOfItsOwn)
{
    JngFile jng = colourJng(14);
    jng.alpha_depth = 8;
    jng.alpha_compression = 8;
    jng.alpha_type = "JDAA";
    Bytes grey(kWidth * kHeight, 0);
    // The edge at x = 8 lies on a JPEG block border, so each block is flat and the values stay
    // close to 0 and 255.
    for (unsigned y = 0; y < kHeight; ++y)
        for (unsigned x = kWidth / 2; x < kWidth; ++x)
            grey[y * kWidth + x] = 255;
    jng.alpha_chunks = {greyJpegOf(kWidth, kHeight, grey)};
    const Image image = decodeJngOk(jng.bytes());
    ASSERT_FALSE(image.rgba.empty());
    EXPECT_LT(pixelAt(image, 2, 4)[3], 8);
    EXPECT_GT(pixelAt(image, 13, 4)[3], 247);
}

TEST(JngReader, OfEightAndTwelveBitColourTheEightBitPictureIsUsed)
{
    JngFile jng = colourJng();
    jng.sample_depth = 20;
    // The finished file closes with an empty IEND of 12 bytes (length, type and CRC), which is
    // taken off so that more chunks can follow, and is then written again.
    Bytes file = jng.bytes();
    // JSEP and a second (here: undecodable) picture before the end chunk.
    file.resize(file.size() - 12);
    append(file, chunk("JSEP", {}));
    append(file, chunk("JDAT", {1, 2, 3}));
    append(file, chunk("IEND", {}));
    const Image image = decodeJngOk(file);
    EXPECT_EQ(image.width, kWidth);
}

TEST(JngReader, UnknownChunksAreSkipped)
{
    JngFile jng = colourJng();
    Bytes file = jng.bytes();
    // A chunk with a correct CRC, so that its type is all the reader can object to.
    const Bytes text = chunk("tEXt", {'a', 0, 'b'});
    // Straight after the header chunk: 8 bytes of signature, 12 of length, type and CRC, and 16 of
    // header data.
    file.insert(file.begin() + 8 + 12 + 16, text.begin(), text.end());
    EXPECT_EQ(decodeJngOk(file).width, kWidth);
}

// The file is a function so that it is built inside the running test, where a failure in the
// encoders is reported for that case. The message part has to occur somewhere in the error text.
struct JngDamageCase
{
    const char* name;
    std::function<Bytes()> file;
    std::string message_part;
};

class JngDamage : public ::testing::TestWithParam<JngDamageCase>
{
};

// A refusal must also leave the picture without pixels, so that a caller cannot take a
// half-decoded one for a result.
TEST_P(JngDamage, IsRefusedWithAReason)
{
    const Bytes file = GetParam().file();
    Image image;
    std::string error;
    EXPECT_FALSE(decodeJng(file.data(), file.size(), image, error));
    EXPECT_NE(error.find(GetParam().message_part), std::string::npos) << error;
    EXPECT_TRUE(image.rgba.empty());
}

// Changes the size in the JNG header while the JPEG stays 16x8. The CRC is computed over the
// changed header, so the refusal has to come from the size and not from a damaged chunk.
Bytes withHeaderSize(std::uint32_t width, std::uint32_t height)
{
    JngFile jng = colourJng();
    jng.width = width;
    jng.height = height;
    return jng.bytes();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JngDamage,
    ::testing::Values(JngDamageCase{"cut_short",
                                 []
                                 {
                                     const Bytes b = colourJng().bytes();
                                     // Removes the 12-byte IEND and the last 8 bytes of the last
                                     // JDAT, whose length then runs past the end of the file.
                                     return Bytes(b.begin(), b.end() - 20);
                                 },
                                 "longer than the data left"},
                      JngDamageCase{"no_end_chunk",
                                 []
                                 {
                                     JngFile jng = colourJng();
                                     // The file stops on a chunk border, so every length still
                                     // fits and just the end chunk is lacking.
                                     jng.with_end = false;
                                     return jng.bytes();
                                 },
                                 "the data end early"},
                      JngDamageCase{"chunk_length_beyond_the_file",
                                 []
                                 {
                                     Bytes b = colourJng().bytes();
                                     // The high byte of the big-endian length: 16 becomes
                                     // 0x7F000010, still positive as a signed 32-bit number.
                                     b[8] = 0x7F; // the header chunk's length
                                     return b;
                                 },
                                 "longer than the data left"},
                      JngDamageCase{"chunk_length_over_2_GiB",
                                 []
                                 {
                                     Bytes b = colourJng().bytes();
                                     // 0xFF000010 would be negative as a signed 32-bit number, yet
                                     // has to be refused in the same way.
                                     b[8] = 0xFF;
                                     return b;
                                 },
                                 "longer than the data left"},
                      JngDamageCase{"crc",
                                 []
                                 {
                                     Bytes b = colourJng().bytes();
                                     // Turns the width from 16 into 4112 and leaves the CRC as it
                                     // was. The expected message requires the CRC to be checked
                                     // before the size is compared with the JPEG's.
                                     b[8 + 8 + 2] ^= 0x10; // inside the header's width
                                     return b;
                                 },
                                 "JHDR chunk is damaged (CRC)"},
                      JngDamageCase{"header_not_first",
                                 []
                                 {
                                     Bytes b = kJngSignatureBytes;
                                     // The chunk itself is well formed; its place is what is
                                     // wrong.
                                     append(b, chunk("JDAT", {1}));
                                     return b;
                                 },
                                 "does not begin with a header chunk"},
                      JngDamageCase{"header_size_differs_from_the_jpeg",
                                 [] { return withHeaderSize(kWidth + 1, kHeight); }, "the header says 17x8"},
                      JngDamageCase{"over_the_size_limit", [] { return withHeaderSize(20000, 20000); },
                                 "too large"},
                      JngDamageCase{"no_pixels", [] { return withHeaderSize(0, kHeight); }, "no pixels"},
                      JngDamageCase{"twelve_bit",
                                 []
                                 {
                                     JngFile jng = colourJng();
                                     // The JPEG inside is still an 8-bit one, so the refusal rests
                                     // on the header field.
                                     jng.sample_depth = 12;
                                     return jng.bytes();
                                 },
                                 "12-bit pictures are not supported"},
                      JngDamageCase{"no_colour_data",
                                 []
                                 {
                                     JngFile jng = colourJng();
                                     // With no colour bytes the loop in bytes() writes no JDAT at
                                     // all.
                                     jng.colour.clear();
                                     return jng.bytes();
                                 },
                                 "no colour data"},
                      JngDamageCase{"alpha_missing",
                                 []
                                 {
                                     JngFile jng = deflateAlphaJng(8);
                                     // The header still announces 8-bit alpha.
                                     jng.alpha_chunks.clear();
                                     return jng.bytes();
                                 },
                                 "no alpha data"},
                      JngDamageCase{"alpha_too_short",
                                 []
                                 {
                                     JngFile jng = deflateAlphaJng(8);
                                     Bytes rows = filterRows(alphaRows(8), 1, {0});
                                     // Eight rows of 1 + 16 bytes make 136; 133 are left. They are
                                     // deflated after the cut, so the stream ends properly and
                                     // just the last row lacks samples.
                                     rows.resize(rows.size() - 3);
                                     jng.alpha_chunks = {deflated(rows)};
                                     return jng.bytes();
                                 },
                                 "the alpha data end early"},
                      JngDamageCase{"alpha_too_long",
                                 []
                                 {
                                     JngFile jng = deflateAlphaJng(8);
                                     Bytes rows = filterRows(alphaRows(8), 1, {0});
                                     // One byte beyond the 136 that the picture needs.
                                     rows.push_back(0);
                                     jng.alpha_chunks = {deflated(rows)};
                                     return jng.bytes();
                                 },
                                 "more than the picture"},
                      JngDamageCase{"alpha_stream_cut",
                                 []
                                 {
                                     JngFile jng = deflateAlphaJng(8);
                                     const Bytes stream = deflated(filterRows(alphaRows(8), 1, {0}));
                                     // A zlib stream closes with a 4-byte checksum, so this cuts
                                     // into the compressed data as well and the stream never
                                     // reaches its end.
                                     jng.alpha_chunks = {Bytes(stream.begin(), stream.end() - 6)};
                                     return jng.bytes();
                                 },
                                 "alpha data"},
                      JngDamageCase{"alpha_not_deflate",
                                 []
                                 {
                                     JngFile jng = deflateAlphaJng(8);
                                     // The low four bits of the first byte name the method in a
                                     // zlib header; here they are 14, where deflate is 8.
                                     jng.alpha_chunks = {Bytes(40, 0xEE)};
                                     return jng.bytes();
                                 },
                                 "damaged alpha data"},
                      JngDamageCase{"unknown_row_filter",
                                 []
                                 {
                                     JngFile jng = deflateAlphaJng(8);
                                     // Row 0 is valid and row 1 has type 5, beyond PNG's 0 to 4,
                                     // so the fault shows up after decoding has begun.
                                     jng.alpha_chunks = {deflated(filterRows(alphaRows(8), 1, {0, 5}))};
                                     return jng.bytes();
                                 },
                                 "unknown row filter 5"},
                      JngDamageCase{"alpha_method_mismatch",
                                 []
                                 {
                                     JngFile jng = deflateAlphaJng(8);
                                     // JDAA is the chunk type for JPEG alpha, while the header
                                     // still says deflate.
                                     jng.alpha_type = "JDAA";
                                     return jng.bytes();
                                 },
                                 "other method"},
                      JngDamageCase{"alpha_depth_unknown",
                                 []
                                 {
                                     JngFile jng = deflateAlphaJng(8);
                                     // Not one of the depths PNG allows (1, 2, 4, 8, 16).
                                     jng.alpha_depth = 3;
                                     return jng.bytes();
                                 },
                                 "unknown alpha sample depth 3"},
                      JngDamageCase{"damaged_colour_jpeg",
                                 []
                                 {
                                     JngFile jng = colourJng();
                                     // bytes() splits the shortened JPEG into sound chunks, so the
                                     // error arises in the JPEG decoder, and the expected text
                                     // shows that it was the colour part that failed.
                                     jng.colour.resize(jng.colour.size() / 2);
                                     return jng.bytes();
                                 },
                                 "colour: damaged JPEG"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
