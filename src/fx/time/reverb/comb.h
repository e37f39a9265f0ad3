#pragma once

// Damped feedback comb of the reverb engine: a delay line of `length` samples whose output is
// low-passed (pole damp1) and fed back at `feedback`. The buffer belongs to the revmodel.
class comb
{
public:
    // Attaches a buffer of `length` samples; a position beyond the new length restarts at 0.
    void setbuffer(float* buffer, int length) noexcept;
    // Clears the buffer over its length, and a loop filter state that has become non-finite.
    void mute() noexcept;
    // Per-sample path: values read and the loop state are taken as 0 when zero or denormal.
    float tick(float input) noexcept;
    // Block path, no flushing (the audio thread flushes denormals). src != dst.
    void process(const float* src, float* dst, int count) noexcept;

    void setdamp(float d) noexcept;
    float getdamp() const noexcept { return m_fDamp1; }
    void setfeedback(float f) noexcept { m_fFeedback = f; }
    float getfeedback() const noexcept { return m_fFeedback; }
    int length() const noexcept { return m_iLength; }

private:
    float m_fFeedback = 0.0f;
    float m_fFilterStore = 0.0f;
    float m_fDamp1 = 0.0f;
    float m_fDamp2 = 0.0f;
    float* m_pBuffer = nullptr;
    int m_iLength = 0;
    int m_iPosition = 0;
};
