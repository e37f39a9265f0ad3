/*
 * Splits the audio with one-pole low-passes at 1 kHz and 300 Hz into three bands, scales each by a
 * gliding gain and sums them. A second pair of low-passes splits the key the same way, and each
 * gain follows its own key band against the threshold. processBlock runs one gate in pieces
 * through processPiece, while processBlockTwin hands two gates to GatePair and falls back to that
 * single path. Filter states and gains live in the members between pieces.
 */
#include "fx/dynamics/gate/ThreeBandGate.h"

#include "dsp/LibCommon.h"
#include "dsp/Taper.h"
#include "platform/VectorDSP.h"

#include <cmath>

using GateGlide::Glide;
using GateGlide::glideOf;
using GateGlide::glideStep;

void ThreeBandGate::reset()
{
    // A non-finite key leaves the detector states non-finite while the output stays finite.
    const bool detectorPoisoned =
        !std::isfinite(m_detect1k.getState()) || !std::isfinite(m_detect300.getState());
    // A NaN detector sample fails the threshold comparison and so counts as open, which keeps the
    // gains finite, but the recursive low-pass would hold the NaN for good.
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
    // A taper result of 0 gives 0.0001 (-80 dB of full scale) and 1 gives 0.0025 (about -52 dB).
    return static_cast<float>(static_cast<double>(audioTaper(knob)) * 0.0024 + 0.0001);
}

float ThreeBandGate::speedCoeff(float hz) noexcept
{
    const double rate = static_cast<int>(LibCommon::sampleRate);
    // Share of the remaining distance covered per sample: 145 Hz at 44100 gives about 0.0204, a
    // time constant near 1.1 ms.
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
        // With its own closing speed set, closeCoeff keeps its earlier value here; otherwise both
        // directions glide equally fast.
        if (!m_bOwnClosingSpeed)
            m_band[b].closeCoeff = m_band[b].openCoeff;
    }
}

void ThreeBandGate::setGateSpeed(float knob) noexcept
{
    // Knob 0 gives 15, 7 and 2 Hz and knob 1 gives 145, 77 and 22 Hz, so the low band glides
    // slowest.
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
    // With the audio as its own key, key and in are the same pointer, which GatePair requires
    // before it shares one set of low-passes.
    return p.in[0];
}

void ThreeBandGate::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    if (p.iFrames <= 0)
        return;
    const float* key = detectorInput(p);
    BlockChunks::forEach(static_cast<unsigned>(p.iFrames),
                         [&](unsigned done, unsigned n) noexcept { runPiece(p, key, done, n); });
    m_guard.finish(p.out[0], p.iFrames);
}

void ThreeBandGate::runPiece(const IFxCommon::ProcessParam& p, const float* key, unsigned done,
                             unsigned n) noexcept
{
    float* in[1] = {p.in[0] + done};
    float* out[1] = {p.out[0] + done};
    processPiece({1, static_cast<int32_t>(n), in, out, nullptr}, key + done, n);
}

void ThreeBandGate::processBlockTwin(FxCommon& twin, const IFxCommon::ProcessParam& mine,
                                     const IFxCommon::ProcessParam& theirs) noexcept
{
    auto& other = static_cast<ThreeBandGate&>(twin);
    // Only this gate's frame count drives the loop, so both blocks must have the same length.
    if (mine.iFrames <= 0)
        return;
    const float* keys[2] = {detectorInput(mine), other.detectorInput(theirs)};
    const auto piece = [&](unsigned done, unsigned n) noexcept
    {
        GateChannel left = channelOf(keys[0] + done, mine.in[0] + done, mine.out[0] + done);
        GateChannel right = other.channelOf(keys[1] + done, theirs.in[0] + done, theirs.out[0] + done);
        // A false return leaves both channels untouched, so the members still hold the old states
        // and each gate runs the piece alone.
        if (!GatePair::run(left, right, n))
        {
            runPiece(mine, keys[0], done, n);
            other.runPiece(theirs, keys[1], done, n);
            return;
        }
        keepChannel(left);
        other.keepChannel(right);
    };
    BlockChunks::forEach(static_cast<unsigned>(mine.iFrames), piece);
    m_guard.finish(mine.out[0], mine.iFrames);
    other.m_guard.finish(theirs.out[0], theirs.iFrames);
}

