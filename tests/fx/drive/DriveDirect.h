#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/GainKnob.h"
#include "dsp/IFxCommon.h"
#include "dsp/LibCommon.h"
#include "fx/drive/KnobTableSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// Helpers of the drive model tests that run an effect class directly, without the registry.
namespace vexa::test
{
// Runs one channel through fx in blocks, in place.
inline std::vector<float> runMono(IFxCommon& fx, std::vector<float> x, int block)
{
    for (int done = 0; done < static_cast<int>(x.size()); done += block)
    {
        float* channel = x.data() + done;
        IFxCommon::ProcessParam p;
        p.iChannels = 1;
        p.iFrames = std::min(block, static_cast<int>(x.size()) - done);
        p.in = p.out = p.sideChain = &channel;
        fx.process(p);
    }
    return x;
}

// Switched on, with both fades over.
inline void switchOn(IFxCommon& fx, int block)
{
    fx.powerOn(true);
    runMono(fx, std::vector<float>(static_cast<size_t>(4 * block), 0.0f), block);
}

// The knob interpolates `table`: its coefficients and targets are those of a GainKnob on it.
inline void expectOnTable(const GainKnob& knob, const GainKnob::Table& table)
{
    GainKnob reference;
    reference.setKnobData(&table);
    reference.setKnob(knob.getKnob());
    EXPECT_EQ(knob.getLowFilter().getB0(), reference.getLowFilter().getB0());
    EXPECT_EQ(knob.getHighFilter().getB0(), reference.getHighFilter().getB0());
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(knob.getTarget(b), reference.getTarget(b)) << "band " << b;
}

// The filter has the coefficients `design` gives a FiltBiQuad at the current rate.
template <class Design> void expectDesign(const FiltBiQuad& filter, Design design)
{
    FiltBiQuad reference;
    design(reference);
    const FiltBiQuad::Coeffs a = filter.getCoeffs(), b = reference.getCoeffs();
    EXPECT_EQ(a.b0, b.b0);
    EXPECT_EQ(a.b1, b.b1);
    EXPECT_EQ(a.b2, b.b2);
    EXPECT_EQ(a.a1, b.a1);
    EXPECT_EQ(a.a2, b.a2);
}

// A model made at each engine rate, and one made at 44.1 kHz moved to each rate, points its knob
// at that rate's table of `tables`. knobOf(model) returns the GainKnob.
template <class Model, class KnobOf> void expectTableAtEveryRate(const KnobTableSet& tables, KnobOf knobOf)
{
    LibCommon::sampleRate = 44100.0f;
    Model moved;
    for (float rate : KnobTableSet::kRateHz)
    {
        SCOPED_TRACE(::testing::Message() << rate << " Hz");
        LibCommon::sampleRate = rate;
        Model made;
        expectOnTable(knobOf(made), *tables.find(rate));
        moved.setSampleRate(rate);
        moved.fxOnSampleRateChanged();
        expectOnTable(knobOf(moved), *tables.find(rate));
    }
}
} // namespace vexa::test
