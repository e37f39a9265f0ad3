#pragma once

#include "dsp/AutoBuffer.h"
#include "dsp/FxCommon.h"
#include "fx/time/reverb/allpass.h"
#include "fx/time/reverb/comb.h"

// Comb-and-all-pass reverberator (eight damped combs in parallel, four all-passes in series
// per side; the right side's lines are longer). Produces the wet signal only; owners add dry,
// filters and levels, and drive it directly (its own power state is unused).
class revmodel : public FxCommon
{
public:
    static constexpr int kNumCombs = 8;
    static constexpr int kNumAllpasses = 4;
    static constexpr int kNumBuffers = 2 * (kNumCombs + kNumAllpasses);

    // Ready to process at 44100 Hz.
    revmodel();
    ~revmodel() override;

    using FxCommon::process;
    using FxCommon::setSampleRate;

    void setroomsize(float value) noexcept; // comb feedback 0.28 x + 0.7
    void setdamp(float value) noexcept;     // the loop low-pass pole, unscaled
    void setwet(float value) noexcept;      // output gain 3 x (0.5 width + 0.5)
    void setdry(float value) noexcept;      // stored only
    void setwidth(float value) noexcept;
    void setmode(float value) noexcept; // 0.5 or more freezes
    float getroomsize() const noexcept;
    float getdamp() const noexcept;
    float getwet() const noexcept;
    float getdry() const noexcept;
    float getwidth() const noexcept;
    float getmode() const noexcept;

    // Line lengths for `rate` Hz, limited to the buffers (sized for 96 kHz); clears the reverb.
    void setSampleRate(int rate) noexcept;
    // Swaps the left and right line lengths of every pair; clears the reverb.
    void setExchangeFiltCoef(bool exchange) noexcept;
    // Clears every line (also while frozen); positions and loop states stay.
    void mute() noexcept;
    // Wet signal of channel 0 into out[0] and, when channels is exactly 2, of channel 1 into
    // out[1]. in == out allowed.
    void vDSP_process(float** in, float** out, int channels, int frames) noexcept;
    // vDSP_process(in, out, 1, frames) of a and of b in one pass, their comb banks together;
    // each gives the bits of its own call, then multiplied by `then` (as a pass of its own would).
    static void vDSP_processPair(revmodel& a, const float* inA, float* outA, revmodel& b, const float* inB,
                                 float* outB, int frames, float then = 1.0f) noexcept;
    // vDSP_processPair of at most BlockChunks::kFrames frames of inputs already multiplied by
    // inputGain(), with the output gain left out, for an owner that applies both in passes of its
    // own.
    static void sumsPairScaled(revmodel& a, const float* scaledA, float* sumA, revmodel& b,
                               const float* scaledB, float* sumB, int n) noexcept;
    float outputGain() const noexcept { return m_fWet1; }
    float inputGain() const noexcept { return m_fGain; }
    // Per-sample path, left side only: in[0] to out[0].
    void process(float** in, float** out, int frames) noexcept;

    int combLength(int side, int index) const noexcept;
    int allpassLength(int side, int index) const noexcept;

protected:
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    void update() noexcept;
    // One piece of at most BlockChunks::kFrames frames, through stack scratch.
    void processSide(const float* in, float* out, comb (&combs)[kNumCombs], allpass* allpasses,
                     int n) noexcept;
    // processSide of both sides, their comb banks in one pass.
    void processSides(const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;

    float m_fGain = 0.0f;
    float m_fRoomSize = 0.0f;
    float m_fRoomSize1 = 0.0f;
    float m_fDamp = 0.0f;
    float m_fDamp1 = 0.0f;
    float m_fWet = 0.0f;
    float m_fWet1 = 0.0f;
    float m_fDry = 0.0f;
    float m_fWidth = 0.0f;
    float m_fMode = 0.0f;
    comb m_combL[kNumCombs];
    comb m_combR[kNumCombs];
    allpass m_allpassL[kNumAllpasses];
    allpass m_allpassR[kNumAllpasses];
    // Comb 1 left, comb 1 right, ... comb 8 right, then all-pass 1 left ... all-pass 4 right.
    AutoBuffer m_buffers[kNumBuffers];
    bool m_bExchange = false;
    int m_iSampleRate = 44100;
};
