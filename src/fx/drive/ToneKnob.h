#pragma once

#include "dsp/GainKnob.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/KnobTableSet.h"

// A three-band knob on one family's tables, run as a fused stage: a GainKnob interpolates the
// table (targets and filter coefficients), the Bands stage filters, and the band gains glide
// towards their targets once per block as GainKnob's do. Never without a table: it starts on
// the 44.1 kHz table and takes the table of each engine rate it is moved to.
class ToneKnob
{
public:
    explicit ToneKnob(const KnobTableSet& tableSet) noexcept;

    // The table of LibCommon::sampleRate (at other rates the table stays); the coefficients
    // follow at the next setKnob.
    void prepare() noexcept;
    void setKnob(float v) noexcept;
    // Once per block, before the stage runs: the band gains glide, and the stage is returned.
    DriveStages::Bands& beginBlock() noexcept;

    const GainKnob& knob() const noexcept { return interpolator; }
    const DriveStages::Bands& bands() const noexcept { return stage; }

private:
    const KnobTableSet& tables;
    GainKnob interpolator;
    DriveStages::Bands stage;
    bool settled = false; // the glides have reached the gains they keep while the targets hold
};
