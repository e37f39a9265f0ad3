/*
 * Makes a 5 x 5 knob table for each engine rate from one 44.1 kHz table and looks them up by exact
 * rate. Columns 0 to 2 pass through; columns 3 and 4 go from coefficient to corner frequency and
 * on to the new rate.
 */
#include "fx/drive/KnobTableSet.h"

#include "dsp/LibCommon.h"
#include "dsp/ThreeBand.h"

#include <algorithm>
#include <cmath>
#include <numbers>

KnobTableSet::KnobTableSet(const GainKnob::Table& at44, LowRates low)
{
    for (int i = 0; i < kRates; ++i)
    {
        // Passing the base rate makes convert() copy, so under Keep44 the 22050 and 32000 Hz
        // tables equal the 44.1 kHz one.
        const bool keep = low == LowRates::Keep44 && kRateHz[i] < kBaseRate;
        convert(at44, keep ? kBaseRate : kRateHz[i], tables[i]);
    }
}

const GainKnob::Table* KnobTableSet::find(float rate) const noexcept
{
    for (int i = 0; i < kRates; ++i)
        if (rate == kRateHz[i])
            return &tables[i];
    return nullptr;
}

void KnobTableSet::replace(float rate, const GainKnob::Table& own) noexcept
{
    for (int i = 0; i < kRates; ++i)
        if (rate == kRateHz[i])
            std::copy(&own[0][0], &own[0][0] + 25, &tables[i][0][0]);
}

void KnobTableSet::choose(GainKnob& knob) const noexcept
{
    if (const GainKnob::Table* table = find(LibCommon::sampleRate))
        knob.setKnobData(table);
}

double KnobTableSet::cornerHz(float c, double fs) noexcept
{
    // For c = 0.1 at 44100 Hz: 0.10536 x 44100 / 6.2832, about 739.5 Hz. c must stay below 1,
    // where the logarithm diverges.
    return -std::log1p(-static_cast<double>(c)) * fs / (2.0 * std::numbers::pi);
}

void KnobTableSet::convert(const GainKnob::Table& at44, double fs, GainKnob::Table& out) noexcept
{
    if (fs == kBaseRate)
    {
        std::copy(&at44[0][0], &at44[0][0] + 25, &out[0][0]);
        return;
    }
    ThreeBand::Point points[5];
    for (int r = 0; r < 5; ++r)
        points[r] = {at44[r][0], at44[r][1], at44[r][2], static_cast<float>(cornerHz(at44[r][3], kBaseRate)),
                     static_cast<float>(cornerHz(at44[r][4], kBaseRate))};
    ThreeBand::toTable(points, fs, out);
}
