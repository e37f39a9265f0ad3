#pragma once

// The circular line that comb and allpass share: a buffer owned by the revmodel, the number
// of samples in use and the read/write position.
class ReverbLine
{
public:
    // Attaches a buffer of `length` samples; a position beyond the new length restarts at 0.
    void setbuffer(float* buffer, int length) noexcept;
    int length() const noexcept { return m_iLength; }

protected:
    // Clears the buffer over its length.
    void clearLine() noexcept;
    bool hasLine() const noexcept { return m_pBuffer != nullptr && m_iLength > 0; }
    // False, with count samples of silence written to dst, while no buffer is attached.
    bool attached(float* dst, int count) const noexcept;
    static int advance(int position, int length) noexcept { return ++position >= length ? 0 : position; }
    // True for zero and denormal values (exponent field zero).
    static bool isTiny(float v) noexcept;

    float* m_pBuffer = nullptr;
    int m_iLength = 0;
    int m_iPosition = 0;
};
