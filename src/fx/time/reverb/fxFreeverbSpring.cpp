/*
 * Turns each block into a spring reverb sound piece by piece: the input is filtered into copies,
 * the copies feed a tap line and the reverb engine, and a last pass mixes both with the dry
 * signal. Within a piece the order is fixed, because the mix reads the tap sums left in m_fX and
 * the engine's output left in out, then overwrites out. Filter histories are loaded into locals
 * for a pass and stored back at its end, so that the next piece continues them. Non-finite output
 * leaves a mark in m_guard or m_bMixPoisoned, which reset() uses to decide whether the recursions
 * must be cleared.
 */
#include "fx/time/reverb/fxFreeverbSpring.h"

#include "fx/time/reverb/StereoBlock.h"
#include "fx/time/reverb/StereoSteps.h"
#include "platform/VectorDSP.h"
#include "platform/VectorKernels.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.4f}, {0.4f}, {0.6f}, {0.0f}};

// The audio taper's polynomial, single precision.
float taper(float v) noexcept
{
    // The coefficients sum to about 0.9988, so 1 maps to slightly less than 1, while 0 maps to
    // exactly 0.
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
    // This cutoff holds only until parameter 2 is applied, which sets the same filters from
    // m_fToneFrequency.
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
        // Values from 0 to 1 give room sizes from 0.8 to 0.96; 0.4 gives 0.864.
        m_reverb.setroomsize(static_cast<float>(0.16 * static_cast<double>(value) + 0.8));
        break;
    case 1:
        m_fWetGain = m_fWetScale * value;
        break;
    case 2:
        // 0.6 tapers to about 0.393, which gives a cutoff near 2662 Hz. The frequency is kept
        // because reset() needs it to rebuild the filters.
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
    // The flag is taken before the test below, whose short circuit could otherwise skip it and
    // leave it set for the next reset.
    const bool mixed = std::exchange(m_bMixPoisoned, false);
    if (!StereoBlock::takePoisoned(m_guard) && !mixed)
        return;
    // A NaN in a recursion feeds itself for ever, so the engine and every filter here have to be
    // cleared together.
    m_reverb.mute();
    for (int ch = 0; ch < 2; ++ch)
    {
        m_inputPeak[ch].clearBuffer();
        m_lowShelf[ch].clearBuffer();
        m_highShelf[ch].clearBuffer();
        // A new filter object drops its coefficients along with its state, so the cutoff is set
        // again.
        m_tone[ch] = FiltOnePole();
        m_tone[ch].setLPF(m_fToneFrequency);
    }
}

void fxFreeverbSpring::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const auto piece = [this](float** in, float** out, int c, int n) noexcept
    { processPiece(in, out, c, n); };
    // The fused stereo mix cleans its output itself, in its own unit.
    if (fused(std::min(p.iChannels, 2)))
        StereoBlock::runCleaned(p, piece);
    else
        StereoBlock::run(p, m_guard, piece);
}

void fxFreeverbSpring::processPiece(float** in, float** out, int channels, int n) noexcept
{
    // The input stage runs on copies: the caller's input stays as it arrived, and with one
    // channel it is the dry signal (copied, as out may be in). Two channels take the staged
    // input as dry.
    float stagedBuffers[2][BlockChunks::kFrames];
    float dry[BlockChunks::kFrames];
    float* staged[2] = {stagedBuffers[0], stagedBuffers[1]};
    if (channels == 1)
        std::memcpy(dry, in[0], static_cast<size_t>(n) * sizeof(float));
    if (fused(channels) && m_taps.tapsAtLeast(4))
        stageAndTapPairFused(in, staged, n);
    else
    {
        stageInput(in, staged, channels, n);
        tapLine(staged, channels, n);
    }
    // This overwrites out, which may be the caller's input, so nothing after it may read in.
    m_reverb.vDSP_process(staged, out, channels, n);
    if (fused(channels))
        mixOutPairFused(out, staged, n);
    else if (channels == 2)
        mixOutPair(out, staged, n);
    else
        mixOutMono(out[0], dry, n);
}

bool fxFreeverbSpring::fused(int channels) const noexcept
{
    // The fused passes work on a pair of channels, so one channel takes the plain forms whatever
    // the processor offers.
    return channels == 2 && !m_bPlainForms && vexa::vec::fusedForms();
}

