#pragma once

#include "dsp/AudioNonLinearCurve.h"
#include "dsp/FiltAliasing.h"
#include "dsp/FiltOnePole.h"
#include "dsp/GainKnob.h"
#include "dsp/PowerSupply.h"
#include "dsp/Taper.h"
#include "dsp/cabinet/CabSim.h"
#include "dsp/tonestack/Tonestack.h"
#include "fx/amps/AmpFilter.h"
#include "fx/amps/AmpPushPull.h"
#include "fx/amps/AmpQuarticTube.h"
#include "fx/amps/CleanAmpSpec.h"
#include "fx/amps/FixedAmpModel.h"

#include <array>
#include <optional>

// The chain of the clean models: preamp volume and tone stack ahead of one oversampled power
// stage (push-pull, or a single-ended pair of tubes), DC blockers, master, sag, post filters,
// cabinet and output gain, run in the order of the model's CleanAmpSpec. One switch per model
// picks the filter of the Switched stage. Knob tables are built for the current rate from their
// rate-free form, so every engine rate has them.
class CleanAmp : public FixedAmpModel
{
public:
    const GainKnob* preampKnob() const noexcept { return preamp ? &*preamp : nullptr; }
    const GainKnob* presenceKnob() const noexcept { return presence ? &*presence : nullptr; }
    const Tonestack& toneStack() const noexcept { return tones; }
    const CabSim& cabinet() const noexcept { return cab; }
    const AmpPushPull& pushPull() const noexcept { return pushPullStage; }
    const AmpQuarticTube& preampTube() const noexcept { return quartic; }
    const AudioNonLinearCurve& powerTube() const noexcept { return power; }
    const FiltOnePole& outerDcBlocker() const noexcept { return outerDc; }
    // The filter the Switched stage runs now; null where it runs none.
    const AmpFilter* switchedFilter() const noexcept;
    bool switchOn() const noexcept { return on; }
    float outputGain() const noexcept { return gain; }
    int oversampling() const noexcept { return factor; }

protected:
    explicit CleanAmp(const CleanAmpSpec& spec);

    // A tone knob changed (or is applied again): drives the tone stack. By default bass, middle
    // and treble come from the knobs of those roles, 0.5 where the model has no such knob.
    virtual void applyTone(int index, float v);
    // The switch knob changed (or is applied again).
    virtual void applySwitch(int index, float v) { on = isUpper(index, v); }

    // The value knob k takes once knob `index` holds v; 0.5 for k < 0 (no such knob).
    float toneInput(int k, int index, float v) const noexcept;
    void setToneKnobs(float bass, float middle, float treble) noexcept
    {
        tones.setKnobs(bass, middle, treble);
    }

    const int bassKnob, middleKnob, trebleKnob;

private:
    void configure() final;
    void applyKnob(int index, float v) final;
    void processChannel(float* x, unsigned n) noexcept final;
    void runStage(CleanStage stage, float* x, unsigned n) noexcept;
    void runSwitched(float* x, unsigned n) noexcept;
    void runTubes(float* x, unsigned n) noexcept;
    void runPowerStage(float* w, unsigned m) noexcept;
    int cabTapsAt(float fs) const noexcept;

    CleanAmpSpec spec;
    FiltOnePole inputDc;
    std::array<AmpFilter, CleanAmpSpec::kMaxFilters> input;
    AmpFilter onFilter;
    AmpFilter offFilter;
    bool on = false;
    std::optional<GainKnob> preamp;
    Tonestack tones;
    std::optional<GainKnob> presence;
    FiltAliasing aliasUp;
    FiltAliasing aliasDown;
    int factor = 2;
    AmpPushPull pushPullStage;
    AmpQuarticTube quartic;
    FiltOnePole innerDc;
    AudioNonLinearCurve power;
    float powerOffset = 0.0f; // minus the single power tube's output at 0
    FiltOnePole outerDc;
    Taper master;
    PowerSupply sag;
    std::array<AmpFilter, CleanAmpSpec::kMaxFilters> post;
    CabSim cab;
    float gain = 1.0f;
    GainKnob::Table preampRows{};
    GainKnob::Table presenceRows{};
};
