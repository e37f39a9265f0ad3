/*
 * Supplies the parameter mapping and the tone stage for the chorus in the base class; tone()
 * filters the buffer it is given in place, with one filter per channel so that their states stay
 * apart.
 */
#include "fx/modulation/FxChorusAnalog.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.5f}, {0.2f}, {0.7f}, {0.8f}};
} // namespace

FxChorusAnalog::FxChorusAnalog()
{
    defineParameters(kParameters, RepeatedValues::Ignore);
    onSampleRateChanged();
}

void FxChorusAnalog::onSampleRateChanged()
{
    prepareLines();
    reapplyParameters({3, 1, 2, 0});
}

void FxChorusAnalog::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        setWetGain(value);
        break;
    case 1:
        setRate(value);
        break;
    case 2:
        setDepth(value);
        break;
    default:
        // The default 0.8 gives 500 + 6400 = 6900 Hz.
        for (FiltOnePole& f : lowPass)
            f.setLPF(500.0f + 8000.0f * value);
        break;
    }
}

void FxChorusAnalog::tone(int channel, float* out, int n) noexcept
{
    lowPass[static_cast<size_t>(channel)].LPF_Process(out, out, static_cast<unsigned>(n));
}
