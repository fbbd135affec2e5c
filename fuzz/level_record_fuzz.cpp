// Fuzz target of the current level's record in a saved game: any bytes are read as the record. The
// reader must end in a clear error or a level whose record writes and reads back to the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/kernel/cString.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/scenario/sLevelAvailableEvent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    sLevelAvailableEvent level;
    try
    {
        cSaveReader in(bytes, "save", bytes.size());
        in.setQuiet(true);
        level.read(in);
    }
    catch (const Engine::cString&)
    {
        // A damaged record: the save's fallback takes over.
        return 0;
    }
    cSaveWriter out;
    level.write(out);
    sLevelAvailableEvent again;
    cSaveReader in(out.bytes(), "save", out.size());
    in.setQuiet(true);
    again.read(in);
    cSaveWriter second;
    again.write(second);
    if (second.bytes() != out.bytes())
        std::abort();
    return 0;
}
