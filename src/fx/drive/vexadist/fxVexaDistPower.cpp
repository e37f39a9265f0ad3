/*
 * Compresses one channel against a threshold, then applies make-up and level gain. On the control
 * side applyParameter() turns knob values into a supply row, coefficients, ratio, threshold and
 * gains; its supply, ratio and sag cases call one another because threshold and make-up depend on
 * more than one knob. processBlock() copies those results once per block, glides threshold and
 * level, follows the peak envelope and scales each sample. The last sample's compression state
 * goes through an atomic float to getRealtimeData().
 */
#include "fx/drive/vexadist/fxVexaDistPower.h"

#include "dsp/LibCommon.h"
#include "dsp/OutputGuard.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/vexadist/VexaDistControls.h"

#include <cmath>
#include <cstring>

namespace
{
using VexaDist::unbounded;
constexpr FxParameterSpec kParameters[] = {unbounded(0.003f), unbounded(0.5f), unbounded(0.5f),
                                           unbounded(0.4f),   unbounded(0.5f), unbounded(0.5f)};

// The make-up is half the depth of the upper threshold: at 6 V, -30 dB gives +15 dB, a factor of
// 5.623413. The rows keep the order of supplyIndex() and kVolts.
constexpr fxVexaDistPower::Supply kSupplies[] = {
    {-30.0f, -45.0f, 5.623413f},  // 6 V
    {-20.0f, -35.0f, 3.1622777f}, // 9 V
    {-10.0f, -25.0f, 1.7782794f}, // 12 V
    {0.0f, -15.0f, 1.0f},         // 18 V
};

// Codes below 0.001, 0.002 and 0.003 pick 6, 9 and 12 V; every other value 18 V.
int supplyIndex(float code) noexcept
{
    if (code < 0.001f)
        return 0;
    if (code < 0.002f)
        return 1;
    if (code < 0.003f)
        return 2;
    return 3;
}

// Three speeds: below 0.3, below 0.8, the rest.
int speedIndex(float v) noexcept
{
    return v < 0.3f ? 0 : v < 0.8f ? 1 : 2;
}

constexpr double kAttackSeconds[] = {0.08, 0.0401, 0.0002};
constexpr double kReleaseSeconds[] = {1.1, 0.575, 0.05};
} // namespace

fxVexaDistPower::fxVexaDistPower()
{
    defineParameters(kParameters);
    // Parameter 0 is left out because applying the ratio (3) applies it too, once the ratio its
    // make-up test needs is set.
    reapplyParameters({1, 2, 3, 4, 5});
}

const fxVexaDistPower::Supply& fxVexaDistPower::supplyFor(float code) noexcept
{
    return kSupplies[supplyIndex(code)];
}

float fxVexaDistPower::coefficientFor(double seconds) noexcept
{
    // The share of the remaining distance covered per sample: 0.0002 s at 48 kHz is 9.6 samples,
    // so 1 - exp(-1 / 9.6) = 0.099.
    return static_cast<float>(1.0 - std::exp(-1.0 / (seconds * static_cast<double>(LibCommon::sampleRate))));
}

void fxVexaDistPower::onSampleRateChanged()
{
    // Attack and release are the only values here derived from the rate.
    reapplyParameters({1, 2});
}

void fxVexaDistPower::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        m_supply = supplyFor(value);
        // At 1:1 the make-up gain in force stays.
        if (m_ratio > 1.0f)
            m_makeUp = m_supply.makeUp;
        // The sag is a position inside the supply's window, so a new window moves the threshold
        // even when the knob stays put.
        applyParameter(4, param(4));
        break;
    case 1:
        m_attack = coefficientFor(kAttackSeconds[speedIndex(value)]);
        break;
    case 2:
        m_release = coefficientFor(kReleaseSeconds[speedIndex(value)]);
        break;
    case 3:
        m_ratio = value < 0.2f ? 1.0f : value < 0.5f ? 2.0f : value < 0.8f ? 4.0f : 8.0f;
        // m_ratio must be set before this call, which tests it: leaving 1:1 picks up the make-up
        // of a supply chosen meanwhile.
        applyParameter(0, param(0));
        break;
    case 4:
        // At 9 V with an applied sag of 0.5: -20 + 0.5 x (-35 + 20) = -27.5 dB.
        m_thresholdDb = m_supply.upperDb + VexaDist::applied(value) * (m_supply.lowerDb - m_supply.upperDb);
        break;
    default:
        m_level = VexaDist::dbToGain(30.0f * VexaDist::applied(value) - 15.0f);
        break;
    }
}

