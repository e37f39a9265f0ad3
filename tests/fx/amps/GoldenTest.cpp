// Every model's output at its defaults pinned by a small golden file: a plucked string at
// 44.1 kHz in blocks of 128, the 256 samples after 8192 of warm-up (see GoldenFile for the
// tolerance and VEXA_REGENERATE_GOLDEN).
#include "fx/amps/AmpTest.h"
#include "fx/amps/BassAmpTest.h"
#include "fx/amps/CleanAmpTest.h"
#include "support/GoldenFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

constexpr float kRate = 44100.0f;
constexpr int kWarmUp = 8192;
constexpr int kKept = 256;
constexpr int kBlockSize = 128;

std::vector<float> render(const std::string& id)
{
    // The sample rate is global and keeps its last written value, so it is set before the harness
    // creates the model.
    LibCommon::sampleRate = kRate;
    FxHarness fx(id, kRate, 1);
    fx.powerOn(true, kBlockSize);
    // 8192 + 256 = 8448 samples make exactly 66 blocks of 128, so no short block shapes the pinned
    // output.
    const Signal in = {SignalGenerator::pluck(kRate, 110.0, kWarmUp + kKept, 1, 0.5f)};
    const Signal out = fx.run(in, kBlockSize);
    // Takes samples 8192 to 8447; the output must hold at least kKept samples for this range to
    // exist.
    return {out[0].end() - kKept, out[0].end()};
}

GoldenFile goldenOf(const std::string& id)
{
    // Only the block size and the sample range follow the constants. The pluck and the 44100 Hz
    // are literal text and have to be edited together with render().
    return GoldenFile(std::string(VEXA_AMPS_GOLDEN_DIR) + "/" + id + ".txt",
                      id + ": defaults, pluck 110 Hz at 44100 Hz, blocks of " + std::to_string(kBlockSize) +
                          ", samples " + std::to_string(kWarmUp) + " to " +
                          std::to_string(kWarmUp + kKept - 1));
}

class AmpGolden : public AmpTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(AmpGolden, OutputAtDefaults)
{
    const GoldenFile golden = goldenOf(GetParam());
    ASSERT_TRUE(golden.compareOrWrite(render(GetParam()), kWarmUp));
    // The assertion comes first, so a failed write is still a failure; a successful one is
    // reported as skipped, not as passed.
    if (GoldenFile::regenerating())
        GTEST_SKIP() << "wrote " << golden.path();
}

INSTANTIATE_TEST_SUITE_P(British, AmpGolden, ::testing::ValuesIn(kBritishAmps));
INSTANTIATE_TEST_SUITE_P(HighGain, AmpGolden, ::testing::ValuesIn(kHighGainAmps));
INSTANTIATE_TEST_SUITE_P(Clean, AmpGolden, ::testing::ValuesIn(kCleanAmps));
INSTANTIATE_TEST_SUITE_P(Bass, AmpGolden, ::testing::ValuesIn(kBassAmps));
INSTANTIATE_TEST_SUITE_P(AcousticBody, AmpGolden, ::testing::ValuesIn(kAcousticAmps));
} // namespace
