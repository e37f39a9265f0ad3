#include "fx/time/reverb/FxRevbRoomSmall.h"

#include "dsp/BiquadLanes.h"
#include "dsp/BlockChunks.h"
#include "dsp/LibCommon.h"
#include "fx/time/reverb/EarlyTapLine.h"
#include "platform/VectorDSP.h"
#include "platform/VectorKernels.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr float kTapSeconds[FxRevbRoomSmall::kNumTaps] = {0.003379f, 0.011723f, 0.01068f,
                                                          0.00322f,  0.000975f, 0.002358f};
constexpr FxParameterSpec kParameters[] = {{0.5f}, {0.6f}, {0.5f}, {0.5f}, {0.0f}};
} // namespace

FxRevbRoomSmall::FxRevbRoomSmall() : FxRevbRoomSmall(Voicing::Small) {}

FxRevbRoomSmall::FxRevbRoomSmall(Voicing voicing) : m_voicing(voicing)
{
    defineParameters(kParameters, RepeatedValues::Ignore);
    m_reverb.setwet(0.7f);
    m_reverb.setdry(0.4932f);
    onSampleRateChanged();
    reapplyParameters({3, 2, 0, 1});
}

void FxRevbRoomSmall::applyParameter(int index, float value) noexcept
{
    const double x = value;
    switch (index)
    {
    case 0:
        m_reverb.setroomsize(
            static_cast<float>(m_voicing == Voicing::Small ? 0.4 * x + 0.2 : 0.32 * x + 0.6));
        break;
    case 1:
        m_reverb.setdamp(
            static_cast<float>(m_voicing == Voicing::Small ? (1.0 - x) * 0.1 + 0.7 : (1.0 - x) * 0.8 + 0.1));
        break;
    case 2:
        for (FiltBiQuad& shelf : m_toneShelf)
            shelf.setHS(static_cast<float>(30.0 * x - 15.0), 1170.0f, 4.0f);
        break;
    case 3:
        m_fLevel = value;
        break;
    default:
        break;
    }
}

void FxRevbRoomSmall::reset()
{
    std::fill(std::begin(m_fLine), std::end(m_fLine), 0.0f);
    const bool left = m_guard[0].takePoisoned();
    const bool right = m_guard[1].takePoisoned();
    const bool twin = std::exchange(m_bTwinPoisoned, false);
    if (!left && !right && !twin)
        return;
    m_reverb.mute();
    for (FiltBiQuad* f :
         {&m_inputShelf[0], &m_inputShelf[1], &m_toneShelf[0], &m_toneShelf[1], &m_earlyShelf})
        f->clearBuffer();
}

void FxRevbRoomSmall::onSampleRateChanged()
{
    std::fill(std::begin(m_fLine), std::end(m_fLine), 0.0f);
    const float fs = LibCommon::sampleRate;
    m_reverb.setSampleRate(static_cast<int>(fs));
    for (FiltBiQuad& shelf : m_inputShelf)
        shelf.setHS(-9.5f, 2300.0f, 4.0f);
    m_earlyShelf.setHS(-12.5f, 1500.0f, 2.0f);
    // Above about 174 kHz tap 2 would reach past the line: the taps stop at its far end.
    for (int k = 0; k < kNumTaps; ++k)
        m_iTapLength[k] = m_voicing == Voicing::Small
                              ? std::clamp(static_cast<int>(fs * kTapSeconds[k]), 0, kLineLength - 1)
                              : EarlyTapLine::kTaps[k];
    m_iShortestTap = kLineLength;
    for (int t : m_iTapLength)
        if (t > 0)
            m_iShortestTap = std::min(m_iShortestTap, t);
    reapplyParameters({3, 1, 0, 2});
}

void FxRevbRoomSmall::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const int n = p.iFrames;
    if (n <= 0)
        return;
    const int c = std::min(p.iChannels, 2);
    const auto piece = [&](unsigned done, unsigned m) noexcept
    {
        float* in[2] = {p.in[0] + done, c == 2 ? p.in[1] + done : nullptr};
        float* out[2] = {p.out[0] + done, c == 2 ? p.out[1] + done : nullptr};
        processPiece(in, out, c, static_cast<int>(m));
    };
    BlockChunks::forEach(static_cast<unsigned>(n), piece);
    // Channels beyond two are never passed by the hosts; they pass unchanged.
    for (int ch = c; ch < p.iChannels; ++ch)
        if (p.out[ch] != p.in[ch])
            std::memcpy(p.out[ch], p.in[ch], static_cast<size_t>(n) * sizeof(float));
    // The input shelves carry any non-finite input into every later sample; the tail decays
    // through the subnormal range.
    for (int ch = 0; ch < c; ++ch)
        m_guard[ch].finish(p.out[ch], n);
}

