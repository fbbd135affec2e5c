#include "app/Program.h"
#include "platform/Termination.h"

int main()
{
    platform::installTerminationHandler();
    return runProgram();
}
