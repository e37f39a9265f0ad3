#pragma once

#include "fx/time/reverb/ReverbLine.h"

#include <algorithm>
#include <cstddef>

// Damped feedback comb of the reverb engine: the line's output is low-passed (pole damp1) and
// fed back at `feedback`.
class comb : public ReverbLine
{
public:
    // Clears the line, and a loop filter state that has become non-finite.
    void mute() noexcept;
    // Per-sample path: the value read and the loop state are taken as 0 when zero or denormal.
    float tick(float input) noexcept;
    // Block path: the value read is flushed when subnormal, and the loop state at the end of
    // the block. src != dst.
    void process(const float* src, float* dst, int count) noexcept;
    // sum = 0 + out(combs[0]) + ... + out(combs[N-1]) for the same src, each comb as process()
    // runs it: the N loop recursions overlap in one pass instead of running one after another.
    // The combs take src[i] * gain, so that the caller needs no pass of its own to scale it.
    template <size_t N>
    static void processSum(comb (&combs)[N], const float* src, float* sum, int count,
                           float gain = 1.0f) noexcept;
    // processSum of two banks in one pass, so that their recursions overlap; each bank's sums
    // have the bits its own processSum gives (with its own gain).
    template <size_t N>
    static void processSumPair(comb (&a)[N], const float* srcA, float* sumA, comb (&b)[N], const float* srcB,
                               float* sumB, int count, float gainA = 1.0f, float gainB = 1.0f) noexcept;

    // The lane loops' copy of eight combs' loop values (where the build has a vector unit).
    struct Lanes;

    void setdamp(float d) noexcept;
    float getdamp() const noexcept { return m_loop[kDamp1]; }
    void setfeedback(float f) noexcept { m_loop[kFeedback] = f; }
    float getfeedback() const noexcept { return m_loop[kFeedback]; }

private:
    // processSum's way for combs of which one has no line.
    static void combSumEach(comb* combs, int n, const float* src, float* sum, int count, float gain) noexcept;
    // processSum's way for eight combs with lines: the eight recursions in vector lanes, the
    // same arithmetic in the same order. False where the build has no vector unit for it.
    static bool combSumLanes(comb* combs, const float* src, float* sum, int count, float gain) noexcept;
    // combSumLanes of two banks of eight in one pass.
    static bool combSumLanesPair(comb* a, const float* srcA, float* sumA, comb* b, const float* srcB,
                                 float* sumB, int count, float gainA, float gainB) noexcept;
    // The lane loop over Banks banks of eight combs with lines.
    template <size_t Banks>
    static void sumLanes(comb* const* banks, const float* const* src, float* const* sum, int count,
                         const float* gains) noexcept;
    // sumLanes' runs: the block in one where every line has room behind it, else runs cut where
    // a line wraps.
    template <size_t Banks>
    static void runWhole(comb* const* banks, const float* const* src, float* const* sum, int count,
                         const float* gains, Lanes* lanes, bool avx) noexcept;
    template <size_t Banks>
    static void runSplit(comb* const* banks, const float* const* src, float* const* sum, int count,
                         const float* gains, Lanes* lanes, bool avx) noexcept;
    // Four combs' loop values, one load each, transposed to a value per vector (lanes 0 to 3 of
    // half 0 or 4 to 7 of half 1); keepLanes is the inverse, with the states flushed.
    static void loadLanes(const comb* four, Lanes& lanes, int half) noexcept;
    static void keepLanes(comb* four, const Lanes& lanes, int half) noexcept;

    // One comb's loop values side by side, so that the lane set-up loads them in one vector.
    enum Loop
    {
        kFeedback,
        kStore,
        kDamp1,
        kDamp2
    };
    float m_loop[4] = {};
};

template <size_t N>
void comb::processSum(comb (&combs)[N], const float* src, float* sum, int count, float gain) noexcept
{
    bool lines = true;
    for (const comb& c : combs)
        lines = lines && c.hasLine();
    if (!lines)
    {
        combSumEach(combs, static_cast<int>(N), src, sum, count, gain);
        return;
    }
    if constexpr (N == 8)
    {
        if (combSumLanes(combs, src, sum, count, gain))
            return;
    }
    // Locals: a store into a line could otherwise be taken to change the combs' members, which
    // would then be read again for every sample.
    float store[N], damp1[N], damp2[N], feedback[N];
    for (size_t k = 0; k < N; ++k)
    {
        combs[k].settle();
        store[k] = combs[k].m_loop[kStore];
        damp1[k] = combs[k].m_loop[kDamp1];
        damp2[k] = combs[k].m_loop[kDamp2];
        feedback[k] = combs[k].m_loop[kFeedback];
    }
    for (int done = 0; done < count;)
    {
        // A run in which no line wraps.
        int run = count - done;
        float* line[N];
        for (size_t k = 0; k < N; ++k)
            line[k] = combs[k].runStart(run);
        for (int i = 0; i < run; ++i)
        {
            const float x = src[done + i] * gain;
            float s = 0.0f;
            for (size_t k = 0; k < N; ++k)
            {
                const float b = flushed(line[k][i]);
                store[k] = store[k] * damp1[k] + b * damp2[k];
                line[k][i] = store[k] * feedback[k] + x;
                s = s + b;
            }
            sum[done + i] = s;
        }
        for (comb& c : combs)
            c.skip(run);
        done += run;
    }
    for (size_t k = 0; k < N; ++k)
        combs[k].m_loop[kStore] = flushed(store[k]);
}

template <size_t N>
void comb::processSumPair(comb (&a)[N], const float* srcA, float* sumA, comb (&b)[N], const float* srcB,
                          float* sumB, int count, float gainA, float gainB) noexcept
{
    if constexpr (N == 8)
    {
        bool lines = true;
        for (size_t k = 0; k < N; ++k)
            lines = lines && a[k].hasLine() && b[k].hasLine();
        if (lines && combSumLanesPair(a, srcA, sumA, b, srcB, sumB, count, gainA, gainB))
            return;
    }
    processSum(a, srcA, sumA, count, gainA);
    processSum(b, srcB, sumB, count, gainB);
}
