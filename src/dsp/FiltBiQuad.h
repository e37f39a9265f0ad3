#pragma once

#include "dsp/LibCommon.h"

// Second-order section with the usual equaliser designs and two processing paths with separate
// state: process()/tick() (transposed direct form II, double state) and vDSP_process()
// (direct form I over the block, single precision). An owner uses one path per object.
// Gains in dB unless stated, frequencies in Hz. Designs read LibCommon::sampleRate when called;
// owners call them again after a rate change. Every setter updates both coefficient copies.
// One channel of vDSP_deq22's recursion (direct form I), operation for operation, on plain
// values: for loops that run several filters per sample.
struct BiquadStep
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    void clearHistory() noexcept { x1 = x2 = y1 = y2 = 0.0f; }
    float tick(float x0) noexcept
    {
        const float y0 = b0 * x0 + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x0;
        y2 = y1;
        y1 = y0;
        return y0;
    }
};

class FiltBiQuad;

// process()'s recursion (transposed direct form II, double state), operation for operation, on
// plain values: for loops that run several filters per sample. An owner may keep its state here
// and take the coefficients from the FiltBiQuad that designs them.
struct BiquadTdfStep
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    double s1 = 0.0, s2 = 0.0;
    // The designer's coefficients; the state stays.
    inline void take(const FiltBiQuad& designer) noexcept;
    void clearState() noexcept { s1 = s2 = 0.0; }
    float tick(float x) noexcept
    {
        const double y = static_cast<double>(b0 * x) + s1;
        s1 = static_cast<double>(b1 * x) + s2 - y * a1;
        s2 = static_cast<double>(b2 * x) - y * a2;
        return static_cast<float>(y);
    }
};

class FiltBiQuad : public LibCommon
{
public:
    struct Coeffs
    {
        float b0, b1, b2, a1, a2; // a0 = 1
    };

    FiltBiQuad() = default;
    ~FiltBiQuad() override = default;

    void setPK(float gain, float fc, float Q) noexcept;
    // The gain of the pass filters scales the numerator by 10^(gain/40): 0 for a plain filter.
    void setLP(float gain, float fc, float Q) noexcept;
    void setHP(float gain, float fc, float Q) noexcept;
    void setBP(float gain, float fc, float Q) noexcept;
    // s is four times the shelf slope: s = 4 is the steepest slope without overshoot.
    void setLS(float gain, float fc, float s) noexcept;
    void setHS(float gain, float fc, float s) noexcept;
    // First-order shelf: linear gain g1 at 0 Hz, g2 at the Nyquist frequency.
    void setSH(double g1, double g2, double fc) noexcept;
    // Fixed-centre peaking: setFixPK stores the centre and Q; setFixPKGain moves the current
    // gain 1 % of the way to targetDb per call (once per block) and redesigns.
    void setFixPK(float fc, float Q) noexcept;
    void setFixPKGain(float targetDb) noexcept;
    void setCoeffs(float b0, float b1, float b2, float a1, float a2) noexcept;
    void setBiQuadCoefForVDSP() noexcept;

    // Identity coefficients, cleared state and fixed-peaking parameters.
    void clear() noexcept;
    // Silences the memory of both processing paths.
    void clearBuffer() noexcept;

    float tick(float x) noexcept;
    void process(const float* in, float* out, unsigned n) noexcept;
    // Block path over n frames of any length; its history carries on whatever the length of
    // the previous call (a block or a piece of one). out == in allowed.
    void vDSP_process(const float* in, float* out, unsigned n) noexcept;
    // vDSP_process of a over inA and of b over inB in one pass (the two recursions overlap),
    // each with the bits its own vDSP_process gives. outA == inA and outB == inB allowed.
    static void vDSP_processPair(FiltBiQuad& a, const float* inA, float* outA, FiltBiQuad& b,
                                 const float* inB, float* outB, unsigned n) noexcept;

    // process() of four filters, each in place over its own buffer of n frames, in one pass:
    // the four recursions overlap, each with the bits its own process() gives.
    static void processFour(FiltBiQuad* const filters[4], float* const buffers[4], unsigned n) noexcept;
    // The same for eight filters.
    static void processEight(FiltBiQuad* const filters[8], float* const buffers[8], unsigned n) noexcept;

    Coeffs getCoeffs() const noexcept { return {b0, b1, b2, a1, a2}; }
    float getFixGainDb() const noexcept { return fixGainDb; }

    // The block path's recursion as a BiquadStep, for a loop that runs it inline, and the
    // history it leaves taken back.
    BiquadStep blockStep() const noexcept;
    void keepBlockHistory(const BiquadStep& step) noexcept;
    // The same for process()'s recursion.
    BiquadTdfStep tdfStep() const noexcept { return {b0, b1, b2, a1, a2, s1, s2}; }
    void keepTdfState(const BiquadTdfStep& step) noexcept
    {
        s1 = step.s1;
        s2 = step.s2;
    }

private:
    void clearBlockHistory() noexcept;
    void store(double nb0, double nb1, double nb2, double na1, double na2, double na0) noexcept;
    void storePeaking(float A, float alpha, double cosw) noexcept;

    float a0 = 1.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    double s1 = 0.0;
    double s2 = 0.0;
    float w0 = 0.0f; // radians per sample
    float alpha = 0.0f;
    float cosw0 = 0.0f;
    float fixGainDb = 0.0f;
    // Block path: the last two inputs and outputs. No buffer grows with the block.
    float inHistory[2] = {0.0f, 0.0f};
    float outHistory[2] = {0.0f, 0.0f};
    float vdspCoeffs[5] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f}; // b0, b1, b2, a1, a2
};

void BiquadTdfStep::take(const FiltBiQuad& designer) noexcept
{
    const FiltBiQuad::Coeffs c = designer.getCoeffs();
    b0 = c.b0;
    b1 = c.b1;
    b2 = c.b2;
    a1 = c.a1;
    a2 = c.a2;
}
