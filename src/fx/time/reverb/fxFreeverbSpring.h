#pragma once

#include "dsp/BlockChunks.h"
#include "dsp/FiltBiQuad.h"
#include "dsp/FiltOnePole.h"
#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"
#include "fx/time/reverb/EarlyTapLine.h"
#include "fx/time/reverb/revmodel.h"

// "SpringReverb", the older spring reverb, one instance for one or two channels: an input stage
// (+15 dB peak at 3550 Hz, gain 0.17) feeds the six-tap line and the reverb; the reverb, shelved,
// plus the tap sum, through a high shelf and a one-pole tone, scaled by the mix, is added to the
// dry signal: with two channels each channel's input after the input stage, with one the input
// as it arrived. The caller's input buffers are left as they arrived.
// Parameters: 0 room size, 1 mix, 2 tone (500 to about 5993.5 Hz), 3 stored only.
class fxFreeverbSpring : public FxCommon
{
public:
    fxFreeverbSpring();

    void capability(FxCapability& c) override { c = AllChannels; }
    // Clears the tap line; the reverb tail continues (unless non-finite input has poisoned it).
    void reset() override;
    void onSampleRateChanged() override;

    float toneFrequency() const noexcept { return m_fToneFrequency; }
    // Runs the forms without fused multiply-adds from now on, as a processor without FMA does
    // (tests compare the two).
    void keepPlainForms() noexcept { m_bPlainForms = true; }

protected:
    void applyParameter(int index, float value) noexcept override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    void processPiece(float** in, float** out, int channels, int n) noexcept;
    void tapLine(float* const* staged, int channels, int n) noexcept;
    // Per channel the input peak and gain, both channels in one pass.
    void stageInput(float* const* in, float* const* staged, int channels, int n) noexcept;
    // Per channel the low shelf, the tap sum, the high shelf, the tone and the dry, every
    // recursion of a frame in one pass.
    void mixOutPair(float* const* out, const float* const* dry, int n) noexcept;
    void mixOutMono(float* out, const float* dry, int n) noexcept;
    // The stereo passes with fused multiply-adds (AVX2 and FMA), within rounding of the others;
    // the first runs the input stage and the tap line in one pass, the second cleans its output
    // as OutputGuard::clean would.
    void stageAndTapPairFused(float* const* in, float* const* staged, int n) noexcept;
    void mixOutPairFused(float* const* out, const float* const* dry, int n) noexcept;
    bool fused(int channels) const noexcept;

    FiltBiQuad m_inputPeak[2];
    EarlyTapLine m_taps;
    const float m_fInputGain = 0.17f;
    // The tap line carries its own tapped sum back at these.
    static constexpr double kPairFeedback = 0.34, kMonoFeedback = 0.35;
    revmodel m_reverb;
    FiltBiQuad m_lowShelf[2];
    FiltBiQuad m_highShelf[2];
    FiltOnePole m_tone[2];
    const float m_fWetScale = 0.5f;
    float m_fWetGain = 0.0f;
    float m_fToneFrequency = 0.0f;
    float m_fX[BlockChunks::kFrames] = {}; // the tap sums of the current piece
    OutputGuard m_guard[2];
    bool m_bMixPoisoned = false; // the fused mix's output was not finite
    bool m_bPlainForms = false;
};
