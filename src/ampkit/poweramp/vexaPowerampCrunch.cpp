/*
 * Applies thirteen 0..1 parameters to PowerampBase and formats their texts. Low and high resonance
 * each have a mode and a depth parameter that meet in a stored scale: whichever changes, the gain
 * becomes scale times depth. Parameters 11 and 12 are only stored.
 */
#include "ampkit/poweramp/vexaPowerampCrunch.h"

namespace
{
constexpr auto kParameters = uniformParameters<13>({0.5f});
} // namespace

vexaPowerampCrunch::vexaPowerampCrunch() : PowerampBase(kParameters, false)
{
    start();
}

void vexaPowerampCrunch::applyParameter(int index, float v)
{
    switch (index)
    {
    case 0:
        setPowerTube(thresholdCode(v));
        recomputeGains();
        break;
    case 1:
        setTopology(v < 0.5f ? SplitLoad : PushPull, !(v < 0.5f));
        recomputeGains();
        break;
    case 2:
        master.setKnob(v);
        break;
    case 3:
        // One knob trades input against output drive: 0 gives 3 and -3.5 dB, 0.5 gives -1.5 and 4
        // dB, 1 gives -6 and 11.5 dB.
        inputDriveDb = (1.0f - v) * 9.0f - 6.0f;
        outputDriveDb = 15.0f * v - 3.5f;
        recomputeGains();
        break;
    case 4:
        setPowerBias(v);
        break;
    case 5:
        // Exactly 0.5 picks the smaller scale, the value lowScale starts with. Depth 0.5 then
        // gives 2.25 dB, against 6 dB in the other mode.
        lowScale = v > 0.5f ? 12.0f : 4.5f;
        lowResDb = lowScale * param(6);
        break;
    case 6:
        lowResDb = lowScale * v;
        break;
    case 7:
        highScale = v > 0.5f ? 12.0f : 3.0f;
        highResDb = highScale * param(8);
        break;
    case 8:
        highResDb = highScale * v;
        break;
    case 9:
        voicingOn = v > 0.5f;
        break;
    case 10:
        presence.setKnob(v);
        break;
    default: // kept values: stored only
        break;
    }
}

std::wstring vexaPowerampCrunch::parameterText(int index)
{
    const float v = param(index);
    switch (index)
    {
    case 0:
        return powerTubeText();
    case 1:
        return v < 0.5f ? L"Topology: CLASS A" : L"Topology: CLASS AB";
    case 2:
    case 3:
        return formatText(L"%1.1f", 10.0f * v + 1.0f);
    case 5:
    case 7:
        return resonanceModeText(v > 0.5f);
    case 9: // the modern shelf runs above 0.5
        return voicingText(v > 0.5f);
    default:
        return formatText(L"%1.1f", 10.0f * v);
    }
}
