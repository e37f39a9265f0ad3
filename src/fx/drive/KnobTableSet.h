#pragma once

#include "dsp/GainKnob.h"

// One family's knob table at every engine rate, made from its 44.1 kHz table: the same gains,
// and filter coefficients recomputed for the rate from the corner frequencies the 44.1 kHz
// coefficients encode (c = 1 - exp(-2 pi f / fs)). Families with tables of the same name keep
// them in namespaces of their own (see DriveKnobTables.h). Built once, off the audio thread;
// the tables outlive every effect that points a GainKnob at them.
class KnobTableSet
{
public:
    static constexpr int kRates = 6;
    static constexpr float kRateHz[kRates] = {22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f};
    static constexpr double kBaseRate = 44100.0;

    // What the rates below 44.1 kHz get: the converted table, or the 44.1 kHz table unchanged
    // (for a family whose model uses it at every rate without a table of its own).
    enum class LowRates
    {
        Convert,
        Keep44
    };

    explicit KnobTableSet(const GainKnob::Table& at44, LowRates low = LowRates::Convert);

    // The table for an exact engine rate, else null (the caller keeps its previous table).
    const GainKnob::Table* find(float rate) const noexcept;
    // Points the knob at the table of LibCommon::sampleRate; at other rates it keeps its table.
    void choose(GainKnob& knob) const noexcept;
    // The table for kRateHz[index].
    const GainKnob::Table& at(int index) const noexcept { return tables[index]; }
    // Puts a family's own table in place of the converted one at an exact engine rate (other
    // rates change nothing); only while the set is being built.
    void replace(float rate, const GainKnob::Table& own) noexcept;

    // The corner in Hz that a one-pole coefficient c encodes at the rate fs.
    static double cornerHz(float c, double fs) noexcept;
    // `at44` converted to the rate fs (at 44.1 kHz itself an exact copy).
    static void convert(const GainKnob::Table& at44, double fs, GainKnob::Table& out) noexcept;

private:
    GainKnob::Table tables[kRates];
};