void FxRevbRoomSmall::processBlockTwin(FxCommon& twin, const IFxCommon::ProcessParam& mine,
                                       const IFxCommon::ProcessParam& theirs) noexcept
{
    auto& other = static_cast<FxRevbRoomSmall&>(twin);
    const int n = mine.iFrames;
    if (n <= 0)
        return;
    // Each filter of one instance beside the same filter of the other.
    const bool fusedLines = fused() && other.fused() && m_iShortestTap >= 4 && other.m_iShortestTap >= 4;
    const auto piece = [&](unsigned done, unsigned m) noexcept
    {
        float* in[2] = {mine.in[0] + done, theirs.in[0] + done};
        float* out[2] = {mine.out[0] + done, theirs.out[0] + done};
        const int frames = static_cast<int>(m);
        if (fusedLines)
            shelveAndFeedLinesTwinFused(other, in, frames);
        else
        {
            shelveInput(m_inputShelf[0], in[0], m_wet[0], other.m_inputShelf[0], in[1], other.m_wet[0],
                        frames);
            feedLine(1, frames);
            other.feedLine(1, frames);
        }
        runReverbPair(*this, other, frames);
        shelveEarlyAndTone(m_earlyShelf, other.m_earlyShelf, m_toneShelf[0], other.m_toneShelf[0],
                           {m_early, other.m_early}, {m_wet[0], other.m_wet[0]}, frames);
        m_bTwinPoisoned = addDryCleaned(in[0], out[0], frames) || m_bTwinPoisoned;
        other.m_bTwinPoisoned = other.addDryCleaned(in[1], out[1], frames) || other.m_bTwinPoisoned;
    };
    BlockChunks::forEach(static_cast<unsigned>(n), piece);
}

// n frames of a block; the filters' memories carry on from piece to piece. The input is read
// until the last step, so it serves as the dry signal also in place. One channel runs in both
// lanes of the filter pairs.
void FxRevbRoomSmall::processPiece(float** in, float** out, int channels, int n) noexcept
{
    if (channels == 2)
        shelveInput(m_inputShelf[0], in[0], m_wet[0], m_inputShelf[1], in[1], m_wet[1], n);
    else
        shelveInput(m_inputShelf[0], in[0], m_wet[0], m_inputShelf[0], in[0], m_wet[0], n);
    feedLine(channels, n);
    runReverb(channels, n);
    shelveEarlyAndTone(m_earlyShelf, m_earlyShelf, m_toneShelf[0], m_toneShelf[channels == 2 ? 1 : 0],
                       {m_early, m_early}, {m_wet[0], m_wet[channels == 2 ? 1 : 0]}, n);
    addDry(in, out, channels, n);
}

// The early shelves over e, 0.999 of them added to wet, then the tone shelves over wet, frame by
// frame, so that the two recursions overlap; lane c reads e[c] and wet[c].
void FxRevbRoomSmall::earlyAndTone(BiquadLanes::Pair& early, BiquadLanes::Pair& tone,
                                   const float* const (&e)[2], float* const (&wet)[2], int n) const noexcept
{
    using BiquadLanes::Quad;
    const Quad earlyGain = Quad{m_fEarlyGain, m_fEarlyGain, 0.0f, 0.0f};
    for (int j = 0; j < n; ++j)
    {
        const Quad shelved = early.tick(Quad{e[0][j], e[1][j], 0.0f, 0.0f});
        const Quad y = tone.tick(shelved * earlyGain + Quad{wet[0][j], wet[1][j], 0.0f, 0.0f});
        wet[0][j] = y[0];
        wet[1][j] = y[1];
    }
}

