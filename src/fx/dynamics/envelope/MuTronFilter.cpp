/*
 * Splits the input at 200 Hz, sweeps the upper band with an envelope-controlled filter and adds
 * the lower band back unswept. The detector hears the full input through its own peak filter.
 * processPiece steps the fixed filters inside the core's detector callback, which fills the band
 * scratch before the core filters it; processBlockTwin does the same for two instances in shared
 * loops. The biquads and the core keep state across blocks, and reset clears it only after the
 * guard has reported poisoning.
 */
#include "fx/dynamics/envelope/MuTronFilter.h"

#include "dsp/FxFormat.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// Has to follow the order of EnvelopeFilterCore::Type; Mix shows as N here.
const wchar_t* typeText(float t) noexcept
{
    constexpr const wchar_t* kTexts[] = {L"LP", L"BP", L"HP", L"N"};
    return kTexts[static_cast<int>(EnvelopeFilterCore::typeOf(t))];
}
} // namespace

MuTronFilter::MuTronFilter(float rangeDefault, bool wideBelowHalf) : m_wideBelowHalf(wideBelowHalf)
{
    const FxParameterSpec specs[5] = {{0.3f, 0.0f, 1.0f},
                                      {0.5f, 0.0f, 1.0f},
                                      {0.5f, 0.0f, 1.0f},
                                      {rangeDefault, 0.0f, 1.0f},
                                      {0.4f, 0.0f, 1.0f}};
    defineParameters(specs);
    designFixed();
    m_core.setRate();
    reapplyParameters({0, 4, 3, 1, 2});
}

std::wstring MuTronFilter::getParameterText(int index)
{
    const float x = param(index);
    if (index == 0)
        return typeText(x);
    if (index == 3) // named by the sweep it gives
        return wideRange(x) ? L"HIGH" : L"LOW";
    if (index == 4) // named by where the frequency goes as the envelope rises
        return x < 0.5f ? L"UP" : L"DOWN";
    return FxCommon::getParameterText(index);
}

// No knob touches these three, so they are designed at construction and on a rate change alone.
void MuTronFilter::designFixed() noexcept
{
    m_detector.setPK(6.0f, 800.0f, 1.0f);
    m_lowSplit.setLP(0.0f, 200.0f, 0.7f);
    m_highSplit.setHP(0.0f, 200.0f, 0.7f);
}

void MuTronFilter::onSampleRateChanged()
{
    // The swept filter needs no redesign here: the core designs it for each sample at the current
    // rate.
    designFixed();
    m_core.setRate();
}

void MuTronFilter::reset()
{
    // Without poisoning the envelope and filter tails carry on. m_low and m_high are left out
    // below because each piece overwrites them before reading.
    if (!m_guard.takePoisoned())
        return;
    m_core.clear();
    m_detector.clearBuffer();
    m_lowSplit.clearBuffer();
    m_highSplit.clearBuffer();
}

void MuTronFilter::applyParameter(int index, float value) noexcept
{
    // At 0.5 Q is 5 and the detector gain 20 * 0.5 - 12 = -2 dB.
    if (index == 0)
        m_core.setType(value);
    else if (index == 1)
        m_core.setQ(static_cast<float>(6.0 * static_cast<double>(value) + 2.0));
    else if (index == 2)
        m_core.setGain(static_cast<float>(std::pow(10.0, (20.0 * static_cast<double>(value) - 12.0) / 20.0)));
    else if (index == 3)
        wideRange(value) ? m_core.setRange(200.0f, 3000.0f) : m_core.setRange(100.0f, 1200.0f);
    else
        m_core.setRising(value < 0.5f);
}

void MuTronFilter::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const float* in = p.in[0];
    float* out = p.out[0];
    BlockChunks::forEach(static_cast<unsigned>(p.iFrames),
                         [&](unsigned done, unsigned n) noexcept { processPiece(in + done, out + done, n); });
    m_core.flush();
    m_guard.finish(out, p.iFrames);
}

