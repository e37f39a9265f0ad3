#pragma once

#include "fx/time/delay/GlidingDelayLine.h"

#include <cstdint>
#include <random>

// The random wander of a tape or bucket-brigade delay time: one uniform draw from low to high
// samples for each stretch of kFrames frames of the stream, added to the glide's aim. Drawn
// per stretch of the stream rather than per host block, so that the sound does not depend on
// the host's block length. Each instance has its own generator, seedable for tests; nothing
// touches the process-wide one.
class WowOffset
{
public:
    static constexpr int kFrames = 512;
    static constexpr uint32_t kDefaultSeed = 1;
    // The range of the tape-loop and analog echoes, in samples.
    static constexpr float kLow = 8.82f;
    static constexpr float kHigh = 22.05f;

    void setRange(float low, float high) noexcept
    {
        m_fLow = low;
        m_fHigh = high;
    }
    float low() const noexcept { return m_fLow; }
    float high() const noexcept { return m_fHigh; }

    // The generator starts again from `seed`; the next stretch draws first.
    void seed(uint32_t seed) noexcept;
    // Back to the stored seed, as after seed().
    void restart() noexcept { seed(m_seed); }
    // low + (high - low) r, r uniform in [0, 1).
    float draw() noexcept;
    // Frames left in the current stretch (0: a draw is due).
    int& untilDraw() noexcept { return m_iUntilDraw; }

    // One sample of a wandering line: the smoothed delay glides 0.001 of the way to `aim` (the
    // time plus the offset, within the line) and snaps to the time alone within 0.00001 samples;
    // `x` is written, the index advances and the interpolated read is returned.
    static float tick(GlidingDelayLine::Cursor& c, float aim, float x) noexcept
    {
        c.glide(aim, 0.001, 1.0e-5f);
        c.store(x);
        c.advance();
        return c.readInterpolated();
    }

private:
    float m_fLow = kLow;
    float m_fHigh = kHigh;
    int m_iUntilDraw = 0;
    uint32_t m_seed = kDefaultSeed;
    std::minstd_rand m_random{kDefaultSeed};
};
