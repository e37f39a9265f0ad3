/*
 * Applies eleven 0..1 parameters to PowerampBase and formats their texts. Low and high resonance
 * have a depth each and no mode switch, so no scale is kept between calls. Parameter 8 is only
 * stored.
 */
#include "ampkit/poweramp/vexaPowerampMetal.h"

namespace
{
constexpr auto kParameters = uniformParameters<11>({0.5f});
} // namespace

vexaPowerampMetal::vexaPowerampMetal() : PowerampBase(kParameters, false)
{
    start();
}

void vexaPowerampMetal::applyParameter(int index, float v)
{
    switch (index)
    {
    case 0:
        // Topology and path flag change together at 0.5, and exactly 0.5 already counts as
        // PushPull; parameterText splits at the same point.
        setTopology(v < 0.5f ? SplitLoad : PushPull, !(v < 0.5f));
        recomputeGains();
        break;
    case 1:
        setPhaseInverterTube(exactCode(v));
        break;
    case 2:
        setPowerTube(exactCode(v));
        recomputeGains();
        break;
    case 3:
        master.setKnob(v);
        break;
    case 4:
        // Runs from -9 to 9 dB, with 0 dB at 0.5.
        inputDriveDb = 18.0f * v - 9.0f;
        recomputeGains();
        break;
    case 5:
        setPowerBias(v);
        break;
    case 6:
        voicingOn = v < 0.5f;
        break;
    case 7:
        presence.setKnob(v);
        break;
    case 9:
        lowResDb = 9.0f * v;
        break;
    case 10:
        // Independent of parameter 9: at 0.5 this gives 3 dB, while the low band gives 4.5 dB.
        highResDb = 6.0f * v;
        break;
    default: // kept value: stored only
        break;
    }
}

std::wstring vexaPowerampMetal::parameterText(int index)
{
    const float v = param(index);
    switch (index)
    {
    case 0:
        return v < 0.5f ? L"Topology: Class A" : L"Topology: Class AB";
    case 1:
        return phaseInverterText();
    case 2:
        return powerTubeText();
    case 6: // a presence voicing switch: the vintage shelf runs below 0.5
        return voicingText(!(v < 0.5f));
    default:
        return formatText(L"%1.1f", 10.0f * v);
    }
}
