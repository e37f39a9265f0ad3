#pragma once

#include "dsp/LibCommon.h"
#include "fx/time/reverb/ReverbLine.h"

#include <cmath>

// The ambient reverb's phaser: three first-order all-passes in series, their coefficient swept
// by a 2 Hz sine (-0.6 to -0.75), the last output fed back at 0.6.
class AmbientPhaser
{
public:
    // Clears the stages; the oscillator's phase and the feedback sample stay.
    void clear() noexcept;
    // In place over n samples (audio thread).
    void process(float* x, int n) noexcept;
    // The same with fused multiply-adds (AVX2 and FMA), within rounding of process().
    void processFused(float* x, int n) noexcept;

private:
    struct Stage
    {
        double in = 0.0, out = 0.0;
    };
    static constexpr int kStages = 3;

    // Fused, a stage's last-frame terms are summed apart, so that one multiply-add lies between
    // its input and its output.
    template <bool Fused> void run(float* x, int n) noexcept
    {
        const float fs = LibCommon::sampleRate;
        const float omega = 2.0f * LibCommon::pi * rate / fs;
        for (int i = 0; i < n; ++i)
        {
            const float b = 0.5f * std::sin(omega * static_cast<float>(k)) + 0.5f;
            k = static_cast<float>(k + 1) * rate >= fs ? 0 : k + 1;
            const double a = centre + depth * b;
            float v = x[i] + feedback * last;
            for (Stage& s : stages)
            {
                const double y = Fused ? a * v + (s.in - a * s.out) : a * v + s.in - a * s.out;
                s.in = v;
                v = ReverbLine::flushed(static_cast<float>(y));
                s.out = v;
            }
            last = v;
            x[i] = v;
        }
    }

    Stage stages[kStages];
    const float rate = 2.0f;
    const float depth = -0.15f;
    const float centre = -0.6f;
    const float feedback = 0.6f;
    int k = 0;
    float last = 0.0f;
};
