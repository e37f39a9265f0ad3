#pragma once

#include "fx/time/reverb/ReverbLine.h"

// Schroeder all-pass of the reverb engine: out = b - in, line = b feedback + in, b the sample
// a line length back.
class allpass : public ReverbLine
{
public:
    void mute() noexcept { clearLine(); }
    // The value read is flushed when subnormal. src == dst allowed.
    void process(const float* src, float* dst, int count) noexcept;
    // Per-sample path: the sample read is taken as 0 when zero or denormal.
    float tick(float input) noexcept;

    void setfeedback(float f) noexcept { m_fFeedback = f; }
    float getfeedback() const noexcept { return m_fFeedback; }

private:
    float m_fFeedback = 0.0f;
};
