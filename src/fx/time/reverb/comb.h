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
    template <size_t N>
    static void processSum(comb (&combs)[N], const float* src, float* sum, int count) noexcept;

    void setdamp(float d) noexcept;
    float getdamp() const noexcept { return m_fDamp1; }
    void setfeedback(float f) noexcept { m_fFeedback = f; }
    float getfeedback() const noexcept { return m_fFeedback; }

private:
    // processSum's way for combs of which one has no line.
    static void combSumEach(comb* combs, int n, const float* src, float* sum, int count) noexcept;

    float m_fFeedback = 0.0f;
    float m_fFilterStore = 0.0f;
    float m_fDamp1 = 0.0f;
    float m_fDamp2 = 0.0f;
};

template <size_t N> void comb::processSum(comb (&combs)[N], const float* src, float* sum, int count) noexcept
{
    bool lines = true;
    for (const comb& c : combs)
        lines = lines && c.hasLine();
    if (!lines)
    {
        combSumEach(combs, static_cast<int>(N), src, sum, count);
        return;
    }
    float store[N];
    for (size_t k = 0; k < N; ++k)
        store[k] = combs[k].m_fFilterStore;
    for (int done = 0; done < count;)
    {
        // A run in which no line wraps.
        int run = count - done;
        for (const comb& c : combs)
            run = std::min(run, c.m_iLength - c.m_iPosition);
        for (int i = 0; i < run; ++i)
        {
            const float x = src[done + i];
            float s = 0.0f;
            for (size_t k = 0; k < N; ++k)
            {
                comb& c = combs[k];
                float* line = c.m_pBuffer + c.m_iPosition + i;
                const float b = flushed(*line);
                store[k] = store[k] * c.m_fDamp1 + b * c.m_fDamp2;
                *line = store[k] * c.m_fFeedback + x;
                s = s + b;
            }
            sum[done + i] = s;
        }
        for (comb& c : combs)
            c.m_iPosition = c.m_iPosition + run >= c.m_iLength ? 0 : c.m_iPosition + run;
        done += run;
    }
    for (size_t k = 0; k < N; ++k)
        combs[k].m_fFilterStore = flushed(store[k]);
}
