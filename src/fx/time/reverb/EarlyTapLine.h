#pragma once

#include "fx/time/reverb/ReverbLine.h"

// The six-tap early-reflection line of the older reverbs: 2048 samples; each new sample is the
// line input plus the six taps' weighted sum fed back (0.3 in most reverbs). The taps are
// either the fixed sample counts of 44.1 kHz at every rate or those counts scaled to the rate.
class EarlyTapLine
{
public:
    static constexpr int kLength = 2048;
    static constexpr int kNumTaps = 6;
    // Tap delays in samples (at 44.1 kHz) and their weights, in the order the sum is taken.
    static constexpr int kTaps[kNumTaps] = {149, 517, 471, 142, 43, 104};
    static constexpr float kGains[kNumTaps] = {0.490154f, 0.48868f,  0.47646f,
                                               0.463416f, 0.439657f, 0.424322f};

    EarlyTapLine() { setFixedTaps(); }

    // The taps of kTaps, unchanged at every rate.
    void setFixedTaps() noexcept;
    // trunc(kTaps[k] x rate / 44100), single precision; above about 174.7 kHz the longest taps
    // stop at the line's far end.
    void setScaledTaps(float rate) noexcept;
    int tapLength(int tap) const noexcept { return taps[tap]; }

    // Clears the samples; the write position stays.
    void clear() noexcept;

    // The tapped sum of one frame; the line then takes sum x feedback + input (double, stored as
    // float; subnormal values flushed so that a tail ends in zeros).
    float tick(double input, double feedback) noexcept
    {
        float e = 0.0f;
        for (int k = 0; k < kNumTaps; ++k)
        {
            int r = w - taps[k];
            if (r < 0)
                r += kLength;
            e += line[r] * kGains[k];
        }
        line[w] = ReverbLine::flushed(static_cast<float>(static_cast<double>(e) * feedback + input));
        if (++w == kLength)
            w = 0;
        return e;
    }

    // The mono feed of a stereo pair: the sum in single precision, halved in double.
    static double stereoFeed(float left, float right) noexcept
    {
        return static_cast<double>(left + right) * 0.5;
    }

private:
    float line[kLength] = {};
    int taps[kNumTaps] = {};
    int w = 0;
};
