#pragma once

#include "dsp/FiltBiQuad.h"
#include "fx/drive/DriveStages.h"

// A FiltBiQuad design run as a fused stage: the block path's direct form I, with the feedback
// term of the last output added last, so that the recursion from one output to the next is one
// multiply and one add (the block path's order has three operations on it). Results equal the
// block path's within rounding. A redesign keeps the history, so a control can move while the
// filter runs.
class BiquadStage
{
public:
    struct Step
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
        float tick(float x0) noexcept
        {
            const float y0 = (((b0 * x0 + b1 * x1) + b2 * x2) - a2 * y2) - a1 * y1;
            x2 = x1;
            x1 = x0;
            y2 = y1;
            y1 = y0;
            return y0;
        }
    };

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
    Step& stage() noexcept { return step; }
    const Step& stage() const noexcept { return step; }
    const FiltBiQuad& filter() const noexcept { return shaped; }

private:
    FiltBiQuad shaped;
    Step step;
};

namespace DriveStages
{
template <> struct TwinLanes<BiquadStage::Step> : DirectFormLanes<BiquadStage::Step>
{
    using DirectFormLanes::DirectFormLanes;
    Lanes tick(Lanes x0) noexcept { return shift(x0, (((b0 * x0 + b1 * x1) + b2 * x2) - a2 * y2) - a1 * y1); }
};
} // namespace DriveStages
