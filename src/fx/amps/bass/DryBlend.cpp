/*
 * Mixes with weights that sum to 1 and stay fixed for the whole call, because only step() moves
 * the value.
 */
#include "fx/amps/bass/DryBlend.h"

void DryBlend::subtractDry(float* s, const float* d, unsigned n) const noexcept
{
    const float t = value, u = 1.0f - value;
    for (unsigned k = 0; k < n; ++k)
        s[k] = t * s[k] - u * d[k];
}

// Same weights with the opposite sign: for value 0.25, s 0.8 and d 0.4 this gives 0.1, where
// subtractDry() gives -0.1.
void DryBlend::subtractShaped(float* s, const float* d, unsigned n) const noexcept
{
    const float t = value, u = 1.0f - value;
    for (unsigned k = 0; k < n; ++k)
        s[k] = u * d[k] - t * s[k];
}
