#pragma once

#include "dsp/BlockChunks.h"
#include "dsp/FiltBiQuad.h"
#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"
#include "fx/time/reverb/EarlyTapLine.h"
#include "fx/time/reverb/ReverbVoicing.h"
#include "fx/time/reverb/revmodel.h"

// The older reverbs of one family ("FreeVerb", "AcousticReverb"), one instance for one or two
// channels: the unfiltered input (the mono sum of a pair) feeds the six-tap early-reflection
// line; reverb and early reflections, each shelved and weighted by the voicing, are scaled by
// the mix, low-passed and added to each channel's own dry input, then scaled by the output
// gain. Subclasses map their parameters onto voicings (chooseVoicing) and the low-pass.
class FreeverbFamily : public FxCommon
{
public:
    void capability(FxCapability& c) override { c = AllChannels; }
    // Clears the early reflections; the reverb tail continues (unless non-finite input has
    // poisoned it).
    void reset() override;

    const ReverbVoicing& voicing() const noexcept { return *m_voicing; }
    const revmodel& engine() const noexcept { return m_reverb; }
    int tapLength(int tap) const noexcept { return m_early.tapLength(tap); }
    // Runs the forms without fused multiply-adds from now on, as a processor without FMA does
    // (tests compare the two).
    void keepPlainForms() noexcept { m_bPlainForms = true; }

protected:
    FreeverbFamily();

    // Clears the early reflections and the reverb and re-designs for the new rate (subclasses
    // then re-apply their parameters). Scaled taps follow the rate; fixed ones keep their
    // sample counts.
    void prepareRate() noexcept;
    void scaleTapsWithRate() noexcept { m_bScaledTaps = true; }
    // Makes `v` the running voicing with the engine's room argument from `room` (0..1).
    void chooseVoicing(const ReverbVoicing& v, float room) noexcept;
    // Both output low-passes at 7500 x + 500 Hz.
    void setLowPass(float x) noexcept;
    // Parameters 0 mix, 1 low-pass and 2 room size (within the running voicing's range), as
    // "FreeVerb" and "KELTO.DigitalReverb" share them; false for any other index.
    bool applyMixToneRoom(int index, float value) noexcept;

    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

    float m_fMix = 0.5f;
    float m_fOutputGain = 1.0f;
    revmodel m_reverb;

private:
    void processPiece(float** in, float** out, int channels, int n) noexcept;
    // The early shelf, then per channel the output shelf of the engine's wet signal, the weighted
    // mix, the low-pass and the dry, every recursion of a frame in one pass; out may be dry.
    void mixOut(float* const* wet, float* const* dry, float** out, int channels, int n) noexcept;
    void mixOutPair(float* const* wet, float* const* dry, float** out, BiquadStep& early, BiquadStep* lowPass,
                    int n) noexcept;
    // mixOutPair with fused multiply-adds (AVX2 and FMA), within rounding of it.
    void mixOutPairFused(float* const* wet, float* const* dry, float** out, BiquadStep& early,
                         BiquadStep* lowPass, int n) noexcept;

    const ReverbVoicing* m_voicing = &ReverbVoicings::kChamber;
    FiltBiQuad m_outputShelf[2]; // designs only: the state runs in m_shelfSteps
    BiquadTdfStep m_shelfSteps[2];
    FiltBiQuad m_earlyShelf;
    FiltBiQuad m_lowPass[2];
    EarlyTapLine m_early;
    // How far the stereo mix runs the early shelf ahead (see mixOutPair): the fused steps take
    // longer from input to output and need more frames to hide it. The mix reads that many
    // frames past the block's end.
    static constexpr int kAhead = 4;
    static constexpr int kFusedAhead = 8;
    float m_fEarly[BlockChunks::kFrames + kFusedAhead] = {};
    OutputGuard m_guard[2];
    bool m_bScaledTaps = false;
    bool m_bPlainForms = false;
};
