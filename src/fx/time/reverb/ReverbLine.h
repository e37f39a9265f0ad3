#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>

// The circular line that comb and allpass share: a buffer owned by the revmodel, the number
// of samples in use and the read/write position.
class ReverbLine
{
public:
    // Attaches a buffer of `length` samples, with `spare` more behind them; a position beyond
    // the new length restarts at 0.
    void setbuffer(float* buffer, int length, int spare = 0) noexcept;
    int length() const noexcept { return m_iLength; }
    // 0 for a subnormal value. Decaying lines and loop states pass through the subnormal range,
    // where every operation is slow, and in a feedback loop rounding keeps them there for
    // ever; flushed, the tail ends in exact zeros.
    static float flushed(float v) noexcept { return std::fabs(v) < FLT_MIN ? 0.0f : v; }

protected:
    // Clears the buffer over its length.
    void clearLine() noexcept;
    bool hasLine() const noexcept { return m_pBuffer != nullptr && m_iLength > 0; }
    // False, with count samples of silence written to dst, while no buffer is attached.
    bool attached(float* dst, int count) const noexcept;
    static int advance(int position, int length) noexcept { return ++position >= length ? 0 : position; }
    // The line from the position on, with run cut to the samples left before it wraps.
    float* runStart(int& run) const noexcept
    {
        run = std::min(run, m_iLength - m_iPosition);
        return m_pBuffer + m_iPosition;
    }
    // Past a run that runStart allowed.
    void skip(int run) noexcept { m_iPosition = m_iPosition + run >= m_iLength ? 0 : m_iPosition + run; }
    // Whether openRun(n) can give n samples in one piece: the wrapped part fits in the spare
    // samples and no sample of the n is written before it is read (n no longer than the line).
    bool opens(int n) const noexcept { return n <= m_iLength && m_iPosition + n - m_iLength <= m_iSpare; }
    // n samples from the position on in one piece, where opens(n): the samples past the line's
    // end stand for those of its start. closeRun(n) moves past the n. Between the two, each of
    // the n is read before it is written, as in runs. The start's samples stay behind the end
    // (m_iMirrored of them) until a run reaches them from the start, so that a wrap costs one
    // copy of the difference instead of a copy there and back.
    float* openRun(int n) noexcept
    {
        const int wrapped = m_iPosition + n - m_iLength;
        if (wrapped > m_iMirrored)
            copyStart(m_pBuffer + m_iLength + m_iMirrored, m_pBuffer + m_iMirrored, wrapped - m_iMirrored);
        return m_pBuffer + m_iPosition;
    }
    void closeRun(int n) noexcept
    {
        const int wrapped = m_iPosition + n - m_iLength;
        if (wrapped < 0)
        {
            m_iPosition += n;
            return;
        }
        // From `wrapped` on the next runs read the start itself.
        if (wrapped < m_iMirrored)
            copyStart(m_pBuffer + wrapped, m_pBuffer + m_iLength + wrapped, m_iMirrored - wrapped);
        m_iMirrored = wrapped;
        m_iPosition = wrapped;
    }
    // The start's samples back in place, for the paths that read the line by position.
    void settle() noexcept
    {
        if (m_iMirrored > 0)
            copyStart(m_pBuffer, m_pBuffer + m_iLength, m_iMirrored);
        m_iMirrored = 0;
    }
    // True for zero and denormal values (exponent field zero).
    static bool isTiny(float v) noexcept;

    float* m_pBuffer = nullptr;
    int m_iLength = 0;
    int m_iPosition = 0;
    int m_iSpare = 0;
    int m_iMirrored = 0; // the samples of the start held behind the end, not at the start

private:
    // The copies of a run that wraps, out of line: most runs do not.
    static void copyStart(float* to, const float* from, int n) noexcept;
};
