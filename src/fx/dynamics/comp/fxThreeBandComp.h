#pragma once

#include "dsp/BlockChunks.h"
#include "dsp/FiltBiQuad.h"
#include "fx/dynamics/comp/CompressorEffect.h"
#include "fx/dynamics/comp/keltoCompressor.h"

// "KELTO.ThreeBandComp": channel 0 split by two parallel low-pass crossovers (low = LP1(x),
// middle = LP2(x) - LP1(x), high = x - LP2(x)), each band through its own compressor core,
// summed through an output gain of 0 to +16 dB. Parameters per band (low 0..4, middle 6..10,
// high 12..16): threshold, ratio, attack, release, gain; 5 and 11 the crossovers (60 to 1200 Hz,
// 1200 to 6000 Hz), 17 the output gain. Blocks run in pieces through fixed scratch, the input
// read before the output is written, so in-place processing gives the same result.
class fxThreeBandComp : public CompressorEffect
{
public:
    fxThreeBandComp();
    ~fxThreeBandComp() override = default;

    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;
    const KELTO::compressor& band(int b) const noexcept { return m_core[b]; }

protected:
    void applyParameter(int index, float value) noexcept override;
    void compressBlock(float* in, float* out, int n) noexcept override;
    void clearState() noexcept override;
    bool stateIsFinite() const noexcept override;

private:
    void processPiece(const float* in, float* out, unsigned n) noexcept;
    void applyBandParameter(KELTO::compressor& core, int role, float value) noexcept;

    float m_fOutputGain = 1.0f;  // linear
    KELTO::compressor m_core[3]; // low, middle, high
    FiltBiQuad m_lowCrossover;
    FiltBiQuad m_highCrossover;
    float m_band[3][BlockChunks::kFrames] = {};
};
