#pragma once

#include "dsp/FxCommon.h"
#include "fx/amps/AmpKnob.h"

#include <span>
#include <string>

// Frame of every fixed amp model: the knobs (names, defaults, texts, the exact-equality rule)
// declared to the parameter store with the range 0..1, the sample-rate set-up that re-applies
// every knob, and the block call on channel 0. A model supplies its set-up, what each knob
// drives and its chain; its constructor ends with start(). Parameter calls and the set-up run
// on the message thread, processChannel on the audio thread, never at the same time (the signal
// path serialises them).
class FixedAmpModel : public FxCommon
{
public:
    static constexpr int kMaxKnobs = 16;

    // A switch shows the setting that runs; any other knob ten times its value.
    std::wstring getParameterText(int index) override;
    std::wstring getParameterName(int index) override;
    // Block states are kept (the models have no reset of their own).
    void reset() override {}
    void onSampleRateChanged() override;

protected:
    // applyUnchanged: a value equal to the stored one is applied again rather than ignored.
    FixedAmpModel(std::span<const AmpKnob> knobs, bool applyUnchanged);

    // Runs the set-up, which applies every knob at its default, a default of 0 included.
    void start();

    // Configures every block for LibCommon::sampleRate; the knobs are applied afterwards.
    virtual void configure() = 0;
    // Drives the knob's block from `value`; knob(index) still holds the previous value.
    virtual void applyKnob(int index, float value) = 0;
    // The chain, in place on one channel; x already holds the guarded input.
    virtual void processChannel(float* x, unsigned n) noexcept = 0;

    float knob(int index) const noexcept { return param(index); }
    AmpRole role(int index) const noexcept { return knobs[static_cast<size_t>(index)].role; }
    // The setting of a switch knob at `value` (false for a knob that is no switch).
    bool isUpper(int index, float value) const noexcept;
    // Index of the first knob of the role, or -1.
    int indexOf(AmpRole role) const noexcept;

private:
    void applyParameter(int index, float value) final { applyKnob(index, value); }
    void processBlock(const IFxCommon::ProcessParam& p) noexcept final;

    std::span<const AmpKnob> knobs;
};
