#pragma once

#include "ampkit/common/AmpModuleFx.h"
#include "dsp/FiltBiQuad.h"

#include <string>

// "vexa.eq": eight parametric peaking bands with a wet/dry mix and an output level. Parameter 0
// is the mix (0 dry .. 1 filtered), 1 the output level (12v - 6 dB); then per band b:
// 2 + 4b gain (dB), 3 + 4b frequency (Hz), 4 + 4b Q, 5 + 4b enable (filters only at exactly 1).
class vexaEQ : public AmpModuleFx
{
public:
    static constexpr int kBands = 8;
    // Limits of the band values (a NaN-free design at any rate).
    static constexpr float kMaxGainDb = 100.0f;
    static constexpr float kMaxHz = 100000.0f;
    static constexpr float kMaxQ = 100.0f;

    vexaEQ();

    // Redesigns the bands at the new rate; the mix and output level are rate-independent and
    // keep their values.
    void onSampleRateChanged() override;

    float mix() const noexcept { return wet; }
    float outputGain() const noexcept { return gain; }
    // Band frequencies are kept within 10 Hz .. 0.45 of the rate, where a peak is stable.
    static float safeHz(float hz) noexcept;

protected:
    void applyParameter(int index, float v) override;
    std::wstring parameterText(int index) override;
    void processMono(float* y, int n) noexcept override;

private:
    void designBand(int band) noexcept;
    void designBand(int band, float db, float hz, float q) noexcept;

    float wet = 1.0f;
    float gain = 1.0f; // linear
    FiltBiQuad bands[kBands];
};
