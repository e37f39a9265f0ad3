#pragma once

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
    void process(float* samples, int n) noexcept;
    void clear() noexcept;

private:
    static constexpr int kChunk = 256;

    void design(double cutoff) noexcept;
    void filterChunk(float* samples, int n) noexcept;

    std::array<double, kTaps> window{};
    std::array<float, kTaps> taps{};
    // The last kTaps - 1 inputs, then the chunk being filtered.
    std::array<float, kTaps - 1 + kChunk> line{};
    double designed = -1.0;
    bool delayOnly = true;
};
