#pragma once

// Schroeder all-pass of the reverb engine: out = b - in, line = b feedback + in, b the sample
// `length` back. The buffer belongs to the revmodel.
class allpass
{
public:
    // Attaches a buffer of `length` samples; a position beyond the new length restarts at 0.
    void setbuffer(float* buffer, int length) noexcept;
    void mute() noexcept;
    // src == dst allowed. Without a buffer the block is silent.
    void process(const float* src, float* dst, int count) noexcept;
    // Per-sample path: the sample read is taken as 0 when zero or denormal.
    float tick(float input) noexcept;

    void setfeedback(float f) noexcept { m_fFeedback = f; }
    float getfeedback() const noexcept { return m_fFeedback; }
    int length() const noexcept { return m_iLength; }

private:
    float m_fFeedback = 0.0f;
    float* m_pBuffer = nullptr;
    int m_iLength = 0;
    int m_iPosition = 0;
};
