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
        processPiece(part, key + done, n);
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
    FiltOnePole::processPair(m_detect1k, m_detect300, key, m, l, n);
    vDSP_vsub(m, 1, key, 1, h, 1, n);
    vDSP_vsub(l, 1, m, 1, m, 1, n);
}

namespace
{
// One glide step g = a g + b, with a = 1 - c and b = c x target as the step's own terms;
// [0] opens, [1] closes. Indexed rather than branched: the detector crosses the threshold at
// random, and a mispredicted branch costs more than the step.
struct Glide
{
    float threshold;
    float a[2];
    float b[2];
};

Glide glideOf(float threshold, float openCoeff, float closeCoeff, float floor) noexcept
{
    return {threshold, {1.0f - openCoeff, 1.0f - closeCoeff}, {openCoeff, closeCoeff * floor}};
}

inline float glideStep(const Glide& k, float g, float s) noexcept
{
    const int closing = k.threshold > std::fabs(s) ? 1 : 0;
    g = k.a[closing] * g + k.b[closing];
    // g >= 0: below the floor it becomes +0, as the comparison would set it.
    return g * static_cast<float>(g >= kGainFloor);
}
} // namespace

// Replaces each detector band by the band's gain, sample by sample; the three bands glide in
// one pass so their recursions overlap. A sample exactly at the threshold opens.
void ThreeBandGate::followGates(unsigned n) noexcept
{
    Glide k[3];
    for (int b = 0; b < 3; ++b)
        k[b] = glideOf(m_band[b].threshold, m_band[b].openCoeff, m_band[b].closeCoeff, m_band[b].floor);
    const Glide kh = k[High], km = k[Mid], kl = k[Low];
    float gh = m_band[High].gain, gm = m_band[Mid].gain, gl = m_band[Low].gain;
    float* h = gainBuffer(High);
    float* m = gainBuffer(Mid);
    float* l = gainBuffer(Low);
    for (unsigned i = 0; i < n; ++i)
    {
        gh = glideStep(kh, gh, h[i]);
        gm = glideStep(km, gm, m[i]);
        gl = glideStep(kl, gl, l[i]);
        h[i] = gh;
        m[i] = gm;
        l[i] = gl;
    }
    m_band[High].gain = gh;
    m_band[Mid].gain = gm;
    m_band[Low].gain = gl;
}

void ThreeBandGate::detectAndGlide(const float* key, unsigned n) noexcept
{
    splitDetector(key, n);
    followGates(n);
}

namespace
{
// FiltOnePole's low-pass step, y = b0 x - a1 y, on a local copy of its state.
struct PoleStep
{
    float b0, a1, y;
    explicit PoleStep(const FiltOnePole& f) noexcept : b0(f.getB0()), a1(f.getA1()), y(f.getState()) {}
    float tick(float x) noexcept
    {
        y = b0 * x - a1 * y;
        return y;
    }
};
} // namespace

// splitDetector, followGates, the audio split and sumBands, sample by sample in one pass with
// each step's own arithmetic: the seven recursions overlap instead of running one after another.
void ThreeBandGate::processPiece(const IFxCommon::ProcessParam& p, const float* key, unsigned n) noexcept
{
    Glide k[3];
    for (int b = 0; b < 3; ++b)
        k[b] = glideOf(m_band[b].threshold, m_band[b].openCoeff, m_band[b].closeCoeff, m_band[b].floor);
    PoleStep d1k(m_detect1k), d300(m_detect300), a1k(m_audio1k), a300(m_audio300);
    float gh = m_band[High].gain, gm = m_band[Mid].gain, gl = m_band[Low].gain;
    const float* a = p.in[0];
    float* out = p.out[0];
    for (unsigned i = 0; i < n; ++i)
    {
        const float key1k = d1k.tick(key[i]);
        const float key300 = d300.tick(key[i]);
        gh = glideStep(k[High], gh, key[i] - key1k);
        gm = glideStep(k[Mid], gm, key1k - key300);
        gl = glideStep(k[Low], gl, key300);
        const float x = a[i];
        const float lp1k = a1k.tick(x);
        const float lp300 = a300.tick(x);
        const float high = (x - lp1k) * gh;
        const float midLow = lp300 * gl + (lp1k - lp300) * gm;
        out[i] = high + midLow;
    }
    m_detect1k.setSmoothState(d1k.y);
    m_detect300.setSmoothState(d300.y);
    m_audio1k.setSmoothState(a1k.y);
    m_audio300.setSmoothState(a300.y);
    m_band[High].gain = gh;
    m_band[Mid].gain = gm;
    m_band[Low].gain = gl;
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
