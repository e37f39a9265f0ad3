#pragma once

#include "dsp/FxCommon.h"
#include "fx/modulation/TremoloLfo.h"

// "KELTO.TremoloStereo": one gain for both channels, the square of an oscillator that blends
// from a cosine to a triangle, times the depth; fully wet, so depth 0 is silence. Parameters:
// 0 depth, 1 shape (0 cosine .. 1 triangle), 2 rate (0.1 .. 5 Hz), 3 input level (-15 .. +15 dB).
class FxTremoloStereo final : public FxCommon
{
public:
    FxTremoloStereo();

    void capability(FxCapability& c) override { c = AllChannels; }

    const TremoloLfo& oscillator() const noexcept { return lfo; }
    float inputGain() const noexcept { return gain; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    void runPiece(const IFxCommon::ProcessParam& p, int from, int n, int channels) noexcept;

    TremoloLfo lfo;
    float shape = 0.0f;
    float gain = 1.0f;
};