void FxRevbRoomSmall::shelveInput(FiltBiQuad& a, const float* inA, float* outA, FiltBiQuad& b,
                                  const float* inB, float* outB, int n) const noexcept
{
    const auto m = static_cast<unsigned>(n);
    if (fused())
        inputShelvesFused(a, inA, outA, b, inB, outB, n);
    else if (&a == &b)
        a.vDSP_process(inA, outA, m);
    else
        BiquadLanes::processPair(a, inA, outA, b, inB, outB, m);
}

bool FxRevbRoomSmall::fused() const noexcept
{
    return !m_bPlainForms && vexa::vec::fusedForms();
}

void FxRevbRoomSmall::shelveEarlyAndTone(FiltBiQuad& ea, FiltBiQuad& eb, FiltBiQuad& ta, FiltBiQuad& tb,
                                         const float* const (&e)[2], float* const (&wet)[2],
                                         int n) const noexcept
{
    if (fused())
    {
        earlyAndToneFused(ea, eb, ta, tb, e, wet, n);
        return;
    }
    BiquadLanes::Pair early(ea, eb), tone(ta, tb);
    earlyAndTone(early, tone, e, wet, n);
    early.keep(ea, eb);
    tone.keep(ta, tb);
}

namespace
{
using Taps = const float* const (&)[FxRevbRoomSmall::kNumTaps];

#if defined(__SSE2__)
// lineRun's steps four frames at a time, the same arithmetic in each lane; returns the frames
// done.
template <bool Stereo>
int lineQuads(Taps at, const float* left, const float* right, float* line, float* e, int n) noexcept
{
    const __m128d feedback = _mm_set1_pd(0.3), half = _mm_set1_pd(0.5);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 smallest = _mm_set1_ps(FLT_MIN);
    const auto wide = [](__m128 v, __m128d(&d)[2]) noexcept
    {
        d[0] = _mm_cvtps_pd(v);
        d[1] = _mm_cvtps_pd(_mm_movehl_ps(v, v));
    };
    const auto narrow = [](__m128d low, __m128d high) noexcept
    { return _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high)); };
    int j = 0;
    for (; j + 4 <= n; j += 4)
    {
        __m128 sum = _mm_setzero_ps();
#pragma GCC unroll 8
        for (int k = 0; k < FxRevbRoomSmall::kNumTaps; ++k)
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(at[k] + j), _mm_set1_ps(EarlyTapLine::kGains[k])));
        __m128 x = _mm_loadu_ps(left + j);
        if constexpr (Stereo)
        {
            __m128d d[2];
            wide(_mm_add_ps(x, _mm_loadu_ps(right + j)), d);
            x = narrow(_mm_mul_pd(d[0], half), _mm_mul_pd(d[1], half));
        }
        __m128d s[2], f[2];
        wide(sum, s);
        wide(x, f);
        __m128 v = narrow(_mm_add_pd(_mm_mul_pd(s[0], feedback), f[0]),
                          _mm_add_pd(_mm_mul_pd(s[1], feedback), f[1]));
        // ReverbLine::flushed: below FLT_MIN in magnitude, 0 (a NaN stays).
        v = _mm_andnot_ps(_mm_cmplt_ps(_mm_and_ps(v, absMask), smallest), v);
        _mm_storeu_ps(line + j, v);
        _mm_storeu_ps(e + j, sum);
    }
    return j;
}
#else
template <bool Stereo> int lineQuads(Taps, const float*, const float*, float*, float*, int) noexcept
{
    return 0;
}
#endif

// One run of the early-reflection line: e = 0 + the taps' weighted sums in order, and the line
// takes e x 0.3 + x (double, stored as float, subnormal values flushed), x the shelved input
// (of a pair: the sum halved in double, as float). No tap reads within the run what it writes.
template <bool Stereo>
void lineRun(Taps at, const float* left, const float* right, float* line, float* e, int n) noexcept
{
    for (int j = lineQuads<Stereo>(at, left, right, line, e, n); j < n; ++j)
    {
        float sum = 0.0f;
        for (int k = 0; k < FxRevbRoomSmall::kNumTaps; ++k)
            sum += at[k][j] * EarlyTapLine::kGains[k];
        float x = left[j];
        if constexpr (Stereo)
            x = static_cast<float>(static_cast<double>(left[j] + right[j]) * 0.5);
        line[j] =
            ReverbLine::flushed(static_cast<float>(static_cast<double>(sum) * 0.3 + static_cast<double>(x)));
        e[j] = sum;
    }
}
} // namespace

