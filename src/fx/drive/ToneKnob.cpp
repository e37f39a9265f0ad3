#include "fx/drive/ToneKnob.h"

#include <cmath>

ToneKnob::ToneKnob(const KnobTableSet& tables) noexcept : tables(tables)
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
    {
        const float current = stage.gain[b];
        const double g =
            current + (static_cast<double>(interpolator.getTarget(b)) - current) * GainKnob::kGlide;
        // A glide towards 0 must not end in denormal range.
        stage.gain[b] = std::abs(g) < 1e-30 ? 0.0f : static_cast<float>(g);
    }
    return stage;
}
