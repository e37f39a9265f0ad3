// The pitch-shifting octaver: how its voices are set up, what its voice buffers carry while the
// voices fill their pipelines, and an octave down on the real shifter.
#include "fx/FxFamilyTest.h"

#include "dsp/pitch/SoundTouchShifter.h"
#include "fx/modulation/FxOctaver.h"
#include "support/PitchShifterSpy.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

class Octaver : public FxFamilyTest
{
protected:
    std::shared_ptr<PitchShifterSpy::Log> downLog = std::make_shared<PitchShifterSpy::Log>();
    std::shared_ptr<PitchShifterSpy::Log> upLog = std::make_shared<PitchShifterSpy::Log>();

    std::unique_ptr<FxOctaver> spied()
    {
        return std::make_unique<FxOctaver>(std::make_unique<PitchShifterSpy>(downLog),
                                           std::make_unique<PitchShifterSpy>(upLog));
    }
};

std::vector<std::string> setUpCalls(const std::string& rate, const std::string& octaves)
{
    return {"setSetting(0,1)",  "setSetting(2,1)", "setSetting(3,40)",
            "setSetting(4,15)", "setSetting(5,8)", "setSampleRate(" + rate + ")",
            "setChannels(1)",   "setRate(1)",      "setPitchOctaves(" + octaves + ")"};
}

// The calls up to the first block exchange (the buffers' priming follows them).
std::vector<std::string> callsBeforePriming(const std::vector<std::string>& calls)
{
    return {calls.begin(), std::find(calls.begin(), calls.end(), "putSamples")};
}

TEST_F(Octaver, VoicesSetUpAtConstructionAndEveryRate)
{
    auto fx = spied();
    EXPECT_EQ(callsBeforePriming(downLog->calls), setUpCalls("44100", "-1"));
    EXPECT_EQ(callsBeforePriming(upLog->calls), setUpCalls("44100", "1"));
    downLog->calls.clear();
    LibCommon::sampleRate = 96000.0f;
    fx->fxOnSampleRateChanged();
    EXPECT_EQ(callsBeforePriming(downLog->calls), setUpCalls("96000", "-1"));
    EXPECT_EQ(std::count(downLog->calls.begin(), downLog->calls.end(), "clear"), 1) << "once, after priming";
}

TEST_F(Octaver, PipelineFillCarriesTheDryInput)
{
    auto fx = spied();
    fx->powerOn(true);
    std::vector<float> x = SignalGenerator::sine(44100.0, 220.0, 128, 0.5f), y(128, 9.0f);
    float* ins[] = {x.data()};
    float* outs[] = {y.data()};
    IFxCommon::ProcessParam p;
    p.iChannels = 1;
    p.iFrames = 128;
    p.in = ins;
    p.out = outs;
    for (int i = 0; i < 4; ++i)
        fx->process(p);
    for (const auto& log : {downLog, upLog})
    {
        EXPECT_EQ(log->put, x);
        EXPECT_EQ(log->atReceive, x) << "the voice buffer holds the input where nothing returns";
    }
    EXPECT_TRUE(isCleanAudio(Signal{y}));
}

// The built octaver's upper voice lags its input to spread the stretch's work over the blocks;
// at every block length it must sound exactly as two voices fed on time.
TEST_F(Octaver, SoundsAsVoicesFedOnTime)
{
    LibCommon::sampleRate = 48000.0f;
    const std::vector<float> x = SignalGenerator::pluck(48000.0, 110.0, 96000, 3, 0.5f);
    for (int block : {64, 128, 512})
    {
        FxOctaver built;
        FxOctaver onTime(std::make_unique<SoundTouchShifter>(), std::make_unique<SoundTouchShifter>());
        std::vector<float> outs[2];
        int k = 0;
        for (FxOctaver* fx : {&built, &onTime})
        {
            fx->powerOn(true);
            std::vector<float>& y = outs[k++];
            y = x;
            for (int from = 0; from + block <= static_cast<int>(y.size()); from += block)
            {
                float* channel[] = {y.data() + from};
                IFxCommon::ProcessParam p;
                p.iChannels = 1;
                p.iFrames = block;
                p.in = channel;
                p.out = channel;
                fx->process(p);
            }
        }
        EXPECT_EQ(outs[0], outs[1]) << "block " << block;
    }
}

