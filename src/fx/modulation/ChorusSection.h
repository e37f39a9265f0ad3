#pragma once

#include "dsp/FiltBiQuad.h"
#include "fx/modulation/ChorusSide.h"

#include <string>

// One section of the rack and stereo choruses: a chorus side with its shape, a depth
// multiplier, a rate that is free or one period per note value at the tempo, and two wet
// filters run sample by sample.
struct ChorusSection
{
    static constexpr double kMaxDepthSeconds = 0.002;

    // The recursion of FiltBiQuad::tick (products in float, sums and state in double), inline,
    // over the coefficients of a filter whose own state stays unused.
    struct Tick
    {
        double s1 = 0.0;
        double s2 = 0.0;
        float operator()(const FiltBiQuad::Coeffs& c, float x) noexcept
        {
            const auto y = static_cast<float>(static_cast<double>(c.b0 * x) + s1);
            s1 = static_cast<double>(c.b1 * x) + s2 - static_cast<double>(c.a1 * y);
            s2 = static_cast<double>(c.b2 * x - c.a2 * y);
            return y;
        }
    };

    ChorusSide side;
    LfoShape shape = LfoShape::Cosine;
    float polarity = 1.0f;
    FiltBiQuad firstFilter; // designs only: the states are below
    FiltBiQuad secondFilter;
    Tick firstState;
    Tick secondState;

    // Free: 0.08 + 9.92 taper(value) Hz. Synced: one period per note value `value` picks at
    // `bpm` (a value outside 0..1 picks the nearest note).
    static float rateFor(float value, bool synced, float bpm) noexcept;
    static std::wstring noteName(float value);
    // Values coded in steps of 0.001, decoded at the halfway points.
    static int step(float value) noexcept;
    // 0 one voice, 0.001 two, 0.002 three, 0.003 and above four.
    static int voicesOf(float value) noexcept;
    // 0 sine, 0.001 triangle, 0.002 ramp up, 0.003 and above ramp down.
    static LfoShape fourShapes(float value) noexcept;
    // 0 sine, 0.001 triangle, 0.002 square, 0.003 ramp up, 0.004 and above ramp down.
    static LfoShape fiveShapes(float value) noexcept;

    void setRate(float value, bool synced, float bpm) noexcept
    {
        side.lfo.targetRate = rateFor(value, synced, bpm);
    }
    // value x 2 ms plus `extra` samples, at the current LibCommon::sampleRate.
    void setDepth(float value, float extra = 0.0f) noexcept;

    // Two sections' wets through their filters in one pass, each lane as filter() gives it.
    static void filterPair(ChorusSection& a, float* wetA, ChorusSection& b, float* wetB, int n) noexcept;

    // The wet through the first then the second filter, in place (audio thread).
    void filter(float* wet, int n) noexcept
    {
        const FiltBiQuad::Coeffs first = firstFilter.getCoeffs(), second = secondFilter.getCoeffs();
        for (int i = 0; i < n; ++i)
            wet[i] = secondState(second, firstState(first, wet[i]));
    }
    void run(const float* in, float* wet, int n, float fs, bool glides = true) noexcept
    {
        side.run(in, wet, n, shape, fs, polarity, glides);
    }
};
