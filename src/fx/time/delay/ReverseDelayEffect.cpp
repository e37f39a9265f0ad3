/*
 * Plays the recent input backwards by moving a reader down the line while the write index moves
 * up. When the reader meets the point one delay behind the write index, a new reader starts at the
 * newest sample and the two are crossfaded. processPiece carries the cursor, the reader and the
 * segment age in locals and stores them after the loop, so a segment or a fade can span several
 * pieces.
 */
#include "fx/time/delay/ReverseDelayEffect.h"

#include "dsp/BlockChunks.h"
#include "dsp/LibCommon.h"
#include "dsp/OutputGuard.h"
#include "platform/VectorDSP.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.6f}, {0.5f}, {0.6f}, {1.0f}};

int previousSlot(int i, int length) noexcept
{
    return i == 0 ? length - 1 : i - 1;
}

// floor(v) for the values a line index can take.
int floorToInt(float v) noexcept
{
    // The cast truncates towards zero, so negative fractions need one less: -2.5 becomes -2, then
    // -3.
    const auto t = static_cast<int>(v);
    return static_cast<float>(t) > v ? t - 1 : t;
}
} // namespace

ReverseDelayEffect::ReverseDelayEffect() : DelayEffect({3, 1, 0, 4}, SyncSense::AtOrBelowHalf)
{
    defineParameters(kParameters);
    m_line.resize(LibCommon::sampleRate);
    reapplyParameters({0, 1, 2, 3, 4});
    onSampleRateChanged();
}

// The settings stay; the line, the reader and the glide start as in a new instance.
void ReverseDelayEffect::onSampleRateChanged()
{
    m_line.resize(LibCommon::sampleRate);
    // Sync (4) is left out: its setting stays, and the time (3) is worked out from it.
    reapplyParameters({0, 1, 2, 3});
    restart();
    m_line.snapToTarget();
}

void ReverseDelayEffect::reset()
{
    DelayEffect::reset();
    restart();
}

void ReverseDelayEffect::restart() noexcept
{
    // With reader and write index both at slot 0, the first gap equals the whole delay: 4410
    // samples close in 2205, so the first segment has the usual length.
    m_line.setWriteIndex(0);
    m_line.setLastWet(0.0f);
    m_reader = Reader{};
    m_iSegmentAge = 0;
}

void ReverseDelayEffect::clearFilters() noexcept
{
    m_tone.clear();
    m_tone.setLPF(m_fToneHz);
}

void ReverseDelayEffect::applyParameter(int index, float value)
{
    switch (index)
    {
    case 2:
        // The default 0.5 gives 3500 Hz.
        m_fToneHz = 6000.0f * value + 500.0f;
        m_tone.setLPF(m_fToneHz);
        break;
    case 3:
        m_line.setTarget(synced() ? noteSamples(value) : samplesOf(0.9 * value + 0.1));
        break;
    default:
        DelayEffect::applyParameter(index, value);
        break;
    }
}

std::wstring ReverseDelayEffect::getParameterText(int index)
{
    if (index == 3)
        return noteOr(param(3), milliseconds(m_line.target()));
    return DelayEffect::getParameterText(index);
}

void ReverseDelayEffect::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    forEachPiece(p, [this](const float* in, float* out, int n) noexcept { processPiece(in, out, n); });
}

// out = in + lowpass(in + reversed x level); out may alias in.
void ReverseDelayEffect::processPiece(const float* in, float* out, int n) noexcept
{
    float sum[BlockChunks::kFrames];
    GlidingDelayLine::Cursor c = m_line.cursor();
    Reader rd = m_reader;
    const float* ramp = m_fadeRamp.get();
    const int fade = m_fadeRamp.size();
    const float feedback = m_fFeedback, level = m_fLevel;
    int age = m_iSegmentAge;
    const bool gliding = !c.settled();
    for (int k = 0; k < n; ++k)
    {
        const float x = in[k];
        if (gliding)
            c.glide(0.01, 1.0e-5f);
        // Stored before the read, because a segment that starts on this sample may read this very
        // slot.
        c.store(x + feedback * c.lastWet);
        int meet = floorToInt(static_cast<float>(c.write) - c.smoothed);
        if (meet < 0)
            meet += c.length;
        // The reader moves back and the meeting point forward: they close in by two a sample.
        int distance = rd.main - meet;
        if (distance < 0)
            distance += c.length;
        // The gap shrinks by two, so an odd one goes from 1 to -1 without touching 0. Past the
        // meeting point it wraps to nearly the whole line, which keeps the next sample from
        // starting another segment.
        if (distance <= 1)
        {
            // The old reader goes on during the fade. With a ramp of 4 the index pairs are (3, 0),
            // (2, 1), (1, 2) and (0, 3), and the new reader takes over on the last. An empty ramp
            // makes the reader jump at once.
            rd = {rd.main, c.write, fade - 1, 0, fade > 0};
            if (!rd.fading)
                rd.main = c.write;
            age = 0;
        }
        bool tookOver = false;
        float wet = c.line[rd.main];
        if (rd.fading)
        {
            wet = c.line[rd.main] * ramp[rd.fadeOut] + c.line[rd.incoming] * ramp[rd.fadeIn];
            tookOver = rd.fadeOut == 0;
            --rd.fadeOut;
            ++rd.fadeIn;
            rd.incoming = previousSlot(rd.incoming, c.length);
            if (tookOver)
            {
                rd.fading = false;
                rd.main = rd.incoming;
            }
        }
        c.lastWet = wet;
        // After a takeover main already holds the incoming reader's next slot; another step back
        // would skip a sample.
        if (!tookOver)
            rd.main = previousSlot(rd.main, c.length);
        c.advance();
        ++age;
        sum[k] = x + wet * level;
    }
    m_line.keep(c);
    m_reader = rd;
    m_iSegmentAge = age;
    m_tone.process(sum, sum, static_cast<unsigned>(n));
    vDSP_vadd(sum, 1, in, 1, out, 1, static_cast<vDSP_Length>(n));
}