// The line, which carries its own tapped sum back at 0.3, fed with the (mono) shelved input in
// m_wet; the tapped sums into m_early. Runs as long as no tap reads what the run writes.
void FxRevbRoomSmall::feedLine(int channels, int n) noexcept
{
    for (int done = 0; done < n;)
    {
        const int w = m_iWritePos;
        const int run = tapRun(n - done);
        const float* at[kNumTaps];
        tapReads(at);
        if (channels == 2)
            lineRun<true>(at, m_wet[0] + done, m_wet[1] + done, m_fLine + w, m_early + done, run);
        else
            lineRun<false>(at, m_wet[0] + done, nullptr, m_fLine + w, m_early + done, run);
        m_iWritePos = w + run == kLineLength ? 0 : w + run;
        done += run;
    }
}

int FxRevbRoomSmall::tapRun(int most) const noexcept
{
    return unwrappedRun(std::min(most, m_iShortestTap));
}

int FxRevbRoomSmall::unwrappedRun(int most) const noexcept
{
    const int w = m_iWritePos;
    int run = std::min(most, kLineLength - w);
    for (int t : m_iTapLength)
        if (w < t)
            run = std::min(run, t - w);
    return run;
}

void FxRevbRoomSmall::tapReads(const float* (&at)[kNumTaps]) const noexcept
{
    const int w = m_iWritePos;
    for (int k = 0; k < kNumTaps; ++k)
        at[k] = m_fLine + (w >= m_iTapLength[k] ? w - m_iTapLength[k] : w - m_iTapLength[k] + kLineLength);
}

// wet = 0.7 x the reverb engine's output for the shelved input it holds.
void FxRevbRoomSmall::runReverb(int channels, int n) noexcept
{
    float* wet[2] = {m_wet[0], m_wet[1]};
    m_reverb.vDSP_process(wet, wet, channels, n);
    for (int ch = 0; ch < channels; ++ch)
        vDSP_vsmul(wet[ch], 1, &m_fReverbGain, wet[ch], 1, static_cast<vDSP_Length>(n));
}

void FxRevbRoomSmall::runReverbPair(FxRevbRoomSmall& a, FxRevbRoomSmall& b, int n) noexcept
{
    // Both instances' gains are the same constant.
    revmodel::vDSP_processPair(a.m_reverb, a.m_wet[0], a.m_wet[0], b.m_reverb, b.m_wet[0], b.m_wet[0], n,
                               a.m_fReverbGain);
}

// OutputGuard::clean's values: zero, subnormal, infinite and NaN samples become 0. Four frames at
// a time by hand, as out may be in, which keeps the compiler's loop scalar.
bool FxRevbRoomSmall::addDryCleaned(const float* in, float* out, int n) const noexcept
{
    const float* wet = m_wet[0];
    const float level = m_fLevel;
    int i = 0;
    bool nonFinite = false;
#if defined(__SSE2__)
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 least = _mm_set1_ps(FLT_MIN), most = _mm_set1_ps(FLT_MAX), gain = _mm_set1_ps(level);
    __m128 seen = _mm_setzero_ps();
    for (; i + 4 <= n; i += 4)
    {
        const __m128 y = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(wet + i), gain), _mm_loadu_ps(in + i));
        const __m128 m = _mm_and_ps(y, magnitude);
        seen = _mm_or_ps(seen, _mm_cmpnle_ps(m, most));
        _mm_storeu_ps(out + i, _mm_and_ps(y, _mm_and_ps(_mm_cmple_ps(m, most), _mm_cmpge_ps(m, least))));
    }
    nonFinite = _mm_movemask_ps(seen) != 0;
#endif
    for (; i < n; ++i)
    {
        const float y = wet[i] * level + in[i];
        const bool finite = std::isfinite(y);
        nonFinite = nonFinite || !finite;
        out[i] = finite && std::fabs(y) >= FLT_MIN ? y : 0.0f;
    }
    return nonFinite;
}

void FxRevbRoomSmall::addDry(float** in, float** out, int channels, int n) const noexcept
{
    for (int ch = 0; ch < channels; ++ch)
        vDSP_vsma(m_wet[ch], 1, &m_fLevel, in[ch], 1, out[ch], 1, static_cast<vDSP_Length>(n));
}
