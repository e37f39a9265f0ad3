#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/FxCommon.h"

// "KELTO.Splitter": one stereo input into path A (out[0], out[1]) and path B (out[2], out[3]),
// by plain routing, by a crossover (highs to A, lows to B) or by level (loud to A, quiet to B).
// One instance takes both channels. process() is handed four output pointers; with one channel
// only out[0] and out[2] are written, and only in[0] is read.
class fxSplitter : public FxCommon
{
public:
    static constexpr int kNumParameters = 4;

    fxSplitter();

    std::wstring getParameterText(int index) override;
    void reset() override;
    void onSampleRateChanged() override;
    void capability(FxCapability& c) override { c = AllChannels; }
    void process(const IFxCommon::ProcessParam& p) noexcept override;

    int getMode() const noexcept { return mode; }
    int getRoute() const noexcept { return route; }
    float getCrossover() const noexcept { return crossover; }
    float getThresholdLinear() const noexcept { return thresholdLinear; }
    float getFade() const noexcept { return fade; }
    float getFadeStep() const noexcept { return fadeStep; }

protected:
    void applyParameter(int index, float value) override;

private:
    void computeCoefficients() noexcept;
    void split(float* const* in, float* const* out, int frames, int channels) noexcept;
    void splitBySignal(float* const* in, float* const* out, int frames, int channels) noexcept;
    void splitByFrequency(float* const* in, float* const* out, int frames, int channels) noexcept;
    void splitByLevel(float* const* in, float* const* out, int frames, int channels) noexcept;

    int mode = 0;             // 0 by signal, 1 by frequency, 2 by level
    int route = 0;            // mode 0: 0 path A only, 1 both, 2 path B only
    float crossover = 100.0f; // Hz
    float thresholdLinear = 0.001f;
    float thresholdDb = -60.0f;
    FiltBiQuad highPassL, highPassR, lowPassL, lowPassR;
    float fade = 0.5f;              // share of path B in level mode
    float envelope = 0.5f;          // level detector
    const float attackTime = 0.02f; // s
    const float releaseTime = 0.2f; // s
    const float fadeTime = 0.5f;    // s, one full swing of fade
    float releaseCoef = 0.0f;
    float attackCoef = 0.0f;
    float fadeStep = 0.0f;
};
