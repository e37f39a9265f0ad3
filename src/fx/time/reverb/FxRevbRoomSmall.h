#pragma once

#include "dsp/BiquadLanes.h"
#include "dsp/BlockChunks.h"
#include "dsp/FiltBiQuad.h"
#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"
#include "fx/time/reverb/revmodel.h"

// "vexa.roomControl", the engine's room block: a small room added to the dry signal. The
// shelved input feeds a recirculating six-tap early-reflection line and the reverb engine;
// their sum, tone-shelved and scaled by the level, is added to the unshelved input.
// Parameters (0..1): 0 room size, 1 brightness, 2 tone, 3 level, 4 stored only; a value equal
// to the stored one is ignored. Runs one or two channels (one instance per channel here;
// FxRevbVEXA takes both).
class FxRevbRoomSmall : public FxCommon
{
public:
    static constexpr int kLineLength = 2048;
    static constexpr int kNumTaps = 6;

    FxRevbRoomSmall();

    // Clears the early reflections; the reverb tail continues (unless non-finite input has
    // poisoned it).
    void reset() override;
    void onSampleRateChanged() override;

    int tapLength(int tap) const noexcept { return m_iTapLength[tap]; }
    // Runs the forms without fused multiply-adds from now on, as a processor without FMA does
    // (tests compare the two).
    void keepPlainForms() noexcept { m_bPlainForms = true; }

protected:
    // The two mappings of room size and brightness, and the taps they come with.
    enum class Voicing
    {
        Small, // taps follow the rate
        Older  // fixed taps, other room and brightness laws
    };
    explicit FxRevbRoomSmall(Voicing voicing);

    void applyParameter(int index, float value) noexcept override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;
    // Two one-channel instances in one pass: their tone shelves run side by side.
    bool hasTwinPath() const noexcept override { return true; }
    void processBlockTwin(FxCommon& twin, const IFxCommon::ProcessParam& mine,
                          const IFxCommon::ProcessParam& theirs) noexcept override;

private:
    // Blocks run in pieces of at most BlockChunks::kFrames frames through fixed scratch.
    void processPiece(float** in, float** out, int channels, int n) noexcept;
    // The input shelves a over inA into outA and b over inB into outB (a == b: one channel, with
    // inA == inB and outA == outB), in the fused form where it runs.
    void shelveInput(FiltBiQuad& a, const float* inA, float* outA, FiltBiQuad& b, const float* inB,
                     float* outB, int n) const noexcept;
    // shelveInput with fused multiply-adds (AVX2 and FMA), within rounding of the plain paths.
    static void inputShelvesFused(FiltBiQuad& a, const float* inA, float* outA, FiltBiQuad& b,
                                  const float* inB, float* outB, int n) noexcept;
    bool fused() const noexcept;
    // The early-reflection line fed from the shelved input in m_wet; its tapped sums into m_early.
    void feedLine(int channels, int n) noexcept;
    // The frames from the write position on whose taps read only samples written before them,
    // none past the line's end, at most `most`.
    int tapRun(int most) const noexcept;
    // tapRun without the first condition: at most `most` frames, no tap reading past the line's end.
    int unwrappedRun(int most) const noexcept;
    void tapReads(const float* (&at)[kNumTaps]) const noexcept;
    // shelveInput and feedLine(1, n) of this instance (in[0]) and its twin (in[1]) in one pass,
    // with fused multiply-adds (AVX2 and FMA); the lines' bits those of feedLine. Needs taps of
    // at least four frames in both.
    void shelveAndFeedLinesTwinFused(FxRevbRoomSmall& other, const float* const* in, int n) noexcept;
    // 0.7 x the reverb engine over m_wet.
    void runReverb(int channels, int n) noexcept;
    // runReverb(1, n) of two instances, their comb banks in one pass (the bits of each alone).
    static void runReverbPair(FxRevbRoomSmall& a, FxRevbRoomSmall& b, int n) noexcept;
    // The early shelves over e, 0.999 of them added to wet, the tone shelves over wet.
    void earlyAndTone(BiquadLanes::Pair& early, BiquadLanes::Pair& tone, const float* const (&e)[2],
                      float* const (&wet)[2], int n) const noexcept;
    // earlyAndTone over the early shelves ea, eb and the tone shelves ta, tb (lanes 0 and 1;
    // one filter may serve both), in the fused form where it runs.
    void shelveEarlyAndTone(FiltBiQuad& ea, FiltBiQuad& eb, FiltBiQuad& ta, FiltBiQuad& tb,
                            const float* const (&e)[2], float* const (&wet)[2], int n) const noexcept;
    // earlyAndTone with fused multiply-adds (AVX2 and FMA), within rounding of it.
    void earlyAndToneFused(FiltBiQuad& ea, FiltBiQuad& eb, FiltBiQuad& ta, FiltBiQuad& tb,
                           const float* const (&e)[2], float* const (&wet)[2], int n) const noexcept;
    // out = level x m_wet + in (the unshelved input).
    void addDry(float** in, float** out, int channels, int n) const noexcept;
    // addDry of m_wet[0] with the output cleaned as OutputGuard::clean would, in the same pass
    // (the twin path's last); true when a sample was not finite.
    bool addDryCleaned(const float* in, float* out, int n) const noexcept;

    const Voicing m_voicing;
    int m_iWritePos = 0;
    FiltBiQuad m_inputShelf[2];
    FiltBiQuad m_toneShelf[2];
    FiltBiQuad m_earlyShelf;
    float m_fLine[kLineLength] = {};
    int m_iTapLength[kNumTaps] = {};
    int m_iShortestTap = 1; // of at least one sample
    // The current piece: its shelved input, then its reverberated part; its early reflections.
    float m_wet[2][BlockChunks::kFrames] = {};
    float m_early[BlockChunks::kFrames] = {};
    float m_fLevel = 0.0f;
    revmodel m_reverb;
    const float m_fEarlyGain = 0.999f;
    const float m_fReverbGain = 0.7f;
    OutputGuard m_guard[2];
    bool m_bTwinPoisoned = false; // the twin path's output was not finite
    bool m_bPlainForms = false;
};
