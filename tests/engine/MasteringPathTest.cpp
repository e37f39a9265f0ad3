// The mastering set placed through the signal-path facade as one stereo path and run by the
// engine at 48 kHz, then moved to 96 kHz: a burst 6 dB over full scale leaves the limiter with
// its peaks held at full scale, every meter the page reads through the facade stays finite, and
// the engine's blocks allocate nothing.
#include "FacadeTestSupport.h"

#include "support/AllocationCounter.h"
#include "support/FxTestSupport.h"

#include "dsp/LibCommon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace vexa::test
{
namespace
{
constexpr int kFrames = 128;
const char* const kChain[] = {"mastering.multiComp", "mastering.stereoImaging", "mastering.linearPhaseEQ",
                              "mastering.Reverb", "mastering.Dithering"};
constexpr int kChainLength = 5;
constexpr int kMeterIds = 40;

// A +6 dBFS tone burst: 50 ms on, 50 ms off.
float burst(long n, int c, int rate)
{
    const bool on = n % (rate / 10) < rate / 20;
    return on ? 2.0f * std::sin(0.05f * static_cast<float>(n) * (1.0f + 0.3f * static_cast<float>(c))) : 0.0f;
}

bool metersFinite(FacadeRig& rig)
{
    for (int r = 0; r < kChainLength; ++r)
        for (int id = 0; id < kMeterIds; ++id)
            if (!std::isfinite(rig.path->GetFxRealtimeData(0, r, id)))
                return false;
    return true;
}

struct PathRun
{
    float peak = 0.0f;
    size_t allocations = 0;
    bool metersFinite = true;
    bool outputFinite = true;
};

// Two seconds at the rate, the first half second left to settle before the peak is taken.
PathRun runAt(FacadeRig& rig, int rate)
{
    LibCommon::sampleRate = static_cast<float>(rate);
    rig.model().systemParam = settings(rate, kFrames);
    rig.model().onSystemParamChanged(rig.model().systemParam);
    PathRun run;
    TestBlock block(kFrames);
    for (long done = 0; done < 2L * rate; done += kFrames)
    {
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < kFrames; ++k)
                block.inputs[c][k] = burst(done + k, c, rate);
        AllocationCounter counter;
        const bool wrote = rig.model().Process(block.param());
        run.allocations += counter.allocations() + counter.deallocations();
        for (int c = 0; c < 2 && wrote; ++c)
            for (int k = 0; k < kFrames; ++k)
            {
                const float y = block.out(c, k);
                run.outputFinite = run.outputFinite && std::isfinite(y);
                if (done >= rate / 2)
                    run.peak = std::max(run.peak, std::fabs(y));
            }
        run.metersFinite = run.metersFinite && metersFinite(rig);
    }
    return run;
}
} // namespace

TEST(MasteringPath, ABurstOverFullScaleLeavesThePathAtFullScaleAtBothRates)
{
    testing::internal::CaptureStdout(); // the mastering effects' trace lines
    FacadeRig rig;
    rig.model().systemParam = settings(48000, kFrames);
    rig.model().onSystemParamChanged(rig.model().systemParam);
    for (int r = 0; r < kChainLength; ++r)
        ASSERT_NE(rig.add(0, r, kChain[r]), nullptr) << kChain[r];
    EXPECT_TRUE(metersFinite(rig)) << "before the first block";

    for (int rate : {48000, 96000})
    {
        const PathRun run = runAt(rig, rate);
        EXPECT_TRUE(run.outputFinite) << rate;
        EXPECT_TRUE(run.metersFinite) << rate;
        EXPECT_EQ(run.allocations, 0u) << rate;
        EXPECT_LE(run.peak, 1.0f + 1e-5f) << rate;
        EXPECT_GT(run.peak, 0.9f) << rate;
    }
    testing::internal::GetCapturedStdout();
    LibCommon::sampleRate = 44100.0f;
}
} // namespace vexa::test
