#include "fx/time/reverb/FxRevbRoomSmall.h"

#include "dsp/BlockChunks.h"
#include "dsp/LibCommon.h"
#include "fx/time/reverb/EarlyTapLine.h"
#include "platform/VectorDSP.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
    if (!left && !right)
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

// n frames of a block; the shelves' memories carry on from piece to piece.
void FxRevbRoomSmall::processPiece(float** in, float** out, int channels, int n) noexcept
{
    const auto bytes = static_cast<size_t>(n) * sizeof(float);
    float dry[2][BlockChunks::kFrames];
    for (int ch = 0; ch < channels; ++ch)
        std::memcpy(dry[ch], in[ch], bytes);
    earlyReflections(in, channels, n);
    m_reverb.vDSP_process(in, out, channels, n);
    finishChannels(out, dry, channels, n);
}

// The input shelves (in place), the line, which carries its own tapped sum back at 0.3, fed with
// the (mono) shelved input, and the early shelf over the tapped sums into m_early: one pass, so
// that the shelves' recursions overlap, each with its own block path's arithmetic.
void FxRevbRoomSmall::earlyReflections(float** in, int channels, int n) noexcept
{
    BiquadStep left = m_inputShelf[0].blockStep(), right = m_inputShelf[1].blockStep();
    BiquadStep early = m_earlyShelf.blockStep();
    int w = m_iWritePos;
    for (int j = 0; j < n; ++j)
    {
        float e = 0.0f;
        for (int k = 0; k < kNumTaps; ++k)
        {
            int r = w - m_iTapLength[k];
            if (r < 0)
                r += kLineLength;
            e += m_fLine[r] * EarlyTapLine::kGains[k];
        }
        in[0][j] = left.tick(in[0][j]);
        float x = in[0][j];
        if (channels == 2)
        {
            in[1][j] = right.tick(in[1][j]);
            x = static_cast<float>(static_cast<double>(in[0][j] + in[1][j]) * 0.5);
        }
        m_fLine[w] =
            ReverbLine::flushed(static_cast<float>(static_cast<double>(e) * 0.3 + static_cast<double>(x)));
        m_early[j] = early.tick(e);
        if (++w == kLineLength)
            w = 0;
    }
    m_iWritePos = w;
    m_inputShelf[0].keepBlockHistory(left);
    if (channels == 2)
        m_inputShelf[1].keepBlockHistory(right);
    m_earlyShelf.keepBlockHistory(early);
}

// out = level (tone(0.7 reverb + 0.999 early)) + dry, the two tone shelves in one pass.
void FxRevbRoomSmall::finishChannels(float** out, const float (*dry)[BlockChunks::kFrames], int channels,
                                     int n) noexcept
{
    const auto count = static_cast<vDSP_Length>(n);
    for (int ch = 0; ch < channels; ++ch)
    {
        vDSP_vsmul(out[ch], 1, &m_fReverbGain, out[ch], 1, count);
        vDSP_vsma(m_early, 1, &m_fEarlyGain, out[ch], 1, out[ch], 1, count);
    }
    if (channels == 2)
        FiltBiQuad::vDSP_processPair(m_toneShelf[0], out[0], out[0], m_toneShelf[1], out[1], out[1],
                                     static_cast<unsigned>(n));
    else
        m_toneShelf[0].vDSP_process(out[0], out[0], static_cast<unsigned>(n));
    for (int ch = 0; ch < channels; ++ch)
        vDSP_vsma(out[ch], 1, &m_fLevel, dry[ch], 1, out[ch], 1, count);
}
