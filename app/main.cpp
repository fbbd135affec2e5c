/*
 * Makes three platform set-up calls before any engine exists, then exits with runProgram's 0 or 1.
 */
#include "app/Program.h"
#include "platform/MemoryReuse.h"
#include "platform/Termination.h"
#include "platform/gpu/SoftwareRasteriser.h"

int main()
{
    platform::keepFreedMemoryForReuse();
    platform::installTerminationHandler();
    platform::gpu::rasteriseOnDrawingThread();
    return runProgram();
}
