#pragma once

#include "dsp/AutoBuffer.h"
#include "fx/time/reverb/ReverbLine.h"

#include <cmath>

// The circular line the delays share: 6.01 s of samples at the current rate (265041 at
// 44.1 kHz), a target and a smoothed delay in samples that glides towards it, and the last wet
// sample that feeds back. Every delay it accepts is limited to the line less two samples and
// every read is wrapped into it, whatever the tempo or rate asks for. Sized at construction and
// at a rate change (control thread); block loops run on a Cursor (audio thread).
class GlidingDelayLine
{
public:
    static constexpr double kLineSeconds = 6.01;

    // The per-sample state, copied out for a block loop so that it stays in registers while the
    // loop writes the line, and kept again afterwards.
    struct Cursor
    {
        float* line;
        int length;
        int write;
        float smoothed;
        float target;
        float lastWet;

        // smoothed + (aim - smoothed) x coeff in double, formed as smoothed (1 - coeff) + aim
        // coeff (one operation fewer on the chain from sample to sample); exactly the target
        // once within snap of it. With an aim other than the target (a wander) the snap still
        // compares the target. Near a long delay the step falls below half a float step and
        // rounding would stop the glide short of its aim (0.2 samples short of 1 s): a step
        // that no longer moves lands. The snaps are branches, rarely taken, off the chain.
        void glide(float aim, double coeff, float snap) noexcept
        {
            auto next = static_cast<float>(static_cast<double>(smoothed) * (1.0 - coeff) +
                                           static_cast<double>(aim) * coeff);
            if (std::fabs(target - next) < snap) [[unlikely]]
                next = target;
            else if (next == smoothed) [[unlikely]]
                next = aim;
            smoothed = next;
        }
        void glide(double coeff, float snap) noexcept { glide(target, coeff, snap); }
        bool settled() const noexcept { return smoothed == target; }

        // Subnormal values are flushed: a decaying feedback tail ends in zeros.
        void store(float x) noexcept { line[write] = ReverbLine::flushed(x); }
        void advance() noexcept
        {
            if (++write >= length)
                write = 0;
        }
        // Linear interpolation at the write index less the smoothed delay; after advance() a
        // delay of D samples comes D - 1 samples late. The whole and fractional parts of the
        // delay are taken apart exactly, so that the fraction does not depend on how far along
        // the line the write index is (a float position near it would round the fraction to
        // 1/32 of a sample).
        float readInterpolated() const noexcept { return readInterpolatedAt(smoothed); }
        // The same read at a delay of its own (0 <= delay < length - 1), for a modulated tap.
        float readInterpolatedAt(float delay) const noexcept { return read(readingAt(delay, write)); }
        // Where a read `delay` samples behind slot `from` lies: slot i and the next slot j,
        // which weighs f; for loops that find their reads ahead of the writes.
        struct Reading
        {
            int i, j;
            float f;
        };
        Reading readingAt(float delay, int from) const noexcept
        {
            const auto whole = static_cast<int>(delay);
            const float part = delay - static_cast<float>(whole);
            int i = from - whole;
            float f = 0.0f;
            if (part > 0.0f)
            {
                --i;
                f = 1.0f - part;
            }
            if (i < 0)
                i += length;
            return {i, i + 1 >= length ? 0 : i + 1, f};
        }
        float read(const Reading& r) const noexcept
        {
            const float near = r.f * line[r.j];
            return static_cast<float>(static_cast<double>(near) +
                                      static_cast<double>(line[r.i]) * static_cast<double>(1.0f - r.f));
        }
        // The slot the smoothed delay rounded up lies behind the write index: before advance()
        // a delay of D whole samples comes D samples late, a fractional one the next whole
        // number of samples, wherever the write index is.
        float readWhole() const noexcept
        {
            const auto whole = static_cast<int>(smoothed);
            const int back = static_cast<float>(whole) < smoothed ? whole + 1 : whole;
            int r = write - back;
            if (r < 0)
                r += length;
            return line[r];
        }
        // The sample `back` slots behind the write index (0 <= back < length).
        float tap(int back) const noexcept
        {
            const int r = write - back;
            return line[r < 0 ? r + length : r];
        }
        // Slot index `back` behind the write index, for readers of their own.
        int slotBehind(int back) const noexcept
        {
            const int r = write - back;
            return r < 0 ? r + length : r;
        }
    };

    // Samples of 6.01 s at `rate` (at least 4).
    static int lengthFor(float rate) noexcept;

    // Sizes the line for `rate` and zeroes it; the delays and the write index are kept within
    // the new length. Allocates when the length changes.
    void resize(float rate);
    // Zeroes the line; indexes, delays and the last wet sample stay.
    void clear() noexcept;

    int length() const noexcept { return m_iLength; }
    // The longest delay the line runs, in samples.
    float maxDelay() const noexcept { return static_cast<float>(m_iLength - 2); }
    // `samples` limited to 0..maxDelay() (NaN gives 0).
    float limited(float samples) const noexcept;

    // Stores the request limited to the line; true when it had to be shortened.
    bool setTarget(float samples) noexcept;
    float target() const noexcept { return m_fTarget; }
    bool targetShortened() const noexcept { return m_bShortened; }
    float smoothed() const noexcept { return m_fSmoothed; }
    void setSmoothed(float samples) noexcept { m_fSmoothed = limited(samples); }
    void snapToTarget() noexcept { m_fSmoothed = m_fTarget; }
    int writeIndex() const noexcept { return m_iWrite; }
    void setWriteIndex(int index) noexcept { m_iWrite = index >= 0 && index < m_iLength ? index : 0; }
    float lastWet() const noexcept { return m_fLastWet; }
    void setLastWet(float v) noexcept { m_fLastWet = v; }
    const float* samples() const noexcept { return m_line.get(); }

    Cursor cursor() noexcept
    {
        return {m_line.get(), m_iLength, m_iWrite, m_fSmoothed, m_fTarget, m_fLastWet};
    }
    void keep(const Cursor& c) noexcept
    {
        m_iWrite = c.write;
        m_fSmoothed = c.smoothed;
        m_fLastWet = c.lastWet;
    }

private:
    AutoBuffer m_line;
    int m_iLength = 0;
    int m_iWrite = 0;
    float m_fTarget = 0.0f;
    float m_fSmoothed = 0.0f;
    float m_fLastWet = 0.0f;
    bool m_bShortened = false;
};
