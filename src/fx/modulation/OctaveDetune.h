#pragma once

#include <array>

// The polyphonic octaver's detune line: 10,000 samples read 2.1 ms behind the write index,
// swung by up to the depth at 2 Hz on an integer sample counter; the depth glides 0.0005 of
// the way to its target per sample. Outputs half the linearly interpolated read.
class OctaveDetune
{
public:
    static constexpr int kLength = 10000;

    // Clears the line and sets the centre delay for LibCommon::sampleRate.
    void prepare() noexcept;
    // Target depth in samples.
    void setDepth(double samples) noexcept { targetDepth = samples; }
    float process(float u, float fs) noexcept;
    // process() for n samples whose output is not heard: the same line, counter and depth
    // afterwards, without the reads.
    void feed(const float* u, int n, float fs) noexcept;

private:
    static int period(float fs) noexcept;
    int periodAt(float fs) noexcept;

    std::array<float, kLength> line{};
    int write = 0;
    float centre = 0.0f;
    double targetDepth = 0.0;
    double depth = 0.0;
    int counter = 0;
    float periodRate = 0.0f; // the rate `periodCount` was found for
    int periodCount = 0;
};
