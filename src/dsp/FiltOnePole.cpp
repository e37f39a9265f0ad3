/*
 * Runs first-order filters and a parameter smoother over one sample or a block. Each role has its
 * own coefficients, but all share state, and the high-pass and DC blocker also share prevInput, so
 * changing role on a used object carries over the old memory. Block calls work on local copies and
 * store them at the end, letting consecutive blocks join without a break.
 */
#include "dsp/FiltOnePole.h"

#include <cmath>

namespace
{
// exp(-2 pi fc / fs) in double from the float pi, rounded to float.
float poleFor(float fc) noexcept
{
    const double pi = LibCommon::pi;
    return static_cast<float>(std::exp(-2.0 * pi * fc / LibCommon::sampleRate));
}
} // namespace

void FiltOnePole::setLPF(float fc) noexcept
{
    cutoff = fc;
    setPole(poleFor(fc));
}

void FiltOnePole::setSampleRate(float) noexcept
{
    setLPF(cutoff);
}

void FiltOnePole::setPole(float p) noexcept
{
    // Either branch gives 1 - |p|. A positive p has unity gain at 0 Hz, a negative p at the
    // Nyquist frequency.
    b0 = p > 0.0f ? 1.0f - p : 1.0f + p;
    a1 = -p;
}

void FiltOnePole::setHPF(float fc) noexcept
{
    c = poleFor(fc);
}

void FiltOnePole::DCBlockSetFc(float fc) noexcept
{
    R = std::exp((LibCommon::pi * -2.0f) * fc / LibCommon::sampleRate);
}

float FiltOnePole::processSmooth(float target) noexcept
{
    // With b0 = 0.25, a target of 1 and a state of 0, successive calls give 0.25 and 0.4375.
    state = (target - state) * b0 + state;
    return state;
}

void FiltOnePole::process(const float* in, float* out, unsigned n) noexcept
{
    float y = state;
    for (unsigned i = 0; i < n; ++i)
    {
        y = b0 * in[i] - a1 * y;
        out[i] = y;
    }
    state = y;
}

void FiltOnePole::processPair(FiltOnePole& a, FiltOnePole& b, const float* in, float* outA, float* outB,
                              unsigned n) noexcept
{
    float ya = a.state;
    float yb = b.state;
    for (unsigned i = 0; i < n; ++i)
    {
        // Read before either output is written, so outA or outB may be the input buffer.
        const float x = in[i];
        ya = a.b0 * x - a.a1 * ya;
        yb = b.b0 * x - b.a1 * yb;
        outA[i] = ya;
        outB[i] = yb;
    }
    a.state = ya;
    b.state = yb;
}

void FiltOnePole::LPF_Process(const float* in, float* out, unsigned n) noexcept
{
    process(in, out, n);
}

void FiltOnePole::HPF_Process(const float* in, float* out, unsigned n) noexcept
{
    float x1 = prevInput;
    float y = state;
    for (unsigned i = 0; i < n; ++i)
    {
        const float x = in[i];
        y = c * (x - x1 + y);
        x1 = x;
        out[i] = y;
    }
    prevInput = x1;
    state = y;
}

void FiltOnePole::DCBlockProcess(const float* in, float* out, unsigned n) noexcept
{
    float x1 = prevInput;
    float y = state;
    for (unsigned i = 0; i < n; ++i)
    {
        const float x = in[i];
        y = R * y + (x - x1);
        x1 = x;
        out[i] = y;
    }
    prevInput = x1;
    state = y;
}

// Coefficients are dropped too: until they are set again the low-pass passes its input unchanged
// and the high-pass gives zeros.
void FiltOnePole::clear() noexcept
{
    *this = FiltOnePole();
}
