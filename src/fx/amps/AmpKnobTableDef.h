#pragma once

#include "dsp/GainKnob.h"
#include "dsp/ThreeBand.h"

// A GainKnob table in rate-free form: for the knob positions 0, 0.25, 0.5, 0.75 and 1 the
// three band gains and the two crossover frequencies. The coefficients of any rate follow from
// the crossovers (b0 = 1 - exp(-2 pi fc / fs)). The gains are those of the 44.1 kHz table at
// every rate but 32 kHz, which has gains of its own where a model's tables differ.
struct AmpKnobTableDef
{
    ThreeBand::Point rows[5];
    ThreeBand::Point rows32[5];

    // The table at fs (off the audio thread: it computes exponentials).
    void at(float fs, GainKnob::Table& out) const noexcept;
};

// The rates a change of gains applies to.
enum class AmpTableRates
{
    All,
    All32Excepted,
    Only32,
};

constexpr AmpKnobTableDef sameAtEveryRate(const ThreeBand::Point (&rows)[5])
{
    AmpKnobTableDef d{};
    for (int r = 0; r < 5; ++r)
        d.rows[r] = d.rows32[r] = rows[r];
    return d;
}

// `table` with the gains of one row replaced at the given rates.
constexpr AmpKnobTableDef withRowGains(AmpKnobTableDef table, int row, float low, float middle, float high,
                                       AmpTableRates rates = AmpTableRates::All)
{
    if (rates != AmpTableRates::Only32)
        table.rows[row] = {low, middle, high, table.rows[row].edge1Hz, table.rows[row].edge2Hz};
    if (rates != AmpTableRates::All32Excepted)
        table.rows32[row] = {low, middle, high, table.rows32[row].edge1Hz, table.rows32[row].edge2Hz};
    return table;
}
