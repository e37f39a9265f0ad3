// "KELTO.DigitalReverb" and "KELTO.AmbientReverb": taps, selector texts, mix 0, the shimmer a
// block late through the shifter (a spy, then the real SoundTouch) and the chorus depth's rise.
#include "fx/FxFamilyTest.h"
#include "fx/time/ReverbTestSupport.h"
#include "support/PitchShifterSpy.h"

#include "fx/time/reverb/FxDigitalReverb.h"
#include "fx/time/reverb/fxAmbientReverb.h"
#include "platform/VectorKernels.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

class DigitalAmbientReverb : public FxFamilyTest
{
protected:
    static std::vector<float> noise(int frames, unsigned seed)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> u(-0.5f, 0.5f);
        std::vector<float> x(static_cast<size_t>(frames));
        for (float& v : x)
            v = u(random);
        return x;
    }

    // One block of `in` (in place) through an effect driven directly.
    static std::vector<float> block(FxCommon& fx, std::vector<float> in)
    {
        float* io[1] = {in.data()};
        fx.process({1, static_cast<int>(in.size()), io, io, io});
        return in;
    }
};

TEST_F(DigitalAmbientReverb, DigitalTapsFollowTheRateAmbientTapsDoNot)
{
    const int digital48[6] = {162, 562, 512, 154, 46, 113};
    for (float rate : {44100.0f, 48000.0f, 96000.0f})
    {
        LibCommon::sampleRate = rate;
        FxDigitalReverb digital;
        fxAmbientReverb ambient(std::make_unique<PitchShifterSpy>(std::make_shared<PitchShifterSpy::Log>()));
        for (int k = 0; k < 6; ++k)
        {
            EXPECT_EQ(ambient.tapLength(k), EarlyTapLine::kTaps[k]) << rate << " tap " << k + 1;
            const int expected = rate == 48000.0f   ? digital48[k]
                                 : rate == 44100.0f ? EarlyTapLine::kTaps[k]
                                                    : -1;
            if (expected >= 0)
            {
                EXPECT_EQ(digital.tapLength(k), expected) << rate << " tap " << k + 1;
            }
        }
    }
}

// A value that selects nothing keeps the running voicing, whose name the text shows.
TEST_F(DigitalAmbientReverb, SelectorTextsNameWhatRuns)
{
    FxDigitalReverb digital;
    EXPECT_EQ(digital.getParameterText(3), L"CHAMBER");
    for (auto [value, text] : {std::pair{0.2f, L"CHAMBER"},
                               {0.3f, L"ROOM"},
                               {0.75f, L"ROOM"},
                               {0.5f, L"HALL"},
                               {0.65f, L"PLATE"},
                               {0.9f, L"PLATE"}})
    {
        digital.setParameter(3, value);
        EXPECT_EQ(digital.getParameterText(3), text) << value;
    }
    fxAmbientReverb ambient(std::make_unique<PitchShifterSpy>(std::make_shared<PitchShifterSpy::Log>()));
    EXPECT_EQ(ambient.getParameterText(3), L"Shimmer");
    for (auto [value, text] : {std::pair{0.0f, L"Plate"},
                               {0.1f, L"PlateMod"},
                               {0.5f, L"PlateMod"},
                               {0.3f, L"Shine"},
                               {0.45f, L"Pherb"},
                               {0.9f, L"Pherb"}})
    {
        ambient.setParameter(3, value);
        EXPECT_EQ(ambient.getParameterText(3), text) << value;
    }
}

TEST_F(DigitalAmbientReverb, MixZeroPassesTheInput)
{
    const Signal in = {SignalGenerator::pluck(48000.0, 110.0, 8192, 1),
                       SignalGenerator::pluck(48000.0, 164.8, 8192, 2)};
    for (const char* id : {"KELTO.DigitalReverb", "KELTO.AmbientReverb"})
        for (float type : {0.0f, 0.1f, 0.2f, 0.3f, 0.4f})
        {
            auto fx = started(id, 48000.0f);
            fx->fx().setParameter(0, 0.0f);
            fx->fx().setParameter(3, type + 0.3f * (std::string(id) == "KELTO.DigitalReverb"));
            EXPECT_TRUE(sameSamples(fx->process(in, 128), in)) << id << " type " << type;
        }
}

