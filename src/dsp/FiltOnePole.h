#pragma once

#include "dsp/LibCommon.h"

// One-pole filter for one role per object: low-pass, high-pass, DC blocker or parameter
// smoother. Coefficients read LibCommon::sampleRate when set; owners set them again after a
// rate change. Block operations allow out == in and n == 0.
class FiltOnePole : public LibCommon
{
public:
    FiltOnePole() = default;

    // Low-pass: p = exp(-2 pi fc / fs), b0 = 1 - |p|, a1 = -p. fc in Hz, stored.
    void setLPF(float fc) noexcept;
    // Recomputes the low-pass from the stored cutoff at LibCommon::sampleRate; the argument is ignored.
    void setSampleRate(float rate) noexcept;
    void setPole(float p) noexcept;
    void setB0(float v) noexcept { b0 = v; }
    void setA1(float v) noexcept { a1 = v; }
    // High-pass coefficient c = exp(-2 pi fc / fs).
    void setHPF(float fc) noexcept;
    void DCBlockSet(float pole) noexcept { R = pole; }
    void DCBlockSetFc(float fc) noexcept;
    void setSmoothCoeff(float k) noexcept { b0 = k; }
    void setSmoothState(float s) noexcept { state = s; }
    // Moves the state b0 of the way to target and returns it.
    float processSmooth(float target) noexcept;

    // Low-pass: y = b0 x - a1 y[n-1].
    void process(const float* in, float* out, unsigned n) noexcept;
    void LPF_Process(const float* in, float* out, unsigned n) noexcept;
    // The low-passes a and b of one input in one pass: the two recursions overlap, each
    // gives what its own process() gives.
    static void processPair(FiltOnePole& a, FiltOnePole& b, const float* in, float* outA, float* outB,
                            unsigned n) noexcept;
    // High-pass: y = c (x - x[n-1] + y[n-1]).
    void HPF_Process(const float* in, float* out, unsigned n) noexcept;
    // low.process() then high.HPF_Process() one sample at a time, for a loop that makes its
    // input as it goes: the two recursions overlap, each gives what its own call gives. The
    // states are copied out, then kept again.
    struct LowThenHigh
    {
        float lowB0, lowA1, highC, yLow, x1, yHigh;

        float tick(float x) noexcept
        {
            yLow = lowB0 * x - lowA1 * yLow;
            yHigh = highC * (yLow - x1 + yHigh);
            x1 = yLow;
            return yHigh;
        }
    };
    static LowThenHigh lowThenHigh(const FiltOnePole& low, const FiltOnePole& high) noexcept
    {
        return {low.b0, low.a1, high.c, low.state, high.prevInput, high.state};
    }
    static void keep(FiltOnePole& low, FiltOnePole& high, const LowThenHigh& s) noexcept
    {
        low.state = s.yLow;
        high.prevInput = s.x1;
        high.state = s.yHigh;
    }
    // DC blocker: y = R y[n-1] + x - x[n-1].
    void DCBlockProcess(const float* in, float* out, unsigned n) noexcept;
    // DCBlockProcess()'s recursion one sample at a time, for a loop that runs other filters
    // in the same pass: copied out, ticked, then kept again, it gives DCBlockProcess()'s bits.
    struct DCBlockStep
    {
        float R, x1, y;

        float tick(float x) noexcept
        {
            y = R * y + (x - x1);
            x1 = x;
            return y;
        }
    };
    DCBlockStep dcBlockStep() const noexcept { return {R, prevInput, state}; }
    void keepDCBlock(const DCBlockStep& s) noexcept
    {
        prevInput = s.x1;
        state = s.y;
    }

    // Back to the construction values; nothing is recomputed.
    void clear() noexcept;

    float getB0() const noexcept { return b0; }
    float getA1() const noexcept { return a1; }
    float getR() const noexcept { return R; }
    float getC() const noexcept { return c; }
    float getState() const noexcept { return state; }
    float getCutoff() const noexcept { return cutoff; }

private:
    float b0 = 1.0f;
    float a1 = 0.0f;
    float R = 0.0f;
    float c = 0.0f;
    float prevInput = 0.0f; // shared by the high-pass and the DC blocker
    float state = 0.0f;     // y[n-1], also the smoother's value
    float cutoff = 100.0f;  // Hz
};
