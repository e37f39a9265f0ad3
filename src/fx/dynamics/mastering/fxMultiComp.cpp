/*
 * Splits one channel into four bands, compresses each with its own core and adds up the audible
 * ones. The bands are differences of low-passed copies of the input, so without compression they
 * sum back to it apart from rounding. Parameters lie in one block per band, followed by the shared
 * ones from index 36. Setters turn them into core settings, crossover designs and flags, which
 * processPiece reads for each piece of the block.
 */
#include "fx/dynamics/mastering/fxMultiComp.h"

#include "dsp/FxFormat.h"
#include "dsp/LibCommon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int kCount = 39;
constexpr int kBandShownIndex = 36;
// Crossovers in Hz, kept inside the range where the cookbook low-pass stays stable.
constexpr FxParameterSpec kCrossover{0.0f, 0.0f, 20000.0f};
// The band shown takes raw band numbers compared exactly; other values leave it alone.
constexpr FxParameterSpec kBandShown{0.0f, -1000.0f, 1000.0f};

constexpr std::array<FxParameterSpec, kCount> makeSpecs()
{
    std::array<FxParameterSpec, kCount> specs{};
    for (int b = 0; b < fxMultiComp::kBands; ++b)
    {
        // The defaults are knob positions: attack 2.49 ms, threshold -4.62 dB, release 59.6 ms,
        // ratio 1:1 and make-up 0 dB, so a band does not compress until its ratio is raised.
        FxParameterSpec* band = specs.data() + b * fxMultiComp::kBandStride;
        band[0] = {0.02f};
        band[1] = {0.923f};
        band[2] = {0.02f};
        band[3] = {0.0f};
        band[4] = {0.5f};
        band[5] = kCrossover;
    }
    specs[kBandShownIndex] = kBandShown;
    return specs;
}
constexpr std::array<FxParameterSpec, kCount> kParameters = makeSpecs();

// These formulas repeat the knob laws of the Mastering::compressor setters and have to change
// together with them, or the text will no longer match the sound.
std::wstring bandText(int role, float x)
{
    switch (role)
    {
    case 0:
        return wstringWithFormat(L"%1.1fms", static_cast<double>(99.5f * x + 0.5f));
    case 1:
        return wstringWithFormat(L"%1.1fdB", static_cast<double>(60.0f * x - 60.0f));
    case 2:
        return wstringWithFormat(L"%1.1fms", static_cast<double>(1980.0f * x + 20.0f));
    case 3:
        // The ratio in use, 10^x.
        return wstringWithFormat(L"%1.1f:1", static_cast<double>(std::pow(10.0f, x)));
    case 4:
        return wstringWithFormat(L"%1.1fdB", static_cast<double>(24.0f * x - 12.0f));
    default:
        return {};
    }
}

bool isMeterId(int id) noexcept
{
    // The ids are 9 apart, one in each band's block.
    return id == 6 || id == 15 || id == 24 || id == 33;
}
} // namespace

fxMultiComp::fxMultiComp()
{
    defineParameters(kParameters);
    for (int i = 0; i < kCount; ++i)
        setParameter(i, kParameters[static_cast<size_t>(i)].defaultValue);
    // The first pass ran before the cores were given the library's rate. This call passes it on
    // and applies the parameters a second time.
    onSampleRateChanged();
    for (int b = 0; b < kBands; ++b)
        m_bSolo[b] = m_bMute[b] = false;
    m_iBandShown = 1;
}

void fxMultiComp::setParameter(int index, float value)
{
    std::printf("fxMultiComp::setParameter >> index:%d, value:%f\n", index, static_cast<double>(value));
    FxCommon::setParameter(index, value);
}

void fxMultiComp::onSampleRateChanged()
{
    // The rate goes in first, because the crossover limit and the time coefficients set again
    // below depend on it.
    for (Mastering::compressor& core : m_core)
        core.setSampleRate(LibCommon::sampleRate);
    for (int i = 0; i < kCount; ++i)
        setParameter(i, param(i));
}

void fxMultiComp::applyMute(int b, bool on)
{
    m_bMute[b] = on;
    // Switching mute on clears the band's solo, and applySolo does the reverse, so the later of
    // the two wins. The clearing call arrives with on = false and goes no further, so the two
    // cannot call each other endlessly.
    if (on)
        FxCommon::setParameter(b * kBandStride + 8, 0.0f);
}

void fxMultiComp::applySolo(int b, bool on)
{
    m_bSolo[b] = on;
    if (on)
        FxCommon::setParameter(b * kBandStride + 7, 0.0f);
}

