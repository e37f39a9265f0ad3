// The gates of the one-pole split run both channels of a stereo pair in one pass; each channel
// must come out as its own gate alone gives it, keyed on its input or on a signal of its own.
#include "fx/FxFamilyTest.h"
#include "fx/TwinCheck.h"

namespace
{
using namespace vexa::test;

const char* const kPairedGates[] = {"vexa.noisegate", "KELTO.NoiseGate", "KELTO.ISPDecimator"};

class GateTwin : public FxFamilyTest
{
};

TEST_F(GateTwin, OnePoleGatesTakeTheTwinPathAndTheBiquadGateDoesNot)
{
    for (const char* id : kPairedGates)
        EXPECT_TRUE(twin::takesTwinPath(id, 48000.0f)) << id;
    EXPECT_FALSE(twin::takesTwinPath("NoisegateDrask", 48000.0f));
}

TEST_F(GateTwin, EachChannelAsItsOwnGateGivesIt)
{
    twin::expectEachChannelAsAlone(kPairedGates, {44100.0f, 96000.0f});
}
} // namespace
