/*
 * Turns a JNG file into one RGBA8 picture by walking its chunks once and decoding afterwards. The
 * walk checks each chunk's length and CRC, takes the header first, and joins the pieces of the
 * colour and alpha streams into two buffers. After the end chunk the colour JPEG is decoded and
 * its size compared with the header; then alpha, either inflated and unfiltered or taken from a
 * second JPEG, is written over the fourth byte of each pixel. Helpers return false with a bare
 * reason, to which decodeJng adds the common prefix.
 */
#include "platform/images/JngReader.h"

#include <zlib.h>

#include <cstring>
#include <vector>

#include "platform/images/JpegCodec.h"

namespace platform::images
{

namespace
{

// JHDR colour types.
constexpr int kGrey = 8;
constexpr int kColour = 10;
constexpr int kGreyAlpha = 12;
constexpr int kColourAlpha = 14;
// Alpha compression methods.
constexpr int kAlphaDeflate = 0;
constexpr int kAlphaJpeg = 8;
// A chunk's length is at most 2^31 - 1 (as in PNG).
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFFu;

// Each byte is widened to unsigned before the shift; otherwise a first byte of 0x80 or more would
// be shifted into the sign bit of an int. Bytes 00 00 01 2C give 300.
std::uint32_t bigEndian32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// JHDR's values as stored. The alpha fields are validated only when the colour type has alpha, so
// they mean nothing otherwise.
struct Header
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int color_type = 0;
    int sample_depth = 0;
    int compression = 0;
    int interlace = 0;
    int alpha_depth = 0;
    int alpha_compression = 0;
    int alpha_filter = 0;
    int alpha_interlace = 0;
};

bool readHeader(const std::uint8_t* data, std::uint32_t length, Header& header, std::string& error)
{
    // The fixed offsets below reach data[15], so the length has to be settled first.
    if (length != 16)
    {
        error = "the header chunk has " + std::to_string(length) + " bytes instead of 16";
        return false;
    }
    header.width = bigEndian32(data);
    header.height = bigEndian32(data + 4);
    header.color_type = data[8];
    header.sample_depth = data[9];
    header.compression = data[10];
    header.interlace = data[11];
    header.alpha_depth = data[12];
    header.alpha_compression = data[13];
    header.alpha_filter = data[14];
    header.alpha_interlace = data[15];
    // The limits checked here also keep the later row and buffer sizes small enough for zlib's
    // 32-bit counters.
    if (!checkImageSize(header.width, header.height, error))
        return false;
    if (header.color_type != kGrey && header.color_type != kColour && header.color_type != kGreyAlpha &&
        header.color_type != kColourAlpha)
    {
        error = "unknown colour type " + std::to_string(header.color_type);
        return false;
    }
    if (header.sample_depth == 12)
    {
        error = "12-bit pictures are not supported";
        return false;
    }
    // Depth 20 announces both an 8-bit and a 12-bit picture; decodeJng keeps the 8-bit one.
    if (header.sample_depth != 8 && header.sample_depth != 20)
    {
        error = "unknown sample depth " + std::to_string(header.sample_depth);
        return false;
    }
    if (header.compression != 8)
    {
        error = "unknown compression method " + std::to_string(header.compression);
        return false;
    }
    const bool has_alpha = header.color_type == kGreyAlpha || header.color_type == kColourAlpha;
    if (!has_alpha)
        return true;
    if (header.alpha_compression == kAlphaDeflate)
    {
        const int d = header.alpha_depth;
        if (d != 1 && d != 2 && d != 4 && d != 8 && d != 16)
        {
            error = "unknown alpha sample depth " + std::to_string(d);
            return false;
        }
        if (header.alpha_filter != 0 || header.alpha_interlace != 0)
        {
            error = "unknown alpha filter or interlace method";
            return false;
        }
    }
    else if (header.alpha_compression == kAlphaJpeg)
    {
        if (header.alpha_depth != 8)
        {
            error = "JPEG alpha must have 8-bit samples";
            return false;
        }
    }
    else
    {
        error = "unknown alpha compression method " + std::to_string(header.alpha_compression);
        return false;
    }
    return true;
}

// Predicts a byte from left (a), up (b) and up-left (c): whichever lies nearest to a + b - c. For
// 10, 20, 12 the estimate is 18, the distances are 8, 2 and 6, and 20 is returned. Ties must go to
// a, then b, because the encoder subtracted the same choice.
int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p;
    const int pb = p > b ? p - b : b - p;
    const int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// Inflates the alpha stream, undoes the row filters and writes each alpha sample, scaled to 8 bits, into
// the picture.
bool readDeflatedAlpha(const std::vector<std::uint8_t>& compressed, const Header& header, Image& image,
                       std::string& error)
{
    const int depth = header.alpha_depth;
    // Rows are padded to whole bytes: 5 samples of 2 bits are 10 bits, stored in 2 bytes.
    const std::size_t row_bytes = (std::size_t(header.width) * depth + 7) / 8;
    // Distance in bytes to the left neighbour for the filters: 2 for 16-bit samples, else 1, even
    // when a byte packs several samples.
    const std::size_t filter_step = depth >= 8 ? std::size_t(depth / 8) : 1;
    // The extra byte in each row holds its filter number.
    const std::size_t expected = (row_bytes + 1) * header.height;
    std::vector<std::uint8_t> raw(expected);

    if (compressed.size() > 0xFFFFFFFFu)
    {
        error = "the alpha data are too long";
        return false;
    }
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
    {
        error = "the alpha data cannot be inflated";
        return false;
    }
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = raw.data();
    stream.avail_out = static_cast<uInt>(expected);
    int status = inflate(&stream, Z_FINISH);
    bool too_long = false;
    if (status != Z_STREAM_END && stream.avail_out == 0)
    {
        // The picture is full: the stream must end now, with nothing more to come out of it.
        std::uint8_t extra = 0;
        stream.next_out = &extra;
        stream.avail_out = 1;
        status = inflate(&stream, Z_FINISH);
        // If the spare byte was filled, the stream had more samples than the picture. If not, this
        // second call merely let inflate read the end of the stream.
        too_long = stream.avail_out == 0;
    }
    const bool short_output = stream.total_out < expected;
    const std::string message = stream.msg ? stream.msg : "";
    inflateEnd(&stream);
    if (too_long)
    {
        error = "the alpha data hold more than the picture";
        return false;
    }
    if (status == Z_DATA_ERROR || status == Z_NEED_DICT || status == Z_MEM_ERROR || status == Z_STREAM_ERROR)
    {
        error = "damaged alpha data (" + (message.empty() ? std::string("inflate failed") : message) + ")";
        return false;
    }
    // Mostly Z_BUF_ERROR arrives here, when the input ran out before the stream's end. A stream
    // that ended properly but gave too few bytes is refused too.
    if (status != Z_STREAM_END || short_output)
    {
        error = "the alpha data end early";
        return false;
    }

    // The row above the first one counts as zeros.
    std::vector<std::uint8_t> previous(row_bytes, 0);
    std::vector<std::uint8_t> row(row_bytes, 0);
    for (std::uint32_t y = 0; y < header.height; ++y)
    {
        const std::uint8_t* source = raw.data() + (row_bytes + 1) * y;
        const int filter = source[0];
        std::memcpy(row.data(), source + 1, row_bytes);
        // Works in place from left to right, because left must be a byte already restored, not a
        // filtered one.
        for (std::size_t i = 0; i < row_bytes; ++i)
        {
            const int left = i >= filter_step ? row[i - filter_step] : 0;
            const int up = previous[i];
            const int up_left = i >= filter_step ? previous[i - filter_step] : 0;
            switch (filter)
            {
            case 0:
                break;
            case 1:
                // The filters add modulo 256, which the cast provides: 200 + 100 becomes 44.
                row[i] = static_cast<std::uint8_t>(row[i] + left);
                break;
            case 2:
                row[i] = static_cast<std::uint8_t>(row[i] + up);
                break;
            case 3:
                // The sum is formed as an int and keeps its carry: 200 and 101 average to 150.
                row[i] = static_cast<std::uint8_t>(row[i] + (left + up) / 2);
                break;
            case 4:
                row[i] = static_cast<std::uint8_t>(row[i] + paeth(left, up, up_left));
                break;
            default:
                error = "unknown row filter " + std::to_string(filter) + " in the alpha data";
                return false;
            }
        }
        // Starts at the alpha byte of the row's first pixel; red, green and blue stay as the JPEG
        // left them.
        std::uint8_t* pixel = image.rgba.data() + std::size_t(y) * header.width * 4 + 3;
        for (std::uint32_t x = 0; x < header.width; ++x, pixel += 4)
        {
            switch (depth)
            {
            // Samples are stored high byte first, so this keeps the upper 8 bits.
            case 16:
                *pixel = row[std::size_t(x) * 2];
                break;
            case 8:
                *pixel = row[x];
                break;
            default:
            {
                // Packed samples start at the high bits. With depth 2 and x = 5, bit is 10, so the
                // sample is in byte 1 with a shift of 4; a value of 2 scales to 2 * 255 / 3 = 170.
                const std::size_t bit = std::size_t(x) * depth;
                const int shift = 8 - depth - int(bit % 8);
                const int value = (row[bit / 8] >> shift) & ((1 << depth) - 1);
                *pixel = static_cast<std::uint8_t>(value * 255 / ((1 << depth) - 1));
                break;
            }
            }
        }
        // The restored row becomes the reference for the next; the other buffer is overwritten
        // whole by the memcpy.
        previous.swap(row);
    }
    return true;
}

// The alpha steps index the picture by the header's size or by the colour picture's, so a part of
// another size would be accessed out of bounds.
bool checkSameSize(const Image& part, const Header& header, const char* what, std::string& error)
{
    if (part.width == header.width && part.height == header.height)
        return true;
    error = std::string("the ") + what + " is " + std::to_string(part.width) + "x" +
            std::to_string(part.height) + " but the header says " + std::to_string(header.width) + "x" +
            std::to_string(header.height);
    return false;
}

bool refuseJng(std::string& error, const std::string& reason)
{
    error = "damaged JNG: " + reason;
    return false;
}

} // namespace

