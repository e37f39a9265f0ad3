// Every identifier of the drive library, made at 48 kHz and moved to each engine rate, fed
// stereo noise at +12 dBFS and then silence: the output stays finite and bounded (no pole of a
// curve, no overflow of a clipper) and silence gives silence once the tails have died away.
#include "DriveTestIds.h"
#include "FuzzOverdriveIds.h"
#include "fx/FxFamilyTest.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

class DriveSweep : public FxFamilyTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(DriveSweep, HotNoiseStaysBoundedAndSilenceIsSilent)
{
    constexpr int kLongBlock = 512;
    constexpr float kBound = 8.0f; // +18 dBFS: far above any output of these chains
    // The tube driver's two +10 dB shelves lift the curve's held peak (5.85) above that; the
    // pedals with several +12 dB equaliser boosts in series reach about +42 dBFS at full boost.
    const std::string id = GetParam();
    const bool boostedPedal =
        std::find(std::begin(kPedalIds), std::end(kPedalIds), id) != std::end(kPedalIds);
    const float bound = id == "KELTO.BKTubeDriver" ? 16.0f : boostedPedal ? 256.0f : kBound;
    for (float rate : kSupportedRates)
        for (bool allAtOne : {false, true})
        {
            SCOPED_TRACE(::testing::Message() << rate << " Hz" << (allAtOne ? ", every parameter at 1" : ""));
            LibCommon::sampleRate = 48000.0f;
            FxHarness fx(GetParam(), rate);
            for (int i = 0; allAtOne && i < fx.fx().getNumParameters(); ++i)
                fx.fx().setParameter(i, 1.0f);
            fx.powerOn(true, kLongBlock);
            // Whole blocks: a shorter last block would clear the FIR histories, which in front of
            // the fuzz clipper's offset gives a (faithful) transient.
            const int noiseFrames = static_cast<int>(0.25f * rate) / kLongBlock * kLongBlock;
            Signal in = {SignalGenerator::noise(noiseFrames, 11, 4.0f),
                         SignalGenerator::noise(noiseFrames, 12, 4.0f)};
            append(in, silence(2, 20 * kLongBlock));
            const Signal out = fx.process(in, kLongBlock);
            ASSERT_TRUE(isCleanAudio(out));
            EXPECT_LT(peak(out), bound);
            EXPECT_LT(peak(slice(out, noiseFrames + 19 * kLongBlock, kLongBlock)), 1e-4f);
        }
}

INSTANTIATE_TEST_SUITE_P(Drive, DriveSweep, ::testing::ValuesIn(kDriveIds), idTestName);
INSTANTIATE_TEST_SUITE_P(FuzzOverdrive, DriveSweep, ::testing::ValuesIn(kFuzzOverdriveIds), idTestName);
} // namespace
