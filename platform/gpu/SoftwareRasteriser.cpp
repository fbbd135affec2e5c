#include "platform/gpu/SoftwareRasteriser.h"

#include <cstdlib>

namespace platform::gpu
{

void rasteriseOnDrawingThread()
{
    // The driver reads it when it starts, at the first OpenGL context; 0 worker threads.
    setenv("LP_NUM_THREADS", "0", /*overwrite=*/0);
}

} // namespace platform::gpu
