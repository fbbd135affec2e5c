#include "app/Program.h"
#include "platform/MemoryReuse.h"
#include "platform/Termination.h"

int main()
{
    platform::keepFreedMemoryForReuse();
    platform::installTerminationHandler();
    return runProgram();
}
