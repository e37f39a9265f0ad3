#pragma once

// The cosines of a piece of oscillator phases (radians, from -pi up to some thousand turns), as
// one loop the compiler vectorises; within 3e-7 of the exact value. Audio thread.
namespace ChorusCosine
{
void cosines(const float* phase, float* out, int n) noexcept;
}
