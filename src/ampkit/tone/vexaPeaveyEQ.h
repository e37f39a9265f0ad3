#pragma once

#include "ampkit/common/AmpModuleFx.h"
#include "dsp/FiltBiQuad.h"

#include <string>

// "vexa.peaveyeq": eight graphic bands (100, 200, 400, 800, 1600, 2000, 4000, 6400 Hz, Q 0.7,
// 30v - 15 dB each) and an output level (parameter 8, 30v - 15 dB).
class vexaPeaveyEQ : public AmpModuleFx
{
public:
    vexaPeaveyEQ();

    void onSampleRateChanged() override { reapplyParameters(); }

protected:
    void applyParameter(int index, float v) override;
    std::wstring parameterText(int index) override;
    void processMono(float* y, int n) noexcept override;

private:
    FiltBiQuad bands[8];
    float gain = 1.0f; // linear
};
