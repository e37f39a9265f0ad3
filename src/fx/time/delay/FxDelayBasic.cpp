/*
 * A single-channel echo built on the gliding line. Parameter changes set the line's target delay
 * and the tone shelf; the audio path moves a cursor through the line sample by sample, feeding the
 * last echo back in, then shelves the echo and adds the dry signal. The line has to be sized for
 * the current rate before the time is applied.
 */
#include "fx/time/delay/FxDelayBasic.h"

#include "dsp/BlockChunks.h"
#include "dsp/FxFormat.h"
#include "dsp/LibCommon.h"
#include "dsp/OutputGuard.h"
#include "platform/VectorDSP.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.6f}, {0.6f}, {0.0f}, {1.0f}};
} // namespace

FxDelayBasic::FxDelayBasic() : DelayEffect({0, 1, 2, 4}, SyncSense::AtOrBelowHalf)
{
    defineParameters(kParameters);
    m_line.resize(LibCommon::sampleRate);
    // Sync (4) follows time (0) and re-times it, so the target ends up matching the switch
    // whatever it was computed with first.
    reapplyParameters({2, 1, 0, 4, 3});
    onSampleRateChanged();
}

void FxDelayBasic::onSampleRateChanged()
{
    m_line.resize(LibCommon::sampleRate);
    m_line.setWriteIndex(0);
    m_line.setSmoothed(0.0f);
    // Sync is left out because its stored value does not depend on the rate; time reads it as it
    // stands.
    reapplyParameters({2, 1, 0, 3});
}

void FxDelayBasic::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        // Free time runs from 0.001 to 1 s: a knob of 0.6 gives 0.6004 s, about 26478 samples at
        // 44.1 kHz.
        m_line.setTarget(synced() ? noteSamples(value) : samplesOf(0.999 * value + 0.001));
        break;
    case 3:
        // The shelf gain is 0 dB at 1.0, -9 dB at 0.5 and -18 dB at 0.
        m_tone.setHS((value - 1.0f) * 18.0f, 1500.0f, 1.0f);
        break;
    default:
        DelayEffect::applyParameter(index, value);
        break;
    }
}

std::wstring FxDelayBasic::getParameterText(int index)
{
    if (index != 0)
        return DelayEffect::getParameterText(index);
    const double ms =
        static_cast<double>(m_line.target()) * 1000.0 / static_cast<double>(LibCommon::sampleRate);
    // Shorter delays show more decimals: 1 ms reads "1.00ms", 600.4 ms reads "600ms".
    const wchar_t* format = ms < 10.0 ? L"%1.2fms" : ms < 100.0 ? L"%1.1fms" : L"%1.0fms";
    return noteOr(param(0), wstringWithFormat(format, ms));
}

void FxDelayBasic::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    forEachPiece(p, [this](const float* in, float* out, int n) noexcept { processPiece(in, out, n); });
}

// The echo into scratch, shelved there, then the dry input added (out may alias in).
void FxDelayBasic::processPiece(const float* in, float* out, int n) noexcept
{
    float wet[BlockChunks::kFrames];
    GlidingDelayLine::Cursor c = m_line.cursor();
    const float feedback = m_fFeedback, level = m_fLevel;
    // Decided once per piece, so a settled line skips the glide step for all its samples.
    const bool gliding = !c.settled();
    for (int k = 0; k < n; ++k)
    {
        if (gliding)
            c.glide(0.01, 1.0e-4f);
        // Feedback uses the echo of the previous frame, taken before level is applied, so level
        // changes loudness but not how repeats decay.
        c.store(in[k] + feedback * c.lastWet);
        c.advance();
        c.lastWet = c.readInterpolated();
        wet[k] = c.lastWet * level;
    }
    // The loop worked on a local cursor; without handing it back, the next piece would start from
    // the old position.
    m_line.keep(c);
    m_tone.vDSP_process(wet, wet, static_cast<unsigned>(n));
    vDSP_vadd(wet, 1, in, 1, out, 1, static_cast<vDSP_Length>(n));
}
