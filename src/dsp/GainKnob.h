#pragma once

#include "dsp/FiltOnePole.h"
#include "dsp/ThreeBand.h"

// Knob-dependent three-band gain: two one-pole low-passes split the signal into low, middle and
// high bands, scaled by gains read from a per-model knob table (5 rows for the knob positions
// 0, 0.25 .. 1: low, middle, high gain, then the coefficients of the low and the high filter).
// The gains glide towards their targets once per block, starting from silence. Set-up on the
// owner's parameter path, process() on the audio thread.
class GainKnob
{
public:
    using Table = float[5][5];

    GainKnob() = default;

    // Stores the table (not owned, may be null); nothing is recomputed.
    void setKnobData(const Table* table) noexcept { pGainTable = table; }
    // Knob 0..1 (clamped; NaN counts as 0). Recomputes filters and target gains from the table;
    // without a table only the knob is stored (output stays silent until a table is set).
    void setKnob(float knob) noexcept;
    void updateParameters() noexcept;

    // One block: glide() then processBands(); out may equal in. Allocates nothing.
    void process(const float* in, float* out, unsigned n) noexcept;
    // The once-per-block step of the current gains towards the targets.
    void glide() noexcept;
    // The band split at the current gains, for a whole block or a piece of one.
    void processBands(const float* in, float* out, unsigned n) noexcept;

    // processBands() one sample at a time (see ThreeBand::Step), at the current gains.
    ThreeBand::Step bandStep() const noexcept
    {
        return ThreeBand::step(lowFilter, highFilter, gains[0], gains[1], gains[2]);
    }
    void keepBands(const ThreeBand::Step& s) noexcept { ThreeBand::keep(lowFilter, highFilter, s); }

    static constexpr double kGlide = 0.02809301250211038; // per block

    float getKnob() const noexcept { return knob; }
    float getTarget(int band) const noexcept { return targets[band]; }
    float getGain(int band) const noexcept { return gains[band]; }
    const FiltOnePole& getLowFilter() const noexcept { return lowFilter; }
    const FiltOnePole& getHighFilter() const noexcept { return highFilter; }

private:
    FiltOnePole lowFilter;
    FiltOnePole highFilter;
    float knob = 0.0f;
    float targets[3] = {0.0f, 0.0f, 0.0f}; // low, middle, high (linear)
    float gains[3] = {0.0f, 0.0f, 0.0f};   // current, gliding towards the targets
    const Table* pGainTable = nullptr;
};
