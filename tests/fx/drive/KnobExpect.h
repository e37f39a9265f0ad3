#pragma once

#include "dsp/GainKnob.h"

#include <gtest/gtest.h>

namespace vexa::test
{
// The knob's filter coefficients and targets equal a GainKnob's on `table` at `value`.
inline void expectKnobOn(const GainKnob& knob, const GainKnob::Table& table, float value)
{
    GainKnob reference;
    reference.setKnobData(&table);
    reference.setKnob(value);
    EXPECT_EQ(knob.getLowFilter().getB0(), reference.getLowFilter().getB0());
    EXPECT_EQ(knob.getHighFilter().getB0(), reference.getHighFilter().getB0());
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(knob.getTarget(b), reference.getTarget(b)) << "band " << b;
}
} // namespace vexa::test
