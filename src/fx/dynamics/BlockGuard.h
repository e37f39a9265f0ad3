#pragma once

#include <cfloat>
#include <cmath>

// End-of-block care shared by the effects of this library (audio thread). finish() sets
// denormal output samples to 0, as the audio thread's flush-to-zero would, and notices a block
// with non-finite output: the sign that non-finite input has reached the filter states,
// which these effects otherwise keep across reset().
class BlockGuard
{
public:
    void finish(float* out, int frames) noexcept
    {
        bool nonFinite = false;
        for (int i = 0; i < frames; ++i)
        {
            const float v = out[i];
            nonFinite = nonFinite || !(std::fabs(v) <= FLT_MAX);
            out[i] = std::fabs(v) < FLT_MIN ? 0.0f : v;
        }
        poisoned = poisoned || nonFinite;
    }

    // True once after a non-finite block: the caller then clears its states.
    bool takePoisoned() noexcept
    {
        const bool was = poisoned;
        poisoned = false;
        return was;
    }

private:
    bool poisoned = false;
};
