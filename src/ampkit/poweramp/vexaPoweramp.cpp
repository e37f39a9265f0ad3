/*
 * Turns fifteen 0..1 parameters into state held by PowerampBase and formats their display texts.
 * The constructor passes the specs to the base and calls start() last. The cases that change
 * topology, power tube, drive or trims end in recomputeGains(). Parameters 12 and 14 share
 * lowScale and highScale, so either one recomputes both resonance gains.
 */
#include "ampkit/poweramp/vexaPoweramp.h"

namespace
{
constexpr auto kParameters = uniformParameters<15>({0.5f});
} // namespace

vexaPoweramp::vexaPoweramp() : PowerampBase(kParameters, false)
{
    start();
}

// The limits 0.3 and 0.7 are compared in double: 0.3f lies slightly above 0.3 and gives SplitLoad,
// while 0.7f lies slightly below 0.7 and still gives PushPull.
PowerampBase::Topology vexaPoweramp::settingsOf(float v) noexcept
{
    const double d = v;
    if (d < 0.3)
        return SingleEnded;
    if (v < 0.5f)
        return SplitLoad;
    return d < 0.7 ? PushPull : SolidState;
}

void vexaPoweramp::applyParameter(int index, float v)
{
    switch (index)
    {
    case 0:
        setTopology(settingsOf(v), pushPullOf(v));
        recomputeGains();
        break;
    case 1: // both types are the audio taper
        master.setType(v < 0.6f ? 6 : 3);
        break;
    case 2:
        master.setKnob(v);
        break;
    case 3:
        setPhaseInverterTube(exactCode(v));
        break;
    case 4:
        setPowerTube(exactCode(v));
        recomputeGains();
        break;
    case 5:
        inputDriveDb = 18.0f * v - 9.0f;
        recomputeGains();
        break;
    case 6:
        piTrimDb = 12.0f * v - 6.0f;
        recomputeGains();
        break;
    case 7:
        powerTrimDb = 12.0f * v - 6.0f;
        recomputeGains();
        break;
    case 10:
        setPowerBias(v);
        break;
    case 11:
        voicingOn = v < 0.5f;
        break;
    case 12:
        // The stored depth is scaled again here, or a mode change would wait until the depth
        // moved. With depth 0.5, the upper mode takes the low gain from 3 to 4.5 dB and the high
        // gain from 1 to 3 dB.
        lowScale = v > 0.5f ? 9.0f : 6.0f;
        highScale = v > 0.5f ? 6.0f : 2.0f;
        lowResDb = lowScale * param(14);
        highResDb = highScale * param(14);
        break;
    case 13:
        presence.setKnob(v);
        break;
    case 14:
        lowResDb = lowScale * v;
        highResDb = highScale * v;
        break;
    default: // kept values: stored only
        break;
    }
}

std::wstring vexaPoweramp::parameterText(int index)
{
    const float v = param(index);
    switch (index)
    {
    case 0:
        return topologyText(settingsOf(v), pushPullOf(v));
    case 3:
        return phaseInverterText();
    case 4:
        return powerTubeText();
    case 6:
    case 7:
        return formatText(L"%1.1fdB", 12.0f * v - 6.0f);
    case 11: // the vintage shelf runs below 0.5
        return voicingText(!(v < 0.5f));
    case 12:
        return resonanceModeText(v > 0.5f);
    default:
        return formatText(L"%1.1f", 10.0f * v);
    }
}
