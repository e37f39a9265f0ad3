/*
 * Turns three knob positions into three band gains and two filter coefficients by blending the
 * rows of a five-step grid per knob, then hands them to the shared three-band routine. Selecting a
 * type or rate only changes which table is read, so a recomputation has to follow before the sound
 * changes.
 */
#include "dsp/tonestack/Tonestack.h"

#include <algorithm>

namespace
{
float clampKnob(float k) noexcept
{
    // The comparison is false for NaN, which therefore becomes 0 and cannot reach the grid index.
    return k > 0.0f ? std::min(k, 1.0f) : 0.0f;
}
} // namespace

Tonestack::Tonestack()
{
    // Must come first: updateParameters() reads through `table`, which is null until a type is
    // set.
    setType(1);
    updateParameters();
}

void Tonestack::setType(int newType) noexcept
{
    type = std::clamp(newType, 0, kNumTypes - 1);
    const float rate = LibCommon::sampleRate;
    const TonestackDatabase* database = tonestackDatabaseFor(rate);
    const TonestackTable* selected = database ? database->entries[type].table : nullptr;
    if (!selected)
    {
        tonestackTableAt(type, rate, ownTable);
        selected = &ownTable;
    }
    table = selected;
}

void Tonestack::setKnobs(float newBass, float newMiddle, float newTreble) noexcept
{
    bass = clampKnob(newBass);
    middle = clampKnob(newMiddle);
    treble = clampKnob(newTreble);
    updateParameters();
}

void Tonestack::updateParameters() noexcept
{
    const ThreeBand::GridPos axes[3] = {ThreeBand::gridPos(bass), ThreeBand::gridPos(middle),
                                        ThreeBand::gridPos(treble)};
    float result[5] = {};
    for (int corner = 0; corner < 8; ++corner)
    {
        // Bits 2, 1 and 0 of `corner` pick the upper neighbour for bass, middle and treble. With
        // fractions 0.25, 0.5 and 0, corner 4 weighs 0.25 * 0.5 * 1 = 0.125; the eight weights sum
        // to 1.
        int index[3];
        float weight = 1.0f;
        for (int a = 0; a < 3; ++a)
        {
            const bool upper = (corner >> (2 - a)) & 1;
            // The upper index of a knob at 1.0 has weight 0: it stays on row 4.
            index[a] = upper ? std::min(axes[a].index + 1, 4) : axes[a].index;
            weight *= upper ? axes[a].fraction : 1.0f - axes[a].fraction;
        }
        const float* row = (*table)[index[0]][index[1]][index[2]];
        for (int m = 0; m < 5; ++m)
            result[m] += row[m] * weight;
    }
    // One stored number sets both coefficients: 0.1 gives a1 = -0.9, which keeps the low-pass at
    // unity gain for DC.
    lowFilter.setB0(result[3]);
    lowFilter.setA1(-(1.0f - result[3]));
    highFilter.setB0(result[4]);
    highFilter.setA1(-(1.0f - result[4]));
    lowGain = result[0];
    middleGain = result[1];
    highGain = result[2];
    updated = 1.0f;
}

void Tonestack::onSampleRateChanged()
{
    setType(type);
    updateParameters();
}

void Tonestack::process(const float* in, float* out, unsigned n) noexcept
{
    ThreeBand::process(lowFilter, highFilter, in, out, n, lowGain, middleGain, highGain);
}

const char* Tonestack::getName() const
{
    return s_TonestackDatabase_44().entries[type].name;
}
