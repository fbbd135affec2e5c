#include "platform/images/JpegCodec.h"

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace platform::images
{

namespace
{

// More scans than any real progressive picture has; a file with more is made to stall the decoder.
constexpr int kMaxScans = 1000;
// Working memory the library may take (progressive pictures keep all their coefficients).
constexpr long kMaxWorkingMemory = 512L * 1024 * 1024;
// Pixels a byte of the file may stand for. A Huffman-coded picture spends at least one bit on every
// 8 x 8 block it codes (512 pixels a byte); a picture declaring far more is a small damaged file asking
// for a huge blank one, and would cost seconds of decoding for nothing.
constexpr std::uint64_t kMaxPixelsPerByte = 4096;
// The same bound over every scan of a progressive picture: each scan walks the whole picture again.
constexpr std::uint64_t kMaxScanPixelsPerByte = 16 * kMaxPixelsPerByte;

// The library's error manager with the jump target and what went wrong. Everything the decoder touches
// between setjmp and a possible longjmp lives in plain records like this one.
struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool ended_early;
    // Set by the decoder: a warning of damaged data ends the decoding (the encoder warns of nothing).
    bool refuse_corrupt_data;
};

void jpegFailed(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (errors->message[0] == '\0')
        (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings that say nothing about the picture's data: the file still decodes whole.
bool isHarmlessWarning(int code)
{
    return code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM;
}

// Warnings are not printed; a picture whose data end before its last row counts as damaged. Any other
// warning means data the library calls corrupt and would fill with blank blocks: the decoding ends there.
void jpegWarned(j_common_ptr info, int level)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (level >= 0)
        return;
    const int code = info->err->msg_code;
    if (code == JWRN_JPEG_EOF)
        errors->ended_early = true;
    // Once the data have ended, the end marker the library puts in their place is no damage of its own.
    else if (errors->refuse_corrupt_data && !errors->ended_early && !isHarmlessWarning(code))
    {
        (*info->err->format_message)(info, errors->message);
        std::longjmp(errors->jump, 1);
    }
}

struct JpegRead
{
    jpeg_decompress_struct info;
    jpeg_progress_mgr progress;
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t* pixels; // malloc'd, width x height x 4
    unsigned width;
    unsigned height;
    bool cmyk; // the rows arrive as CMYK
    JpegErrors errors;
};

void jpegProgress(j_common_ptr info)
{
    if (!info->is_decompressor)
        return;
    // The progress record is the one inside the JpegRead.
    auto* read = reinterpret_cast<JpegRead*>(reinterpret_cast<char*>(info) - offsetof(JpegRead, info));
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    const std::uint64_t pixels = std::uint64_t(decompress->image_width) * decompress->image_height;
    const auto scans = static_cast<std::uint64_t>(decompress->input_scan_number);
    if (decompress->input_scan_number > kMaxScans)
        std::snprintf(read->errors.message, sizeof(read->errors.message), "more than %d scans", kMaxScans);
    else if (scans * pixels > kMaxScanPixelsPerByte * read->size)
        std::snprintf(read->errors.message, sizeof(read->errors.message),
                      "%d scans of %llu pixels are far more than %zu bytes can hold",
                      decompress->input_scan_number, static_cast<unsigned long long>(pixels), read->size);
    else
        return;
    std::longjmp(read->errors.jump, 1);
}

// Turns pixels of four ink values (cyan, magenta, yellow, black; 255 full ink, or no ink when inverted)
// into opaque RGBA, in place.
void cmykToRgba(std::uint8_t* pixels, std::size_t count, bool inverted)
{
    for (std::size_t n = 0; n < count; ++n)
    {
        std::uint8_t* pixel = pixels + n * 4;
        unsigned paper[4];
        for (int channel = 0; channel < 4; ++channel)
            paper[channel] = inverted ? pixel[channel] : 255u - pixel[channel];
        for (int channel = 0; channel < 3; ++channel)
            pixel[channel] = static_cast<std::uint8_t>((paper[channel] * paper[3] + 127) / 255);
        pixel[3] = 255;
    }
}

bool jpegSizeAllowed(JpegErrors* errors, unsigned width, unsigned height)
{
    std::string error;
    if (checkImageSize(width, height, error))
        return true;
    std::snprintf(errors->message, sizeof(errors->message), "%s", error.c_str());
    return false;
}

// The libjpeg part, in C style: no object with a destructor lives in this frame, and the library's state
// sits in the caller's record, not in this frame's registers.
bool readJpeg(JpegRead* read)
{
    jpeg_decompress_struct& info = read->info;
    jpeg_progress_mgr& progress = read->progress;
    info.err = jpeg_std_error(&read->errors.manager);
    read->errors.manager.error_exit = jpegFailed;
    read->errors.manager.emit_message = jpegWarned;
    read->errors.refuse_corrupt_data = true;
    if (setjmp(read->errors.jump))
    {
        jpeg_destroy_decompress(&info);
        std::free(read->pixels);
        read->pixels = nullptr;
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kMaxWorkingMemory;
    progress.progress_monitor = jpegProgress;
    info.progress = &progress;
    jpeg_mem_src(&info, read->data, static_cast<unsigned long>(read->size));
    jpeg_read_header(&info, TRUE);
    if (!jpegSizeAllowed(&read->errors, info.image_width, info.image_height))
        std::longjmp(read->errors.jump, 1);
    if (std::uint64_t(info.image_width) * info.image_height > kMaxPixelsPerByte * read->size)
    {
        std::snprintf(read->errors.message, sizeof(read->errors.message),
                      "%u x %u pixels are far more than %zu bytes can hold", info.image_width,
                      info.image_height, read->size);
        std::longjmp(read->errors.jump, 1);
    }
    // Print tools write four-channel pictures: the library turns YCCK into CMYK, and the CMYK values
    // become RGB here once all rows are in.
    read->cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = read->cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (info.output_components != 4)
    {
        std::snprintf(read->errors.message, sizeof(read->errors.message), "unexpected colour layout");
        std::longjmp(read->errors.jump, 1);
    }
    read->width = info.output_width;
    read->height = info.output_height;
    const std::size_t stride = std::size_t(info.output_width) * 4;
    read->pixels = static_cast<std::uint8_t*>(std::malloc(stride * info.output_height));
    if (!read->pixels)
    {
        std::snprintf(read->errors.message, sizeof(read->errors.message), "out of memory");
        std::longjmp(read->errors.jump, 1);
    }
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = read->pixels + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
        if (read->errors.ended_early)
            break;
    }
    if (!read->errors.ended_early)
        jpeg_finish_decompress(&info);
    // Pictures with an Adobe marker (all that Adobe's tools write) keep their ink values inverted.
    const bool inverted = info.saw_Adobe_marker;
    jpeg_destroy_decompress(&info);
    if (read->cmyk && !read->errors.ended_early)
        cmykToRgba(read->pixels, std::size_t(read->width) * read->height, inverted);
    if (read->errors.ended_early)
    {
        std::snprintf(read->errors.message, sizeof(read->errors.message), "the data end early");
        std::free(read->pixels);
        read->pixels = nullptr;
        return false;
    }
    return true;
}

struct JpegWrite
{
    jpeg_compress_struct info;
    const std::uint8_t* samples;
    unsigned width;
    unsigned height;
    int components; // 4: RGBA (alpha skipped), 1: grey
    int quality;
    unsigned char* buffer; // malloc'd by the library
    unsigned long size;
    JpegErrors errors;
};

bool writeJpeg(JpegWrite* write)
{
    jpeg_compress_struct& info = write->info;
    info.err = jpeg_std_error(&write->errors.manager);
    write->errors.manager.error_exit = jpegFailed;
    write->errors.manager.emit_message = jpegWarned;
    if (setjmp(write->errors.jump))
    {
        jpeg_destroy_compress(&info);
        std::free(write->buffer);
        write->buffer = nullptr;
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &write->buffer, &write->size);
    info.image_width = write->width;
    info.image_height = write->height;
    info.input_components = write->components;
    info.in_color_space = write->components == 4 ? JCS_EXT_RGBA : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, write->quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = std::size_t(write->width) * write->components;
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(write->samples + stride * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

bool encode(const std::uint8_t* samples, unsigned width, unsigned height, int components, int quality,
            std::vector<std::uint8_t>& out, std::string& error)
{
    JpegWrite write{};
    write.samples = samples;
    write.width = width;
    write.height = height;
    write.components = components;
    write.quality = quality < 1 ? 1 : quality > 100 ? 100 : quality;
    if (!writeJpeg(&write))
    {
        error = std::string("the JPEG cannot be written: ") + write.errors.message;
        return false;
    }
    out.assign(write.buffer, write.buffer + write.size);
    std::free(write.buffer);
    return true;
}

} // namespace

bool decodeJpeg(const std::uint8_t* bytes, std::size_t size, Image& out, std::string& error)
{
    if (!bytes || size < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF)
    {
        error = "not a JPEG file";
        return false;
    }
    JpegRead read{};
    read.data = bytes;
    read.size = size;
    if (!readJpeg(&read))
    {
        error = std::string("damaged JPEG: ") + read.errors.message;
        return false;
    }
    out.width = read.width;
    out.height = read.height;
    out.rgba.assign(read.pixels, read.pixels + std::size_t(read.width) * read.height * 4);
    std::free(read.pixels);
    return true;
}

bool encodeJpeg(const Image& image, int quality, std::vector<std::uint8_t>& out, std::string& error)
{
    if (!checkImageSize(image.width, image.height, error))
        return false;
    if (image.rgba.size() < std::size_t(image.width) * image.height * 4)
    {
        error = "the pixels are fewer than the picture's size";
        return false;
    }
    return encode(image.rgba.data(), image.width, image.height, 4, quality, out, error);
}

bool encodeGreyJpeg(unsigned width, unsigned height, const std::vector<std::uint8_t>& grey, int quality,
                    std::vector<std::uint8_t>& out, std::string& error)
{
    if (!checkImageSize(width, height, error))
        return false;
    if (grey.size() < std::size_t(width) * height)
    {
        error = "the samples are fewer than the picture's size";
        return false;
    }
    return encode(grey.data(), width, height, 1, quality, out, error);
}

} // namespace platform::images
