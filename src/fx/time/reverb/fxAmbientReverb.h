#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"
#include "dsp/TwinLagShifter.h"
#include "dsp/pitch/PitchShifter.h"
#include "fx/time/reverb/AmbientChorus.h"
#include "fx/time/reverb/AmbientPhaser.h"
#include "fx/time/reverb/EarlyTapLine.h"
#include "fx/time/reverb/ReverbVoicing.h"
#include "fx/time/reverb/revmodel.h"
#include "platform/VectorKernels.h"

#include <memory>

// "KELTO.AmbientReverb", one instance per channel: the six-tap line (fixed taps) beside the
// reverb, with per type an octave-up shimmer fed back into the reverb's input one block later,
// a slow chorus or a three-stage phaser on the reverb. Parameters: 0 mix, 1 tone (low-pass 500
// to 8000 Hz), 2 size (room and shimmer gain 0.3 to 0.5), 3 type: int(10 x) 0 Plate,
// 1 PlateMod, 2 Shimmer, 3 Shine, 4 Pherb; any other value keeps the running type.
class fxAmbientReverb : public FxCommon
{
public:
    // Blocks longer than this run in pieces, each piece taking the shimmer of the one before.
    static constexpr int kPiece = 4096;

    fxAmbientReverb();
    explicit fxAmbientReverb(std::unique_ptr<PitchShifter> shifter);

    std::wstring getParameterText(int index) override;
    // Clears the tap line, the reverb and the phaser; the chorus line, the shimmer and the
    // shifter's contents stay (unless non-finite input has poisoned them).
    void reset() override;
    // Re-makes the chorus, phaser, shifter and filters for the new rate; the buffers the shifter
    // needs grow here, never while processing.
    void onSampleRateChanged() override;

    int type() const noexcept { return m_iType; }
    float shimmerGain() const noexcept { return m_fShimmerGain; }
    const AmbientChorus& chorus() const noexcept { return m_chorus; }
    int tapLength(int tap) const noexcept { return m_taps.tapLength(tap); }
    // The second channel's shimmer: its shifter is fed late from now on, so that its window work
    // lands in other blocks than the first channel's. The twin path calls it on its twin.
    void lagShifter() noexcept { m_shifter.lagBehind(); }
    // The largest magnitude of the shimmer the next block takes.
    float shimmerPeak() const noexcept;
    // Runs the forms without fused multiply-adds from now on, as a processor without FMA does
    // (to compare the two).
    void keepPlainForms() noexcept { m_bPlainForms = true; }

protected:
    void applyParameter(int index, float value) noexcept override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;
    // Two instances (the two channels) both in "Plate" or both in "Shimmer" in one pass: their
    // comb banks and filters together; otherwise one after the other.
    bool hasTwinPath() const noexcept override { return true; }
    void processBlockTwin(FxCommon& twin, const IFxCommon::ProcessParam& mine,
                          const IFxCommon::ProcessParam& theirs) noexcept override;

private:
    void chooseType(int type) noexcept;
    void processPiece(const float* in, float* out, int n) noexcept;
    // The dry copy and the tap sums of a piece.
    void prepare(const float* in, int n) noexcept;
    void reverbWithShimmer(const float* in, float* out, int n) noexcept;
    // The reverb's input, in plus the last piece's shimmer; the next shimmer from its output.
    void withShimmer(const float* in, float* out, int n) noexcept;
    void takeShimmer(const float* reverb, int n) noexcept;
    // The octave-up copy of the reverb into m_fShimmer, not yet band-limited.
    void shiftShimmer(const float* reverb, unsigned count) noexcept;
    // takeShimmer of a and of b, their band-limiting filters in vector lanes.
    static void takeShimmerPair(fxAmbientReverb& a, const float* reverbA, fxAmbientReverb& b,
                                const float* reverbB, int n) noexcept;
    static void processPiecePair(fxAmbientReverb& a, const float* inA, float* outA, fxAmbientReverb& b,
                                 const float* inB, float* outB, int n) noexcept;
    // mixOut of a and of b, their filters in vector lanes.
    static void mixOutPair(fxAmbientReverb& a, float* outA, fxAmbientReverb& b, float* outB, int n) noexcept;
    // The forms with fused multiply-adds (AVX2 and FMA), within rounding of the others; a and b
    // may be the same instance.
    static void mixOutPairFused(fxAmbientReverb& a, float* outA, fxAmbientReverb& b, float* outB,
                                int n) noexcept;
    static void filterShimmerPairFused(fxAmbientReverb& a, fxAmbientReverb& b, unsigned count) noexcept;
    // The shelves, the chorus or phaser, the weighted mix, the tone and the dry, pass by pass.
    void modulatedMix(float* out, int n) noexcept;
    void modulatedMixFused(float* out, int n) noexcept;
    // The same without chorus or phaser, every recursion of a frame in one pass.
    void mixOut(float* out, int n) noexcept;
    bool shimmers() const noexcept { return m_iType == 2 || m_iType == 3; }
    bool fused() const noexcept { return !m_bPlainForms && vexa::vec::fusedForms(); }
    void clearPoisoned() noexcept;

    TwinLagShifter m_shifter;
    EarlyTapLine m_taps;
    revmodel m_reverb;
    FiltBiQuad m_tapShelf, m_reverbShelf, m_tone;
    // The reverb shelf's state (m_reverbShelf designs only).
    BiquadTdfStep m_reverbShelfStep;
    FiltBiQuad m_shimmerHighPass, m_shimmerLowPass;
    AmbientChorus m_chorus;
    AmbientPhaser m_phaser;
    const ReverbVoicing* m_voicing = nullptr;
    int m_iType = 2;
    float m_fMix = 0.0f;
    float m_fSize = 0.0f;
    float m_fShimmerGain = 0.0f;
    bool m_bPlainForms = false;
    float m_fX[kPiece] = {};
    float m_fDry[kPiece] = {};
    float m_fShimmer[kPiece] = {}; // the previous piece's shimmer, by position
    OutputGuard m_guard;
};
