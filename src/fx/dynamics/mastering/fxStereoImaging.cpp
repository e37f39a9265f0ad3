/*
 * Turns knob values into settings for one stereo processor and runs both channels through it. Each
 * change is traced, passed to the base class and translated in applyParameter, which keeps the
 * pans, inversions and crossover because the processor takes some in pairs and the display text
 * needs others. Processed audio reports to one guard shared by both channels, which reset consults
 * before clearing filter memory.
 */
#include "fx/dynamics/mastering/fxStereoImaging.h"

#include "dsp/FxFormat.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace
{
constexpr auto kParameters = uniformParameters<8>({0.0f});

// A pan of -0.5 reads 50.0L and 0.25 reads 25.0R; the flag decides which side an exact centre is
// labelled with.
std::wstring panText(float pan, bool centreIsLeft)
{
    const bool left = centreIsLeft ? pan <= 0.0f : pan < 0.0f;
    if (left)
        return wstringWithFormat(L"%1.1fL", static_cast<double>(-100.0f * pan));
    return wstringWithFormat(L"%1.1fR", static_cast<double>(100.0f * pan));
}
} // namespace

fxStereoImaging::fxStereoImaging()
{
    defineParameters(kParameters);
    // The pans start fully apart, at 2 * 0 - 1 = -1 and 2 * 1 - 1 = 1, and width 0.5 reads as 24 *
    // 0.5 - 12 = 0 dB.
    for (auto [index, value] : std::array<std::pair<int, float>, 8>{
             {{1, 0.5f}, {2, 0.0f}, {3, 1.0f}, {4, 0.0f}, {6, 0.0f}, {7, 0.0f}, {5, 0.0f}, {0, 0.0f}}})
        setParameter(index, value);
    m_fShownCrossover = 0.0f;
}

void fxStereoImaging::setParameter(int index, float value)
{
    std::printf("StereoImaging setParameter >> index:%d, Value:%f\n", index, static_cast<double>(value));
    FxCommon::setParameter(index, value);
}

void fxStereoImaging::applyParameter(int index, float v)
{
    switch (index)
    {
    case 0:
        m_fShownCrossover = 429.0f * v + 1.0f;
        m_dsp.SetMonoFilterFreq(m_fShownCrossover);
        break;
    case 1:
        m_dsp.SetStereoWidth(v);
        break;
    case 2:
    case 3:
        (index == 2 ? m_fLeftPan : m_fRightPan) = 2.0f * v - 1.0f;
        // The processor takes both pans at once, so moving one resends the stored value of the
        // other.
        m_dsp.SetPan(m_fLeftPan, m_fRightPan);
        break;
    case 4:
        m_dsp.SetFlipChannel(v > 0.5f);
        break;
    case 5:
        m_dsp.SetMonoStereo(v > 0.5f);
        break;
    default:
        (index == 6 ? m_bLeftInvert : m_bRightInvert) = v > 0.5f;
        m_dsp.SetPhaseInversion(m_bLeftInvert, m_bRightInvert);
        break;
    }
}

std::wstring fxStereoImaging::getParameterText(int index)
{
    switch (index)
    {
    case 0:
        return wstringWithFormat(L"%1.1fHz", static_cast<double>(m_fShownCrossover));
    case 1:
        return wstringWithFormat(L"%1.1fdB", static_cast<double>(24.0f * param(1) - 12.0f));
    case 2:
        return panText(m_fLeftPan, true);
    case 3:
        return panText(m_fRightPan, false);
    default:
        return {};
    }
}

void fxStereoImaging::powerOn(bool on)
{
    std::printf("fxStereoImaging::powerOn %d\n", on ? 1 : 0);
    FxCommon::powerOn(on);
    // Filter memory is dropped on switching on and off alike, unlike in reset.
    m_dsp.ClearBuf();
}

void fxStereoImaging::reset()
{
    if (m_guard.takePoisoned())
        m_dsp.ClearBuf();
}

void fxStereoImaging::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const int n = p.iFrames;
    if (n <= 0)
        return;
    if (p.iChannels < 2)
    {
        // Mono bypasses both processor and guard; memmove allows for overlapping buffers.
        if (p.iChannels == 1 && p.out[0] != p.in[0])
            std::memmove(p.out[0], p.in[0], static_cast<size_t>(n) * sizeof(float));
        return;
    }
    m_dsp.Process(p.in, p.out, n);
    m_guard.finish(p.out[0], n);
    m_guard.finish(p.out[1], n);
}
