#include "fx/time/reverb/fxFreeverbSpring.h"

#include "fx/time/reverb/StereoBlock.h"
#include "platform/VectorDSP.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.4f}, {0.4f}, {0.6f}, {0.0f}};

// The audio taper's polynomial, single precision.
float taper(float v) noexcept
{
    return 0.1445363f * v * v * v * v + 0.16335705f * v * v * v + 0.31467932f * v * v + 0.37623838f * v;
}
} // namespace

fxFreeverbSpring::fxFreeverbSpring()
{
    defineParameters(kParameters);
    onSampleRateChanged();
}

void fxFreeverbSpring::onSampleRateChanged()
{
    for (FiltBiQuad& f : m_inputPeak)
        f.setPK(15.0f, 3550.0f, 0.19f);
    for (FiltBiQuad& f : m_lowShelf)
        f.setLS(-6.0f, 1100.0f, 2.0f);
    for (FiltBiQuad& f : m_highShelf)
        f.setHS(-20.0f, 6000.0f, 2.0f);
    for (FiltOnePole& f : m_tone)
        f.setLPF(4000.0f);
    m_reverb.setSampleRate(static_cast<int>(LibCommon::sampleRate));
    m_reverb.setdamp(0.05f);
    m_reverb.setwet(0.999f);
    m_reverb.setdry(0.49f);
    reapplyParameters({1, 2, 0});
}

void fxFreeverbSpring::applyParameter(int index, float value) noexcept
{
    switch (index)
    {
    case 0:
        m_reverb.setroomsize(static_cast<float>(0.16 * static_cast<double>(value) + 0.8));
        break;
    case 1:
        m_fWetGain = m_fWetScale * value;
        break;
    case 2:
        m_fToneFrequency = 5500.0f * taper(value) + 500.0f;
        for (FiltOnePole& f : m_tone)
            f.setLPF(m_fToneFrequency);
        break;
    default:
        break;
    }
}

void fxFreeverbSpring::reset()
{
    m_taps.clear();
    if (!StereoBlock::takePoisoned(m_guard))
        return;
    m_reverb.mute();
    for (int ch = 0; ch < 2; ++ch)
    {
        m_inputPeak[ch].clearBuffer();
        m_lowShelf[ch].clearBuffer();
        m_highShelf[ch].clearBuffer();
        m_tone[ch] = FiltOnePole();
        m_tone[ch].setLPF(m_fToneFrequency);
    }
}

void fxFreeverbSpring::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    StereoBlock::run(p, m_guard,
                     [this](float** in, float** out, int c, int n) noexcept { processPiece(in, out, c, n); });
}

void fxFreeverbSpring::processPiece(float** in, float** out, int channels, int n) noexcept
{
    // The input stage runs on copies: the caller's input stays as it arrived, and with one
    // channel it is the dry signal.
    float stagedBuffers[2][BlockChunks::kFrames];
    float dry[BlockChunks::kFrames];
    float* staged[2] = {stagedBuffers[0], stagedBuffers[1]};
    const auto count = static_cast<unsigned>(n);
    std::memcpy(dry, in[0], count * sizeof(float));
    for (int ch = 0; ch < channels; ++ch)
    {
        m_inputPeak[ch].vDSP_process(in[ch], staged[ch], count);
        vDSP_vsmul(staged[ch], 1, &m_fInputGain, staged[ch], 1, count);
    }
    tapLine(staged, channels, n);
    m_reverb.vDSP_process(staged, out, channels, n);
    // Two channels: the third term of the stereo mix, a spring signal that nothing produces,
    // is silence.
    const double reverbScale = channels == 2 ? 0.5 : 1.0;
    for (int ch = 0; ch < channels; ++ch)
    {
        float* y = out[ch];
        m_lowShelf[ch].vDSP_process(y, y, count);
        for (int j = 0; j < n; ++j)
            y[j] = static_cast<float>(reverbScale * static_cast<double>(y[j]) + static_cast<double>(m_fX[j]));
        m_highShelf[ch].vDSP_process(y, y, count);
        m_tone[ch].process(y, y, count);
        const float* d = channels == 2 ? staged[ch] : dry;
        vDSP_vsma(y, 1, &m_fWetGain, d, 1, y, 1, count);
    }
}

// The line carries its own tapped sum back at 0.34 (two channels) or 0.35 (one).
void fxFreeverbSpring::tapLine(float* const* staged, int channels, int n) noexcept
{
    const float* left = staged[0];
    if (channels == 2)
    {
        const float* right = staged[1];
        const auto feed = [left, right](int j) noexcept
        { return 0.5 * (static_cast<double>(left[j]) + static_cast<double>(right[j])); };
        m_taps.process(feed, m_fX, n, 0.34);
    }
    else
        m_taps.process([left](int j) noexcept { return static_cast<double>(left[j]); }, m_fX, n, 0.35);
}