std::wstring fxVexaDistPower::getParameterText(int index)
{
    static const wchar_t* const kVolts[] = {L"6V", L"9V", L"12V", L"18V"};
    static const wchar_t* const kSpeeds[] = {L"SLOW", L"MID", L"FAST"};
    const float v = param(index);
    switch (index)
    {
    case 0:
        return kVolts[supplyIndex(v)];
    case 1:
    case 2:
        return kSpeeds[speedIndex(v)];
    case 3:
        return v < 0.2f ? L"1:1" : v < 0.5f ? L"2:1" : v < 0.8f ? L"4:1" : L"8:1";
    default:
        return FxCommon::getParameterText(index);
    }
}

bool fxVexaDistPower::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    if (dataId != 0 || buffer == nullptr || bufferSize < static_cast<int>(sizeof(float)))
        return false;
    const float active = m_active.load(std::memory_order_relaxed);
    std::memcpy(buffer, &active, sizeof active);
    return true;
}

int fxVexaDistPower::realtimeDataSize(int dataId)
{
    return dataId == 0 ? static_cast<int>(sizeof(float)) : 0;
}

void fxVexaDistPower::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    if (p.iFrames <= 0)
        return;
    const float* in = p.in[0];
    float* out = p.out[0];
    const float threshold = m_thresholdDb, level = m_level, makeUp = m_makeUp;
    // A ratio of 4 gives a slope of -0.75: a level 12 dB over the threshold gets -9 dB of gain and
    // ends 3 dB over. A ratio of 1 gives 0, hence unity gain.
    const float attack = m_attack, release = m_release, slope = 1.0f / m_ratio - 1.0f;
    float smoothedThreshold = m_smoothedThreshold, smoothedLevel = m_smoothedLevel, envelope = m_envelope;
    bool active = false;
    // An envelope this far below the threshold is below it in decibels too, whatever log10's
    // rounding (1e-4 is about 1e-3 dB): the level in decibels is needed only above it.
    const float below = static_cast<float>(std::pow(10.0, threshold / 20.0) * (1.0 - 1e-4));
    const DriveStages::Admit admit;
    for (int i = 0; i < p.iFrames; ++i)
    {
        const float x = admit.tick(in[i]);
        smoothedLevel += 0.01f * (level - smoothedLevel);
        smoothedThreshold += 0.01f * (threshold - smoothedThreshold);
        envelope -= release * envelope;
        const float magnitude = std::fabs(x);
        if (magnitude > envelope)
            envelope += attack * (magnitude - envelope);
        float gain = 1.0f;
        // Cleared for each sample, so the value stored after the loop is the last sample's state.
        active = false;
        if (!(envelope < below))
        {
            const float envelopeDb = envelope < 1e-5f ? -100.0f : 20.0f * std::log10(envelope);
            // The set threshold decides whether to compress, the gliding one by how much. Equality
            // counts as active.
            active = !(threshold > envelopeDb);
            if (active)
                gain = std::pow(10.0f, (envelopeDb - smoothedThreshold) * slope / 20.0f);
        }
        out[i] = smoothedLevel * gain * x * makeUp;
    }
    // A silent envelope ends at 0, not in the subnormal range.
    m_envelope = envelope < 1e-30f ? 0.0f : envelope;
    m_smoothedThreshold = smoothedThreshold;
    m_smoothedLevel = smoothedLevel;
    m_active.store(active ? 1.0f : 0.0f, std::memory_order_relaxed);
    OutputGuard::clean(out, p.iFrames);
}
