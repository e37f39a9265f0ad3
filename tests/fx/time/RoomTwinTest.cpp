// The room reverbs that run one instance per channel take both channels of a stereo pair in one
// pass; each channel must come out as its own instance alone gives it.
#include "fx/FxFamilyTest.h"
#include "fx/TwinCheck.h"

#include <limits>
#include <memory>

namespace
{
using namespace vexa::test;

const char* const kRooms[] = {"vexa.roomControl", "RevbRoom"};

class RoomTwin : public FxFamilyTest
{
};

TEST_F(RoomTwin, TakesTheTwinPath)
{
    for (const char* id : kRooms)
        EXPECT_TRUE(twin::takesTwinPath(id, 48000.0f)) << id;
}

TEST_F(RoomTwin, EachChannelAsItsOwnInstanceGivesIt)
{
    twin::expectEachChannelAsAlone(kRooms, {44100.0f, 96000.0f});
}

// A block with a NaN in the left channel marks the left instance of the pair as it marks a lone
// one, so that the reset after it clears the same tail: from then on each channel comes out as
// its lone instance gives it (a tail left poisoned would clean to silence).
TEST_F(RoomTwin, ResetAfterANonFiniteBlockClearsAsAlone)
{
    constexpr int kStep = 64, kPoisoned = 40;
    for (const char* id : kRooms)
    {
        auto pair = twin::made(id, 2, 48000.0f);
        std::unique_ptr<DSPLib::MultiChannelFx> lone[] = {twin::made(id, 1, 48000.0f),
                                                          twin::made(id, 1, 48000.0f)};
        DSPLib::MultiChannelFx* const all[] = {pair.get(), lone[0].get(), lone[1].get()};
        for (auto* fx : all)
            fx->powerOn(true);
        Signal both = {twin::bursts(1, 3000), twin::bursts(2, 4100)};
        both[0][kPoisoned * kStep + 5] = std::numeric_limits<float>::quiet_NaN();
        Signal alone[] = {{both[0]}, {both[1]}};
        for (int from = 0; from + kStep <= twin::kFrames; from += kStep)
        {
            float* ins[] = {both[0].data() + from, both[1].data() + from};
            pair->process({2, kStep, ins, ins, ins});
            for (int c = 0; c < 2; ++c)
            {
                float* one[] = {alone[c][0].data() + from};
                lone[c]->process({1, kStep, one, one, one});
            }
            if (from == kPoisoned * kStep)
                for (auto* fx : all)
                    fx->reset();
        }
        for (size_t c = 0; c < 2; ++c)
            EXPECT_TRUE(sameSamples({both[c]}, alone[c])) << id << " channel " << c;
    }
}
} // namespace
