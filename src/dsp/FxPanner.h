#pragma once

#include "dsp/DelayBPM.h"
#include "dsp/FxCommon.h"

// Stereo auto-panner "KELTO.StereoPanner": an LFO (sine, triangle, square, two ramps), free
// or tempo-locked, pans the sum of both inputs between the outputs with a linear law.
class FxPanner : public FxCommon
{
public:
    enum Param
    {
        kRate = 0,
        kDepth = 1,
        kWave = 2,
        kSync = 3,
    };
    static constexpr int kNumParams = 4;
    // Longest oscillator period in samples; the phase counter never passes it.
    static constexpr int kMaxPeriod = 1 << 30;

    FxPanner();

    void onSampleRateChanged() override;
    void capability(FxCapability& c) override { c = AllChannels; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

    // One sample of the smoothing and the oscillator at the sample rate fs (read once per
    // block); returns the left share g (0..1 at depth 0..1).
    float nextPan(float fs) noexcept;
    float oscillator(float fs) const noexcept;
    // Oscillator period in samples at fs, truncated; 0 when it is under one sample or too long
    // to count (a rate of 0 Hz while the rate glides up from rest).
    int period(float fs) const noexcept;
    float ramp(int period, double rise) const noexcept;

    DelayBPM noteTable;
    float sync = 0.0f;
    float depthTarget = 0.0f;
    float rateTarget = 0.0f; // Hz
    float depth = 0.0f;
    float rate = 0.0f; // Hz
    int wave = 1;
    int phase = 0; // samples since the period began
    float lfo = 0.0f;
};
