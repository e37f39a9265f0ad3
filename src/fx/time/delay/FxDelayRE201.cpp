/*
 * Gives a wandering echo the tape voicing and an extra tone low-pass. Feedback is scaled here and
 * passed on to WanderingEcho, while time and tone are set directly on the line and the filter.
 * shapeEcho() is the hook through which the tone filter treats the echo in place.
 */
#include "fx/time/delay/FxDelayRE201.h"

#include "dsp/LibCommon.h"
#include "dsp/Taper.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.6f}, {0.0f}, {0.75f}, {1.0f}};
} // namespace

FxDelayRE201::FxDelayRE201()
    : WanderingEcho({3, 0, 1, 4}, SyncSense::AtOrBelowHalf, TapeEqualiser::Voicing::Tape, false)
{
    defineParameters(kParameters);
    onSampleRateChanged();
}

// The line takes the new rate's length, silent; the delay glides from its old length in samples
// to the new time.
void FxDelayRE201::onSampleRateChanged()
{
    m_line.resize(LibCommon::sampleRate);
    designFilters();
    reapplyParameters({1, 0, 3, 2, 4});
}

void FxDelayRE201::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        // Caps the factor at 0.85; the default 0.6 gives 0.51.
        WanderingEcho::applyParameter(index, 0.85f * value);
        break;
    case 2:
        m_tone.setLPF(6000.0f * value + 500.0f);
        break;
    case 3:
        m_line.setTarget(synced() ? noteSamples(value) : samplesOf(0.9 * audioTaper(value) + 0.1));
        break;
    default:
        WanderingEcho::applyParameter(index, value);
        break;
    }
}

std::wstring FxDelayRE201::getParameterText(int index)
{
    if (index == 3)
        return noteOr(param(3), milliseconds(m_line.target()));
    return WanderingEcho::getParameterText(index);
}

void FxDelayRE201::clearFilters() noexcept
{
    WanderingEcho::clearFilters();
    // The tone filter's memory goes too, or the tail of the old echo would leak into the next one.
    m_tone.setSmoothState(0.0f);
}

void FxDelayRE201::shapeEcho(float* e, int n) noexcept
{
    m_tone.process(e, e, static_cast<unsigned>(n));
}
