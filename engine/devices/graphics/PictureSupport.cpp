/*
 * Connects picture decoding to the renderer and the resource manager. A decode first asks the
 * read-ahead store for a finished picture and decodes the bytes itself when there is none.
 */
#include "engine/devices/graphics/PictureSupport.h"

#include <utility>

#include "engine/devices/graphics/cPictureReadAhead.h"
#include "engine/devices/graphics/cTexture.h"
#include "engine/kernel/iResourceManager.h"
#include "platform/images/ImageDecoder.h"

namespace Engine
{

bool decodePicture(const std::uint8_t* bytes, std::size_t size, sDecodedImage& out, std::string& error)
{
    return cPictureReadAhead::take(bytes, size, out) || decodePictureBytes(bytes, size, out, error);
}

bool decodePictureBytes(const std::uint8_t* bytes, std::size_t size, sDecodedImage& out, std::string& error)
{
    platform::images::Image image;
    if (!platform::images::decodeImage(bytes, size, image, error))
    {
        // Keeps the promise that a failure has a reason, even when the decoder gives none.
        if (error.empty())
            error = "the picture cannot be decoded";
        return false;
    }
    out.width = image.width;
    out.height = image.height;
    // Moves the pixels, so no second copy of the picture is made.
    out.rgba = std::move(image.rgba);
    return true;
}

void installPictureSupport(iGraphResourceCreator* creator, iResourceManager* resources)
{
    if (creator)
        creator->setImageDecoder(decodePicture);
    if (resources)
        cTexture::registerLoader(*resources);
}

} // namespace Engine
