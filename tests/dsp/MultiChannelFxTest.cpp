/*
 * Checks how MultiChannelFx spreads one effect over one or two channels, then how a pass-through
 * effect and an owning or borrowing decorator behave. Most tests build a wrapper by identifier,
 * set its channel count, and look at single instances through probe(). Those that check audio push
 * a StereoBlock through process() and compare samples, mostly after runPastFades(), because output
 * is exact only once the power-on fades are over.
 */
#include "ProbeFx.h"

#include "dsp/DecoratorFx.h"
#include "dsp/MultiChannelFx.h"
#include "dsp/fxDummy.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using DSPLib::MultiChannelFx;

namespace
{
ProbeFx& probe(MultiChannelFx& fx, int slot)
{
    // The slot must hold a ProbeFx, since the cast result is dereferenced unchecked. Tests
    // therefore assert the instance count or channel change first.
    return *dynamic_cast<ProbeFx*>(fx.instance(slot));
}

struct StereoBlock
{
    // The vectors must stay declared before the pointer arrays, and those before param, because
    // members initialise in declaration order and each takes addresses from the one before. Use a
    // block where it was built: a copy's pointers would still lead to the original's buffers.
    std::vector<float> left, right, outLeft, outRight;
    float* in[2];
    float* out[2];
    IFxCommon::ProcessParam param;

    StereoBlock(size_t frames, float l, float r)
        : left(frames, l), right(frames, r), outLeft(frames, -9.0f),
          outRight(frames, -9.0f), in{left.data(), right.data()}, out{outLeft.data(), outRight.data()},
          param{2, static_cast<int>(frames), in, out, in}
    {
    }
};

// Switches on and runs past the fades so that the instances process unchanged.
void runPastFades(MultiChannelFx& fx)
{
    fx.powerOn(true);
    for (int i = 0; i < 3; ++i)
    {
        StereoBlock block(512, 0.0f, 0.0f);
        // The block always has two buffers, so the count is lowered to what the effect was set up
        // for. A mono wrapper would otherwise be handed a block wider than it expects.
        block.param.iChannels = fx.channels();
        fx.process(block.param);
    }
}
} // namespace

TEST(MultiChannelFx, UnknownIdentifierThrows)
{
    try
    {
        MultiChannelFx fx("Nonexistent");
        FAIL();
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "invalid fxid");
    }
}

TEST(MultiChannelFx, MonoEffectGetsOneInstancePerChannel)
{
    MultiChannelFx fx("test.Probe");
    // Set while there is only one instance, so the checks on slot 1 below prove that a later
    // instance takes over existing parameters and tempo.
    fx.setParameter(1, 0.5f);
    fx.setBpm(90.0f);
    ASSERT_TRUE(fx.setChannels(2));
    ASSERT_EQ(fx.numInstances(), 2);
    EXPECT_EQ(probe(fx, 1).getParameter(1), 0.5f);
    EXPECT_EQ(probe(fx, 1).bpm(), 90.0f);

    fx.setParameter(3, 0.25f);
    EXPECT_EQ(probe(fx, 0).getParameter(3), 0.25f);
    EXPECT_EQ(probe(fx, 1).getParameter(3), 0.25f);
    // The third argument limits the change to slot 1; the read without a slot still gives slot 0's
    // untouched 0.
    fx.setParameter(2, 0.75f, 1);
    EXPECT_EQ(fx.getParameter(2), 0.0f);
    EXPECT_EQ(fx.getParameter(2, 1), 0.75f);

    // A distinct id shows which instance handled which channel. The expected values fit twice the
    // input plus id: left 2 * 1 + 0 = 2, right 2 * 3 + 10 = 16.
    probe(fx, 1).id = 10.0f;
    runPastFades(fx);
    StereoBlock block(16, 1.0f, 3.0f);
    fx.process(block.param);
    EXPECT_EQ(block.outLeft[5], 2.0f);
    EXPECT_EQ(block.outRight[5], 16.0f);

    // Starts from a different value, so AllChannels can only have come from the call.
    FxCapability c = Mono;
    fx.capability(c);
    EXPECT_EQ(c, AllChannels);

    ASSERT_TRUE(fx.setChannels(1));
    EXPECT_EQ(fx.numInstances(), 1);
    EXPECT_EQ(fx.instance(1), nullptr);
}

TEST(MultiChannelFx, AllChannelsEffectKeepsOneInstance)
{
    MultiChannelFx fx("test.ProbeStereo");
    ASSERT_TRUE(fx.setChannels(2));
    EXPECT_EQ(fx.numInstances(), 1);
    runPastFades(fx);
    StereoBlock block(8, 1.0f, 2.0f);
    fx.process(block.param);
    EXPECT_EQ(block.outLeft[0], 2.0f);
    EXPECT_EQ(block.outRight[0], 4.0f);
}

