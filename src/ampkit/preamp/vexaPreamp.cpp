/*
 * Runs a mono block through a switched pre-equaliser, the gain knob, a bright shelf, the two tube
 * stages and a switched post-equaliser. applyParameter() tunes filters and gains when a value
 * changes, while the on/off switches are only stored and read again by processMono() in each
 * block. An equaliser band thus keeps its tuning while it is off.
 */
#include "ampkit/preamp/vexaPreamp.h"

#include "dsp/BiquadSeries.h"

namespace
{
constexpr FxParameterSpec kParameters[24] = {{0.0f}, {0.5f}, {0.0f}, {0.5f}, {0.0f}, {0.5f}, {0.0f}, {0.0f},
                                             {0.5f}, {0.0f}, {0.0f}, {0.0f}, {0.0f}, {0.5f}, {0.0f}, {0.5f},
                                             {0.5f}, {0.5f}, {0.0f}, {0.5f}, {0.0f}, {0.5f}, {0.0f}, {0.5f}};
// Switch and gain parameter of each equaliser band.
constexpr int kEqSwitch[6] = {0, 2, 4, 18, 20, 22};
// Entry b belongs to the same band as entry b of kEqSwitch and to eq[b], so the tables must keep
// the same order.
constexpr int kEqGain[6] = {1, 3, 5, 19, 21, 23};

// Maps 0, 0.5 and 1 to -15, 0 and 15 dB.
float eqDb(float v) noexcept
{
    return 30.0f * v - 15.0f;
}

int eqBandOfGain(int index) noexcept
{
    for (int b = 0; b < 6; ++b)
        if (kEqGain[b] == index)
            return b;
    return -1;
}

bool isEqSwitch(int index) noexcept
{
    for (int s : kEqSwitch)
        if (s == index)
            return true;
    return false;
}
} // namespace

vexaPreamp::vexaPreamp() : PreampBase(kParameters, 0.5f, AmpKnobTables::gainJCM800)
{
    start(true);
}

// Higher values close the filter: 0 gives 15250 Hz, 0.5 about 5410 Hz and 1 about 1237 Hz.
float vexaPreamp::highCutHz(float v) noexcept
{
    const double d = v;
    const double p = 2.11527060954362 * d - 1.83435992861297 * d * d + 0.941062816522106 * d * d * d -
                     0.221074510317038 * d * d * d * d;
    return static_cast<float>(p) * -14000.0f + 15250.0f;
}

void vexaPreamp::setEqualiser(int band, float v) noexcept
{
    static constexpr float kHz[6] = {150.0f, 350.0f, 3500.0f, 150.0f, 700.0f, 3500.0f};
    const float db = eqDb(v);
    if (band == 0 || band == 3)
        eq[band].setLS(db, kHz[band], 4.0f);
    else if (band == 1 || band == 4)
        eq[band].setPK(db, kHz[band], 1.0f);
    else
        eq[band].setHS(db, kHz[band], 2.0f);
}

void vexaPreamp::applyParameter(int index, float v)
{
    // Gain parameters are handled first, whatever their switch says, so a band switched on later
    // already has the right gain.
    if (const int band = eqBandOfGain(index); band >= 0)
    {
        setEqualiser(band, v);
        return;
    }
    switch (index)
    {
    case 8:
        setBiasKnob(v);
        break;
    case 11:
        setTube(0, exactCode(v));
        recomputeGains();
        break;
    case 12:
        setTube(1, exactCode(v));
        recomputeGains();
        // The second tube sets the low-cut range, so the stored knob value must be applied again.
        // At 0.5, entry 0 gives 77.5 Hz and entry 2 gives 177.5 Hz.
        setLowCut(param(16));
        break;
    case 13:
        knob.setKnob(v);
        break;
    case 14:
        setTubeStage(fiveStageSetting(v));
        recomputeGains();
        break;
    case 15:
        trimDb[0] = trimDb[1] = static_cast<float>(12.0 * v - 6.0);
        recomputeGains();
        break;
    case 16:
        setLowCut(v);
        break;
    case 17:
        // The pair runs on oversampled data, hence the division: at 0.5 and factor 2 it is tuned
        // to about 2705 Hz.
        highCut1.setLP(0.0f, highCutHz(v) / static_cast<float>(factor), 0.7f);
        highCut2.setLP(0.0f, highCutHz(v) / static_cast<float>(factor), 0.7f);
        break;
    default: // switches and kept values: stored only
        break;
    }
}

std::wstring vexaPreamp::parameterText(int index)
{
    const float v = param(index);
    // A switched filter runs for any value but 0, and the bright shelf above 0.4: the texts
    // follow what runs.
    if (isEqSwitch(index))
        return onOffText(L"Filter", v != 0.0f);
    if (eqBandOfGain(index) >= 0)
        return formatText(L"%1.2fdB", eqDb(v));
    switch (index)
    {
    case 9:
        return onOffText(L"Bright", v > 0.4f);
    case 10:
        return formatText(L"%1.3f", v);
    case 11:
        return tubeText(0);
    case 12:
        return tubeText(1);
    case 13:
        return formatText(L"%1.1f", 10.0f * v + 1.0f);
    case 14:
        return tubeStageText(fiveStageSetting(v));
    case 16:
        return formatText(L"Low Cutoff: %1.1fHz", lowCutHz(v));
    case 17:
        return formatText(L"High Cutoff: %1.1fHz", highCutHz(v));
    default:
        return formatText(L"%1.1f", 10.0f * v);
    }
}

// Packs the active bands at the front of the array in band order. The caller provides room for
// three pointers, which refer to members of this object.
size_t vexaPreamp::equalisersOn(int first, FiltBiQuad** on) noexcept
{
    size_t count = 0;
    for (int b = first; b < first + 3; ++b)
        if (param(kEqSwitch[b]) != 0.0f)
            on[count++] = &eq[b];
    return count;
}

void vexaPreamp::processMono(float* y, int n) noexcept
{
    const auto len = static_cast<unsigned>(n);
    smoothGains();
    FiltBiQuad* pre[3];
    // The count limits the span to the entries just filled in; with no band on, it is empty.
    BiquadSeries::run(std::span(pre, equalisersOn(0, pre)), y, len);
    knob.process(y, y, len);
    // One of the two shelves is always in the path: off means a 3.5 dB cut, not a bypass.
    FiltBiQuad* const bright[] = {param(9) > 0.4f ? &brightUp : &brightDown};
    FiltBiQuad* post[3];
    // Bands 3 to 5 run after the last DC blocker, back at the normal rate.
    runTubeStages(y, len, true, nullptr, bright, std::span(post, equalisersOn(3, post)));
}
