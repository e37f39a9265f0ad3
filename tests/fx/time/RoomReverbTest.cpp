#include "fx/FxFamilyTest.h"
#include "fx/time/ReverbTestSupport.h"

#include "fx/time/reverb/FxRevbRoom.h"
#include "fx/time/reverb/FxRevbRoomSmall.h"
#include "platform/VectorKernels.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

class RoomReverb : public FxFamilyTest
{
protected:
    // Two different strings, one per channel.
    static Signal strings(int frames)
    {
        return {SignalGenerator::pluck(44100.0, 110.0, frames, 1),
                SignalGenerator::pluck(44100.0, 164.8, frames, 2)};
    }
};

// Level 0 leaves only the dry signal, which is the input before the input shelves, on both
// channels, whether the host runs one instance per channel or one for both, in place or not.
TEST_F(RoomReverb, LevelZeroPassesTheInput)
{
    const Signal in = strings(8192);
    for (const char* id : {"vexa.roomControl", "vexa.roomControlDesktop"})
        for (bool inPlace : {false, true})
        {
            auto fx = started(id, 44100.0f);
            fx->setInPlace(inPlace);
            fx->fx().setParameter(3, 0.0f);
            EXPECT_TRUE(sameSamples(fx->process(in, 128), in)) << id << (inPlace ? " in place" : "");
        }
}

// The reverberated part is added to the dry signal: at level 1 the output differs from the
// input, the more so the larger the room.
TEST_F(RoomReverb, LevelAddsTheRoom)
{
    const Signal in = strings(44100);
    auto fx = started("vexa.roomControlDesktop", 44100.0f);
    fx->fx().setParameter(3, 1.0f);
    const Signal out = fx->process(in, 128);
    Signal difference = out;
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < out[c].size(); ++i)
            difference[c][i] -= in[c][i];
    EXPECT_GT(peak(difference), 0.01f);
    EXPECT_TRUE(isCleanAudio(out));
}

TEST_F(RoomReverb, UnusedParameterAndIgnoredIndexes)
{
    const Signal in = strings(8192);
    auto fx = started("vexa.roomControl", 44100.0f);
    auto reference = started("vexa.roomControl", 44100.0f);
    fx->fx().setParameter(4, 0.8f);
    fx->fx().setParameter(5, 0.8f);
    fx->fx().setParameter(-1, 0.8f);
    EXPECT_EQ(fx->fx().getParameter(4), 0.8f);
    EXPECT_EQ(fx->fx().getParameter(5), 0.0f);
    EXPECT_TRUE(sameSamples(fx->process(in, 128), reference->process(in, 128)));
}

// One instance per channel runs the engine's left lines in each, so equal inputs give equal
// rooms.
TEST_F(RoomReverb, InstancesPerChannelMatch)
{
    auto fx = started("vexa.roomControl", 44100.0f);
    fx->fx().setParameter(3, 1.0f);
    const Signal out = fx->process(both(SignalGenerator::pluck(44100.0, 110.0, 8192)), 128);
    EXPECT_TRUE(sameSamples({out[0]}, {out[1]}));
}

TEST_F(RoomReverb, TapLengthsFollowTheRate)
{
    struct Case
    {
        float rate;
        int taps[6];
    };
    // Above about 174.7 kHz tap 2 would reach past the 2048-sample line; it stops at its end.
    const Case cases[] = {{44100.0f, {149, 516, 470, 142, 42, 103}},
                          {48000.0f, {162, 562, 512, 154, 46, 113}},
                          {192000.0f, {648, 2047, 2047, 618, 187, 452}}};
    for (const Case& c : cases)
    {
        LibCommon::sampleRate = c.rate;
        FxRevbRoomSmall room;
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(room.tapLength(k), c.taps[k]) << c.rate << " tap " << k + 1;
    }
}

// The power switch's reset() restarts the early reflections only: the engine's tail rings on.
TEST_F(RoomReverb, SwitchingOffAndOnKeepsTheTail)
{
    auto fx = started("vexa.roomControl", 44100.0f, 1);
    fx->fx().setParameter(3, 1.0f);
    fx->process({SignalGenerator::pluck(44100.0, 110.0, 4410)}, 128);
    fx->powerOn(false, 128);
    fx->powerOn(true, 128);
    EXPECT_GT(peak(fx->process(silence(1, 2048), 128)), 1e-4f);
}

// The fused input, early and tone shelves against the plain ones, one and two channels, both
// voicings.
TEST_F(RoomReverb, FusedShelvesKeepWithinRoundingOfThePlainOnes)
{
    if (!vexa::vec::fusedForms())
        GTEST_SKIP() << "no fused multiply-adds here";
    const auto make = [](bool older) -> std::unique_ptr<FxRevbRoomSmall>
    {
        if (older)
            return std::make_unique<FxRevbRoom>();
        return std::make_unique<FxRevbRoomSmall>();
    };
    const Signal two = {SignalGenerator::noise(44100, 7), strings(44100)[1]};
    double largest = 0.0;
    for (bool older : {false, true})
        for (const Signal& in : {two, Signal{two[0]}})
            for (int block : {37, 512})
            {
                std::unique_ptr<FxRevbRoomSmall> fused = make(older), plain = make(older);
                plain->keepPlainForms();
                for (FxRevbRoomSmall* fx : {fused.get(), plain.get()})
                {
                    reverbtest::start(*fx, 44100.0f);
                    fx->setParameter(0, 0.8f);
                    fx->setParameter(3, 1.0f);
                }
                const double difference = reverbtest::largestDifferenceOfPeak(
                    reverbtest::run(*fused, in, block), reverbtest::run(*plain, in, block));
                EXPECT_LE(difference, 1e-5)
                    << (older ? "older" : "small") << ", " << in.size() << " channels, blocks of " << block;
                largest = std::max(largest, difference);
            }
    RecordProperty("largestDifferenceOfPeak", testing::PrintToString(largest));
}
} // namespace
