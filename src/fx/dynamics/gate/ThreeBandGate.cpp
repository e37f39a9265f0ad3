#include "fx/dynamics/gate/ThreeBandGate.h"

#include "dsp/LibCommon.h"
#include "dsp/Taper.h"
#include "platform/VectorDSP.h"

#include <cmath>

namespace
{
// A gain below this is taken as 0, so that a long close never reaches denormal range.
constexpr float kGainFloor = 1e-30f;
} // namespace

void ThreeBandGate::reset()
{
    // A non-finite key leaves the detector states non-finite while the output stays finite.
    const bool detectorPoisoned =
        !std::isfinite(m_detect1k.getState()) || !std::isfinite(m_detect300.getState());
    if (m_guard.takePoisoned() || detectorPoisoned)
        clearState();
}

void ThreeBandGate::clearState() noexcept
{
    for (FiltOnePole* f : {&m_detect1k, &m_detect300, &m_audio1k, &m_audio300})
        f->setSmoothState(0.0f);
    for (BandState& b : m_band)
        b.gain = 0.0f;
}

float ThreeBandGate::thresholdFor(float knob) noexcept
{
    return static_cast<float>(static_cast<double>(audioTaper(knob)) * 0.0024 + 0.0001);
}

float ThreeBandGate::speedCoeff(float hz) noexcept
{
    const double rate = static_cast<int>(LibCommon::sampleRate);
    return static_cast<float>(1.0 - std::exp(-2.0 * static_cast<double>(LibCommon::pi) * hz / rate));
}

void ThreeBandGate::setThreshold(float linear) noexcept
{
    m_fThreshold = linear;
    for (BandState& b : m_band)
        b.threshold = linear;
}

void ThreeBandGate::setBandSpeeds(float highHz, float midHz, float lowHz) noexcept
{
    const float hz[3] = {highHz, midHz, lowHz};
    for (int b = 0; b < 3; ++b)
    {
        m_band[b].openCoeff = speedCoeff(hz[b]);
        if (!m_bOwnClosingSpeed)
            m_band[b].closeCoeff = m_band[b].openCoeff;
    }
}

void ThreeBandGate::setGateSpeed(float knob) noexcept
{
    setBandSpeeds(130.0f * knob + 15.0f, 70.0f * knob + 7.0f, 20.0f * knob + 2.0f);
}

void ThreeBandGate::designSplitFilters() noexcept
{
    m_detect1k.setLPF(1000.0f);
    m_detect300.setLPF(300.0f);
    m_audio1k.setLPF(1000.0f);
    m_audio300.setLPF(300.0f);
}

const float* ThreeBandGate::detectorInput(const IFxCommon::ProcessParam& p) const noexcept
{
    return p.in[0];
}

void ThreeBandGate::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    if (p.iFrames <= 0)
        return;
    const float* key = detectorInput(p);
    const auto piece = [&](unsigned done, unsigned n) noexcept
    {
        float* in[1] = {p.in[0] + done};
        float* out[1] = {p.out[0] + done};
        const IFxCommon::ProcessParam part{1, static_cast<int32_t>(n), in, out, nullptr};
        splitDetector(key + done, n);
        for (int b = 0; b < 3; ++b)
            followGate(m_band[b], gainBuffer(static_cast<Band>(b)), n);
        mixBands(part, n);
    };
    BlockChunks::forEach(static_cast<unsigned>(p.iFrames), piece);
    m_guard.finish(p.out[0], p.iFrames);
}

// H = K - LP1k(K), M = LP1k(K) - LP300(K), L = LP300(K).
void ThreeBandGate::splitDetector(const float* key, unsigned n) noexcept
{
    float* h = gainBuffer(High);
    float* m = gainBuffer(Mid);
    float* l = gainBuffer(Low);
    m_detect1k.LPF_Process(key, m, n);
    m_detect300.LPF_Process(key, l, n);
    vDSP_vsub(m, 1, key, 1, h, 1, n);
    vDSP_vsub(l, 1, m, 1, m, 1, n);
}

// Replaces the detector band in s by the band's gain, sample by sample. A sample exactly at
// the threshold opens.
void ThreeBandGate::followGate(BandState& band, float* s, unsigned n) noexcept
{
    float g = band.gain;
    for (unsigned i = 0; i < n; ++i)
    {
        if (band.threshold > std::fabs(s[i]))
            g = (1.0f - band.closeCoeff) * g + band.closeCoeff * band.floor;
        else
            g = (1.0f - band.openCoeff) * g + band.openCoeff;
        if (g < kGainFloor)
            g = 0.0f;
        s[i] = g;
    }
    band.gain = g;
}

void ThreeBandGate::mixBands(const IFxCommon::ProcessParam& p, unsigned n) noexcept
{
    float* lp1k = lowPass1kBuffer();
    float* lp300 = lowPass300Buffer();
    m_audio1k.LPF_Process(p.in[0], lp1k, n);
    m_audio300.LPF_Process(p.in[0], lp300, n);
    sumBands(p.in[0], lp1k, lp300, p.out[0], n);
}

void ThreeBandGate::sumBands(const float* a, float* p, float* q, float* out, unsigned n) noexcept
{
    float* gH = gainBuffer(High);
    float* gM = gainBuffer(Mid);
    float* gL = gainBuffer(Low);
    vDSP_vsbm(a, 1, p, 1, gH, 1, gH, 1, n);
    vDSP_vsbm(p, 1, q, 1, gM, 1, gM, 1, n);
    vDSP_vma(q, 1, gL, 1, gM, 1, gL, 1, n);
    vDSP_vadd(gH, 1, gL, 1, out, 1, n);
}
