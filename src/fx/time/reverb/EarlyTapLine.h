#pragma once

#include "fx/time/reverb/ReverbLine.h"

#include <algorithm>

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

    // tick() over n frames, out[j] the tapped sum of frame j, feed(j) its input (double).
    template <class Feed> void process(Feed&& feed, float* out, int n, double feedback) noexcept;

    // process() with the feed stereoFeed(left[j], right[j]), eight frames at a time (AVX2), the
    // same bits; only where vexa::vec::fusedForms() holds and tapsAtLeast(8).
    void processPairWide(const float* left, const float* right, float* out, int n, double feedback) noexcept;
    // The same with the feed in[j].
    void processWide(const float* in, float* out, int n, double feedback) noexcept;

    // The mono feed of a stereo pair: the sum in single precision, halved in double.
    static double stereoFeed(float left, float right) noexcept
    {
        return static_cast<double>(left + right) * 0.5;
    }

    // For a pass that writes the line itself: frames from the write position on, at most left,
    // whose taps read at[k][i] and whose inputs go to write[i] (i < frames); no read wraps past
    // the line's end. When tapsAtLeast(g), frames written in order, g at a time, may take their
    // tapped sums from the line as they go: no tap then reads its own group.
    struct Run
    {
        const float* at[kNumTaps];
        float* write;
        int frames;
    };
    Run nextRun(int left) noexcept;
    bool tapsAtLeast(int frames) const noexcept { return shortest >= frames; }
    // Moves the write position past a run the caller wrote.
    void pass(const Run& run) noexcept { w = w + run.frames == kLength ? 0 : w + run.frames; }

private:
    // left, shortened so that no tap's reads from w on wrap past the line's end.
    int unwrapped(int left) const noexcept
    {
        int run = std::min(left, kLength - w);
        for (int k = 0; k < kNumTaps; ++k)
            if (w < taps[k])
                run = std::min(run, taps[k] - w);
        return run;
    }
    void reads(const float* (&at)[kNumTaps]) const noexcept
    {
        for (int k = 0; k < kNumTaps; ++k)
            at[k] = line + (w >= taps[k] ? w - taps[k] : w - taps[k] + kLength);
    }
    // Sets `shortest` from the taps.
    void findShortest() noexcept;
    // The tap sums of n frames from w on; n leaves every tap inside the samples written before.
    void tapSums(float* out, int n) const noexcept;

    float line[kLength] = {};
    int taps[kNumTaps] = {};
    int w = 0;
    // The shortest tap of at least one sample: within a run no longer than that, no tap reads a
    // sample written in the run.
    int shortest = 1;
};

template <class Feed> void EarlyTapLine::process(Feed&& feed, float* out, int n, double feedback) noexcept
{
    for (int done = 0; done < n;)
    {
        const int run = unwrapped(std::min(n - done, shortest));
        tapSums(out + done, run);
        for (int i = 0; i < run; ++i)
            line[w + i] = ReverbLine::flushed(
                static_cast<float>(static_cast<double>(out[done + i]) * feedback + feed(done + i)));
        w = w + run == kLength ? 0 : w + run;
        done += run;
    }
}