TEST_F(DigitalAmbientReverb, ShifterSetUpForTheOctaveUp)
{
    auto log = std::make_shared<PitchShifterSpy::Log>();
    LibCommon::sampleRate = 48000.0f;
    fxAmbientReverb fx(std::make_unique<PitchShifterSpy>(log));
    const std::vector<std::string> setUp = {"setSetting(0,1)",  "setSetting(2,1)", "setSetting(3,50)",
                                            "setSetting(4,25)", "setSetting(5,5)", "setSampleRate(48000)",
                                            "setChannels(1)",   "setRate(1)",      "setPitchOctaves(1)"};
    ASSERT_GE(log->calls.size(), setUp.size());
    EXPECT_EQ(std::vector<std::string>(log->calls.begin(), log->calls.begin() + 9), setUp);
}

// The shifter's output enters the reverb one block later: two instances whose shifters return
// different signals agree in the first block and part in the second (blocks longer than the
// reverb's shortest line, 1214 samples at 48 kHz).
TEST_F(DigitalAmbientReverb, ShimmerIsOneBlockLate)
{
    auto quiet = std::make_shared<PitchShifterSpy::Log>(), loud = std::make_shared<PitchShifterSpy::Log>();
    quiet->returned = loud->returned = 2048;
    fxAmbientReverb a(std::make_unique<PitchShifterSpy>(quiet)), b(std::make_unique<PitchShifterSpy>(loud));
    reverbtest::start(a, 48000.0f);
    reverbtest::start(b, 48000.0f);
    loud->value = 0.5f;
    const std::vector<float> x = noise(2048, 3);
    EXPECT_EQ(block(a, x), block(b, x)) << "first block";
    const std::vector<float> second = block(b, x);
    EXPECT_NE(block(a, x), second);
    EXPECT_TRUE(isCleanAudio({second}));
}

TEST_F(DigitalAmbientReverb, ShimmerGainFollowsTheSize)
{
    fxAmbientReverb fx(std::make_unique<PitchShifterSpy>(std::make_shared<PitchShifterSpy::Log>()));
    fx.setParameter(2, 0.0f);
    EXPECT_FLOAT_EQ(fx.shimmerGain(), 0.3f);
    fx.setParameter(2, 1.0f);
    EXPECT_FLOAT_EQ(fx.shimmerGain(), 0.5f);
}

// The depth moves 1/2000 of the way per sample; a change of type does not restart it.
TEST_F(DigitalAmbientReverb, ChorusDepthRisesOver2000Samples)
{
    fxAmbientReverb fx(std::make_unique<PitchShifterSpy>(std::make_shared<PitchShifterSpy::Log>()));
    reverbtest::start(fx, 48000.0f);
    fx.setParameter(3, 0.1f);
    const float target = fx.chorus().depthTarget();
    EXPECT_NEAR(target, 0.3f * 0.002f * 48000.0f, 1e-3f);
    for (int i = 0; i < 4; ++i)
        block(fx, std::vector<float>(500, 0.0f));
    EXPECT_NEAR(fx.chorus().smoothedDepth() / target, 1.0 - std::exp(-1.0), 2e-3);
    fx.setParameter(3, 0.3f);
    for (int i = 0; i < 4; ++i)
        block(fx, std::vector<float>(500, 0.0f));
    EXPECT_NEAR(fx.chorus().smoothedDepth() / target, 1.0 - std::exp(-2.0), 2e-3);
}

