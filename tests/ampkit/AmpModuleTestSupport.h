#pragma once

#include "dsp/IFxCommon.h"
#include "dsp/LibCommon.h"

#include <complex>
#include <vector>

class FiltBiQuad;
class GainKnob;

// Helpers for the configurable amplifier module tests: run a directly made module, and the
// frequency responses of the DSP core's filters for reference models.
namespace ampkit::test
{
// Sets LibCommon::sampleRate for a scope and restores the start-up rate.
class RateScope
{
public:
    explicit RateScope(float rate) noexcept { LibCommon::sampleRate = rate; }
    ~RateScope() { LibCommon::sampleRate = 44100.0f; }
    RateScope(const RateScope&) = delete;
    RateScope& operator=(const RateScope&) = delete;
};

// Switches a mono effect on and runs silence until its fades are over.
void switchOn(IFxCommon& fx, int block = 64);
// Runs `in` through channel 0 in blocks of `block`.
std::vector<float> runMono(IFxCommon& fx, const std::vector<float>& in, int block = 64);

// Responses at hz for the sample rate fs.
std::complex<double> biquadAt(const FiltBiQuad& f, double hz, double fs);
std::complex<double> onePoleLowPassAt(double v, double hz, double fs); // y = v x + (1 - v) y[n-1]
std::complex<double> dcBlockerAt(double fc, double hz, double fs);     // pole exp(-2 pi fc / fs)
// The three-band knob at its target gains.
std::complex<double> gainKnobAt(const GainKnob& k, double hz, double fs);
} // namespace ampkit::test
