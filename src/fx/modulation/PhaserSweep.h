#pragma once

#include "fx/modulation/PhaserFront.h"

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

class PhaserSweep;
namespace avx2
{
template <std::size_t Stages, bool Boosted, std::size_t Lanes, bool Fronted> struct PhaserFusedChains;
} // namespace avx2

// One channel of the phaser sweep: first-order all-pass stages sharing one coefficient, moved
// between two bounds by an LFO counter, with the chain's last output fed back to its input.
// The counter and the feedback memory run on through clearStages(). A block runs in pieces:
// first every frame's coefficient, then the chain over the piece with its states in locals,
// for one channel or two side by side.
class PhaserSweep
{
public:
    static constexpr int kMaxStages = 12;
    static constexpr int kPiece = 64;

    struct Stage
    {
        double coefficient = 1.0;
        double previousInput = 0.0;
        double previousOutput = 0.0;
    };

    // One channel of a piece: its sweep, settings, input, coefficients, output and the front
    // end that makes the chain input of the input (none: the input itself).
    struct Lane
    {
        PhaserSweep* sweep;
        const PhaserSettings* settings;
        const float* in;
        const float* a;
        float* out;
        PhaserFront* front = nullptr;
    };

    // The coefficient at LFO value t (-1..1): offset at t = -1, offset + depth at t = +1.
    static float sweepCoefficient(float t, float depth, float offset) noexcept
    {
        return (0.5f * t + 0.5f) * depth + offset;
    }
    // a with (1 + a) / (1 - a) scaled by 44100 / fs.
    static float corrected(float a, float fs) noexcept
    {
        const float e = fs * ((1.0f - a) / (1.0f + a)) / 44100.0f;
        return (1.0f - e) / (1.0f + e);
    }

    // The count at which a period restarts: the counter goes back to 0 from where it would
    // reach `next` with float(next) * rate >= fs.
    static int32_t wrapCount(float rate, float fs) noexcept;

    // The coefficients of the next n <= kPiece frames at fs, the counter moved on;
    // shape(c, t, n) gives the LFO values t of counters c.
    template <class Shape>
    void coefficients(float* a, int n, const PhaserSettings& s, float fs, Shape&& shape) noexcept
    {
        int32_t c[kPiece];
        const int32_t wrap = wrapCount(s.rate, fs);
        int32_t k = counter;
        for (int i = 0; i < n; ++i)
        {
            c[i] = k;
            k = k + 1 >= wrap ? 0 : k + 1;
        }
        counter = k;
        shape(c, a, n);
        sweepPiece(a, n, s, fs);
    }

    // True where this sweep under settings s gives the coefficients `other` gives under t: the
    // same counter and sweep (the shape being the same).
    bool sweepsAs(const PhaserSweep& other, const PhaserSettings& s, const PhaserSettings& t) const noexcept
    {
        return counter == other.counter && s.rate == t.rate && s.depth == t.depth && s.offset == t.offset &&
               s.correctRate == t.correctRate;
    }
    // The counter of a sweep whose coefficients this one has shared.
    void followCounter(const PhaserSweep& other) noexcept { counter = other.counter; }

    // The chains of one or two lanes (count) over n <= kPiece frames, each after its front end.
    // A lane's out may be its in. Runs runFused() where the processor has fused multiply-adds,
    // runBaseline() elsewhere.
    static void run(const Lane* lanes, int count, int n) noexcept;
    // run() in float stages rounded from double, the same bits on every processor.
    static void runBaseline(const Lane* lanes, int count, int n) noexcept;
    // run() with each stage one fused multiply-add in float on the last frame's terms, so a
    // stage costs one multiply-add's latency; within rounding of runBaseline(). Built for AVX2
    // with FMA: call it only where vexa::vec::fusedForms() holds.
    static void runFused(const Lane* lanes, int count, int n) noexcept;

    // Zeroes the previous inputs and outputs of every stage.
    void clearStages() noexcept;

    int32_t lfoCounter() const noexcept { return counter; }
    float feedbackMemory() const noexcept { return memory; }
    const Stage& stage(int i) const noexcept { return stages[static_cast<std::size_t>(i)]; }

private:
    template <std::size_t Stages, bool Boosted, std::size_t Lanes> friend struct PhaserChains;
    template <std::size_t Stages, bool Boosted, std::size_t Lanes, bool Fronted>
    friend struct avx2::PhaserFusedChains;

    // LFO values t of a piece into coefficients, in place.
    static void sweepPiece(float* t, int n, const PhaserSettings& s, float fs) noexcept;
    // True where each of the first `count` stages' last input is the last output before it.
    bool chained(int count) const noexcept;
    // True where the first `count` lanes run one chain of a stage count with a fixed loop, with
    // each lane's stages chained.
    static bool fixedChains(const Lane* lanes, int count) noexcept;
    // run() of lanes without front ends.
    static void runPlain(const Lane* lanes, int count, int n) noexcept;
    // One lane with any number of stages.
    static void runAny(const Lane& lane, int n) noexcept;

    std::array<Stage, kMaxStages> stages{};
    int32_t counter = 0;
    float memory = 0.0f;
};
