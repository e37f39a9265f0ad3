/*
 * Levels a signal with an envelope follower whose release slows once the envelope has fallen to
 * half its last attack value. applyParameter turns knobs into targets; compressBlock glides
 * make-up and threshold towards them, derives a gain for each sample and tracks output peaks. The
 * applied gain and the output meter stay in members, from which getRealtimeData serves the meters
 * between blocks, so clearState resets the meters along with the envelope.
 */
#include "fx/dynamics/comp/fxLA2AComp.h"

#include "dsp/LibCommon.h"
#include "fx/dynamics/comp/CompressorLaw.h"

#include <cmath>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.0f}, {0.0f}, {0.5f}, {0.0f}};
constexpr float kAttackSeconds = 0.01f;
constexpr float kFastReleaseSeconds = 0.06f;
constexpr float kSlowReleaseSeconds = 2.5f;
constexpr float kMeterWindowSeconds = 0.05f;
// Keeps log10 finite on silence: 1e-5 is -100 dB.
constexpr float kPeakFloor = 1e-5f;
} // namespace

fxLA2AComp::fxLA2AComp()
{
    defineParameters(kParameters);
    reapplyParameters({0, 1, 2, 3});
    onSampleRateChanged();
    // A new effect starts at its threshold rather than gliding down from 0 dB (a burst at
    // switch-on).
    m_fSmoothedThresholdDb = m_fThresholdDb;
}

void fxLA2AComp::setTimes() noexcept
{
    m_fAttackCoeff = CompressorLaw::timeCoeff(kAttackSeconds);
    m_fFastReleaseCoeff = CompressorLaw::timeCoeff(kFastReleaseSeconds);
    m_fSlowReleaseCoeff = CompressorLaw::timeCoeff(kSlowReleaseSeconds);
}

void fxLA2AComp::onSampleRateChanged()
{
    setTimes();
}

void fxLA2AComp::applyParameter(int index, float value) noexcept
{
    switch (index)
    {
    case 0:
        m_fMode = value;
        // The ratio depends on the mode as well as on knob 2, so a mode change recomputes it from
        // the stored knob value.
        applyParameter(2, param(2));
        break;
    case 1:
        m_fMakeUp = std::pow(10.0f, value);
        break;
    case 2:
        // At 0.5 the threshold is -20 dB (0.1 linear) and the ratio 2 compressing or 95 limiting.
        m_fThresholdDb = (1.0f - value) * 40.0f - 40.0f;
        m_fThresholdLinear = std::pow(10.0f, m_fThresholdDb / 20.0f);
        m_fRatio = m_fMode < 0.5f ? 2.0f * value + 1.0f : 10.0f * value + 90.0f;
        break;
    default:
        m_iMeter = value < 0.3f ? 0 : value < 0.7f ? 1 : 2;
        break;
    }
}

std::wstring fxLA2AComp::getParameterText(int index)
{
    if (index == 0)
        return param(0) < 0.5f ? L"COMPRESS" : L"LIMIT";
    if (index == 3)
        return param(3) < 0.3f ? L"Output +10" : param(3) < 0.7f ? L"GR" : L"Output +4";
    return FxCommon::getParameterText(index);
}

int fxLA2AComp::realtimeDataSize(int dataId)
{
    return meterDataSize(dataId);
}

float fxLA2AComp::getCurrentReducedGain() noexcept
{
    const float target = CompressorLaw::gainToDb(m_fAppliedGain);
    // The meter advances per call, not per sample, so polling faster makes it settle faster.
    m_fReductionMeter += (target - m_fReductionMeter) * 0.6f;
    return m_fReductionMeter;
}

bool fxLA2AComp::getRealtimeData(int dataId, void* buffer, int)
{
    using CompressorLaw::limited;
    if (buffer == nullptr || realtimeDataSize(dataId) == 0)
        return false;
    // Make-up can lift the gain above 0 dB; the limit then reports no reduction.
    if (dataId == 1)
        return writeValue(buffer, -limited(getCurrentReducedGain(), CompressorLaw::kFloorDb, 0.0f));
    const float offset = dataId == 0 ? 10.0f : 4.0f;
    return writeValue(buffer, limited(m_fOutputMeter - offset, -20.0f, 3.0f));
}

void fxLA2AComp::closeMeterWindow() noexcept
{
    m_iMeterCounter = 0;
    const float peak = std::max(m_fWindowPeak, kPeakFloor);
    m_fOutputMeter += (20.0f * std::log10(peak) - m_fOutputMeter) * 0.4f;
    m_fWindowPeak = kPeakFloor;
}

// The states run in locals: out may alias nothing of ours, but the compiler cannot know.
void fxLA2AComp::compressBlock(float* in, float* out, int n) noexcept
{
    const float exponent = 1.0f / m_fRatio - 1.0f;
    const float window = kMeterWindowSeconds * LibCommon::sampleRate.load();
    const float makeUp = m_fMakeUp, thresholdDb = m_fThresholdDb, attack = m_fAttackCoeff;
    const float thresholdLinear = m_fThresholdLinear;
    const float fast = m_fFastReleaseCoeff, slow = m_fSlowReleaseCoeff;
    float m = m_fSmoothedMakeUp, t = m_fSmoothedThresholdDb, e = m_fEnvelope, hold = m_fHoldLevel;
    float applied = m_fAppliedGain, peak = m_fWindowPeak;
    int counter = m_iMeterCounter;
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        const float v = std::fabs(x);
        CompressorLaw::glide(m, makeUp);
        CompressorLaw::glide(t, thresholdDb);
        // Release runs on each sample before any attack. After an envelope peak of 0.8 hold is
        // 0.4: the envelope falls at the fast rate to 0.4, then at the slow one.
        e -= (e > hold ? fast : slow) * e;
        if (v > e)
        {
            e += attack * (v - e);
            hold = 0.5f * e;
        }
        applied = m * CompressorLaw::decibelGain(e, thresholdLinear, t, exponent);
        const float y = applied * x;
        out[i] = y;
        if (static_cast<float>(counter) < window)
        {
            peak = std::max(peak, std::fabs(y));
            ++counter;
        }
        else
        {
            // closeMeterWindow reads and resets the members, so the local peak is stored first and
            // the local copies are reset after it.
            m_fWindowPeak = peak;
            closeMeterWindow();
            counter = 0;
            peak = kPeakFloor;
        }
    }
    m_fSmoothedMakeUp = m;
    m_fSmoothedThresholdDb = t;
    m_fEnvelope = e;
    m_fHoldLevel = hold;
    m_fAppliedGain = applied;
    m_fWindowPeak = peak;
    m_iMeterCounter = counter;
}

void fxLA2AComp::clearState() noexcept
{
    m_fEnvelope = 0.0f;
    m_fHoldLevel = 0.0f;
    // An empty envelope means no reduction, leaving just the make-up reached so far; the glides
    // themselves are kept.
    m_fAppliedGain = m_fSmoothedMakeUp;
    m_fReductionMeter = CompressorLaw::kFloorDb;
    m_fWindowPeak = kPeakFloor;
    m_fOutputMeter = CompressorLaw::kFloorDb;
}

bool fxLA2AComp::stateIsFinite() const noexcept
{
    // Each of these feeds its own next value, so a NaN would stay until clearState.
    return std::isfinite(m_fEnvelope) && std::isfinite(m_fReductionMeter) && std::isfinite(m_fOutputMeter);
}
