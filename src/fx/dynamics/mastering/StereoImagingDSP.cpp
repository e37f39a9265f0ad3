/*
 * Runs a stereo pair through width, panning, inversion, swap and gain, in that order. Only the
 * width stage reads the caller's input; the later stages work in place on the output. The gains
 * come after the swap, so they belong to the output channels and not to the channels that came in.
 * The width stage goes through fixed work arrays and is therefore cut into pieces, with the
 * crossover states carrying over from one piece to the next.
 */
#include "fx/dynamics/mastering/StereoImagingDSP.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
float times0707(float x) noexcept
{
    return static_cast<float>(static_cast<double>(x) * 0.707);
}
} // namespace

void StereoImagingDSP::SetGain(float left, float right)
{
    // The pair is taken whole or not at all: one value out of range leaves both gains as they
    // were.
    if (left < 0.0f || left > 1.0f || right < 0.0f || right > 1.0f)
        return;
    std::printf("StereoImagingDSP::SetGain >> left_gain:%f, right_gain:%f \n", static_cast<double>(left),
                static_cast<double>(right));
    m_fLeftGain = left;
    m_fRightGain = right;
}

void StereoImagingDSP::SetPan(float left, float right)
{
    if (left < -1.0f || left > 1.0f || right < -1.0f || right > 1.0f)
        return;
    std::printf("StereoImagingDSP::SetPan >> left_pan:%f, right_pan:%f \n", static_cast<double>(left),
                static_cast<double>(right));
    m_fLeftPan = left;
    m_fRightPan = right;
}

void StereoImagingDSP::SetPhaseInversion(bool left, bool right)
{
    std::printf("StereoImagingDSP::SetPhaseInversion >> left:%d, right:%d \n", left ? 1 : 0, right ? 1 : 0);
    m_bLeftInvert = left;
    m_bRightInvert = right;
}

void StereoImagingDSP::SetMonoStereo(bool mono)
{
    std::printf("StereoImagingDSP::SetMonoStereo >> is_mono_out:%d \n", mono ? 1 : 0);
    m_bMono = mono;
}

void StereoImagingDSP::SetStereoWidth(float w)
{
    std::printf("StereoImagingDSP::SetStereoWidth >> width:%f \n", static_cast<double>(w));
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(w >= 0.0f && w <= 1.0f))
        return;
    // The side gain runs from -12 to +12 dB: w = 0 gives about 0.251, 0.5 gives 1 and 1 gives
    // about 3.98.
    m_fSideGain = static_cast<float>(std::pow(10.0, (24.0 * static_cast<double>(w) - 12.0) / 20.0));
    // Above the middle the mid gain falls in a straight line as the sides grow: w = 1 gives 1 -
    // 0.586 * 0.5 = 0.707.
    m_fMidGain = w > 0.5f ? 1.0f - 2.0f * 0.293f * (w - 0.5f) : 1.0f;
}

void StereoImagingDSP::SetMonoFilterFreq(float hz) noexcept
{
    m_fCrossover = hz;
    // The states were built up under the old coefficients and could cause a transient under the
    // new ones, so each design starts from silence.
    m_leftCrossover.clearBuffer();
    m_rightCrossover.clearBuffer();
    m_leftCrossover.setLP(1.0f, hz, 3.0f);
    m_rightCrossover.setLP(1.0f, hz, 3.0f);
}

void StereoImagingDSP::ClearBuf() noexcept
{
    m_leftCrossover.clearBuffer();
    m_rightCrossover.clearBuffer();
}

