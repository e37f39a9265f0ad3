#pragma once

#include "fx/time/reverb/ReverbLine.h"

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

    void setdamp(float d) noexcept;
    float getdamp() const noexcept { return m_fDamp1; }
    void setfeedback(float f) noexcept { m_fFeedback = f; }
    float getfeedback() const noexcept { return m_fFeedback; }

private:
    float m_fFeedback = 0.0f;
    float m_fFilterStore = 0.0f;
    float m_fDamp1 = 0.0f;
    float m_fDamp2 = 0.0f;
};
