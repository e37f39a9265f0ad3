/*
 * Applies ten 0..1 parameters to PowerampBase and formats their texts. No parameter selects the
 * phase-inverter tube, so the constructor sets it once before start(). Parameters 4 and 9 are only
 * stored.
 */
#include "ampkit/poweramp/vexaPowerampGlassy.h"

namespace
{
constexpr auto kParameters = uniformParameters<10>({0.5f});
} // namespace

vexaPowerampGlassy::vexaPowerampGlassy() : PowerampBase(kParameters, true)
{
    setPhaseInverterTube(0);
    start();
}

PowerampBase::Topology vexaPowerampGlassy::settingsOf(float v) noexcept
{
    const double d = v;
    return d < 0.3 ? SingleEnded : (d < 0.7 ? SplitLoad : PushPull);
}

void vexaPowerampGlassy::applyParameter(int index, float v)
{
    switch (index)
    {
    case 0:
        setPowerTube(exactCode(v));
        recomputeGains();
        break;
    case 1:
        // Topology and path flag have different limits: 0.5 gives SplitLoad with the flag off,
        // 0.65 gives SplitLoad with it on.
        setTopology(settingsOf(v), pushPullOf(v));
        recomputeGains();
        break;
    case 2:
        master.setKnob(v);
        break;
    case 3:
        inputDriveDb = (1.0f - v) * 9.0f - 6.0f;
        // Input drive falls as output drive rises: 0 gives 3 and -3.5 dB, 1 gives -6 and 8.5 dB.
        outputDriveDb = 12.0f * v - 3.5f;
        recomputeGains();
        break;
    case 5:
        setPowerBias(v);
        break;
    case 6:
        presence.setKnob(v);
        break;
    case 7:
        voicingOn = v > 0.5f;
        break;
    case 8:
        // One depth feeds both bands at a fixed ratio; 0.5 gives 4.5 dB low and 1.5 dB high.
        lowResDb = 9.0f * v;
        highResDb = 3.0f * v;
        break;
    default: // kept values: stored only
        break;
    }
}

std::wstring vexaPowerampGlassy::parameterText(int index)
{
    const float v = param(index);
    switch (index)
    {
    case 0:
        return powerTubeText();
    case 1:
        return topologyText(settingsOf(v), pushPullOf(v));
    case 7: // the modern shelf runs above 0.5
        return voicingText(v > 0.5f);
    default:
        return formatText(L"%1.1f", 10.0f * v);
    }
}
