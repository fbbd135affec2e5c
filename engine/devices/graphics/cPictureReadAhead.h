#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/devices/graphics/iGraphResourceCreator.h"

namespace Engine
{

// Pictures decoded on a worker thread ahead of their use: a program starts the decoding of the picture it
// shows first once its first frame is shown, while it makes its first screen, and the texture load finds the
// pixels ready instead of decoding the file then. The engine's picture decoder (decodePicture) takes a
// picture from here when the bytes it is given are the very bytes decoded ahead; anything else, a file
// changed since or a decoding that failed, is decoded there as without this, so what a load gives and
// reports is the same either way.
class cPictureReadAhead
{
public:
    // Reads the file through the file manager now and decodes it on a worker thread. Nothing starts
    // without a file manager or when the file is missing or cannot be read (its load reports that later).
    static void start(const std::string& file_name);

    // The picture decoded ahead from exactly these bytes, moved into out after its decoding has ended;
    // false (out untouched) when none was started for them or its decoding failed. Each picture is
    // handed out once.
    static bool take(const std::uint8_t* bytes, std::size_t size, sDecodedImage& out);

    // Waits for the decodings still running and drops every picture not taken.
    static void clear();

    // How many pictures were started and not yet taken or dropped.
    static std::size_t pending();
};

} // namespace Engine
