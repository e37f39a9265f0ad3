#include "fx/drive/ToneKnob.h"

#include "dsp/Glide.h"

#include <cmath>

ToneKnob::ToneKnob(const KnobTableSet& tableSet) noexcept : tables(tableSet)
{
    interpolator.setKnobData(tables.find(KnobTableSet::kBaseRate));
}

void ToneKnob::prepare() noexcept
{
    tables.choose(interpolator);
}

void ToneKnob::setKnob(float v) noexcept
{
    interpolator.setKnob(v);
    stage.low.b0 = interpolator.getLowFilter().getB0();
    stage.low.a1 = interpolator.getLowFilter().getA1();
    stage.high.b0 = interpolator.getHighFilter().getB0();
    stage.high.a1 = interpolator.getHighFilter().getA1();
}

DriveStages::Bands& ToneKnob::beginBlock() noexcept
{
    for (int b = 0; b < 3; ++b)
        stage.gain[b] = glideDouble(stage.gain[b], interpolator.getTarget(b), GainKnob::kGlide);
    return stage;
}
