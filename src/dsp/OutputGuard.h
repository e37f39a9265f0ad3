#pragma once

// Sample care for effects whose states can leave the normal float range (audio thread).
// Decaying tails pass through the subnormal range, where they cost time and never reach 0;
// they are flushed as the audio thread's flush-to-zero would. A sample that is not finite
// becomes 0, so nothing downstream is poisoned.
class OutputGuard
{
public:
    // In place: non-finite and subnormal samples become 0. True when a sample was not finite.
    static bool clean(float* x, int frames) noexcept;
    // in to out (which may alias): non-finite samples become 0, magnitudes above `limit` are
    // limited to it, so that no state fed by the result can become non-finite.
    static void admit(const float* in, float* out, int frames, float limit) noexcept;

    // For effects whose states survive reset(): clean() that remembers a non-finite block.
    void finish(float* out, int frames) noexcept { poisoned = clean(out, frames) || poisoned; }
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
