#pragma once

#include "dsp/pitch/AntiAliasFirFused.h"

#include <array>

// The low-pass in front of a pitch shifter's resampler: 64 Hamming-windowed sinc taps with a
// delay of 32 samples, run in place over a stream. The cutoff may change on the audio thread:
// the design is one recurrence over fixed arrays, and at the full band the taps are a pure
// delay, so the stream's timing stays the same whatever the cutoff.
class AntiAliasFir
{
public:
    static constexpr int kTaps = 64;
    static constexpr int kDelay = kTaps / 2;

    AntiAliasFir() noexcept;

    // cutoff as a fraction of the sample rate; 0.5 and above passes the band unfiltered.
    void setCutoff(double cutoff) noexcept;
    // With step above 1 only samples phase, phase + step, ... are filtered, for a reader that
    // takes no others; the rest carry the input delayed alike, unfiltered.
    void process(float* samples, int n, int step = 1, int phase = 0) noexcept
    {
        process(samples, samples, n, step, phase);
    }
    // The same from in to out (in == out allowed; else they must not overlap).
    void process(const float* in, float* out, int n, int step = 1, int phase = 0) noexcept;
    // process() from in to out (apart) for a reader of only the filtered samples: the others of
    // out may be left as they were.
    void processPhase(const float* in, float* out, int n, int step, int phase) noexcept;
    void clear() noexcept;

private:
    static constexpr int kChunk = 256;
    // Inputs filterApart stages behind the history, so that the outputs the history reaches
    // and those after them share full passes of the fused form.
    static constexpr int kStaged = 512;
    static constexpr int kLanes = 8;

    void design(double cutoff) noexcept;
    void filterChunk(const float* in, float* out, int n, int step, int phase) noexcept;
    // For in and out apart, n of at least kTaps - 1, and stepped or no filtering.
    void filterApart(const float* in, float* out, int n, int step, int phase, bool delayed = true) noexcept;
    void filterAll(const float* x, float* y, int n) noexcept;
    void stepped(const float* x, float* y, int n, int step, int first) noexcept;
    float filterOne(const float* newest) const noexcept;

    std::array<double, kTaps> window{};
    std::array<float, kTaps> taps{};
    std::array<float, kTaps> reversed{}; // taps[kTaps - 1 - i], oldest sample first
    // The last kTaps - 1 inputs, then the chunk being filtered (or the inputs staged).
    std::array<float, kTaps - 1 + (kChunk > kStaged ? kChunk : kStaged)> line{};
    PhaseTaps phaseTaps{}; // the fused form's taps for the last step, built when first asked
    double designed = -1.0;
    bool delayOnly = true;
};