void fxFreeverbSpring::stageInput(float* const* in, float* const* staged, int channels, int n) noexcept
{
    const float gain = m_fInputGain;
    if (channels == 2)
    {
        StereoSteps::BiquadPair peak(m_inputPeak[0], m_inputPeak[1]);
        const __m128 g = _mm_set1_ps(gain);
        for (int j = 0; j < n; ++j)
        {
            const __m128 y = _mm_mul_ps(peak.tick(StereoSteps::lanes(in[0][j], in[1][j])), g);
            staged[0][j] = StereoSteps::left(y);
            staged[1][j] = StereoSteps::right(y);
        }
        // Without this the next piece would start from the history of the previous one's
        // beginning, and the output would jump at the seam.
        peak.keepIn(m_inputPeak[0], m_inputPeak[1]);
        return;
    }
    BiquadStep peak = m_inputPeak[0].blockStep();
    for (int j = 0; j < n; ++j)
        staged[0][j] = peak.tick(in[0][j]) * gain;
    m_inputPeak[0].keepBlockHistory(peak);
}

void fxFreeverbSpring::mixOutPair(float* const* out, const float* const* dry, int n) noexcept
{
    using namespace StereoSteps;
    // The third term of the stereo mix, a spring signal that nothing produces, is silence.
    BiquadPair lowShelf(m_lowShelf[0], m_lowShelf[1]), highShelf(m_highShelf[0], m_highShelf[1]);
    OnePolePair tone(m_tone[0], m_tone[1]);
    const __m128d half = _mm_set1_pd(0.5);
    const __m128 wetGain = _mm_set1_ps(m_fWetGain);
    for (int j = 0; j < n; ++j)
    {
        const __m128d shelved = _mm_cvtps_pd(lowShelf.tick(lanes(out[0][j], out[1][j])));
        const __m128d tap = _mm_set1_pd(static_cast<double>(m_fX[j]));
        // Here the shelved reverb is halved but the tap sum is not: 0.4 and 0.1 give 0.3, where
        // mixOutMono gives 0.5.
        const __m128 mixed = _mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(half, shelved), tap));
        tone.state = _mm_sub_ps(_mm_mul_ps(tone.b0, highShelf.tick(mixed)), _mm_mul_ps(tone.a1, tone.state));
        const __m128 y = _mm_add_ps(_mm_mul_ps(tone.state, wetGain), lanes(dry[0][j], dry[1][j]));
        out[0][j] = StereoSteps::left(y);
        out[1][j] = StereoSteps::right(y);
    }
    lowShelf.keepIn(m_lowShelf[0], m_lowShelf[1]);
    highShelf.keepIn(m_highShelf[0], m_highShelf[1]);
    tone.keep(m_tone[0], m_tone[1]);
}

void fxFreeverbSpring::mixOutMono(float* out, const float* dry, int n) noexcept
{
    BiquadStep low = m_lowShelf[0].blockStep(), high = m_highShelf[0].blockStep();
    const float toneB0 = m_tone[0].getB0(), toneA1 = m_tone[0].getA1();
    float tone = m_tone[0].getState();
    const float wetGain = m_fWetGain;
    for (int j = 0; j < n; ++j)
    {
        const double shelved = static_cast<double>(low.tick(out[j]));
        // The sum is formed in double and rounded once to float before the high shelf.
        const auto mixed = static_cast<float>(1.0 * shelved + static_cast<double>(m_fX[j]));
        tone = toneB0 * high.tick(mixed) - toneA1 * tone;
        // out[j] still held the engine's sample when the low shelf read it above, so the mix can
        // run in place.
        out[j] = tone * wetGain + dry[j];
    }
    m_lowShelf[0].keepBlockHistory(low);
    m_highShelf[0].keepBlockHistory(high);
    m_tone[0].setSmoothState(tone);
}

void fxFreeverbSpring::tapLine(float* const* staged, int channels, int n) noexcept
{
    const float* left = staged[0];
    if (channels == 2)
    {
        const float* right = staged[1];
        // The line is fed the mean of the channels, so 0.2 and 0.6 enter as 0.4 and both channels
        // share one set of tap sums.
        const auto feed = [left, right](int j) noexcept
        { return 0.5 * (static_cast<double>(left[j]) + static_cast<double>(right[j])); };
        m_taps.process(feed, m_fX, n, kPairFeedback);
    }
    else
        m_taps.process([left](int j) noexcept { return static_cast<double>(left[j]); }, m_fX, n,
                       kMonoFeedback);
}
