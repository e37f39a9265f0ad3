#pragma once

#include "dsp/LibCommon.h"

// The tremolos' oscillator: rate (Hz) and depth glided 1 % of the way per sample, from 5 Hz and
// 0.5 at construction, and a sample counter for the phase (2 pi n rate / fs; n returns to 0
// once it has covered a period). Audio thread, except the targets.
struct TremoloLfo
{
    static constexpr double kGlide = 0.01;

    float targetRate = 0.0f;
    float rate = 5.0f;
    float targetDepth = 0.0f;
    float depth = 0.5f;
    int counter = 0;

    void glide() noexcept;
    float phase(float fs) const noexcept
    {
        return static_cast<float>(counter) * LibCommon::twoPi * rate / fs;
    }
    // +1 at the start of a period, -1 half a period on, in phase with the cosine.
    float triangle(float fs) const noexcept;
    void advance(float fs) noexcept
    {
        if (static_cast<float>(++counter) * rate >= fs)
            counter = 0;
    }
};
