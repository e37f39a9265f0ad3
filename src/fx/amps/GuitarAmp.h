#pragma once

#include "dsp/FiltAliasing.h"
#include "dsp/FiltOnePole.h"
#include "dsp/GainKnob.h"
#include "dsp/PowerSupply.h"
#include "dsp/Taper.h"
#include "dsp/cabinet/CabSim.h"
#include "dsp/tonestack/Tonestack.h"
#include "fx/amps/AmpFilter.h"
#include "fx/amps/AmpQuarticTube.h"
#include "fx/amps/FixedAmpModel.h"
#include "fx/amps/GuitarAmpSpec.h"

#include <optional>

// The chain the guitar models share: input filters, preamp gain, two "12AX7" tube stages at
// twice the rate, DC blockers, tone stack, presence, master, sag, post filters, cabinet and
// output gain, run in the order of the model's GuitarAmpSpec. The model adds its switches
// (applySwitch, or applyModelKnob for a knob it decodes from the value itself), at most one
// stage of its own (AmpStage::Model) and, where a switch picks it, what runs between the tube
// stages (runInterStage). Knob tables are built for the current rate from their rate-free form,
// so every engine rate has them.
class GuitarAmp : public FixedAmpModel
{
public:
    const AmpQuarticTube& tube(int stage) const noexcept { return stage == 0 ? tubeA : tubeB; }
    const GainKnob* preampKnob() const noexcept { return preamp ? &*preamp : nullptr; }
    const Taper* preampTaper() const noexcept { return preampGain ? &*preampGain : nullptr; }
    const GainKnob* presenceKnob() const noexcept { return presence ? &*presence : nullptr; }
    const Tonestack& toneStack() const noexcept { return tones; }
    const Taper& masterTaper() const noexcept { return master; }
    const CabSim& cabinet() const noexcept { return cab; }
    const AmpFilter& inputFilter(int slot) const noexcept { return input[static_cast<size_t>(slot)]; }
    const AmpFilter& interStageFilter(int slot = 0) const noexcept { return interStages[slot == 0 ? 0 : 1]; }
    // The tone stack is left out at this rate (see GuitarAmpSpec::flatToneWithoutTable).
    bool toneStackFlat() const noexcept { return toneFlat; }
    float outputGain() const noexcept { return spec.outputGain; }
    int oversampling() const noexcept { return factor; }

protected:
    explicit GuitarAmp(const GuitarAmpSpec& spec);

    // A switch knob changed (or is applied again); `upper` is its setting.
    virtual void applySwitch(AmpRole, bool) {}
    // A knob of the role Model changed (or is applied again); knob(index) still holds the
    // previous value.
    virtual void applyModelKnob(int, float) {}
    // Set-up of the model's own filters for the current rate.
    virtual void configureModel() {}
    // The model's own stage, in place.
    virtual void runModelStage(float*, unsigned) noexcept {}
    // What runs between the inner DC blocker and tube stage B, at the oversampled rate, in
    // place; by default the inter-stage filters.
    virtual void runInterStage(float* w, unsigned m) noexcept { runInterStageFilters(w, m); }
    void runInterStageFilters(float* w, unsigned m) noexcept;

    // What switches change; each takes effect with the next block and survives rate changes.
    void setTubes(AmpTube a, AmpTube b) noexcept;
    void setInputFilter(int slot, const AmpFilterSpec& filter) noexcept;
    void setInterStage(const AmpFilterSpec& filter, int slot = 0) noexcept;
    // Selects the tone-stack type and applies the stored bass, middle and treble to it.
    void setToneStackType(int type) noexcept;
    // Builds the table for the current rate and applies the "PreampVol" knob to it again.
    void setPreampTable(const AmpKnobTableDef& table) noexcept;
    void setOutputGain(float gain) noexcept { spec.outputGain = gain; }
    // The presence block's knob position, for a model whose "Presence" is a switch.
    void setPresencePosition(float position) noexcept;

private:
    void configure() final;
    void applyKnob(int index, float v) final;
    void processChannel(float* x, unsigned n) noexcept final;
    void runStage(AmpStage stage, float* x, unsigned n) noexcept;
    void runTubes(float* x, unsigned n) noexcept;
    int cabTapsAt(float fs) const noexcept;
    void selectToneStack() noexcept;
    void applyToneKnobs(int index, float v) noexcept;

    GuitarAmpSpec spec; // the model's constants as its switches have set them
    std::array<AmpFilter, GuitarAmpSpec::kMaxFilters> input;
    std::optional<GainKnob> preamp;
    std::optional<Taper> preampGain;
    Taper master;
    std::optional<GainKnob> presence;
    AmpQuarticTube tubeA;
    AmpQuarticTube tubeB;
    FiltAliasing aliasUp;
    FiltAliasing aliasDown;
    int factor = 2;
    std::optional<PowerSupply> sag;
    Tonestack tones;
    CabSim cab;
    FiltOnePole innerDc;
    std::array<AmpFilter, 2> interStages;
    FiltOnePole outerDc;
    std::array<AmpFilter, GuitarAmpSpec::kMaxFilters> post;
    GainKnob::Table preampRows{};
    GainKnob::Table presenceRows{};
    int bassKnob, middleKnob, trebleKnob;
    bool toneFlat = false;
};
