/*
 * Limits channel 0 sample by sample and, when dither is on, runs the generator in place over the
 * limited block. An envelope sets the gain reduction in dB, and a make-up factor then lifts the
 * result towards the ceiling, giving way at once when a sample would pass it. Parameter changes
 * are turned into coefficients, factors and generator settings before the audio loop uses them.
 * The loop also feeds the meters, whose values are published once per window.
 */
#include "fx/dynamics/mastering/fxDithering.h"

#include "dsp/FxFormat.h"
#include "dsp/LibCommon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Defaults in index order; the 0.002 at index 5 is the code for 16 bits.
constexpr FxParameterSpec kParameters[] = {{1.0f}, {1.0f}, {1.0f}, {0.0f}, {0.0f}, {0.002f}, {0.0f},
                                           {0.0f}, {0.0f}, {0.0f}, {0.0f}, {0.0f}, {0.0f}};

float levelDb(float peak) noexcept
{
    // A peak of 0 has a logarithm of minus infinity, which the floor turns into -100 dB.
    return std::max(20.0f * std::log10(peak), fxDithering::kMeterFloorDb);
}

bool isMeterId(int id) noexcept
{
    return id == 8 || id == 9 || id == 10 || id == 12;
}

float coeffFor(double seconds) noexcept
{
    // Coefficient of a one-pole follower that covers all but 1/e of the distance in the given
    // time. At 44100 Hz, 10 us gives 1 - exp(-2.27), about 0.896, and 1 s gives about 0.0000227.
    return static_cast<float>(1.0 - std::exp(-1.0 / (static_cast<double>(LibCommon::sampleRate) * seconds)));
}
} // namespace

fxDithering::fxDithering()
{
    defineParameters(kParameters);
    for (auto [index, value] :
         {std::pair{0, 1.0f}, {1, 1.0f}, {2, 1.0f}, {3, 0.0f}, {4, 0.0f}, {7, 0.0f}, {6, 0.0f}})
        setParameter(index, value);
    m_iInBits = 24;
    setParameter(5, 0.002f);
    m_fEnv = 0.0f;
    m_fAttackCoeff = coeffFor(0.00001);
    m_fInLevel = -20.0f;
    m_fMakeUp = 1.0f;
}

Mastering::DitherType fxDithering::FloatToDitherTyoe(float p) noexcept
{
    // The codes are compared exactly, so a value that is merely close, such as 0.0019, selects no
    // dither.
    if (p == 0.001f)
        return Mastering::kRectangular;
    if (p == 0.002f)
        return Mastering::kTriangular;
    return Mastering::kNoDither;
}

Mastering::NoiseShapingType fxDithering::FloatToNoiseShapingType(float p) noexcept
{
    constexpr float codes[] = {0.001f, 0.002f, 0.003f, 0.004f};
    for (int i = 0; i < 4; ++i)
        if (p == codes[i])
            return static_cast<Mastering::NoiseShapingType>(i + 1);
    return Mastering::kNoShaping;
}

int fxDithering::FloatToBitDepth(float p) noexcept
{
    constexpr float codes[] = {0.0f, 0.001f, 0.002f, 0.003f, 0.004f};
    // Code i stands for 8 + 4i bits: 0.001 gives 12 and 0.004 gives 24. A value without a match
    // falls back to 16.
    for (int i = 0; i < 5; ++i)
        if (p == codes[i])
            return 8 + 4 * i;
    return 16;
}

void fxDithering::setParameter(int index, float value)
{
    std::printf("Dithering setParameter >> index:%d, Value:%f\n", index, static_cast<double>(value));
    if (index == 8 || index == 9 || index == 10 || index == 12)
        return;
    FxCommon::setParameter(index, value);
}

void fxDithering::calculateMakeupGain() noexcept
{
    // t is the level at which a steady 0 dB input leaves the gain stage, and the make-up lifts it
    // to the ceiling. A threshold of -20 dB and ratio 1000 give t = -19.98, so with a 0 dB ceiling
    // the factor is 10^(19.98 / 20), about 9.98.
    const float t = m_fThreshold + (0.0f - m_fThreshold) / m_fRatio;
    m_fMakeUpTarget = std::pow(10.0f, (m_fCeilingDb - t) / 20.0f);
    // The running value jumps to the new target and drops any reduction that limit() had made.
    m_fMakeUp = m_fMakeUpTarget;
}

void fxDithering::applyRelease(float p) noexcept
{
    m_fReleaseMs = static_cast<float>(0.01 + 999.99 * static_cast<double>(p));
    m_fReleaseCoeff = coeffFor(static_cast<double>(m_fReleaseMs) * 0.001);
}

void fxDithering::sendBitDepths()
{
    for (DitheringDSP& d : m_dither)
    {
        d.SetInOutBitDepth(m_iInBits, m_iOutBits);
        d.SetDitherBit(m_iDitherBit);
    }
}

void fxDithering::applyParameter(int index, float p)
{
    switch (index)
    {
    // Both controls follow -30 * (1 - p), so 0.5 gives -15 dB. The make-up depends on both and is
    // worked out again whichever one moved.
    case 0:
    case 1:
        (index == 0 ? m_fThreshold : m_fCeilingDb) = -30.0f * (1.0f - p);
        m_fCeiling = std::pow(10.0f, m_fCeilingDb / 20.0f);
        calculateMakeupGain();
        break;
    case 2:
        applyRelease(p);
        break;
    case 3:
        m_bDither = p > 0.5f;
        break;
    case 4:
        for (DitheringDSP& d : m_dither)
            d.SetDitherType(FloatToDitherTyoe(p));
        break;
    case 5:
        m_iOutBits = FloatToBitDepth(p);
        sendBitDepths();
        break;
    case 6:
        // Exactly 0 selects 1; any other value selects 2.
        m_iDitherBit = p == 0.0f ? 1 : 2;
        for (DitheringDSP& d : m_dither)
            d.SetDitherBit(m_iDitherBit);
        break;
    case 7:
        for (DitheringDSP& d : m_dither)
            d.SetNoiseShaping(FloatToNoiseShapingType(p));
        break;
    case 11:
        sendBitDepths();
        break;
    default:
        break;
    }
}

