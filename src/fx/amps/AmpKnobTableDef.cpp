/*
 * Picks the rows for a rate and converts them into a table.
 */
#include "fx/amps/AmpKnobTableDef.h"

void AmpKnobTableDef::at(float fs, GainKnob::Table& out) const noexcept
{
    ThreeBand::toTable(fs == 32000.0f ? rows32 : rows, fs, out);
}
