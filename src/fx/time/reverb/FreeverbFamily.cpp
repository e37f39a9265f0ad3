#include "fx/time/reverb/FreeverbFamily.h"

#include "fx/time/reverb/StereoBlock.h"
#include "platform/VectorDSP.h"

#include <cstring>

FreeverbFamily::FreeverbFamily() = default;

void FreeverbFamily::reset()
{
    m_early.clear();
    if (!StereoBlock::takePoisoned(m_guard))
        return;
    m_reverb.mute();
    for (FiltBiQuad* f : {&m_outputShelf[0], &m_outputShelf[1], &m_earlyShelf, &m_lowPass[0], &m_lowPass[1]})
        f->clearBuffer();
}

void FreeverbFamily::prepareRate() noexcept
{
    m_early.clear();
    if (m_bScaledTaps)
        m_early.setScaledTaps(LibCommon::sampleRate);
    m_reverb.setSampleRate(static_cast<int>(LibCommon::sampleRate));
}

void FreeverbFamily::chooseVoicing(const ReverbVoicing& v, float room) noexcept
{
    m_voicing = &v;
    v.applyTo(m_reverb, room);
    v.earlyShelf.designOn(m_earlyShelf);
    for (FiltBiQuad& shelf : m_outputShelf)
        v.reverbShelf.designOn(shelf);
}

void FreeverbFamily::setLowPass(float x) noexcept
{
    const float hz = 7500.0f * x + 500.0f;
    for (FiltBiQuad& f : m_lowPass)
        f.setLP(0.0f, hz, 0.7f);
}

bool FreeverbFamily::applyMixToneRoom(int index, float value) noexcept
{
    switch (index)
    {
    case 0:
        m_fMix = value;
        return true;
    case 1:
        setLowPass(value);
        return true;
    case 2:
        m_reverb.setroomsize(voicing().roomArgument(value));
        return true;
    default:
        return false;
    }
}

void FreeverbFamily::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    StereoBlock::run(p, m_guard,
                     [this](float** in, float** out, int c, int n) noexcept { processPiece(in, out, c, n); });
}

void FreeverbFamily::processPiece(float** in, float** out, int channels, int n) noexcept
{
    // Each channel's dry input as it arrived: with in-place buffers the engine overwrites it.
    float dry[2][BlockChunks::kFrames];
    const auto bytes = static_cast<size_t>(n) * sizeof(float);
    for (int ch = 0; ch < channels; ++ch)
        std::memcpy(dry[ch], in[ch], bytes);
    const float* left = dry[0];
    const float* right = dry[channels == 2 ? 1 : 0];
    if (channels == 2)
        m_early.process([left, right](int j) noexcept { return EarlyTapLine::stereoFeed(left[j], right[j]); },
                        m_fEarly, n, 0.3);
    else
        m_early.process([left](int j) noexcept { return static_cast<double>(left[j]); }, m_fEarly, n, 0.3);
    const auto count = static_cast<unsigned>(n);
    m_earlyShelf.vDSP_process(m_fEarly, m_fEarly, count);
    m_reverb.vDSP_process(in, out, channels, n);
    for (int ch = 0; ch < channels; ++ch)
    {
        float* y = out[ch];
        m_outputShelf[ch].process(y, y, count);
        for (int j = 0; j < n; ++j)
            y[j] = (m_voicing->reverbWeight * y[j] + m_voicing->earlyWeight * m_fEarly[j]) * m_fMix;
        m_lowPass[ch].vDSP_process(y, y, count);
        for (int j = 0; j < n; ++j)
            y[j] = (y[j] + dry[ch][j]) * m_fOutputGain;
    }
}