std::wstring fxDithering::getParameterText(int index)
{
    if (index == 0)
        return wstringWithFormat(L"%1.1f", static_cast<double>(m_fThreshold));
    if (index == 1)
        return wstringWithFormat(L"%1.1f", static_cast<double>(m_fCeilingDb));
    if (index == 2)
        return wstringWithFormat(L"%1.2fms", static_cast<double>(m_fReleaseMs));
    return {};
}

void fxDithering::onSampleRateChanged()
{
    m_fAttackCoeff = coeffFor(0.00001);
    applyRelease(param(2));
}

void fxDithering::reset()
{
    // The state itself is tested as well, because a NaN in the envelope or the make-up would
    // survive each later update in limit().
    if (!m_guard.takePoisoned() && std::isfinite(m_fEnv) && std::isfinite(m_fMakeUp))
        return;
    m_fEnv = 0.0f;
    m_fMakeUp = m_fMakeUpTarget;
    m_fInPeak = m_fOutPeak = 0.0f;
    m_dither[0].ClearSampleQueue();
}

bool fxDithering::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    if (buffer == nullptr || bufferSize < static_cast<int>(sizeof(float)) || !isMeterId(dataId))
        return false;
    const float value = dataId == 8    ? m_fInLevel
                        : dataId == 9  ? m_fOutLevel
                        : dataId == 10 ? m_fReductionMeter
                                       : m_fWindowReduction;
    std::memcpy(buffer, &value, sizeof value);
    return true;
}

int fxDithering::realtimeDataSize(int dataId)
{
    return isMeterId(dataId) ? static_cast<int>(sizeof(float)) : 0;
}

void fxDithering::meter(float u, float y, float g) noexcept
{
    // A window lasts 50 ms, about 2205 samples at 44100 Hz. The call that closes it publishes the
    // results and does not count its own sample.
    if (static_cast<float>(m_iCount) < LibCommon::sampleRate * 0.05f)
    {
        m_fInPeak = std::max(m_fInPeak, std::fabs(u));
        m_fOutPeak = std::max(m_fOutPeak, std::fabs(y));
        m_fWindowReduction = std::min(m_fWindowReduction, g);
        ++m_iCount;
        return;
    }
    m_iCount = 0;
    m_fInLevel = levelDb(m_fInPeak);
    m_fOutLevel = levelDb(m_fOutPeak);
    m_fInPeak = m_fOutPeak = 0.0f;
    // Reductions are negative, so a deeper one is shown at once. Recovery covers a fifth of the
    // distance per window: from -10 towards 0 the meter reads -8, then -6.4.
    if (m_fWindowReduction < m_fReductionMeter)
        m_fReductionMeter = m_fWindowReduction;
    else
        m_fReductionMeter += 0.2f * (m_fWindowReduction - m_fReductionMeter);
    // Collecting starts again from no reduction, so meter 12 shows the deepest value so far in the
    // window still open.
    m_fWindowReduction = 0.0f;
}

float fxDithering::limit(float u) noexcept
{
    const float a = std::fabs(u);
    // The release runs on every sample, and the attack then pulls the envelope up if the sample is
    // above what is left.
    m_fEnv -= m_fReleaseCoeff * m_fEnv;
    if (a > m_fEnv)
        m_fEnv += (a - m_fEnv) * m_fAttackCoeff;
    // An envelope of 0 gives minus infinity, which is below the threshold and leaves the gain at 0
    // dB.
    const float level = 20.0f * std::log10(m_fEnv);
    // With a threshold of -20 dB and a level of -10 dB, g is 10 * (0.001 - 1) = -9.99 dB, which
    // brings the level to -19.99 dB.
    const float g = level > m_fThreshold ? (level - m_fThreshold) * (1.0f / m_fRatio - 1.0f) : 0.0f;
    const float gain = std::pow(10.0f, g / 20.0f);
    float y = gain * u * m_fMakeUp;
    const float out = std::fabs(y);
    // Too loud a sample cuts the make-up to what just reaches the ceiling: 0.5 before make-up and
    // a ceiling of 0.8 give 1.6. On samples below the ceiling it glides back to the target with a
    // time constant of about one second.
    if (out > m_fCeiling)
    {
        m_fMakeUp = m_fCeiling / std::fabs(y / m_fMakeUp);
        y = gain * u * m_fMakeUp;
    }
    else if (out < m_fCeiling && m_fMakeUp < m_fMakeUpTarget)
        m_fMakeUp += (m_fMakeUpTarget - m_fMakeUp) / LibCommon::sampleRate;
    meter(u, y, g);
    return y;
}

void fxDithering::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const int n = p.iFrames;
    if (n <= 0)
        return;
    const float* in = p.in[0];
    float* out = p.out[0];
    for (int i = 0; i < n; ++i)
        out[i] = limit(in[i]);
    if (m_bDither)
        m_dither[0].process(out, out, n);
    m_guard.finish(out, n);
}
