// The SoundTouch pitch shifter: loading the library leaves the process's float mode alone,
// prime() leaves the shifter empty with its buffers grown, so blocks allocate nothing, also when
// the pitch changes every block; a sine comes out at the pitch set, and a tone shifted past the
// band is filtered rather than folded back. Its anti-alias low-pass on its own, whole and stepped,
// and its resampler's slow reads.
#include "dsp/pitch/AntiAliasFir.h"
#include "dsp/pitch/PitchResampler.h"
#include "dsp/pitch/SoundTouchShifter.h"
#include "support/AllocationCounter.h"
#include "support/FxTestSupport.h"

#include <gtest/gtest.h>
#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <limits>
#include <tuple>
#include <utility>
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

// A stream given in pieces of every kind of length (shorter than the history, past the staged
// inputs), in place or not, against one run of it: the same bits where no piece changes the
// summing (no filtering, or only every step-th sample filtered), as the exact reads rely on, and
// rounding otherwise.
TEST(AntiAliasFir, AStreamInPiecesGivesWhatOneRunGives)
{
    const std::vector<float> x = SignalGenerator::pluck(48000.0, 110.0, 9000, 1, 0.5);
    const int pieces[] = {1, 17, 63, 64, 300, 2047, 2048, 2049, 5, 900};
    for (auto [cutoff, step] :
         {std::pair{0.5, 1}, std::pair{0.25, 2}, std::pair{0.125, 4}, std::pair{0.2, 1}})
    {
        constexpr int kFirst = 1; // the stream's first filtered sample
        AntiAliasFir whole, split;
        whole.setCutoff(cutoff);
        split.setCutoff(cutoff);
        std::vector<float> a = x, b(x.size(), 7.0f);
        whole.process(a.data(), static_cast<int>(a.size()), step, kFirst);
        int from = 0;
        for (size_t k = 0; from < static_cast<int>(x.size()); ++k)
        {
            const int n = std::min(pieces[k % std::size(pieces)], static_cast<int>(x.size()) - from);
            const int phase = ((kFirst - from) % step + step) % step;
            if (k % 2 == 0)
                split.process(x.data() + from, b.data() + from, n, step, phase);
            else
            {
                std::copy(x.data() + from, x.data() + from + n, b.data() + from);
                split.process(b.data() + from, n, step, phase);
            }
            from += n;
        }
        const bool exact = cutoff >= 0.5 || step > 1;
        for (size_t j = 0; j < x.size(); ++j)
            if (exact)
                ASSERT_EQ(b[j], a[j]) << cutoff << ", sample " << j;
            else
                ASSERT_NEAR(b[j], a[j], 1e-6f) << cutoff << ", sample " << j;
    }
}