// With the real SoundTouch: the shimmer for the next block is non-zero from the block in which
// the reverb first sounds, and the output stays finite.
TEST_F(DigitalAmbientReverb, RealShifterGivesAFiniteShimmer)
{
    LibCommon::sampleRate = 48000.0f;
    fxAmbientReverb fx;
    reverbtest::start(fx, 48000.0f);
    bool finite = true;
    int firstShimmer = -1;
    for (int n = 0; n < 200; ++n)
    {
        const std::vector<float> x = noise(512, static_cast<unsigned>(n + 1));
        const std::vector<float> y = block(fx, x);
        finite = finite && isCleanAudio({y});
        if (firstShimmer < 0 && fx.shimmerPeak() > 0.0f)
            firstShimmer = n;
        if (firstShimmer >= 0)
        {
            EXPECT_GT(fx.shimmerPeak(), 0.0f) << "block " << n;
        }
    }
    EXPECT_TRUE(finite);
    // The reverb's first output, at 1214 samples, falls in the third block.
    EXPECT_EQ(firstShimmer, 2);
}
// The fused forms against the plain ones on the same noise and sine: within rounding in every
// voicing, block length and rate (the plain forms are what a processor without FMA runs).
TEST_F(DigitalAmbientReverb, FusedFormsKeepWithinRoundingOfThePlainOnes)
{
    if (!vexa::vec::fusedForms())
        GTEST_SKIP() << "no fused multiply-adds here";
    double largest = 0.0;
    for (float rate : {44100.0f, 96000.0f})
    {
        const int frames = static_cast<int>(1.2f * rate);
        std::vector<float> x = noise(frames, 7);
        for (int i = 0; i < frames; ++i)
            x[static_cast<size_t>(i)] +=
                0.4f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / rate);
        for (int type = 0; type < 5; ++type)
            for (int length : {37, 128, 512})
            {
                LibCommon::sampleRate = rate;
                fxAmbientReverb fused, plain;
                plain.keepPlainForms();
                for (fxAmbientReverb* fx : {&fused, &plain})
                {
                    reverbtest::start(*fx, rate);
                    fx->setParameter(3, 0.1f * static_cast<float>(type) + 0.05f);
                }
                double peak = 0.0, difference = 0.0;
                for (int done = 0; done < frames; done += length)
                {
                    const auto first = x.begin() + done;
                    const std::vector<float> in(first, first + std::min(length, frames - done));
                    const std::vector<float> a = block(fused, in), b = block(plain, in);
                    for (size_t i = 0; i < a.size(); ++i)
                    {
                        peak = std::max(peak, std::fabs(static_cast<double>(b[i])));
                        difference = std::max(difference, std::fabs(static_cast<double>(a[i]) - b[i]));
                    }
                }
                // The shimmer feeds the reverb's rounding back through the shifter, piece
                // after piece: it gathers more of it than the open paths.
                const double bound = type == 2 || type == 3 ? 4e-5 : 1e-5;
                EXPECT_LE(difference, bound * peak) << rate << " type " << type << " block " << length;
                largest = std::max(largest, difference / peak);
            }
    }
    RecordProperty("largestDifferenceOfPeak", std::to_string(largest));
}

// Without the shimmer, where blocks are cut changes no bit, in either form: blocks shorter and
// longer than the mix's internal lag against one long block.
TEST_F(DigitalAmbientReverb, PlateTheSameInAnyBlocks)
{
    LibCommon::sampleRate = 48000.0f;
    const std::vector<float> x = noise(6000, 11);
    for (bool plainForms : {false, true})
    {
        const auto render = [&](int length)
        {
            fxAmbientReverb fx;
            if (plainForms)
                fx.keepPlainForms();
            reverbtest::start(fx, 48000.0f);
            fx.setParameter(3, 0.05f);
            return reverbtest::run(fx, {x}, length)[0];
        };
        const std::vector<float> whole = render(3000);
        for (int length : {1, 3, 7, 8, 9, 37})
            EXPECT_TRUE(whole == render(length)) << "block " << length << (plainForms ? " plain" : " fused");
    }
}
} // namespace
