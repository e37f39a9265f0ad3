// The flangers: their defaults and laws, the polarity switch, the wet glide and the channels
// each one writes.
#include "fx/FxFamilyTest.h"

#include "DirectRun.h"
#include "dsp/FxRegistry.h"
#include "fx/modulation/FxFlanger.h"
#include "fx/modulation/FxFlangerPro.h"
#include "fx/modulation/FxFlangerStereo.h"
#include "fx/modulation/fxEVH117Flanger.h"

#include <memory>
#include <string>

namespace
{
using namespace vexa::test;

class Flanger : public FxFamilyTest
{
};

constexpr float kFs = 44100.0f;

TEST_F(Flanger, Defaults)
{
    const fxEVH117Flanger evh;
    EXPECT_NEAR(evh.controls().centre, 0.0041f * kFs, 1e-3f);
    EXPECT_NEAR(evh.controls().targetCentre, 0.0041f * kFs, 1e-3f);
    EXPECT_NEAR(evh.controls().targetDepth, 0.0024f * kFs, 1e-3f);
    EXPECT_NEAR(evh.controls().targetRate, 0.59f, 1e-6f);
    EXPECT_NEAR(evh.controls().feedback, 0.45f, 1e-6f);
    EXPECT_FLOAT_EQ(evh.controls().targetWet, 0.6f);

    FxFlangerPro pro;
    EXPECT_NEAR(pro.controls().targetRate, 2.935f, 1e-3f);
    EXPECT_NEAR(pro.controls().centre, 0.0021f * kFs, 1e-3f);
    EXPECT_NEAR(pro.controls().targetDepth, 0.00126f * kFs, 1e-3f);
    EXPECT_FLOAT_EQ(pro.controls().feedback, 0.6f);
    EXPECT_EQ(pro.getParameterText(4), L"Even");
    pro.setParameter(4, 0.5f);
    EXPECT_EQ(pro.getParameterText(4), L"Odd");

    const FxFlangerStereo stereo;
    const FxFlanger flanger;
    EXPECT_EQ(stereo.controls().wet, 0.0f) << "the wet gain glides in from 0";
    EXPECT_EQ(flanger.controls().wet, 0.5f) << "and from 0.5 in the older flanger";
    EXPECT_NEAR(flanger.controls().targetRate, 1.072f, 1e-5f);
    EXPECT_NEAR(flanger.controls().targetDepth, 0.0012f * kFs, 1e-3f);
    EXPECT_NEAR(stereo.controls().centre, 0.0041f * kFs, 1e-3f);
}

TEST_F(Flanger, ProDepthFollowsTheCentre)
{
    FxFlangerPro pro;
    pro.setParameter(1, 0.5f);
    pro.setParameter(2, 1.0f); // centre 4.1 ms, beyond 4 ms: the depth is a share of 4 ms
    EXPECT_NEAR(pro.controls().centre, 0.0041f * kFs, 1e-3f);
    EXPECT_NEAR(pro.controls().targetDepth, 0.5f * 0.004f * kFs, 1e-3f);
    pro.setParameter(2, 0.5f);
    pro.setParameter(1, 1.0f); // depth = centre: the delay swings over 0 .. 4.2 ms
    EXPECT_NEAR(pro.controls().centre - pro.controls().targetDepth, 0.0f, 1e-4f);
    EXPECT_NEAR(pro.controls().centre + pro.controls().targetDepth, 0.0042f * kFs, 1e-3f);
}

// A steady input fills the line, so every tap reads it: the output is the input times 1 + 0.7
// ("Even") or 1 - 0.7 ("Odd"), with no feedback.
TEST_F(Flanger, ProPolarity)
{
    for (float polarity : {0.0f, 1.0f})
    {
        auto fx = switchedOn<FxFlangerPro>(2);
        fx->setParameter(3, 0.0f);
        fx->setParameter(2, 0.5f);
        fx->setParameter(1, 1.0f);
        fx->setParameter(4, polarity);
        const Signal out = runDirect(*fx, both(constant(20000, 0.5f)));
        const float expected = polarity < 0.5f ? 1.7f : 0.3f;
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR(out[static_cast<size_t>(c)][19999], expected * 0.5f, 1e-5f) << polarity;
    }
}

TEST_F(Flanger, NoWetPassesTheInput)
{
    const Signal in = both(SignalGenerator::noise(20000, 7, 0.5f));
    auto stereo = switchedOn<FxFlangerStereo>(2);
    auto flanger = switchedOn<FxFlanger>(2);
    for (IFxCommon* fx : {static_cast<IFxCommon*>(stereo.get()), static_cast<IFxCommon*>(flanger.get())})
    {
        fx->setParameter(1, 0.0f);
        runDirect(*fx, in); // the wet gain glides to 0
        EXPECT_TRUE(sameSamples(runDirect(*fx, in), in));
    }
}

// One channel is processed too; of three or more, channels 0 and 1 are processed as a pair
// and the rest carry their input.
TEST_F(Flanger, EveryOutputChannelIsWritten)
{
    const std::vector<float> noise = SignalGenerator::noise(8192, 3, 0.5f);
    for (const std::string id : {"KELTO.Flanger", "Flanger", "KELTO.FlangerPro", "KELTO.TremoloStereo"})
    {
        auto make = [&](int channels)
        {
            std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(id));
            fx->powerOn(true);
            runDirect(*fx, silence(channels, 2048));
            return fx;
        };
        auto pair = make(2);
        auto one = make(1);
        auto three = make(3);
        const Signal stereoOut = runDirect(*pair, both(noise, 2));
        const Signal monoOut = runDirect(*one, both(noise, 1));
        const Signal threeOut = runDirect(*three, both(noise, 3));
        EXPECT_TRUE(sameSamples({monoOut[0]}, {stereoOut[0]})) << id;
        EXPECT_FALSE(sameSamples({monoOut[0]}, {noise})) << id << ": one channel is processed";
        EXPECT_TRUE(sameSamples({threeOut[0], threeOut[1]}, stereoOut)) << id;
        EXPECT_TRUE(sameSamples({threeOut[2]}, {noise})) << id << ": a third channel passes";
    }
}
} // namespace
