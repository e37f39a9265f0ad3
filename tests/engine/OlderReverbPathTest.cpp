// The digital reverb, the older spring reverb and the mastering reverb placed through the
// signal-path facade in one stereo path at 96 kHz and run by the engine: the output is that of
// the three effects run directly one after another with separate buffers, and the engine's
// blocks allocate nothing.
#include "FacadeTestSupport.h"

#include "support/AllocationCounter.h"
#include "support/FxTestSupport.h"

#include "dsp/LibCommon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace vexa::test
{
namespace
{
constexpr int kRate = 96000;
constexpr int kFrames = 128;
constexpr int kSilentFrames = 64 * kFrames;
constexpr int kSignalFrames = 256 * kFrames;
const char* const kChain[] = {"KELTO.DigitalReverb", "SpringReverb", "mastering.Reverb"};

float sample(long n, int c)
{
    return 0.5f * std::sin(0.0144f * static_cast<float>(n) * (1.0f + 0.5f * static_cast<float>(c))) *
           (n % 9600 < 2400 ? 1.0f : 0.0f);
}

Signal signal()
{
    Signal s(2, std::vector<float>(kSignalFrames));
    for (int c = 0; c < 2; ++c)
        for (long n = 0; n < kSignalFrames; ++n)
            s[static_cast<size_t>(c)][static_cast<size_t>(n)] = sample(n, c);
    return s;
}
} // namespace

TEST(OlderReverbPath, EngineRunsTheChainAsTheEffectsRunDirectly)
{
    LibCommon::sampleRate = static_cast<float>(kRate);
    testing::internal::CaptureStdout(); // the mastering reverb's trace lines
    FacadeRig rig;
    rig.model().systemParam = settings(kRate, kFrames);
    rig.model().onSystemParamChanged(rig.model().systemParam);
    for (int r = 0; r < 3; ++r)
        ASSERT_NE(rig.add(0, r, kChain[r]), nullptr) << kChain[r];

    const Signal in = signal();
    Signal engineOut(2);
    TestBlock block(kFrames);
    size_t allocations = 0;
    for (long done = -kSilentFrames; done < kSignalFrames; done += kFrames)
    {
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < kFrames; ++k)
                block.inputs[c][k] =
                    done < 0 ? 0.0f : in[static_cast<size_t>(c)][static_cast<size_t>(done + k)];
        AllocationCounter counter;
        const bool wrote = rig.model().Process(block.param());
        allocations += done > -kSilentFrames ? counter.allocations() + counter.deallocations() : 0;
        for (int c = 0; c < 2 && done >= 0; ++c)
            for (int k = 0; k < kFrames; ++k)
                engineOut[static_cast<size_t>(c)].push_back(block.heard(c, k, wrote));
    }

    Signal direct = in;
    for (const char* id : kChain)
    {
        FxHarness fx(id, static_cast<float>(kRate));
        fx.powerOn(true, kFrames);
        fx.runSilence(kSilentFrames, kFrames);
        direct = fx.process(direct, kFrames);
    }
    testing::internal::GetCapturedStdout();
    LibCommon::sampleRate = 44100.0f;

    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(peak(direct), 0.05f);
    EXPECT_TRUE(closeSamples(engineOut, direct, 1e-6f));
}
} // namespace vexa::test
