#pragma once

#include "dsp/Glide.h"
#include "dsp/LibCommon.h"

#include <cmath>
#include <limits>

// The shapes of the chorus oscillators. The first four keep the numbering of the stereo chorus
// engine; Square exists in the five-shape choruses only.
enum class LfoShape
{
    Cosine = 0,
    Triangle = 1,
    RampUp90 = 2, // rises over 90 % of the period, falls over the rest
    RampUp10 = 3, // rises over 10 % of the period, falls over the rest
    Square = 4
};

// Rate and depth glided per sample towards their targets and a sample counter for the phase:
// the phase is 2 pi rate n / fs, and n returns to 0 once it has covered one period, so a rate
// change moves the phase at once. Rates in Hz, depths in samples. Audio thread.
struct ChorusLfo
{
    static constexpr double kRateGlide = 0.01;
    static constexpr double kDepthGlide = 0.0005;

    float targetRate = 0.0f;
    float rate = 0.08f;
    float targetDepth = 0.0f;
    float depth = 0.0f;
    int counter = 0;

    // Once a glide step leaves a value where it was, it stays there until its target moves: the
    // step is skipped, which keeps the per-sample loop free of the glide's chain of latency.
    void glide() noexcept
    {
        step(rate, targetRate, rateRestsFor, kRateGlide);
        step(depth, targetDepth, depthRestsFor, kDepthGlide);
    }

    void advance(float fs) noexcept
    {
        ++counter;
        if (static_cast<float>(counter) * rate >= fs)
            counter = 0;
    }

    // True while neither rate nor depth moves: glide() would change nothing.
    bool resting() const noexcept { return targetRate == rateRestsFor && targetDepth == depthRestsFor; }
    // The counter value at which advance() returns to 0 at the current rate: the smallest n with
    // n x rate >= fs (in float, which is monotonic in n).
    int wrapCount(float fs) const noexcept { return wrapCount(rate, fs); }
    static int wrapCount(float rate, float fs) noexcept;

    float phase(float fs) const noexcept
    {
        return LibCommon::twoPi * rate * static_cast<float>(counter) / fs;
    }
    float cosine(float fs) const noexcept { return std::cos(phase(fs)); }
    // -1 .. 1; every shape but the ramps starts at +1.
    float value(LfoShape shape, float fs) const noexcept;

private:
    static void step(float& value, float target, float& restsFor, double coeff) noexcept
    {
        if (target == restsFor)
            return;
        const float next = glideDouble(value, target, coeff);
        restsFor = next == value ? target : std::numeric_limits<float>::quiet_NaN();
        value = next;
    }

    float rateRestsFor = std::numeric_limits<float>::quiet_NaN();
    float depthRestsFor = std::numeric_limits<float>::quiet_NaN();
};
