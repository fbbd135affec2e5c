#include "engine/devices/graphics/cPictureReadAhead.h"

#include <cstring>
#include <future>
#include <list>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/devices/graphics/PictureSupport.h"
#include "engine/kernel/iFileManager.h"

namespace Engine
{
namespace
{

struct sDecoding
{
    std::vector<std::uint8_t> bytes;
    sDecodedImage image;
    // True when the decoding succeeded. Last, so that it goes first: its end waits for the worker, which
    // writes into the image.
    std::future<bool> done;
};

// The decodings started and not taken; a list, so that a running decoding's record never moves.
struct sReadAheads
{
    std::mutex mutex;
    std::list<sDecoding> decodings;

    // At exit nothing may still write into a record being destroyed.
    ~sReadAheads()
    {
        for (sDecoding& decoding : decodings)
            if (decoding.done.valid())
                decoding.done.wait();
    }
};

sReadAheads& readAheads()
{
    static sReadAheads instance;
    return instance;
}

} // namespace

void cPictureReadAhead::start(const std::string& file_name)
{
    iFileManager* files = iFileManager::getInstance();
    if (!files)
        return;
    std::vector<std::uint8_t> bytes;
    try
    {
        if (!files->exists(file_name) || files->readAll(file_name, bytes) == 0)
            return;
    }
    catch (...)
    {
        // The load reads the file again and reports what is wrong with it.
        return;
    }
    sReadAheads& all = readAheads();
    const std::lock_guard<std::mutex> lock(all.mutex);
    try
    {
        sDecoding& decoding = all.decodings.emplace_back();
        decoding.bytes = std::move(bytes);
        // The worker touches only its own record's bytes and image, which take reads after waiting for it.
        decoding.done = std::async(std::launch::async,
                                   [&decoding]
                                   {
                                       std::string error;
                                       return decodePictureBytes(decoding.bytes.data(), decoding.bytes.size(),
                                                                 decoding.image, error);
                                   });
    }
    catch (...)
    {
        // Out of memory or of threads: the load decodes the picture itself. Only the record just added
        // has no decoding.
        if (!all.decodings.empty() && !all.decodings.back().done.valid())
            all.decodings.pop_back();
    }
}

bool cPictureReadAhead::take(const std::uint8_t* bytes, std::size_t size, sDecodedImage& out)
{
    sReadAheads& all = readAheads();
    std::list<sDecoding> found;
    {
        const std::lock_guard<std::mutex> lock(all.mutex);
        for (auto it = all.decodings.begin(); it != all.decodings.end(); ++it)
            if (it->bytes.size() == size && (size == 0 || std::memcmp(it->bytes.data(), bytes, size) == 0))
            {
                found.splice(found.begin(), all.decodings, it);
                break;
            }
    }
    if (found.empty())
        return false;
    sDecoding& decoding = found.front();
    bool decoded = false;
    try
    {
        decoded = decoding.done.get();
    }
    catch (...)
    {
        // The worker failed (out of memory): the caller decodes the bytes itself.
    }
    if (!decoded)
        return false;
    out = std::move(decoding.image);
    return true;
}

void cPictureReadAhead::clear()
{
    sReadAheads& all = readAheads();
    std::list<sDecoding> dropped;
    {
        const std::lock_guard<std::mutex> lock(all.mutex);
        dropped.swap(all.decodings);
    }
    for (sDecoding& decoding : dropped)
        if (decoding.done.valid())
            decoding.done.wait();
}

std::size_t cPictureReadAhead::pending()
{
    sReadAheads& all = readAheads();
    const std::lock_guard<std::mutex> lock(all.mutex);
    return all.decodings.size();
}

} // namespace Engine
