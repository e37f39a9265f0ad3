// The SoundTouch pitch shifter: loading the library leaves the process's float mode alone,
// prime() leaves the shifter empty with its buffers grown, so blocks allocate nothing, also when
// the pitch changes every block; a sine comes out at the pitch set, and a tone shifted past the
// band is filtered rather than folded back. Its anti-alias low-pass on its own, whole and stepped.
#include "dsp/pitch/AntiAliasFir.h"
#include "dsp/pitch/SoundTouchShifter.h"
#include "support/AllocationCounter.h"
#include "support/FxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <tuple>
#include <vector>

namespace
{
using vexa::test::amplitudeAt;
using vexa::test::SignalGenerator;

constexpr double kRate = 48000.0;
constexpr unsigned kBlock = 128;

// Set up as the expression pedals set theirs, primed at both ends of their range.
void setUpAsThePedals(SoundTouchShifter& shifter)
{
    shifter.setSetting(PitchShifter::kUseAntiAliasFilter, 1);
    shifter.setSetting(PitchShifter::kUseQuickSeek, 1);
    shifter.setSetting(PitchShifter::kSequenceMs, 20);
    shifter.setSetting(PitchShifter::kSeekWindowMs, 10);
    shifter.setSetting(PitchShifter::kOverlapMs, 5);
    shifter.setSampleRate(static_cast<unsigned>(kRate));
    shifter.setChannels(1);
    shifter.setRate(1.0);
    for (double octaves : {-3.0, 2.0})
    {
        shifter.setPitchOctaves(octaves);
        shifter.prime(kBlock);
    }
}

// x through the shifter in blocks; positions it does not return stay 0.
std::vector<float> shifted(SoundTouchShifter& shifter, const std::vector<float>& x)
{
    std::vector<float> y(x.size(), 0.0f);
    for (size_t from = 0; from + kBlock <= x.size(); from += kBlock)
    {
        shifter.putSamples(x.data() + from, kBlock);
        shifter.receiveSamples(y.data() + from, kBlock);
    }
    return y;
}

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

// A gliding pedal sets a new pitch every block, across the whole range and back.
TEST(PitchShifter, APitchChangeEveryBlockAllocatesNothing)
{
    SoundTouchShifter shifter;
    setUpAsThePedals(shifter);
    const std::vector<float> x = SignalGenerator::sine(kRate, 220.0, static_cast<int>(kBlock), 0.5f);
    std::vector<float> y(kBlock);
    bool finite = true;
    std::size_t allocations = 0;
    {
        vexa::test::AllocationCounter counter;
        for (int i = 0; i < 600; ++i)
        {
            shifter.setPitchSemiTones(-36.0 + 60.0 * (i % 150) / 149.0);
            shifter.putSamples(x.data(), kBlock);
            shifter.receiveSamples(y.data(), kBlock);
            for (float v : y)
                finite = finite && std::isfinite(v);
        }
        allocations = counter.allocations() + counter.deallocations();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(finite);
}

TEST(PitchShifter, ASineComesOutAtThePitchSet)
{
    const std::vector<float> x = SignalGenerator::sine(kRate, 220.0, static_cast<int>(kRate), 0.5f);
    for (double octaves : {-3.0, -1.0, 5.0 / 12.0, 1.0, 2.0})
    {
        SoundTouchShifter shifter;
        setUpAsThePedals(shifter);
        shifter.setPitchOctaves(octaves);
        const std::vector<float> y = shifted(shifter, x);
        const int from = static_cast<int>(kRate / 2);
        EXPECT_GT(amplitudeAt(y, kRate, 220.0 * std::exp2(octaves), from), 0.35) << octaves << " octaves";
        EXPECT_LT(amplitudeAt(y, kRate, 220.0, from), 0.02) << octaves << " octaves";
    }
}

// 9 kHz up two octaves is 36 kHz, which would fold back to 12 kHz: with the anti-alias filter
// on it is removed instead.
TEST(PitchShifter, AToneShiftedPastTheBandIsFilteredNotFolded)
{
    const std::vector<float> x = SignalGenerator::sine(kRate, 9000.0, static_cast<int>(kRate / 2), 0.5f);
    for (int filter : {1, 0})
    {
        SoundTouchShifter shifter;
        setUpAsThePedals(shifter);
        shifter.setSetting(PitchShifter::kUseAntiAliasFilter, filter);
        shifter.setPitchOctaves(2.0);
        const double folded = amplitudeAt(shifted(shifter, x), kRate, 12000.0, static_cast<int>(kRate / 4));
        if (filter)
            EXPECT_LT(folded, 0.005);
        else
            EXPECT_GT(folded, 0.1); // the fault the filter mends
    }
}

TEST(AntiAliasFir, FullBandIsAPureDelayAndALowCutoffStopsTheBandAbove)
{
    AntiAliasFir fir;
    std::vector<float> impulse(100, 0.0f);
    impulse[0] = 1.0f;
    fir.process(impulse.data(), static_cast<int>(impulse.size()));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(impulse[static_cast<size_t>(i)], i == AntiAliasFir::kDelay ? 1.0f : 0.0f) << i;

    fir.setCutoff(0.125);
    for (auto [cycles, lowest, highest] : {std::tuple{0.05, 0.99, 1.01}, std::tuple{0.2, 0.0, 0.005}})
    {
        fir.clear();
        std::vector<float> y = SignalGenerator::sine(1.0, cycles, 2000, 1.0f);
        fir.process(y.data(), static_cast<int>(y.size()));
        const double gain = amplitudeAt(y, 1.0, cycles, 200);
        EXPECT_GE(gain, lowest) << cycles;
        EXPECT_LE(gain, highest) << cycles;
    }
}

// Filtering every fourth sample from sample 1, across several of its internal chunks: those
// samples equal the full filter's, the others carry the input with the same delay.
TEST(AntiAliasFir, ASteppedRunFiltersItsSamplesAsTheFullRunAndDelaysTheRest)
{
    const std::vector<float> x = SignalGenerator::sine(1.0, 0.03, 1000, 1.0f);
    AntiAliasFir full, stepped;
    full.setCutoff(0.125);
    stepped.setCutoff(0.125);
    std::vector<float> a = x, b = x;
    full.process(a.data(), static_cast<int>(a.size()));
    stepped.process(b.data(), 300);
    stepped.process(b.data() + 300, 700, 4, 1);
    for (size_t j = 300; j < x.size(); ++j)
        if (j % 4 == 1)
            EXPECT_NEAR(b[j], a[j], 1e-6f) << j;
        else
            EXPECT_EQ(b[j], x[j - AntiAliasFir::kDelay]) << j;
}

// A pitch that is no number, or far beyond the range, still leaves finite output.
TEST(PitchShifter, NonFiniteAndOutOfRangePitchesLeaveFiniteOutput)
{
    SoundTouchShifter shifter;
    setUpAsThePedals(shifter);
    const std::vector<float> x = SignalGenerator::sine(kRate, 220.0, static_cast<int>(kBlock) * 40, 0.5f);
    for (double octaves : {std::nan(""), 1e9, -1e9, std::numeric_limits<double>::infinity(), 1.0})
    {
        shifter.setPitchOctaves(octaves);
        for (float v : shifted(shifter, x))
            ASSERT_TRUE(std::isfinite(v)) << octaves;
    }
}
} // namespace
