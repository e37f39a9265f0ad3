// The SoundTouch pitch shifter: loading the library leaves the process's float mode alone, and
// prime() leaves the shifter empty with its buffers grown, so blocks allocate nothing.
#include "dsp/pitch/SoundTouchShifter.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace
{
TEST(PitchShifter, LoadingTheLibraryKeepsDenormals)
{
    SoundTouchShifter shifter;
    volatile float tiny = 1e-40f;
    EXPECT_NE(tiny * 1.0f, 0.0f);
}

TEST(PitchShifter, PrimedShifterIsEmptyAndExchangesAndClearsWithoutAllocating)
{
    SoundTouchShifter shifter;
    shifter.setSetting(PitchShifter::kUseQuickSeek, 1);
    shifter.setSampleRate(96000);
    shifter.setChannels(1);
    shifter.setRate(1.0);
    shifter.setPitchOctaves(1.0);
    shifter.prime(512);
    std::vector<float> block(512, 0.25f);
    EXPECT_EQ(shifter.receiveSamples(block.data(), 512), 0u);
    EXPECT_EQ(block[0], 0.25f);
    std::size_t allocations = 0;
    {
        vexa::test::AllocationCounter counter;
        for (int i = 0; i < 400; ++i)
        {
            shifter.putSamples(block.data(), 512);
            shifter.receiveSamples(block.data(), 512);
            if (i % 100 == 99)
                shifter.clear(); // as a switch of the effect does, on the audio thread
        }
        allocations = counter.allocations();
    }
    EXPECT_EQ(allocations, 0u);
}
} // namespace
