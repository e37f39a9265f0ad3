#pragma once

#include "dsp/FxCommon.h"
#include "fx/modulation/TremoloLfo.h"

// Base of the single-channel tremolos: the gain follows the square of a cosine times the depth,
// mixed with the dry signal: out = (1 - mix) x + c^2 depth mix x. The audible tremolo therefore
// runs at twice the oscillator's rate. Nothing depends on the sample rate but the phase step.
class TremoloModel : public FxCommon
{
public:
    const TremoloLfo& oscillator() const noexcept { return lfo; }
    float mixShare() const noexcept { return mix; }

protected:
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

    TremoloLfo lfo;
    float mix = 0.6f;

private:
    void runPiece(const float* in, float* out, int n) noexcept;
};
