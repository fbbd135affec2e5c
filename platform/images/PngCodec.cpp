#include "platform/images/PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::images
{

namespace
{

// Everything the reader touches between setjmp and a possible longjmp lives in this plain record, so the
// jump crosses no object with a destructor and loses no value kept in a register.
struct PngRead
{
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
    std::uint8_t* pixels; // malloc'd, width x height x 4
    png_bytep* rows;      // malloc'd
    png_uint_32 width;
    png_uint_32 height;
    char message[256];
};

void copyMessage(PngRead* read, const char* text)
{
    std::snprintf(read->message, sizeof(read->message), "%s", text);
}

void pngFailed(png_structp png, png_const_charp text)
{
    auto* read = static_cast<PngRead*>(png_get_error_ptr(png));
    if (read->message[0] == '\0')
        copyMessage(read, text ? text : "damaged data");
    png_longjmp(png, 1);
}

void pngWarned(png_structp, png_const_charp) {}

void pngReadBytes(png_structp png, png_bytep out, std::size_t count)
{
    auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
    if (count > read->size - read->position)
    {
        copyMessage(read, "the data end early");
        png_longjmp(png, 1);
    }
    std::memcpy(out, read->data + read->position, count);
    read->position += count;
}

// Whether the size may be decoded; the reason goes into the record. A function of its own, so that its
// std::string is gone before the reader can jump.
bool pngSizeAllowed(PngRead* read, png_uint_32 width, png_uint_32 height)
{
    std::string error;
    if (checkImageSize(width, height, error))
        return true;
    copyMessage(read, error.c_str());
    return false;
}

// The libpng part, in C style: no object with a destructor lives in this frame.
bool readPng(PngRead* read)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, read, pngFailed, pngWarned);
    if (!png)
    {
        copyMessage(read, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        copyMessage(read, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        std::free(read->rows);
        std::free(read->pixels);
        read->rows = nullptr;
        read->pixels = nullptr;
        return false;
    }

    png_set_read_fn(png, read, pngReadBytes);
    png_set_user_limits(png, static_cast<png_uint_32>(kMaxSide), static_cast<png_uint_32>(kMaxSide));
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, color_type = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &color_type, nullptr, nullptr, nullptr);
    if (!pngSizeAllowed(read, width, height))
        png_longjmp(png, 1);

    // Everything becomes 8-bit RGBA: palettes and low depths expand, transparency chunks become alpha,
    // 16-bit samples keep their high byte, grey becomes RGB, and pictures without alpha get an opaque one.
    png_set_expand(png);
    png_set_strip_16(png);
    if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(width) * 4)
        png_error(png, "unexpected row layout after conversion");

    read->width = width;
    read->height = height;
    read->pixels = static_cast<std::uint8_t*>(std::malloc(std::size_t(width) * height * 4));
    read->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!read->pixels || !read->rows)
        png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < height; ++y)
        read->rows[y] = read->pixels + std::size_t(y) * width * 4;
    png_read_image(png, read->rows);
    // Up to the end chunk: a file cut short after its pixels is damaged all the same.
    png_read_end(png, nullptr);

    png_destroy_read_struct(&png, &info, nullptr);
    std::free(read->rows);
    read->rows = nullptr;
    return true;
}

} // namespace

bool decodePng(const std::uint8_t* bytes, std::size_t size, Image& out, std::string& error)
{
    if (!bytes || size < 8 || png_sig_cmp(bytes, 0, 8) != 0)
    {
        error = size >= 4 && bytes && png_sig_cmp(bytes, 0, 4) == 0
                    ? "damaged PNG: the signature is wrong or cut short"
                    : "not a PNG file";
        return false;
    }
    // The header chunk comes first; its size is checked before the library reads anything.
    if (size >= 24 && std::memcmp(bytes + 12, "IHDR", 4) == 0)
    {
        const auto field = [bytes](std::size_t at)
        {
            return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) |
                   (std::uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
        };
        std::string reason;
        if (!checkImageSize(field(16), field(20), reason))
        {
            error = "damaged PNG: " + reason;
            return false;
        }
    }
    PngRead read{};
    read.data = bytes;
    read.size = size;
    if (!readPng(&read))
    {
        error = std::string("damaged PNG: ") + read.message;
        return false;
    }
    out.width = read.width;
    out.height = read.height;
    out.rgba.assign(read.pixels, read.pixels + std::size_t(read.width) * read.height * 4);
    std::free(read.pixels);
    return true;
}

bool encodePng(const Image& image, std::vector<std::uint8_t>& out, std::string& error)
{
    if (!checkImageSize(image.width, image.height, error))
        return false;
    if (image.rgba.size() < std::size_t(image.width) * image.height * 4)
    {
        error = "the pixels are fewer than the picture's size";
        return false;
    }
    png_image description{};
    description.version = PNG_IMAGE_VERSION;
    description.width = image.width;
    description.height = image.height;
    description.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&description, nullptr, &size, 0, image.rgba.data(), 0, nullptr))
    {
        error = std::string("the PNG cannot be written: ") + description.message;
        png_image_free(&description);
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&description, out.data(), &size, 0, image.rgba.data(), 0, nullptr))
    {
        error = std::string("the PNG cannot be written: ") + description.message;
        png_image_free(&description);
        out.clear();
        return false;
    }
    out.resize(size);
    return true;
}

} // namespace platform::images