void StereoImagingDSP::imagePiece(const float* inL, const float* inR, float* outL, float* outR,
                                  unsigned n) noexcept
{
    float* l = m_workL;
    float* r = m_workR;
    // The work is done on copies, because the output may be the same memory as the input.
    std::memcpy(l, inL, n * sizeof(float));
    std::memcpy(r, inR, n * sizeof(float));
    const bool lowToMono = m_fCrossover > 0.0f;
    if (lowToMono)
    {
        FiltBiQuad::vDSP_processPair(m_leftCrossover, l, m_lowL, m_rightCrossover, r, m_lowR, n);
        for (unsigned i = 0; i < n; ++i)
        {
            // What the low-pass leaves over is the high part, so the two parts still add up to the
            // input. Only the low part is then folded to mono, with the same signal for both
            // sides: equal lows x give 0.707 * 2x = 1.414x, the level of the neutral width path.
            l[i] -= m_lowL[i];
            r[i] -= m_lowR[i];
            m_lowL[i] = m_lowR[i] = times0707(m_lowL[i] + m_lowR[i]);
        }
    }
    for (unsigned i = 0; i < n; ++i)
    {
        const float mid = times0707(l[i] + r[i]);
        if (m_bMono)
        {
            // Mono output ignores both width gains.
            outL[i] = outR[i] = mid;
            continue;
        }
        // At neutral width, l = 1 and r = 0 make mid and side 0.707 each, which decodes to 1.414
        // on the left and 0 on the right.
        const float side = static_cast<float>(static_cast<double>(m_fSideGain) * times0707(l[i] - r[i]));
        outL[i] = m_fMidGain * mid + side;
        outR[i] = mid * m_fMidGain - side;
    }
    if (lowToMono)
        for (unsigned i = 0; i < n; ++i)
        {
            // The lows return after the width stage, so neither width gain touches them.
            outL[i] += m_lowL[i];
            outR[i] += m_lowR[i];
        }
}

void StereoImagingDSP::ProcessStereoImaging(float** in, float** out, int n) noexcept
{
    BlockChunks::forEach(static_cast<unsigned>(n), [&](unsigned done, unsigned k) noexcept
                         { imagePiece(in[0] + done, in[1] + done, out[0] + done, out[1] + done, k); });
}

void StereoImagingDSP::ProcessPanning(float** in, float** out, int n) const noexcept
{
    // Two zero pans pass the channels through unchanged. The matrix below would have a = b = 0.5
    // and give both outputs the average.
    if (m_fLeftPan == 0.0f && m_fRightPan == 0.0f)
    {
        for (int c = 0; c < 2; ++c)
            if (in[c] != out[c])
                std::memmove(out[c], in[c], static_cast<size_t>(n) * sizeof(float));
        return;
    }
    // Each channel's two shares add up to 1. Pans of -1 and 1 give a = b = 1 and keep the channels
    // apart; a left pan of 0 gives a = 0.5 and sends half of the left channel to each output.
    const float a = (1.0f - m_fLeftPan) * 0.5f;
    const float b = (m_fRightPan + 1.0f) * 0.5f;
    for (int i = 0; i < n; ++i)
    {
        // Both samples are read before either is written, since in and out may share buffers.
        const float l = in[0][i], r = in[1][i];
        out[0][i] = a * l + (1.0f - b) * r;
        out[1][i] = b * r + (1.0f - a) * l;
    }
}

void StereoImagingDSP::ProcessPhaseInversion(float** io, int n) const noexcept
{
    const bool invert[2] = {m_bLeftInvert, m_bRightInvert};
    for (int c = 0; c < 2; ++c)
        if (invert[c])
            for (int i = 0; i < n; ++i)
                io[c][i] = -io[c][i];
}

void StereoImagingDSP::ProcessChannelFlip(float** in, float** out, int n) const noexcept
{
    // Nothing is written when the swap is off, so a caller with separate buffers must not expect a
    // copy; Process passes the same ones.
    if (!m_bFlip)
        return;
    for (int i = 0; i < n; ++i)
    {
        const float l = in[0][i], r = in[1][i];
        out[0][i] = r;
        out[1][i] = l;
    }
}

void StereoImagingDSP::ProcessGain(float** io, int n) const noexcept
{
    for (int i = 0; i < n; ++i)
    {
        io[0][i] *= m_fLeftGain;
        io[1][i] *= m_fRightGain;
    }
}

void StereoImagingDSP::Process(float** in, float** out, int n) noexcept
{
    if (n <= 0)
        return;
    ProcessStereoImaging(in, out, n);
    ProcessPanning(out, out, n);
    ProcessPhaseInversion(out, n);
    ProcessChannelFlip(out, out, n);
    ProcessGain(out, n);
}
