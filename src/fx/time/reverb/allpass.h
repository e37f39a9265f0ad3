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

    // process() of chain[0], then chain[1], ... in place on data, each sample through the whole
    // chain at once (the same bits): the data is read and written once instead of n times.
    // Chains of four with lines take the one-pass loop; others run each all-pass in turn.
    static void processChain(allpass* chain, int n, float* data, int count) noexcept;
    // processChain from src into dst (src == dst allowed), each output then multiplied by gain
    // and by then, rounded as two passes over the output would round: in the same pass.
    static void processChainScaled(allpass* chain, int n, const float* src, float* dst, int count, float gain,
                                   float then = 1.0f) noexcept;

private:
    template <class Scale>
    static void runChain(allpass* chain, int n, const float* src, float* dst, int count,
                         const Scale& scale) noexcept;
    // The chain's all-passes one after another, for chains the one-pass loop does not take.
    static void runEach(allpass* chain, int n, const float* src, float* dst, int count) noexcept;

    float m_fFeedback = 0.0f;
};