bool decodeJng(const std::uint8_t* bytes, std::size_t size, Image& out, std::string& error)
{
    if (!bytes || size < 8 || std::memcmp(bytes, kJngSignature, 8) != 0)
    {
        error = "not a JNG file";
        return false;
    }

    Header header;
    bool have_header = false;
    bool ended = false;
    bool after_separator = false;
    std::vector<std::uint8_t> colour;
    std::vector<std::uint8_t> alpha;
    bool alpha_seen = false;
    std::string reason;

    std::size_t position = 8;
    while (!ended)
    {
        // An empty chunk takes 12 bytes: length, type and CRC. position never passes size, so the
        // subtraction cannot wrap.
        if (size - position < 12)
            return refuseJng(error, "the data end early");
        const std::uint32_t length = bigEndian32(bytes + position);
        const std::uint8_t* type = bytes + position + 4;
        // Compares with what is left instead of adding to position, which keeps the CRC read below
        // inside the data.
        if (length > kMaxChunkLength || length > size - position - 12)
            return refuseJng(error, "a chunk is longer than the data left");
        const std::uint8_t* data = type + 4;
        const std::uint32_t stored_crc = bigEndian32(data + length);
        // The CRC covers the type and the data but not the length field, hence length + 4.
        const std::uint32_t crc = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), type, length + 4));
        const std::string name(reinterpret_cast<const char*>(type), 4);
        if (crc != stored_crc)
            return refuseJng(error, "the " + name + " chunk is damaged (CRC)");
        position += std::size_t(length) + 12;

        if (!have_header && name != "JHDR")
            return refuseJng(error, "the file does not begin with a header chunk");
        if (name == "JHDR")
        {
            if (have_header)
                return refuseJng(error, "two header chunks");
            if (!readHeader(data, length, header, reason))
                return refuseJng(error, reason);
            have_header = true;
        }
        else if (name == "JDAT")
        {
            // JDAT chunks after the separator belong to the 12-bit picture and are dropped.
            if (!after_separator)
                colour.insert(colour.end(), data, data + length);
        }
        else if (name == "JSEP")
        {
            after_separator = true;
        }
        else if (name == "IDAT" || name == "JDAA")
        {
            // The header is known to be read by now, since any other first chunk was refused.
            // Alpha chunks in a file without an alpha colour type are ignored, not an error.
            const bool wanted = header.color_type == kGreyAlpha || header.color_type == kColourAlpha;
            const int method = name == "IDAT" ? kAlphaDeflate : kAlphaJpeg;
            if (wanted && method != header.alpha_compression)
                return refuseJng(error, name + " alpha in a file whose header names the other method");
            if (wanted)
            {
                alpha.insert(alpha.end(), data, data + length);
                alpha_seen = true;
            }
        }
        else if (name == "IEND")
        {
            // Bytes after the end chunk are not looked at.
            ended = true;
        }
        // Any other chunk is skipped.
    }

    if (colour.empty())
        return refuseJng(error, "no colour data (JDAT)");
    const bool has_alpha = header.color_type == kGreyAlpha || header.color_type == kColourAlpha;
    // A zero-length alpha chunk passes this test and is refused by the alpha decoding below.
    if (has_alpha && !alpha_seen)
        return refuseJng(error, "no alpha data");

    Image image;
    if (!decodeJpeg(colour.data(), colour.size(), image, reason))
        return refuseJng(error, "colour: " + reason);
    // Has to precede the alpha step, which writes into this buffer.
    if (!checkSameSize(image, header, "colour picture", reason))
        return refuseJng(error, reason);

    if (has_alpha && header.alpha_compression == kAlphaJpeg)
    {
        Image mask;
        if (!decodeJpeg(alpha.data(), alpha.size(), mask, reason))
            return refuseJng(error, "alpha: " + reason);
        if (!checkSameSize(mask, header, "alpha picture", reason))
            return refuseJng(error, reason);
        // The mask was decoded to RGBA as well; a grey JPEG has equal red, green and blue, so its
        // red byte serves as alpha.
        for (std::size_t i = 3; i < image.rgba.size(); i += 4)
            image.rgba[i] = mask.rgba[i - 3];
    }
    else if (has_alpha)
    {
        if (!readDeflatedAlpha(alpha, header, image, reason))
            return refuseJng(error, reason);
    }

    // The caller's picture is replaced only here, so a failure leaves it untouched.
    out = std::move(image);
    return true;
}

} // namespace platform::images
