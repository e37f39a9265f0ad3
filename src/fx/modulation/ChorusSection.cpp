/*
 * Decodes parameter values into a section's rate, depth, voice count and shape, and filters the
 * wets of two sections together. The stepped parameters share step(), whose result of 0 to 4 the
 * callers cap or use as an index. The filter pass loads coefficients and states once, so they must
 * not change while it runs.
 */
#include "fx/modulation/ChorusSection.h"

#include "dsp/DelayBPM.h"
#include "dsp/LibCommon.h"
#include "fx/modulation/ChorusRates.h"

#include <algorithm>

float ChorusSection::rateFor(float value, bool synced, float bpm) noexcept
{
    if (!synced)
        return ChorusRates::freeRate(value);
    const DelayBPM notes;
    // The note's time is one period, so 0.5 s gives 2 Hz.
    return 1.0f / notes.getBPMTime(value, bpm);
}

std::wstring ChorusSection::noteName(float value)
{
    const DelayBPM notes;
    return notes.getBPMName(value);
}

int ChorusSection::step(float value) noexcept
{
    int k = 0;
    // Counting thresholds tolerates rounding in the value: one near 0.002 passes two of them and
    // gives 2. Negative values and NaN give 0.
    for (float threshold : {0.0005f, 0.0015f, 0.0025f, 0.0035f})
        k += value >= threshold ? 1 : 0;
    return k;
}

int ChorusSection::voicesOf(float value) noexcept
{
    return std::min(step(value), 3) + 1;
}

LfoShape ChorusSection::fourShapes(float value) noexcept
{
    // The cast ties the steps to the numeric order of LfoShape.
    return static_cast<LfoShape>(std::min(step(value), 3));
}

LfoShape ChorusSection::fiveShapes(float value) noexcept
{
    constexpr LfoShape kShapes[] = {LfoShape::Cosine, LfoShape::Triangle, LfoShape::Square,
                                    LfoShape::RampUp90, LfoShape::RampUp10};
    // step() cannot exceed 4, the last index here; another threshold would need another entry.
    return kShapes[step(value)];
}

void ChorusSection::setDepth(float value, float extra) noexcept
{
    // In samples: at 48000 Hz, value 0.5 gives 48 plus extra.
    side.lfo.targetDepth = LibCommon::sampleRate * static_cast<float>(kMaxDepthSeconds) * value + extra;
}

namespace
{
using Floats = float __attribute__((vector_size(8)));
using Doubles = double __attribute__((vector_size(16)));

// Tick of two filters in the lanes of one vector: products in float, sums and state in double.
struct TickLanes
{
    Floats b0, b1, b2, a1, a2;
    Doubles s1, s2;

    TickLanes(const FiltBiQuad& fa, const ChorusSection::Tick& ta, const FiltBiQuad& fb,
              const ChorusSection::Tick& tb) noexcept
    {
        const FiltBiQuad::Coeffs ca = fa.getCoeffs(), cb = fb.getCoeffs();
        b0 = Floats{ca.b0, cb.b0};
        b1 = Floats{ca.b1, cb.b1};
        b2 = Floats{ca.b2, cb.b2};
        a1 = Floats{ca.a1, cb.a1};
        a2 = Floats{ca.a2, cb.a2};
        s1 = Doubles{ta.s1, tb.s1};
        s2 = Doubles{ta.s2, tb.s2};
    }
    void keep(ChorusSection::Tick& ta, ChorusSection::Tick& tb) const noexcept
    {
        ta.s1 = s1[0];
        ta.s2 = s2[0];
        tb.s1 = s1[1];
        tb.s2 = s2[1];
    }
    Floats operator()(Floats x) noexcept
    {
        // The order matters: y needs the old s1, and the new s1 needs the old s2. Widening only
        // after the float products keeps the rounding of Tick.
        const Floats y = __builtin_convertvector(__builtin_convertvector(b0 * x, Doubles) + s1, Floats);
        s1 = __builtin_convertvector(b1 * x, Doubles) + s2 - __builtin_convertvector(a1 * y, Doubles);
        s2 = __builtin_convertvector(b2 * x - a2 * y, Doubles);
        return y;
    }
};
} // namespace

void ChorusSection::filterPair(ChorusSection& a, float* wetA, ChorusSection& b, float* wetB, int n) noexcept
{
    TickLanes first(a.firstFilter, a.firstState, b.firstFilter, b.firstState);
    TickLanes second(a.secondFilter, a.secondState, b.secondFilter, b.secondState);
    for (int i = 0; i < n; ++i)
    {
        const Floats y = second(first(Floats{wetA[i], wetB[i]}));
        wetA[i] = y[0];
        wetB[i] = y[1];
    }
    // The lanes worked on copies; without storing them the next block would restart from old
    // states.
    first.keep(a.firstState, b.firstState);
    second.keep(a.secondState, b.secondState);
}
