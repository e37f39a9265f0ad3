/*
 * Adapts WanderingEcho to a short echo by reshaping the knob values before the base class gets
 * them. The constructor hands over the voicing and parameter layout, then onSampleRateChanged()
 * sizes the line, designs the filters and replays the settings. The time becomes a target for the
 * line, and getParameterText() reads that target back.
 */
#include "fx/time/delay/FxDelayDM3.h"

#include "dsp/LibCommon.h"
#include "dsp/Taper.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.75f}, {0.6f}, {0.6f}, {0.0f}};
} // namespace

FxDelayDM3::FxDelayDM3() : FxDelayDM3(Voice{TapeEqualiser::Voicing::BucketBrigade, true, true}) {}

FxDelayDM3::FxDelayDM3(Voice voice)
    : WanderingEcho({0, 2, 1, 3}, SyncSense::AtOrAboveHalf, voice.voicing, voice.darkenRepeats),
      m_bTaperedLevel(voice.taperedLevel)
{
    defineParameters(kParameters);
    m_fSync = 0.0f;
    onSampleRateChanged();
}

// The line takes the new rate's length, silent; the delay glides from its old length in samples
// to the new time.
void FxDelayDM3::onSampleRateChanged()
{
    m_line.resize(LibCommon::sampleRate);
    designFilters();
    reapplyParameters({1, 2, 0, 3});
}

void FxDelayDM3::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        m_line.setTarget(synced() ? noteSamples(value) : samplesOf(0.28 * audioTaper(value) + 0.02));
        break;
    case 1:
        WanderingEcho::applyParameter(index, m_bTaperedLevel ? audioTaper(value) : value);
        break;
    case 2:
        // The knob at 1 gives a feedback of 0.85, so the factor stays below 1; the default 0.6
        // gives 0.51.
        WanderingEcho::applyParameter(index, 0.85f * value);
        break;
    default:
        WanderingEcho::applyParameter(index, value);
        break;
    }
}

std::wstring FxDelayDM3::getParameterText(int index)
{
    if (index == 0)
        return noteOr(param(0), milliseconds(m_line.target()));
    return WanderingEcho::getParameterText(index);
}
