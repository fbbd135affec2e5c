#pragma once

// Approximate 1/sqrt(x) for x > 0: a bit-trick first estimate, one rough correction step and one
// Newton step. Relative error well under 0.01 percent over the useful range.
float fastInvSqrt(float x);
// Approximate sqrt(x) = x * fastInvSqrt(x), for x > 0.
float fastSqrt(float x);
