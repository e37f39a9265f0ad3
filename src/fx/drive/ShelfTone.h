#pragma once

#include "dsp/FiltBiQuad.h"
#include "fx/drive/DriveStages.h"

// The shelving tone control of the Brisolt pedals: a high or low shelf (shape value 0.7) whose
// gain in dB is a linear function of the knob, designed by FiltBiQuad and run as a fused stage
// with the biquad's block-path arithmetic: its history carries on from block to block.
class ShelfTone
{
public:
    enum class Kind
    {
        High,
        Low
    };
    struct Law
    {
        Kind kind;
        float hz;
        float dbPerUnit; // gain = dbPerUnit * knob + dbAtZero
        float dbAtZero;
    };

    explicit ShelfTone(const Law& shelfLaw) noexcept : law(shelfLaw) {}

    // Designs the shelf at LibCommon::sampleRate for knob v (0..1).
    void setKnob(float v) noexcept;
    // The stage to run over each block.
    DriveStages::Biquad& stage() noexcept { return biquad; }

    float gainDb(float v) const noexcept { return law.dbPerUnit * v + law.dbAtZero; }
    const FiltBiQuad& filter() const noexcept { return design; }

private:
    Law law;
    FiltBiQuad design;
    DriveStages::Biquad biquad;
};
