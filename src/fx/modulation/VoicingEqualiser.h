#pragma once

#include "dsp/FiltBiQuad.h"

#include <array>

// The fixed voicing of the vintage chorus and vibe models, per channel: a high-pass at 80 Hz
// (Q 1.24), then peaks of -4.05 dB at 251 Hz, +1.92 dB at 774 Hz and -2.69 dB at 1600 Hz.
class VoicingEqualiser
{
public:
    static constexpr int kChannels = 2;

    // At the current LibCommon::sampleRate; the filters' histories stay.
    void design() noexcept;
    // In place, the four stages in order, on channel 0 or 1.
    void process(int channel, float* x, int n) noexcept;
    // Both channels in one pass; the same samples as process() on each.
    void processBoth(float* left, float* right, int n) noexcept;
    // Channel 0, and 1 when `channels` is 2.
    void process(float* const* x, int channels, int n) noexcept
    {
        if (channels >= 2)
            processBoth(x[0], x[1], n);
        else
            process(0, x[0], n);
    }

    const FiltBiQuad& stage(int channel, int k) const noexcept
    {
        return filters[static_cast<size_t>(channel)][static_cast<size_t>(k)];
    }

private:
    std::array<std::array<FiltBiQuad, 4>, kChannels> filters;
};
