/*
 * Turns one knob into a decibel threshold shared by the three bands and runs the gate at fixed
 * glide speeds.
 */
#include "fx/dynamics/gate/fxISPDecimatorG.h"

#include "dsp/Taper.h"

#include <cmath>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.01f}};
} // namespace

fxISPDecimatorG::fxISPDecimatorG() : ThreeBandGate(kParameters)
{
    reapplyParameters();
    onSampleRateChanged();
}

void fxISPDecimatorG::onSampleRateChanged()
{
    designSplitFilters();
    setBandSpeeds(80.0f, 42.0f, 12.0f);
    reapplyParameters();
}

void fxISPDecimatorG::applyParameter(int, float value) noexcept
{
    const float db = 40.0f * audioTaper(value) - 100.0f;
    // A knob at 0 gives -100 dB, an amplitude of 0.00001.
    setThreshold(std::pow(10.0f, db / 20.0f));
}
