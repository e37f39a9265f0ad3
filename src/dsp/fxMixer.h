#pragma once

#include "dsp/FxCommon.h"

// "KELTO.Mixer": path A (in[0], in[1]) and path B (in[2], in[3]) into one stereo output, each path
// summed to mono, delayed by up to 3 ms, levelled and panned with a linear law. One instance
// takes both channels; with one channel only in[0], in[2] and out[0] are used.
class fxMixer : public FxCommon
{
public:
    static constexpr int kNumParameters = 6;
    static constexpr int kLineLength = 10000; // samples per delay line

    fxMixer();

    std::wstring getParameterText(int index) override;
    void reset() override;
    void onSampleRateChanged() override;
    void capability(FxCapability& c) override { c = AllChannels; }
    void process(const IFxCommon::ProcessParam& p) noexcept override;

    float getGain(int path) const noexcept { return gain[path]; }
    float getGainDb(int path) const noexcept { return gainDb[path]; }
    int getDelaySamples(int path) const noexcept { return delaySamples[path]; }

protected:
    void applyParameter(int index, float value) override;

private:
    void mix(float* const* in, float* const* out, int frames, int channels) noexcept;
    float* line(int k) noexcept { return lines + k * kLineLength; }

    // The mapping of the default levels (0.76), pans and delays.
    float gain[2] = {0.4993087f, 0.4993087f};
    float gainDb[2] = {-6.032617f, -6.032617f};
    float pan[2] = {0.5f, 0.5f}; // 0 left, 0.5 centre, 1 right
    float delayMs[2] = {0.0f, 0.0f};
    int delaySamples[2] = {0, 0};
    // Path A left, path A right, path B left, path B right.
    float lines[4 * kLineLength] = {};
    int writeA = 0, readA = 0, writeB = 0, readB = 0;
};
