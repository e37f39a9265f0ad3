#pragma once

#include "dsp/BlockChunks.h"
#include "dsp/FiltBiQuad.h"
#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"
#include "fx/time/reverb/EarlyTapLine.h"
#include "fx/time/reverb/revmodel.h"

#include <vector>

// "mastering.Reverb", one instance per channel: a gliding pre-delay in front of the six-tap
// early reflections and the reverb engine; three modes set the engine's ranges and two shelves;
// the wet signal is scaled by the wet level, low- and high-passed and added to the dry signal
// at the dry level (unless wet only). Parameters (0..1 unless said): 0 pre-delay (0 to 100 ms),
// 1 damping, 2 early-reflection level (-30 to +6 dB), 3 room size, 4 dry, 5 wet, 7 wet only,
// 8 mode (int(1000 x): 0, 1, 2), 9 high-pass Hz, 10 low-pass Hz; 6, 11 to 13 stored only. A value
// equal to the stored one is ignored. Meters (dB, ids 12 dry and 13 wet): the peak since the
// previous read, kMeterFloorDb at most below full scale. Setters print trace lines.
class fxReverbMS : public FxCommon
{
public:
    static constexpr int kNumParameters = 14;
    static constexpr int kDryMeter = 12;
    static constexpr int kWetMeter = 13;
    static constexpr float kMeterFloorDb = -120.0f;

    // The gliding pre-delay: a line of 0.12 s at the current rate, read with linear
    // interpolation at a delay that moves 1 % of the way to its target per sample.
    class delayLine
    {
    public:
        // Sized for the rate (not the audio thread); clears the line.
        void resize(float rate);
        void clear() noexcept;
        // The target in samples, kept inside the line.
        void setTarget(float samples) noexcept;
        float target() const noexcept { return m_fTarget; }
        float smoothed() const noexcept { return m_fSmoothed; }
        int length() const noexcept { return static_cast<int>(m_buffer.size()); }
        // src to dst (which may alias), n samples.
        void process(const float* src, float* dst, int n) noexcept;
        // process() that also copies src to copy and writes gain x dst[i] to scaled[i], in the
        // same pass (copy, dst and scaled apart from src).
        void processScaled(const float* src, float* copy, float* dst, float* scaled, float gain,
                           int n) noexcept;

    private:
        template <bool Scaled>
        void run(const float* src, float* copy, float* dst, float* scaled, float gain, int n) noexcept;
        // n samples (a multiple of four) at the target delay (none, or at least one sample),
        // with no wrap of the write position; the position stays for the caller to move.
        template <bool Scaled>
        void steadyGroups(const float* src, float* copy, float* dst, float* scaled, float gain,
                          int n) noexcept;

        float m_fSmoothed = 0.0f;
        float m_fTarget = 0.0f;
        int m_iWrite = 0;
        std::vector<float> m_buffer;
    };

    fxReverbMS();

    void setParameter(int index, float value) override;
    float getParameter(int index) override;
    std::wstring getParameterText(int index) override;
    void reset() override;
    void onSampleRateChanged() override;
    // Switching off also resets at once: the tail and the early reflections stop instead of
    // fading out.
    void powerOn(bool on) override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;
    void capability(FxCapability& c) override { c = Mono; }

    int mode() const noexcept { return m_iMode; }
    float roomArgument() const noexcept { return m_fRoomArgument; }
    const delayLine& preDelay() const noexcept { return m_preDelay; }
    // Runs the forms without fused multiply-adds from now on, as a processor without FMA does
    // (tests compare the two).
    void keepPlainForms() noexcept { m_bPlainForms = true; }
    float earlyGain() const noexcept { return m_fEarlyGain; }

protected:
    void applyParameter(int index, float value) noexcept override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;
    // Two instances (the two channels) in one pass: their comb banks and filters together.
    bool hasTwinPath() const noexcept override { return true; }
    void processBlockTwin(FxCommon& twin, const IFxCommon::ProcessParam& mine,
                          const IFxCommon::ProcessParam& theirs) noexcept override;

private:
    void chooseMode(float value) noexcept;
    void applyRoom() noexcept;
    void applyDamping() noexcept;
    void setPassFilter(bool lowPass, float hz) noexcept;
    // The dry copy, the pre-delay and the early taps of a piece; with scaled, also the delayed
    // signal at the engine's input gain.
    void prepare(const float* in, float* dry, float* delayed, int n, float* scaled = nullptr) noexcept;
    // These two return true when their output needs no OutputGuard pass.
    bool processPiece(const float* in, float* out, int n) noexcept;
    static bool processPiecePair(fxReverbMS& a, const float* inA, float* outA, fxReverbMS& b,
                                 const float* inB, float* outB, int n) noexcept;
    // mixOut of a and of b, their filters in vector lanes.
    static void mixOutPair(fxReverbMS& a, const float* dryA, float* outA, fxReverbMS& b, const float* dryB,
                           float* outB, int n) noexcept;
    // The early shelf, the wet shelf, the weighted mix, the pass filters, the meters and the
    // dry, every recursion of a frame in one pass.
    void mixOut(const float* dry, float* out, int n) noexcept;
    // mixOutPair with fused multiply-adds (AVX2 and FMA), within rounding of it; an instance
    // alone runs as a pair of itself (a == b, dryA == dryB, outA == outB). It also flushes what
    // OutputGuard flushes, and returns false when an output is not finite (for the guard). outA
    // and outB still take the engines' output gains gainA and gainB (1 when applied).
    static bool mixOutPairFused(fxReverbMS& a, const float* dryA, float* outA, fxReverbMS& b,
                                const float* dryB, float* outB, int n, float gainA, float gainB) noexcept;
    bool fused() const noexcept;
    float takeMeter(float& peak) noexcept;

    revmodel m_reverb;
    EarlyTapLine m_taps;
    delayLine m_preDelay;
    float m_fRoom = 0.0f, m_fRoomLow = 0.0f, m_fRoomHigh = 0.0f, m_fRoomArgument = 0.0f;
    float m_fDamping = 0.0f, m_fDampLow = 0.0f, m_fDampHigh = 0.0f;
    float m_fEarlyDb = 0.0f, m_fEarlyGain = 0.0f;
    float m_fReverbGain = 0.7f;
    float m_fDryLevel = 0.0f, m_fWetLevel = 0.0f;
    bool m_bWetOnly = false;
    float m_fPreDelayMs = 0.0f;
    int m_iMode = 0;
    // The filters design; the steps run, so that a block takes its filters as its loops use them.
    FiltBiQuad m_earlyShelf, m_wetShelf, m_lowPass, m_highPass;
    BiquadStep m_earlyStep, m_lowStep, m_highStep;
    BiquadTdfStep m_wetShelfStep;
    float m_fDryPeak = 0.0f, m_fWetPeak = 0.0f;
    float m_fEarly[BlockChunks::kFrames] = {};
    OutputGuard m_guard;
    bool m_bPlainForms = false;
};
