#pragma once

#include "dsp/FiltBiQuad.h"
#include "fx/drive/DriveStages.h"

// A FiltBiQuad design run as a fused stage with the biquad's block-path arithmetic. A redesign
// keeps the history, so a control can move while the filter runs.
class BiquadStage
{
public:
    enum class Kind
    {
        Peak,
        LowShelf,
        HighShelf,
        LowPass,
        HighPass
    };

    // At LibCommon::sampleRate: gain in dB, frequency in Hz, Q or shelf shape value.
    void design(Kind kind, float db, float hz, float shape) noexcept;
    DriveStages::Biquad& stage() noexcept { return step; }
    const DriveStages::Biquad& stage() const noexcept { return step; }
    const FiltBiQuad& filter() const noexcept { return shaped; }

private:
    FiltBiQuad shaped;
    DriveStages::Biquad step;
};
