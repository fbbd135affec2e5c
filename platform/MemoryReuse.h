#pragma once

namespace platform
{

// Keeps memory the program frees for its next allocations instead of giving it back to the system at
// once. A software OpenGL driver allocates and frees megabytes for every flush of its drawing; by
// default the C library hands that back each time and the next frame takes the page faults again,
// which made a draw call cost several times its work. Called once, at the start.
void keepFreedMemoryForReuse();

} // namespace platform
