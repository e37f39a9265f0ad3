// "SpringReverb": the dry signal of one and of two channels, the caller's input left alone, the
// tone's range and the parameter that does nothing.
#include "fx/FxFamilyTest.h"
#include "fx/time/ReverbTestSupport.h"

#include "dsp/FiltBiQuad.h"
#include "fx/time/reverb/fxFreeverbSpring.h"
#include "platform/VectorKernels.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
using namespace vexa::test;

class OlderSpringReverb : public FxFamilyTest
{
protected:
    static Signal strings(int frames)
    {
        return {SignalGenerator::pluck(48000.0, 110.0, frames, 1),
                SignalGenerator::pluck(48000.0, 164.8, frames, 2)};
    }
};

TEST_F(OlderSpringReverb, MonoMixZeroPassesTheInput)
{
    const Signal in = {strings(8192)[0]};
    auto fx = started("SpringReverb", 48000.0f, 1);
    fx->fx().setParameter(1, 0.0f);
    EXPECT_TRUE(sameSamples(fx->process(in, 128), in));
}

// Two channels: the dry signal is each input after the input stage (+15 dB at 3550 Hz, 0.17),
// in place or not.
TEST_F(OlderSpringReverb, StereoMixZeroGivesTheInputStage)
{
    const Signal in = strings(8192);
    Signal expected = in;
    for (auto& channel : expected)
    {
        LibCommon::sampleRate = 48000.0f;
        FiltBiQuad peak;
        peak.setPK(15.0f, 3550.0f, 0.19f);
        for (size_t i = 0; i < channel.size(); i += 128)
            peak.vDSP_process(channel.data() + i, channel.data() + i, 128);
        for (float& v : channel)
            v *= 0.17f;
    }
    for (bool inPlace : {false, true})
    {
        auto fx = started("SpringReverb", 48000.0f);
        fx->setInPlace(inPlace);
        fx->fx().setParameter(1, 0.0f);
        EXPECT_TRUE(closeSamples(fx->process(in, 128), expected, 1e-6f)) << (inPlace ? "in place" : "apart");
    }
}

TEST_F(OlderSpringReverb, CallersInputStaysAsItArrived)
{
    fxFreeverbSpring fx;
    reverbtest::start(fx, 48000.0f);
    const Signal in = strings(512);
    Signal buffers = in, out = silence(2, 512);
    float* ins[2] = {buffers[0].data(), buffers[1].data()};
    float* outs[2] = {out[0].data(), out[1].data()};
    fx.process({2, 512, ins, outs, ins});
    EXPECT_TRUE(sameSamples(buffers, in));
    EXPECT_TRUE(isCleanAudio(out));
}

TEST_F(OlderSpringReverb, ToneRunsFrom500ToAbout5993Hz)
{
    fxFreeverbSpring fx;
    fx.setParameter(2, 0.0f);
    EXPECT_EQ(fx.toneFrequency(), 500.0f);
    fx.setParameter(2, 1.0f);
    EXPECT_NEAR(fx.toneFrequency(), 5993.5f, 0.1f);
}

TEST_F(OlderSpringReverb, ParameterThreeChangesNothing)
{
    const Signal in = strings(8192);
    auto fx = started("SpringReverb", 48000.0f);
    auto reference = started("SpringReverb", 48000.0f);
    fx->fx().setParameter(3, 0.8f);
    EXPECT_EQ(fx->fx().getParameter(3), 0.8f);
    const Signal out = fx->process(in, 128);
    EXPECT_TRUE(sameSamples(out, reference->process(in, 128)));
    EXPECT_TRUE(isCleanAudio(out));
}
// The stereo passes' fused forms against the plain ones, in blocks around the piece size.
TEST_F(OlderSpringReverb, FusedFormsKeepWithinRoundingOfThePlainOnes)
{
    if (!vexa::vec::fusedForms())
        GTEST_SKIP() << "no fused multiply-adds here";
    const Signal in = {SignalGenerator::noise(48000, 3), strings(48000)[1]};
    double largest = 0.0;
    for (int block : {37, 128, 512})
    {
        fxFreeverbSpring fused, plain;
        plain.keepPlainForms();
        for (fxFreeverbSpring* fx : {&fused, &plain})
        {
            reverbtest::start(*fx, 48000.0f);
            fx->setParameter(0, 0.8f);
            fx->setParameter(2, 0.3f);
        }
        const double difference = reverbtest::largestDifferenceOfPeak(reverbtest::run(fused, in, block),
                                                                      reverbtest::run(plain, in, block));
        EXPECT_LE(difference, 1e-5) << "blocks of " << block;
        largest = std::max(largest, difference);
    }
    RecordProperty("largestDifferenceOfPeak", testing::PrintToString(largest));
}

// A NaN in one channel marks the spring in either form, so that the reset after it clears the
// tail in both: from then on the fused form stays within rounding of the plain one (a tail left
// poisoned would clean to silence).
TEST_F(OlderSpringReverb, ResetAfterANonFiniteBlockClearsInEitherForm)
{
    if (!vexa::vec::fusedForms())
        GTEST_SKIP() << "no fused multiply-adds here";
    Signal poisoned = strings(4096);
    poisoned[0][4000] = std::numeric_limits<float>::quiet_NaN();
    const Signal after = strings(8192);
    fxFreeverbSpring fused, plain;
    plain.keepPlainForms();
    Signal out[2];
    for (int form = 0; form < 2; ++form)
    {
        fxFreeverbSpring& fx = form == 0 ? fused : plain;
        reverbtest::start(fx, 48000.0f);
        reverbtest::run(fx, poisoned, 64);
        fx.reset();
        out[form] = reverbtest::run(fx, after, 64);
    }
    EXPECT_LE(reverbtest::largestDifferenceOfPeak(out[0], out[1]), 1e-5);
}
} // namespace