GateChannel ThreeBandGate::channelOf(const float* key, const float* in, float* out) const noexcept
{
    GateChannel c;
    c.key = key;
    c.in = in;
    c.out = out;
    // The order is fixed by runLanes, which takes entries 0 and 1 as the detector poles and 2 and
    // 3 as the audio poles; keepChannel must match it.
    const FiltOnePole* poles[4] = {&m_detect1k, &m_detect300, &m_audio1k, &m_audio300};
    for (int k = 0; k < 4; ++k)
    {
        c.b0[k] = poles[k]->getB0();
        c.a1[k] = poles[k]->getA1();
        c.y[k] = poles[k]->getState();
    }
    for (int b = 0; b < 3; ++b)
    {
        const BandState& s = m_band[b];
        c.glide[b] = glideOf(s.threshold, s.openCoeff, s.closeCoeff, s.floor);
        c.gain[b] = s.gain;
    }
    return c;
}

void ThreeBandGate::keepChannel(const GateChannel& c) noexcept
{
    FiltOnePole* poles[4] = {&m_detect1k, &m_detect300, &m_audio1k, &m_audio300};
    for (int k = 0; k < 4; ++k)
        poles[k]->setSmoothState(c.y[k]);
    for (int b = 0; b < 3; ++b)
        m_band[b].gain = c.gain[b];
}

// H = K - LP1k(K), M = LP1k(K) - LP300(K), L = LP300(K).
void ThreeBandGate::splitDetector(const float* key, unsigned n) noexcept
{
    float* h = gainBuffer(High);
    float* m = gainBuffer(Mid);
    float* l = gainBuffer(Low);
    FiltOnePole::processPair(m_detect1k, m_detect300, key, m, l, n);
    // h needs the plain 1 kHz low-pass, so it is taken before m is overwritten with the mid band.
    // With key 1.0 and low-passes at 0.6 and 0.2 the bands are 0.4, 0.4 and 0.2, which add up to
    // the key.
    vDSP_vsub(m, 1, key, 1, h, 1, n);
    vDSP_vsub(l, 1, m, 1, m, 1, n);
}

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
    // followGates replaces the bands that splitDetector left in the gain buffers, so the order is
    // fixed and sumBands must come afterwards.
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
        // key[i] and a[i] are both read before out[i] is written, so the output may share the
        // input buffer.
        const float key1k = d1k.tick(key[i]);
        const float key300 = d300.tick(key[i]);
        gh = glideStep(k[High], gh, key[i] - key1k);
        gm = glideStep(k[Mid], gm, key1k - key300);
        gl = glideStep(k[Low], gl, key300);
        const float x = a[i];
        const float lp1k = a1k.tick(x);
        const float lp300 = a300.tick(x);
        const float high = (x - lp1k) * gh;
        // Grouped as in GatePair and sumBands, because float sums taken in another order can round
        // differently.
        const float midLow = lp300 * gl + (lp1k - lp300) * gm;
        out[i] = high + midLow;
    }
    // The next piece continues from these states, and reset reads the detector ones to find
    // non-finite values.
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
    // p and q stand for the 1 kHz and 300 Hz low-passes of a. The gain buffers are overwritten as
    // scratch, so the gains are gone after this call.
    vDSP_vsbm(a, 1, p, 1, gH, 1, gH, 1, n);
    vDSP_vsbm(p, 1, q, 1, gM, 1, gM, 1, n);
    vDSP_vma(q, 1, gL, 1, gM, 1, gL, 1, n);
    vDSP_vadd(gH, 1, gL, 1, out, 1, n);
}