// The band signals are taken from the input before anything is written, as out may be in. The
// three fixed filters and the envelope follower are independent recursions, run in one loop so
// that they overlap.
void MuTronFilter::processPiece(const float* in, float* out, unsigned n) noexcept
{
    // The steps run on local copies of the filter states; keepTdfState has to store them back
    // after the loop or the next piece would start from old states.
    BiquadTdfStep detector = m_detector.tdfStep(), high = m_highSplit.tdfStep(), low = m_lowSplit.tdfStep();
    // The core takes at most kPiece samples at a time: n = 150 runs as 64, 64 and 22.
    for (unsigned from = 0; from < n; from += EnvelopeFilterCore::kPiece)
    {
        const unsigned count = std::min(EnvelopeFilterCore::kPiece, n - from);
        const float* x = in + from;
        float* highBand = m_high + from;
        float* lowBand = m_low + from;
        // The core calls the lambda for all count samples before it filters, so highBand is full
        // when read and x is consumed before out is written.
        m_core.processPiece(
            [&](unsigned i) noexcept
            {
                const float v = x[i];
                highBand[i] = high.tick(v);
                lowBand[i] = low.tick(v);
                return detector.tick(v);
            },
            highBand, out + from, count);
    }
    m_detector.keepTdfState(detector);
    m_highSplit.keepTdfState(high);
    m_lowSplit.keepTdfState(low);
    // Added last, since out first has to hold the filtered upper band.
    addLowBand(out, n);
}

void MuTronFilter::addLowBand(float* out, unsigned n) const noexcept
{
    for (unsigned i = 0; i < n; ++i)
        out[i] = m_low[i] + out[i];
}

void MuTronFilter::processBlockTwin(FxCommon& twin, const IFxCommon::ProcessParam& mine,
                                    const IFxCommon::ProcessParam& theirs) noexcept
{
    // The cast is unchecked: twin has to be another MuTronFilter, and both blocks have to be
    // equally long, as mine.iFrames drives the loop for both.
    auto& other = static_cast<MuTronFilter&>(twin);
    const float* in = mine.in[0];
    float* out = mine.out[0];
    const float* twinIn = theirs.in[0];
    float* twinOut = theirs.out[0];
    BlockChunks::forEach(static_cast<unsigned>(mine.iFrames),
                         [&](unsigned done, unsigned n) noexcept {
                             processPieceTwin(other, in + done, out + done, twinIn + done, twinOut + done, n);
                         });
    m_core.flush();
    other.m_core.flush();
    m_guard.finish(out, mine.iFrames);
    other.m_guard.finish(twinOut, theirs.iFrames);
}

// processPiece's loops with both instances' recursions in each.
void MuTronFilter::processPieceTwin(MuTronFilter& twin, const float* in, float* out, const float* twinIn,
                                    float* twinOut, unsigned n) noexcept
{
    BiquadTdfStep detector = m_detector.tdfStep(), high = m_highSplit.tdfStep(), low = m_lowSplit.tdfStep();
    BiquadTdfStep twinDetector = twin.m_detector.tdfStep(), twinHigh = twin.m_highSplit.tdfStep(),
                  twinLow = twin.m_lowSplit.tdfStep();
    for (unsigned from = 0; from < n; from += EnvelopeFilterCore::kPiece)
    {
        const unsigned count = std::min(EnvelopeFilterCore::kPiece, n - from);
        const float* x = in + from;
        const float* twinX = twinIn + from;
        float* highBand = m_high + from;
        float* lowBand = m_low + from;
        float* twinHighBand = twin.m_high + from;
        float* twinLowBand = twin.m_low + from;
        EnvelopeFilterCore::processPieces(
            m_core, twin.m_core,
            [&](unsigned i) noexcept
            {
                const float v = x[i], w = twinX[i];
                highBand[i] = high.tick(v);
                twinHighBand[i] = twinHigh.tick(w);
                lowBand[i] = low.tick(v);
                twinLowBand[i] = twinLow.tick(w);
                // first drives m_core and second the twin's core, matching the argument order
                // above.
                return std::pair<float, float>(detector.tick(v), twinDetector.tick(w));
            },
            highBand, out + from, twinHighBand, twinOut + from, count);
    }
    m_detector.keepTdfState(detector);
    m_highSplit.keepTdfState(high);
    m_lowSplit.keepTdfState(low);
    twin.m_detector.keepTdfState(twinDetector);
    twin.m_highSplit.keepTdfState(twinHigh);
    twin.m_lowSplit.keepTdfState(twinLow);
    addLowBand(out, n);
    twin.addLowBand(twinOut, n);
}