void fxMultiComp::applyBandParameter(int b, int role, float value)
{
    Mastering::compressor& core = m_core[b];
    switch (role)
    {
    case 0:
        core.setAttack(value);
        break;
    case 1:
        core.setThreshold(value);
        break;
    case 2:
        core.setRelease(value);
        break;
    case 3:
        core.setRatio(value);
        break;
    case 4:
        core.setGain(value);
        break;
    case 5:
        // Four bands need only three crossovers, so the last band's frequency has no effect. At
        // 32000 Hz a setting of 20000 Hz is designed at 15680 Hz.
        if (b < kBands - 1)
            // Below the Nyquist frequency, where the design stays a stable low-pass.
            m_crossover[b].setLP(0.0f, std::min(value, 0.49f * LibCommon::sampleRate), 0.7f);
        break;
    case 7:
        applyMute(b, value > 0.5f);
        break;
    case 8:
        applySolo(b, value > 0.5f);
        break;
    default:
        break;
    }
}

void fxMultiComp::applyBandShown(float value) noexcept
{
    // The comparison is exact: 2 selects the text "Band 3", while 2.5 matches nothing and keeps
    // the previous band.
    for (int b = 0; b < kBands; ++b)
        if (value == static_cast<float>(b))
            m_iBandShown = b + 1;
}

void fxMultiComp::applyParameter(int index, float value)
{
    // The final branch serves index 38, the last in the table. Both gains run from 0 to 16 dB, a
    // factor of 1 to about 6.31.
    if (index < kBands * kBandStride)
        applyBandParameter(index / kBandStride, index % kBandStride, value);
    else if (index == kBandShownIndex)
        applyBandShown(value);
    else if (index == 37)
        m_fGainA = std::pow(10.0f, 16.0f * value / 20.0f);
    else
        m_fGainB = std::pow(10.0f, 16.0f * value / 20.0f);
}

std::wstring fxMultiComp::getParameterText(int index)
{
    if (!parameters().contains(index))
        return {};
    if (index == kBandShownIndex)
        return wstringWithFormat(L"Band %d", m_iBandShown);
    if (index > kBandShownIndex)
        return {};
    return bandText(index % kBandStride, param(index));
}

bool fxMultiComp::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    // The size must match exactly, not just be large enough. Whichever meter id is asked for, the
    // reductions of all bands are returned, in band order.
    if (buffer == nullptr || bufferSize != kMeterDataSize || !isMeterId(dataId))
        return false;
    float values[kBands];
    for (int b = 0; b < kBands; ++b)
        values[b] = m_core[b].getCurrentReducedGain();
    std::memcpy(buffer, values, sizeof values);
    return true;
}

int fxMultiComp::realtimeDataSize(int dataId)
{
    return isMeterId(dataId) ? kMeterDataSize : 0;
}

bool fxMultiComp::stateIsFinite() const noexcept
{
    for (const Mastering::compressor& core : m_core)
        if (!core.stateIsFinite())
            return false;
    return true;
}

// Detectors and crossovers are cleared together, since both carry values from one block to the
// next and a NaN left in either could come back.
void fxMultiComp::clearState() noexcept
{
    for (Mastering::compressor& core : m_core)
        core.clearDetector();
    for (FiltBiQuad& f : m_crossover)
        f.clearBuffer();
}

void fxMultiComp::sumBands(float* out, unsigned n) const noexcept
{
    bool anySolo = false;
    for (bool s : m_bSolo)
        anySolo = anySolo || s;
    std::memset(out, 0, n * sizeof(float));
    for (int b = 0; b < kBands; ++b)
    {
        // Mute is tested first and wins over solo. A solo on one band silences those without their
        // own, though their cores keep running and stay up to date.
        if (m_bMute[b] || (anySolo && !m_bSolo[b]))
            continue;
        for (unsigned i = 0; i < n; ++i)
            out[i] += m_band[b][i];
    }
}

void fxMultiComp::processPiece(const float* in, float* out, unsigned n) noexcept
{
    float* b1 = m_band[0];
    float* b2 = m_band[1];
    float* b3 = m_band[2];
    float* b4 = m_band[3];
    // The filters all read the untouched input and write to the band buffers. out is not written
    // until sumBands, so it may be the same memory as in.
    FiltBiQuad::vDSP_processPair(m_crossover[0], in, b1, m_crossover[1], in, b2, n);
    m_crossover[2].vDSP_process(in, b3, n);
    for (unsigned i = 0; i < n; ++i)
    {
        // The order matters: b3 must still be a plain low-pass when b4 is made, and b2 when b3 is.
        // Low-pass values 1, 3 and 6 for an input of 10 give the bands 1, 2, 3 and 4, which add up
        // to 10.
        b4[i] = in[i] - b3[i];
        b3[i] -= b2[i];
        b2[i] -= b1[i];
    }
    for (int b = 0; b < kBands; ++b)
    {
        // A muted band's core is not run, so its detector keeps its last state until the mute is
        // lifted.
        if (m_bMute[b])
            std::memset(m_band[b], 0, n * sizeof(float));
        else
            m_core[b].process(m_band[b], m_band[b], static_cast<int>(n));
    }
    sumBands(out, n);
}

void fxMultiComp::compressBlock(float* in, float* out, int n) noexcept
{
    // Input and output advance by the same offset, and the filter and detector states carry over
    // between pieces.
    BlockChunks::forEach(static_cast<unsigned>(n),
                         [&](unsigned done, unsigned k) noexcept { processPiece(in + done, out + done, k); });
}
