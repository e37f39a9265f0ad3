#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// What the channels of one phaser share: rate in Hz, the coefficient's sweep (depth and offset
// negative), feedback and the gains around the all-pass chain.
struct PhaserSettings
{
    float rate = 1.0f;
    float depth = -0.25f;
    float offset = -0.6f;
    float feedback = 0.61f;
    float inputGain = 1.0f;
    float outputGain = 1.0f;
    int stages = 4;
    // Maps the coefficient to the running rate (skipped at exactly 44100 Hz).
    bool correctRate = true;
    // The chain input takes 1.15 times the feedback, formed in double.
    bool boostedFeedback = false;
};

// One channel of the phaser sweep: first-order all-pass stages sharing one coefficient, moved
// between two bounds by an LFO counter, with the chain's last output fed back to its input.
// The counter and the feedback memory run on through clearStages().
class PhaserSweep
{
public:
    static constexpr int kMaxStages = 12;

    struct Stage
    {
        double coefficient = 1.0;
        double previousInput = 0.0;
        double previousOutput = 0.0;
    };

    // The coefficient at LFO value t (-1..1): offset at t = -1, offset + depth at t = +1.
    static float sweepCoefficient(float t, float depth, float offset) noexcept
    {
        return (0.5f * t + 0.5f) * depth + offset;
    }
    // a with (1 + a) / (1 - a) scaled by 44100 / fs.
    static float corrected(float a, float fs) noexcept;

    // The counter one sample on; a period restarts at 0 once it would reach fs / rate.
    void advance(float rate, float fs) noexcept
    {
        const int32_t next = counter + 1;
        counter = static_cast<float>(next) * rate >= fs ? 0 : next;
    }

    // n frames at fs; shape(counter) gives each frame's LFO value. out == in allowed.
    template <class Shape>
    void process(const float* in, float* out, int n, const PhaserSettings& s, float fs,
                 Shape&& shape) noexcept
    {
        const bool correct = s.correctRate && fs != 44100.0f;
        for (int i = 0; i < n; ++i)
        {
            const float t = shape(counter);
            advance(s.rate, fs);
            float a = sweepCoefficient(t, s.depth, s.offset);
            if (correct)
                a = corrected(a, fs);
            const float y = chain(chainInput(in[i], s), a, s.stages);
            memory = y;
            out[i] = s.outputGain * y;
        }
    }

    // Zeroes the previous inputs and outputs of every stage.
    void clearStages() noexcept;

    int32_t lfoCounter() const noexcept { return counter; }
    float feedbackMemory() const noexcept { return memory; }
    const Stage& stage(int i) const noexcept { return stages[static_cast<std::size_t>(i)]; }

private:
    float chainInput(float x, const PhaserSettings& s) const noexcept
    {
        if (s.boostedFeedback)
            return static_cast<float>(static_cast<double>(s.inputGain) * x +
                                      1.15 * static_cast<double>(s.feedback) * memory);
        return s.inputGain * x + s.feedback * memory;
    }
    float chain(float u, float a, int count) noexcept;

    std::array<Stage, kMaxStages> stages{};
    int32_t counter = 0;
    float memory = 0.0f;
};