// A stereo pair's output, in place: each instance alone for the first `aloneBlocks` blocks, then
// through the twin path.
std::array<std::vector<float>, 2> pairOutput(FxOctaver& left, FxOctaver& right,
                                             std::array<std::vector<float>, 2> y, int block, int aloneBlocks)
{
    left.powerOn(true);
    right.powerOn(true);
    const int blocks = static_cast<int>(y[0].size()) / block;
    for (int b = 0; b < blocks; ++b)
    {
        float* channels[] = {y[0].data() + b * block, y[1].data() + b * block};
        IFxCommon::ProcessParam p;
        p.iChannels = 2;
        p.iFrames = block;
        p.in = channels;
        p.out = channels;
        if (b >= aloneBlocks)
            EXPECT_TRUE(left.processWithTwin(right, p));
        else
        {
            left.process(p.channel(0));
            right.process(p.channel(1));
        }
    }
    return y;
}

// As a stereo pair the second instance's voices lag apart from the first's, also when it starts
// lagging with input held; each channel must sound exactly as voices fed on time.
TEST_F(Octaver, StereoPairSoundsAsVoicesFedOnTime)
{
    LibCommon::sampleRate = 48000.0f;
    const std::array<std::vector<float>, 2> x = {SignalGenerator::pluck(48000.0, 110.0, 96000, 3, 0.5f),
                                                 SignalGenerator::pluck(48000.0, 165.0, 96000, 5, 0.4f)};
    const auto onTime = []
    { return FxOctaver(std::make_unique<SoundTouchShifter>(), std::make_unique<SoundTouchShifter>()); };
    const struct
    {
        int block, aloneBlocks;
    } cases[] = {{64, 0}, {128, 0}, {512, 0}, {64, 203}};
    for (const auto& c : cases)
    {
        FxOctaver left, right;
        FxOctaver leftOnTime = onTime(), rightOnTime = onTime();
        const auto lagged = pairOutput(left, right, x, c.block, c.aloneBlocks);
        const auto expected =
            pairOutput(leftOnTime, rightOnTime, x, c.block, std::numeric_limits<int>::max());
        EXPECT_EQ(lagged[0], expected[0]) << "block " << c.block << " alone " << c.aloneBlocks;
        EXPECT_EQ(lagged[1], expected[1]) << "block " << c.block << " alone " << c.aloneBlocks;
    }
}

TEST_F(Octaver, OctaveDownOnTheRealShifter)
{
    LibCommon::sampleRate = 44100.0f;
    FxHarness fx("KELTO.Octaver", 44100.0f, 1);
    fx.fx().setParameter(0, 0.0f);
    fx.fx().setParameter(2, 0.0f);
    fx.fx().setParameter(1, 1.0f);
    fx.powerOn(true, kBlock);
    const Signal out = fx.process(both(SignalGenerator::sine(44100.0, 440.0, 44100, 0.5f), 1), 128);
    EXPECT_TRUE(isCleanAudio(out));
    const double below = amplitudeAt(out[0], 44100.0, 220.0, 22050);
    EXPECT_GT(below, 0.1);
    EXPECT_GT(below, 4.0 * amplitudeAt(out[0], 44100.0, 440.0, 22050));
}
} // namespace

namespace
{
// A block of non-finite input, then reset() as the engine does it: the voices sound again
// instead of holding the non-finite values behind the output guard for good.
TEST_F(Octaver, VoicesSoundAgainAfterANonFiniteBlockAndReset)
{
    FxHarness fx("KELTO.Octaver", 48000.0f, 1);
    fx.fx().setParameter(0, 0.0f); // voices only
    fx.powerOn(true, kBlock);
    const Signal sine = both(SignalGenerator::sine(48000.0, 440.0, 24000, 0.5f), 1);
    fx.process(sine, 128);
    fx.process(both(std::vector<float>(128, std::numeric_limits<float>::quiet_NaN()), 1), 128);
    fx.fx().reset();
    const Signal out = fx.process(sine, 128);
    ASSERT_TRUE(isCleanAudio(out));
    EXPECT_GT(peak(slice(out, 12000, 12000)), 0.1f);
}
} // namespace
