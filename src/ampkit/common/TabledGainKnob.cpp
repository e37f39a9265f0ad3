/*
 * Builds the knob's gain rows from the grid, skipping rates that cannot give a table.
 */
#include "ampkit/common/TabledGainKnob.h"

#include "dsp/LibCommon.h"

#include <cmath>

void TabledGainKnob::onSampleRateChanged() noexcept
{
    const float fs = LibCommon::sampleRate;
    if (!(std::isfinite(fs) && fs > 0.0f))
        return;
    ThreeBand::toTable(*grid, fs, rows);
    knob.setKnobData(&rows);
}
