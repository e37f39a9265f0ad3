/*
 * Runs each block through an optional high-shelf boost, the gain knob and then one or two tube
 * stages, which also receive the bass and treble shelves. Parameter changes redesign filters or
 * recompute gains as they arrive. The bright switch has no such step: its stored value is read in
 * each block, so it takes effect at the next one.
 */
#include "ampkit/preamp/vexaPreampGlassy.h"

namespace
{
constexpr auto kParameters = uniformParameters<11>({0.5f});

float boostDb(float v) noexcept
{
    return 8.0f * v;
}
} // namespace

vexaPreampGlassy::vexaPreampGlassy() : PreampBase(kParameters, 0.5f, AmpKnobTables::gainJCM800)
{
    start(false);
}

void vexaPreampGlassy::applyParameter(int index, float v)
{
    switch (index)
    {
    case 1:
        brightBoost.setHS(boostDb(v), 3500.0f, 2.0f);
        break;
    case 2:
        setTube(0, exactCode(v));
        recomputeGains();
        break;
    case 3:
        setTube(1, exactCode(v));
        recomputeGains();
        setLowCut(0.5f);
        break;
    case 4:
        knob.setKnob(v);
        break;
    case 5:
        // The test is strict, so the default 0.5 runs two stages; the text for parameter 5 repeats
        // it and must change with it.
        setTubeStage(v > 0.5f ? 1 : 2);
        recomputeGains();
        break;
    case 6:
        // The two move in opposite directions: v = 0 gives a 3 dB trim and 0 dB extra output, 0.5
        // gives -3 and 3.5, 1 gives -9 and 7. Both are set before the gains are recomputed.
        trimDb[0] = static_cast<float>((1.0 - v) * 12.0 - 9.0);
        extraOutputDb = 7.0f * v;
        recomputeGains();
        break;
    case 8:
        setBiasKnob(v);
        break;
    case 9:
        bass.setLS(30.0f * v - 15.0f, 150.0f, 4.0f);
        break;
    case 10:
        treble.setHS(30.0f * v - 15.0f, 3500.0f, 4.0f);
        break;
    default: // the bright switch and kept values: stored only
        break;
    }
}

std::wstring vexaPreampGlassy::parameterText(int index)
{
    const float v = param(index);
    switch (index)
    {
    case 0:
        return onOffText(L"Bright", brightOn());
    case 1: // the boost the shelf applies, 0 to 8 dB
        return formatText(L"%1.2fdB", boostDb(v));
    case 2:
    case 3:
        return tubeText(index - 2);
    case 4:
    case 6:
        return formatText(L"%1.1f", 9.0f * v + 1.0f);
    case 5:
        return tubeStageText(v > 0.5f ? 1 : 2);
    case 9:
    case 10:
        return formatText(L"%1.2fdB", 30.0f * v - 15.0f);
    default:
        return formatText(L"%1.1f", 10.0f * v);
    }
}

void vexaPreampGlassy::processMono(float* y, int n) noexcept
{
    const auto len = static_cast<unsigned>(n);
    smoothGains();
    if (brightOn())
        brightBoost.vDSP_process(y, y, len);
    knob.process(y, y, len);
    // At the default 0.5 the switch is off, so the boost above is skipped and brightDown is used
    // here.
    FiltBiQuad* const bright[] = {brightOn() ? &brightUp : &brightDown};
    FiltBiQuad* const tone[] = {&bass, &treble};
    runTubeStages(y, len, false, nullptr, bright, tone);
}