TEST(MultiChannelFx, JoinsRealtimeDataAndSharesBinaryData)
{
    MultiChannelFx fx("test.Probe");
    fx.setChannels(2);
    probe(fx, 0).id = 1.0f;
    probe(fx, 1).id = 2.0f;
    // Two instances with one 4-byte float each give 8 bytes, joined in slot order.
    ASSERT_EQ(fx.realtimeDataSize(0), 8);
    float values[2] = {};
    ASSERT_TRUE(fx.getRealtimeData(0, values, 8));
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_EQ(values[1], 2.0f);
    EXPECT_FALSE(fx.getRealtimeData(0, values, 4)); // wrong size is refused, nothing written past it

    char data[100] = {};
    EXPECT_TRUE(fx.setBinaryData(0, data, 100));
    EXPECT_EQ(probe(fx, 0).lastBinary, 100);
    EXPECT_EQ(probe(fx, 1).lastBinary, 100);
}

TEST(MultiChannelFx, SecondInstanceFollowsThePowerState)
{
    MultiChannelFx fx("test.Probe");
    runPastFades(fx);
    ASSERT_FALSE(probe(fx, 0).isBypassed());
    fx.setChannels(2);
    // The new instance starts bypassed although the wrapper is already on; the process() calls
    // below bring it in without another powerOn().
    EXPECT_TRUE(probe(fx, 1).isBypassed());
    for (int i = 0; i < 3; ++i)
    {
        StereoBlock block(512, 1.0f, 1.0f);
        fx.process(block.param);
    }
    EXPECT_FALSE(probe(fx, 1).isBypassed());
    StereoBlock block(8, 1.0f, 1.0f);
    fx.process(block.param);
    EXPECT_EQ(block.outRight[0], 2.0f);
}

TEST(MultiChannelFx, RefusesMisuseWithoutTouchingMemory)
{
    MultiChannelFx fx("test.Probe");
#ifndef NDEBUG
    // Debug builds stop at the programming error; release builds refuse it safely.
    EXPECT_DEATH(fx.setChannels(3), "one or two channels");
    // Returns from the test, so everything below runs only when NDEBUG is defined.
    GTEST_SKIP() << "refusal paths are checked in release builds";
#endif
    EXPECT_FALSE(fx.setChannels(3));
    EXPECT_FALSE(fx.setChannels(0));
    EXPECT_EQ(fx.channels(), 1);
    EXPECT_EQ(fx.getParameter(0, 1), 0.0f);
    EXPECT_EQ(fx.getParameterText(0, 5), L"");
    EXPECT_FALSE(fx.getRealtimeData(0, nullptr, 4, 1));

    // A block wider than announced passes its input through instead of reaching a missing instance.
    StereoBlock block(8, 1.0f, 3.0f);
    fx.process(block.param);
    // The input comes back as 1, not doubled to 2, so even the instance that exists leaves a too
    // wide block alone.
    EXPECT_EQ(block.outLeft[0], 1.0f);
    EXPECT_EQ(block.outRight[0], 3.0f);
}

TEST(FxDummy, PassesThroughWithOrWithoutPower)
{
    fxDummy fx;
    fx.setParameter(63, 0.3f);
    // 63 is the last of the 64 parameters; index 64 is just past the end and reads as 0.
    EXPECT_EQ(fx.getParameter(63), 0.3f);
    EXPECT_EQ(fx.getParameter(64), 0.0f);
    EXPECT_EQ(fx.getNumParameters(), 64);
    for (bool on : {false, true})
    {
        fx.powerOn(on);
        std::vector<float> in{0.1f, 0.2f, 0.3f}, out(3, 0.0f);
        float* ip = in.data();
        float* op = out.data();
        fx.process({1, 3, &ip, &op, &ip});
        EXPECT_EQ(out, in);
    }
}

TEST(DecoratorFx, DeletesInnerOnlyWhenOwned)
{
    struct Tracked : ProbeFx
    {
        bool* alive;
        explicit Tracked(bool* flag) : alive(flag) { *alive = true; }
        ~Tracked() override { *alive = false; }
    };
    struct Deco : DSPLib::DecoratorFx
    {
        Deco(IFxCommon* wrapped, bool takeOwnership) : DecoratorFx(wrapped, takeOwnership) {}
    };
    bool ownedAlive = false, borrowedAlive = false;
    // Declared after the flags, because its destructor writes through the pointer, and outside the
    // inner scope, so that it outlives the decorator borrowing it.
    Tracked borrowed(&borrowedAlive);
    {
        Deco owning(new Tracked(&ownedAlive), true);
        Deco borrowing(&borrowed, false);
        borrowing.setParameter(1, 0.4f);
        EXPECT_EQ(borrowed.getParameter(1), 0.4f);
        EXPECT_EQ(borrowing.getNumParameters(), 4);
    }
    EXPECT_FALSE(ownedAlive);
    EXPECT_TRUE(borrowedAlive);
}
