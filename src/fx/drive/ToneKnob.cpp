#include "fx/drive/ToneKnob.h"

#include "dsp/Glide.h"

#include <bit>
#include <cmath>
#include <cstdint>

ToneKnob::ToneKnob(const KnobTableSet& tableSet) noexcept : tables(tableSet)
{
    interpolator.setKnobData(tables.find(KnobTableSet::kBaseRate));
}

void ToneKnob::prepare() noexcept
{
    tables.choose(interpolator);
    settled = false;
}

void ToneKnob::setKnob(float v) noexcept
{
    interpolator.setKnob(v);
    settled = false;
    stage.low.b0 = interpolator.getLowFilter().getB0();
    stage.low.a1 = interpolator.getLowFilter().getA1();
    stage.high.b0 = interpolator.getHighFilter().getB0();
    stage.high.a1 = interpolator.getHighFilter().getA1();
}

// A glide step that returns its input bit for bit does so in every later block with the same
// target, so those blocks skip the steps.
DriveStages::Bands& ToneKnob::beginBlock() noexcept
{
    if (settled)
        return stage;
    bool same = true;
    for (int b = 0; b < 3; ++b)
    {
        const float next = glideDouble(stage.gain[b], interpolator.getTarget(b), GainKnob::kGlide);
        same = same && std::bit_cast<uint32_t>(next) == std::bit_cast<uint32_t>(stage.gain[b]);
        stage.gain[b] = next;
    }
    settled = same;
    return stage;
}
