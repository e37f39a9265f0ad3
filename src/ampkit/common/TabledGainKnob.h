#pragma once

#include "ampkit/common/AmpKnobTables.h"
#include "dsp/GainKnob.h"

// A GainKnob with its own table, made from a rate-free grid for the current sample rate.
// onSampleRateChanged runs on the owner's parameter path; process on the audio thread.
class TabledGainKnob
{
public:
    explicit TabledGainKnob(const AmpKnobTables::Grid& source) noexcept : grid(&source) {}

    // Rebuilds the table for LibCommon::sampleRate and hands it to the knob. The knob's gains
    // follow at the owner's next setKnob. A rate that is not positive and finite keeps the table.
    void onSampleRateChanged() noexcept;
    void setKnob(float v) noexcept { knob.setKnob(v); }
    // out may equal in; allocates nothing. See GainKnob for glide and processBands.
    void process(const float* in, float* out, unsigned n) noexcept { knob.process(in, out, n); }
    void glide() noexcept { knob.glide(); }
    void processBands(const float* in, float* out, unsigned n) noexcept { knob.processBands(in, out, n); }
    ThreeBand::Step bandStep() const noexcept { return knob.bandStep(); }
    void keepBands(const ThreeBand::Step& s) noexcept { knob.keepBands(s); }

    const GainKnob& gainKnob() const noexcept { return knob; }

private:
    const AmpKnobTables::Grid* grid;
    GainKnob::Table rows{};
    GainKnob knob;
};