// Read an octave or two slower than written, each output is the
// Catmull-Rom cubic through its four samples at its position, whatever the lengths of the reads.
TEST(PitchResampler, ReadsSlowerThanWrittenAreTheCubicAtEachPosition)
{
    const std::vector<float> x = SignalGenerator::noise(600, 7);
    const auto cubicAt = [&](double p)
    {
        const auto whole = static_cast<size_t>(p);
        const float* s = x.data() + whole;
        const float a = 0.5f * (s[3] - s[0]) + 1.5f * (s[1] - s[2]);
        const float b = s[0] - 2.5f * s[1] + 2.0f * s[2] - 0.5f * s[3];
        const float c = 0.5f * (s[2] - s[0]);
        const auto t = static_cast<float>(p - static_cast<double>(whole));
        return ((a * t + b) * t + c) * t + s[1];
    };
    for (double ratio : {0.5, 0.25})
    {
        PitchResampler resampler;
        resampler.setAntiAlias(false);
        resampler.setRatio(ratio);
        std::copy(x.begin(), x.end(), resampler.space());
        resampler.commit(static_cast<int>(x.size()));
        std::vector<float> y;
        for (int k = 0, n = 1; k < 1000; k += n, n = n % 37 + 6)
        {
            std::vector<float> part(static_cast<size_t>(n));
            ASSERT_EQ(resampler.read(part.data(), n), n);
            y.insert(y.end(), part.begin(), part.end());
        }
        for (size_t k = 0; k < y.size(); ++k)
            ASSERT_EQ(y[k], cubicAt(static_cast<double>(k) * ratio)) << ratio << " at " << k;
    }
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

namespace
{
// The shifter as it stood with the library's whole pipeline at rate 1 (its transposer in front
// of the stretch) and the same resampler after it: what the stretch fed directly must match.
class PipelineShifter final : public PitchShifter
{
public:
    PipelineShifter() { touch.setSetting(kUseAntiAliasFilter, 0); }
    void setSetting(int setting, int value) override
    {
        if (setting == kUseAntiAliasFilter)
            resampler.setAntiAlias(value != 0);
        else
            touch.setSetting(setting, value);
    }
    void setSampleRate(unsigned rate) override { touch.setSampleRate(rate); }
    void setChannels(unsigned channels) override { touch.setChannels(channels); }
    void setRate(double) override {}
    void setPitchOctaves(double octaves) override
    {
        const double pitch = PitchResampler::limited(std::exp2(octaves));
        touch.setTempo(1.0 / pitch);
        resampler.setRatio(pitch);
    }
    void setPitchSemiTones(double semitones) override { setPitchOctaves(semitones / 12.0); }
    void putSamples(const float* samples, unsigned n) noexcept override { touch.putSamples(samples, n); }
    unsigned receiveSamples(float* out, unsigned n) noexcept override
    {
        const auto wantedOut = static_cast<int>(n);
        int done = resampler.read(out, wantedOut);
        while (done < wantedOut)
        {
            resampler.compact();
            const int want = std::min(resampler.wanted(wantedOut - done), resampler.room());
            const auto got =
                want > 0
                    ? static_cast<int>(touch.receiveSamples(resampler.space(), static_cast<unsigned>(want)))
                    : 0;
            if (got == 0)
                break;
            resampler.commit(got);
            done += resampler.read(out + done, wantedOut - done);
        }
        return static_cast<unsigned>(done);
    }
    void clear() noexcept override
    {
        touch.clear();
        resampler.clear();
    }

private:
    soundtouch::SoundTouch touch;
    PitchResampler resampler;
};

void setUp(PitchShifter& shifter, unsigned rate, int sequence, int seek, int overlap)
{
    shifter.setSetting(PitchShifter::kUseAntiAliasFilter, 1);
    shifter.setSetting(PitchShifter::kUseQuickSeek, 1);
    shifter.setSetting(PitchShifter::kSequenceMs, sequence);
    shifter.setSetting(PitchShifter::kSeekWindowMs, seek);
    shifter.setSetting(PitchShifter::kOverlapMs, overlap);
    shifter.setSampleRate(rate);
    shifter.setChannels(1);
    shifter.setRate(1.0);
}

// Fixed shifts as the octavers run them and a pedal moving every block, at several rates and
// block lengths, primed or not and cleared mid-stream: the same returned counts and the same bits,
// unwritten positions included; at fixed shifts also from a shifter built for a fixed pitch.
TEST(PitchShifter, TheStretchFedDirectlyGivesThePipelinesSamples)
{
    struct Case
    {
        unsigned rate;
        unsigned block;
        double octaves; // NaN: a pedal sweeping -3 to +2 octaves
        int sequence, seek, overlap;
        bool primed = true;
    };
    const double pedal = std::nan("");
    const Case cases[] = {{48000, 128, -2.0, 50, 25, 10},       {48000, 64, 2.0, 50, 25, 10},
                          {44100, 512, -1.0, 40, 15, 8},        {96000, 128, 1.0, 40, 15, 8},
                          {48000, 7, pedal, 20, 10, 5},         {88200, 128, pedal, 20, 10, 5},
                          {48000, 128, 1.0, 50, 25, 10, false}, {48000, 64, -2.0, 50, 25, 10},
                          {48000, 37, -1.0, 40, 15, 8},         {44100, 64, -1.0, 50, 25, 10, false}};
    for (const Case& c : cases)
    {
        SoundTouchShifter direct;
        SoundTouchShifter fixed(SoundTouchShifter::Pitch::kFixed);
        PipelineShifter pipeline;
        const bool moving = std::isnan(c.octaves);
        for (PitchShifter* s : {static_cast<PitchShifter*>(&direct), static_cast<PitchShifter*>(&fixed),
                                static_cast<PitchShifter*>(&pipeline)})
        {
            setUp(*s, c.rate, c.sequence, c.seek, c.overlap);
            s->setPitchOctaves(std::isnan(c.octaves) ? -3.0 : c.octaves);
            if (c.primed)
                s->prime(c.block);
        }
        const std::vector<float> x =
            SignalGenerator::pluck(c.rate, 110.0, 3 * static_cast<int>(c.rate), 1, 0.5);
        std::vector<float> a(c.block), b(c.block), f(c.block);
        int blocks = 0;
        for (size_t from = 0; from + c.block <= x.size(); from += c.block, ++blocks)
        {
            if (blocks == 500)
            {
                direct.clear();
                fixed.clear();
                pipeline.clear();
            }
            if (moving)
            {
                direct.setPitchSemiTones(-36.0 + 60.0 * (blocks % 97) / 96.0);
                pipeline.setPitchSemiTones(-36.0 + 60.0 * (blocks % 97) / 96.0);
            }
            std::fill(a.begin(), a.end(), 7.0f);
            std::fill(b.begin(), b.end(), 7.0f);
            std::fill(f.begin(), f.end(), 7.0f);
            direct.putSamples(x.data() + from, c.block);
            pipeline.putSamples(x.data() + from, c.block);
            const unsigned returned = pipeline.receiveSamples(b.data(), c.block);
            ASSERT_EQ(direct.receiveSamples(a.data(), c.block), returned)
                << c.rate << " Hz, block " << c.block << ", " << c.octaves << " octaves, block " << blocks;
            ASSERT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0)
                << c.rate << " Hz, block " << c.block << ", " << c.octaves << " octaves, block " << blocks;
            if (moving)
                continue;
            fixed.putSamples(x.data() + from, c.block);
            ASSERT_EQ(fixed.receiveSamples(f.data(), c.block), returned)
                << "fixed, " << c.rate << " Hz, block " << c.block << ", " << c.octaves << " octaves, block "
                << blocks;
            ASSERT_EQ(std::memcmp(f.data(), b.data(), f.size() * sizeof(float)), 0)
                << "fixed, " << c.rate << " Hz, block " << c.block << ", " << c.octaves << " octaves, block "
                << blocks;
        }
    }
}
} // namespace
