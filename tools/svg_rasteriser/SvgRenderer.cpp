/*
 * Draws an already checked SVG text into straight RGBA pixels. librsvg parses the text from a
 * memory stream, cairo draws the document on a 32-bit surface of the stated size, and
 * copyUnpremultiplied turns that surface into the project's image. The glib and cairo objects sit
 * in unique pointers, so an early return after a failure releases what was made so far.
 */
#include "tools/svg_rasteriser/SvgRenderer.h"

#include <cairo.h>
#include <gio/gio.h>
#include <librsvg/rsvg.h>

#include <memory>

namespace svg_rasteriser
{

namespace
{

template <typename T, void (*Free)(T*)> struct Deleter
{
    void operator()(T* object) const { Free(object); }
};
// g_object_unref takes an untyped pointer; this typed wrapper has the signature Deleter asks for.
template <typename T> void unrefObject(T* object)
{
    g_object_unref(object);
}

using FilePointer = std::unique_ptr<GFile, Deleter<GFile, unrefObject<GFile>>>;
using StreamPointer = std::unique_ptr<GInputStream, Deleter<GInputStream, unrefObject<GInputStream>>>;
using HandlePointer = std::unique_ptr<RsvgHandle, Deleter<RsvgHandle, unrefObject<RsvgHandle>>>;
using SurfacePointer = std::unique_ptr<cairo_surface_t, Deleter<cairo_surface_t, cairo_surface_destroy>>;
using CairoPointer = std::unique_ptr<cairo_t, Deleter<cairo_t, cairo_destroy>>;

// Takes the message of a failed call and frees the error.
std::string takeMessage(GError* error)
{
    std::string message = error ? error->message : "unknown failure";
    if (error)
        g_error_free(error);
    return message;
}

// Cairo keeps premultiplied 32-bit pixels in native byte order; the project's images are straight RGBA.
void copyUnpremultiplied(cairo_surface_t* surface, platform::images::Image& out)
{
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (unsigned y = 0; y < out.height; ++y)
        for (unsigned x = 0; x < out.width; ++x)
        {
            // Rows lie stride bytes apart, which may be more than width * 4, so the row offset
            // comes from the stride.
            const auto pixel =
                *reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride + x * 4);
            const unsigned alpha = pixel >> 24;
            std::uint8_t* p = &out.rgba[(std::size_t(y) * out.width + x) * 4];
            for (int channel = 0; channel < 3; ++channel)
            {
                const unsigned value = (pixel >> (16 - 8 * channel)) & 0xFF;
                // Adding alpha / 2 rounds to the nearest value: with alpha 128 and a stored 64,
                // (64 * 255 + 64) / 128 gives 128. A clear pixel would divide by zero, so its
                // colour becomes 0.
                p[channel] = alpha ? std::uint8_t(std::min(255u, (value * 255 + alpha / 2) / alpha)) : 0;
            }
            p[3] = std::uint8_t(alpha);
        }
}

} // namespace

bool renderSvg(const SvgSource& source, const std::filesystem::path& art_root, platform::images::Image& out,
               std::string& error)
{
    // librsvg loads a referenced file only from the base file's folder or below it: the base is a name in
    // the art folder, and the source's references were rewritten from there.
    FilePointer base(g_file_new_for_path((art_root / "picture.svg").c_str()));
    // The stream reads source.text in place without copying it, so the text must stay unchanged
    // while the handle loads.
    StreamPointer stream(
        g_memory_input_stream_new_from_data(source.text.data(), gssize(source.text.size()), nullptr));
    GError* failure = nullptr;
    HandlePointer handle(rsvg_handle_new_from_stream_sync(stream.get(), base.get(), RSVG_HANDLE_FLAGS_NONE,
                                                          nullptr, &failure));
    if (!handle)
    {
        error = "librsvg cannot read it: " + takeMessage(failure);
        return false;
    }
    SurfacePointer surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, source.width, source.height));
    CairoPointer cairo(cairo_create(surface.get()));
    const RsvgRectangle viewport{0, 0, double(source.width), double(source.height)};
    if (!rsvg_handle_render_document(handle.get(), cairo.get(), &viewport, &failure))
    {
        error = "librsvg cannot draw it: " + takeMessage(failure);
        return false;
    }
    // Cairo must finish pending drawing before the pixels are read straight from its memory.
    cairo_surface_flush(surface.get());
    platform::images::allocateImage(out, unsigned(source.width), unsigned(source.height));
    copyUnpremultiplied(surface.get(), out);
    return true;
}

} // namespace svg_rasteriser
