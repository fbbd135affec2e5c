#pragma once

namespace platform::gpu
{

// Has Mesa's software renderer (llvmpipe), when it is the one OpenGL runs on, rasterise each flush on
// the thread that draws instead of handing it to worker threads. A frame of this game changes a few
// small rectangles: waking the workers, spreading the few tiles among them and waiting for them cost
// more than the tiles themselves (a 52x68 change took 0.15 ms of CPU with the workers and 0.08 ms
// without; a present of the market with customers walking about an eighth less). A whole frame still
// takes only a few milliseconds on one core. A value the user set (LP_NUM_THREADS) is kept; other
// drivers ignore it. Called once, at the start, before any window or OpenGL context is made.
void rasteriseOnDrawingThread();

} // namespace platform::gpu
