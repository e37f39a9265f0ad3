#include "fx/FxFamilyTest.h"

#include "fx/time/reverb/FxRevbRoomSmall.h"

#include <cmath>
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
} // namespace
