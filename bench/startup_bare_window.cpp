// The baseline of bench/startup.sh: a plain window with an OpenGL context that presents one cleared
// frame, traced like the program (see platform/StartupTrace.h).

#include "platform/StartupTrace.h"

int main()
{
    return platform::showBareWindowFrame();
}
