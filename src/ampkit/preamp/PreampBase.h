#pragma once

#include "ampkit/common/AmpModuleFx.h"
#include "ampkit/common/TabledGainKnob.h"
#include "dsp/AudioNonLinearCurve.h"
#include "dsp/FiltAliasing.h"
#include "dsp/FiltBiQuad.h"
#include "dsp/FiltOnePole.h"

#include <span>
#include <string>

// What the four configurable preamps share: a gain knob into two biased quartic tube stages
// at twice the sample rate between anti-alias filters, with DC blockers around them, and the
// gain staging of a tube-stage setting, two tube types and trims, glided once per block.
class PreampBase : public AmpModuleFx
{
public:
    // Common filters and the knob table of the new rate, the member's own fixed filters, then
    // every parameter again with its stored value.
    void onSampleRateChanged() override;

    const GainKnob& gainKnob() const noexcept { return knob.gainKnob(); }
    const AudioNonLinearCurve& tubeCurve(int stage) const noexcept { return stage == 0 ? curve1 : curve2; }
    int tubeEntry(int stage) const noexcept { return tubeEntries[stage == 0 ? 0 : 1]; }
    int tubeStage() const noexcept { return stageSetting; }
    // Linear target gains: stage 1 input, stage 2 input, stage 1 output, stage 2 output.
    float targetGain(int i) const noexcept { return targets[i]; }

protected:
    PreampBase(std::span<const FxParameterSpec> specs, float smoothing, const AmpKnobTables::Grid& grid);

    // The construction sequence once the member is built: rate set-up with every parameter at
    // 0, every parameter at 0.5, then (with `defaults`) every declared default in index order.
    void start(bool defaults);
    // The filters and knob tables of the current rate, without the parameters.
    void setUpRate();

    // The member's fixed filters at the current rate (before the parameters are applied again).
    virtual void setMemberFilters() {}

    // Setting 1 .. 6 of the gain-staging table.
    void setTubeStage(int setting) noexcept;
    // Tube entry 0 .. 2 ("12AX7", "12AT7", "12AU7") for stage 0 or 1: curve and offsets; stage 1
    // also sets the low-cut range.
    void setTube(int stage, int entry) noexcept;
    // Parameter 0..1 to the bias of both curves, re-zeroed so that silence stays silent.
    void setBiasKnob(float v) noexcept;
    // Stage gains from the offsets and trims (the targets the processing glides to).
    void recomputeGains() noexcept;
    // DC1 at range * v + 5 Hz, DC2 at that over the oversampling factor.
    void setLowCut(float v) noexcept;
    float lowCutHz(float v) const noexcept { return lowCutRange * v + 5.0f; }

    // Settings 1 .. 5 by 0.3, 0.4, 0.6, 0.7 (double comparisons).
    static int fiveStageSetting(float v) noexcept;
    std::wstring tubeText(int stage) const;
    static std::wstring tubeStageText(int setting);
    static std::wstring onOffText(const wchar_t* name, bool on);

    // Audio thread. One glide step of the four gains, handed to the curves.
    void smoothGains() noexcept;
    // The sections `before` and DC1 in one pass, up-sampling, anti-alias filter, curve 1, DC2,
    // [high-cut pair], curve 2 or `secondStage` (a symmetric rational curve), anti-alias filter,
    // down-sampling, DC3 and the sections `after` in one pass; in place.
    void runTubeStages(float* y, unsigned n, bool highCut, const AudioNonLinearCurve* secondStage = nullptr,
                       std::span<FiltBiQuad* const> before = {},
                       std::span<FiltBiQuad* const> after = {}) noexcept;

    TabledGainKnob knob;
    FiltOnePole dc1, dc2, dc3;
    AudioNonLinearCurve curve1, curve2;
    FiltAliasing upFilter, downFilter;
    int factor = 2;
    float trimDb[2] = {0.0f, 0.0f};  // stage 1 and stage 2 input trims
    float extraOutputDb = 0.0f;      // added to the stage 2 output (vexaPreampGlassy's drive)
    float lowCutRange = 245.0f;      // Hz
    FiltBiQuad brightUp, brightDown; // +3.5 dB and -3.5 dB shelves at 3184 Hz
    FiltBiQuad highCut1, highCut2;   // low-passes at the oversampled rate

private:
    float stageDb[4] = {}; // stage 1 input, stage 2 input, stage 1 output, stage 2 output
    float tubeDb[4] = {};  // tube 1 input, tube 1 output, tube 2 input, tube 2 output
    int tubeEntries[2] = {0, 0};
    int stageSetting = 1;
    FiltOnePole smoothers[4];
    float bias = 0.1f;
    float targets[4] = {};
};
