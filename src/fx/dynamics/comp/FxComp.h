#pragma once

#include "dsp/BlockChunks.h"
#include "dsp/FiltBiQuad.h"
#include "fx/dynamics/comp/DecibelPedal.h"

// "KELTO.Compressor": blend (0), attack (1), level (2, -12 to +12 dB), tone (3), threshold (4,
// -36 dB to 0 dB on the audio taper); ratio 4. The compressed signal passes the tone shelf and is
// blended with the dry input, then the make-up gain applies to the mix. The wet signal runs
// through fixed scratch, so that the dry input survives in-place processing.
class FxComp : public DecibelPedal
{
public:
    FxComp();

    void onSampleRateChanged() override;
    float blend() const noexcept { return m_fBlend; }

    // -0.2211x^4 + 0.9411x^3 - 1.8344x^2 + 2.1153x: 0 at 0, 0.8516 at 0.7, 1.0009 at 1.
    static float blendFor(float x) noexcept;

protected:
    void applyParameter(int index, float value) noexcept override;
    void compressBlock(float* in, float* out, int n) noexcept override;
    void clearState() noexcept override;

private:
    void processPiece(const float* in, float* out, unsigned n) noexcept;

    FiltBiQuad m_tone;
    float m_fBlend = 0.0f;
    float m_wet[BlockChunks::kFrames] = {};
};
