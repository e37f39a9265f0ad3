#pragma once

#include "dsp/BlockChunks.h"
#include "dsp/FiltBiQuad.h"
#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"
#include "fx/dynamics/envelope/EnvelopeFilterCore.h"

// The three-mode envelope filter with its detector lifted +6 dB at 800 Hz and the band below
// 200 Hz passed around the filter. Parameters: 0 type, 1 resonance (Q 2..8), 2 sensitivity
// (-12..+8 dB), 3 range (200..3000 or 100..1200 Hz), 4 direction. Mono. The two models differ
// in which side of the range switch gives the wide sweep.
class MuTronFilter : public FxCommon
{
public:
    std::wstring getParameterText(int index) override;
    void onSampleRateChanged() override;
    // Keeps the envelope and filter states, unless non-finite input has poisoned them.
    void reset() override;

    const EnvelopeFilterCore& core() const noexcept { return m_core; }

protected:
    // The wide sweep is below 0.5 on the range switch, or above it.
    MuTronFilter(float rangeDefault, bool wideBelowHalf);

    // True when range value x selects the 200 to 3000 Hz sweep.
    bool wideRange(float x) const noexcept { return m_wideBelowHalf ? x < 0.5f : x > 0.5f; }
    void applyParameter(int index, float value) noexcept override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;
    bool hasTwinPath() const noexcept override { return true; }
    void processBlockTwin(FxCommon& twin, const IFxCommon::ProcessParam& mine,
                          const IFxCommon::ProcessParam& theirs) noexcept override;

private:
    void designFixed() noexcept;
    void processPiece(const float* in, float* out, unsigned n) noexcept;
    // processPiece of this instance and of `twin` side by side.
    void processPieceTwin(MuTronFilter& twin, const float* in, float* out, const float* twinIn,
                          float* twinOut, unsigned n) noexcept;
    // The low band added to the filtered output.
    void addLowBand(float* out, unsigned n) const noexcept;

    bool m_wideBelowHalf;
    EnvelopeFilterCore m_core;
    FiltBiQuad m_detector, m_highSplit, m_lowSplit;
    float m_high[BlockChunks::kFrames] = {};
    float m_low[BlockChunks::kFrames] = {};
    OutputGuard m_guard;
};

// "MuTron": the wide sweep below 0.5 on the range switch.
class FxMuTron : public MuTronFilter
{
public:
    FxMuTron() : MuTronFilter(0.4f, true) {}
};

// "KELTO.MuTronIII": the wide sweep above 0.5 on the range switch.
class FxMuTronIII : public MuTronFilter
{
public:
    FxMuTronIII() : MuTronFilter(0.6f, false) {}
};
