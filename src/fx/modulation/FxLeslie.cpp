/*
 * Runs the Doppler rotor through the mono block helper and crossfades its output with the dry
 * signal. Rate and mix are read directly while processing, without smoothing here.
 */
#include "fx/modulation/FxLeslie.h"

#include "fx/modulation/ModulationBlock.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.25f}, {0.2f}, {0.6f}, {0.8f}};
constexpr float kStartDelay = 2000.0f;
} // namespace

FxLeslie::FxLeslie()
{
    defineParameters(kParameters, RepeatedValues::Ignore);
    onSampleRateChanged();
    reapplyParameters({0, 1, 3, 2});
    // Set here alone, so onSampleRateChanged does not bring the starting delays back.
    rotor.setDelays(kStartDelay);
}

void FxLeslie::onSampleRateChanged()
{
    rotor.clear();
    rotor.resize(LibCommon::sampleRate);
}

void FxLeslie::applyParameter(int index, float value)
{
    if (index == 0)
        rate = 9.92f * value + 0.08f;
    else if (index == 1)
        mix = value;
}

void FxLeslie::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const float fs = LibCommon::sampleRate;
    // The two weights add up to one: a mix of 0.2 gives 80% dry and 20% wet.
    ModulationBlock::runMono(
        p, [&](const float* in, float* wet, int n) { rotor.run(in, wet, n, rate, fs); },
        [this](float x, float wet) { return (1.0f - mix) * x + mix * wet; });
}
