/*
 * Shapes the signal with three fixed filters, applies the gain knob, then runs four to six tube
 * stages with the voicing and tone filters passed along. Parameter changes redesign one filter or
 * recompute the gains, and the block code only runs what is already designed. The middle band is
 * the one filter fed by two parameters, so its gain and frequency are kept as members.
 */
#include "ampkit/preamp/vexaPreampMetal.h"

#include "dsp/BiquadSeries.h"

namespace
{
constexpr auto kParameters = uniformParameters<12>({0.5f});
} // namespace

vexaPreampMetal::vexaPreampMetal() : PreampBase(kParameters, 0.05f, AmpKnobTables::gainJCM800)
{
    start(false);
}

int vexaPreampMetal::stageSetting(float v) noexcept
{
    // The comparison is made in double: 0.4f widens to slightly more than 0.4 and gives 5, and
    // 0.6f likewise gives 6. The default 0.5 gives 5.
    const double d = v;
    return d < 0.4 ? 4 : (d < 0.6 ? 5 : 6);
}

void vexaPreampMetal::setMemberFilters()
{
    // No parameter reaches these three designs, so applyParameter never touches them.
    fixedLow.setLS(-12.0f, 150.0f, 4.0f);
    fixedPeak.setPK(-6.5f, 350.0f, 1.0f);
    fixedHigh.setHS(-8.5f, 3500.0f, 2.0f);
}

void vexaPreampMetal::applyParameter(int index, float v)
{
    const float db = 30.0f * v - 15.0f;
    switch (index)
    {
    case 0:
    case 1: // tube 2 also stores a low-cut range, which this member does not use
        setTube(index, thresholdCode(v));
        recomputeGains();
        break;
    case 2:
        knob.setKnob(v);
        break;
    case 3:
        lowMid.setPK(db, 450.0f, 1.6f);
        break;
    case 4:
        presence.setHS(db, 2500.0f, 1.75f);
        break;
    case 5:
        setTubeStage(stageSetting(v));
        recomputeGains();
        break;
    case 7:
        setBiasKnob(v);
        break;
    case 8:
        bass.setLS(db, 150.0f, 4.0f);
        break;
    case 9:
        // Each of the two middle cases stores its own half before the redesign, so the other half
        // keeps its last value. With both at 0.5 the peak is 0 dB at 750 Hz.
        middleDb = db;
        middle.setPK(middleDb, middleHz, 1.0f);
        break;
    case 10:
        middleHz = 500.0f * v + 500.0f;
        middle.setPK(middleDb, middleHz, 1.0f);
        break;
    case 11:
        treble.setHS(db, 3500.0f, 4.0f);
        break;
    default: // kept value: stored only
        break;
    }
}

std::wstring vexaPreampMetal::parameterText(int index)
{
    const float v = param(index);
    switch (index)
    {
    case 0:
    case 1:
        return tubeText(index);
    case 5:
        return tubeStageText(stageSetting(v));
    case 7:
        return formatText(L"%1.1f", 10.0f * v);
    case 8:
    case 9:
    case 11:
        return formatText(L"%1.2fdB", 30.0f * v - 15.0f);
    case 10:
        return formatText(L"%1.2fHz", 500.0f * v + 500.0f);
    default:
        return formatText(L"%1.1f", 10.0f * v + 1.0f);
    }
}

void vexaPreampMetal::processMono(float* y, int n) noexcept
{
    const auto len = static_cast<unsigned>(n);
    smoothGains();
    FiltBiQuad* const fixed[] = {&fixedLow, &fixedPeak, &fixedHigh};
    BiquadSeries::run(fixed, y, len);
    knob.process(y, y, len);
    // There is no bright switch here, so brightDown is in the voicing set for every block.
    FiltBiQuad* const voicing[] = {&lowMid, &presence, &brightDown};
    FiltBiQuad* const tone[] = {&bass, &middle, &treble};
    runTubeStages(y, len, true, nullptr, voicing, tone);
}
