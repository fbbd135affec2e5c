#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/devices/graphics/iGraphResourceCreator.h"

namespace Engine
{

class iResourceManager;

// The picture decoder of the engine: PNG, JPEG, JNG, DDS, TGA and BMP recognised by content
// (platform::images::decodeImage). On failure error names the format and the reason; it is never empty
// ("PVR pictures are not supported" for PowerVR data).
// A picture decoded ahead from the same bytes (cPictureReadAhead) is taken instead of decoding them again.
bool decodePicture(const std::uint8_t* bytes, std::size_t size, sDecodedImage& out, std::string& error);
// The same without looking for a picture decoded ahead.
bool decodePictureBytes(const std::uint8_t* bytes, std::size_t size, sDecodedImage& out, std::string& error);

// Makes pictures work: installs decodePicture as the renderer's image decoder (createTexture,
// loadHitMask, loadImagePixels) and a loader of cTexture for resource kind 0 in the resource manager.
// Either argument may be null; calling it again does no harm.
void installPictureSupport(iGraphResourceCreator* creator, iResourceManager* resources);

} // namespace Engine
