/*
 * Splits noise and tones with the four band compressor and checks which bands reach the output,
 * what the gain meters report and what texts and trace lines the parameters give. A Bands value
 * describes crossovers, solos and mutes; configure() writes it into an effect and switches it on,
 * and runWith() does this on a new effect for every signal. Most audio tests leave the bands at
 * 1:1, where the effect acts as a plain band splitter and outputs can be added and compared.
 * Comparisons start after the switch-on block, or later when the make-up gain must have settled.
 */
#include "dsp/MultiChannelFx.h"
#include "fx/FxFamilyTest.h"
#include "fx/dynamics/mastering/fxMultiComp.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

class MultiComp : public FxFamilyTest
{
protected:
    // The effect's trace lines go to standard output, which ctest keeps out of sight.
    void SetUp() override { LibCommon::sampleRate = 48000.0f; }
};

// Must stay a multiple of 128, as run() has no short last block.
constexpr int kFrames = 128 * 80;
constexpr int kSettled = 128 * 40; // the make-up glides have risen from 0 by then
constexpr int kSwitchedOn = 256;   // the first block passes through while the effect switches on

struct Bands
{
    // The three crossovers in Hz divide four bands; solo and mute hold band numbers from 0 to 3.
    float crossovers[3] = {200.0f, 1000.0f, 5000.0f};
    std::vector<int> solo;
    std::vector<int> mute;
};

void configure(fxMultiComp& fx, const Bands& s)
{
    // Every band has nine parameters in a row, so band b starts at 9b: offset 5 is the crossover,
    // 7 the mute and 8 the solo. The fourth band has no crossover of its own here.
    for (int b = 0; b < 3; ++b)
        fx.setParameter(9 * b + 5, s.crossovers[b]);
    for (int b : s.solo)
        fx.setParameter(9 * b + 8, 1.0f);
    // Mutes are written after solos, so a band named in both lists ends up muted, because each
    // switch clears the other.
    for (int b : s.mute)
        fx.setParameter(9 * b + 7, 1.0f);
    fx.powerOn(true);
}

// Channel 0 in blocks of 128, in place or through a separate output.
std::vector<float> run(fxMultiComp& fx, std::vector<float> x, bool inPlace = false)
{
    std::vector<float> y(x.size(), 0.0f);
    for (size_t done = 0; done < x.size(); done += 128)
    {
        float* ip = x.data() + done;
        // In place, the effect overwrites x and y stays zero, which is why the return value
        // depends on the flag.
        float* op = inPlace ? ip : y.data() + done;
        IFxCommon::ProcessParam p{1, 128, &ip, &op, nullptr};
        fx.process(p);
    }
    return inPlace ? x : y;
}

std::vector<float> runWith(const Bands& s, const std::vector<float>& x, bool inPlace = false)
{
    fxMultiComp fx;
    configure(fx, s);
    return run(fx, x, inPlace);
}

float maxDifference(const std::vector<float>& a, const std::vector<float>& b, int from)
{
    float worst = 0.0f;
    // Both signals must have the same length, as only the size of a bounds the loop.
    for (size_t i = static_cast<size_t>(from); i < a.size(); ++i)
        worst = std::max(worst, std::fabs(a[i] - b[i]));
    return worst;
}

TEST_F(MultiComp, MuteAndSoloExcludeEachOther)
{
    fxMultiComp fx;
    fx.setParameter(9 + 7, 1.0f);
    fx.setParameter(9 + 8, 1.0f);
    EXPECT_TRUE(fx.isSoloed(1));
    EXPECT_FALSE(fx.isMuted(1));
    // The parameter value has to be cleared along with the flag, or a control reading it back
    // would show both switches on.
    EXPECT_EQ(fx.getParameter(9 + 7), 0.0f);
    fx.setParameter(9 + 7, 1.0f);
    EXPECT_TRUE(fx.isMuted(1));
    EXPECT_FALSE(fx.isSoloed(1));
    EXPECT_EQ(fx.getParameter(9 + 8), 0.0f);
}

// At 1:1 and 0 dB the bands add up to the input whatever the crossover order, and the
// default 0 Hz crossovers leave everything in band 4.
TEST_F(MultiComp, BandsSumToTheInput)
{
    const std::vector<float> x = SignalGenerator::noise(kFrames, 3, 0.8f);
    Bands unordered;
    unordered.crossovers[0] = 5000.0f;
    unordered.crossovers[1] = 200.0f;
    unordered.crossovers[2] = 1000.0f;
    EXPECT_LT(maxDifference(runWith(unordered, x), x, kSettled), 1e-4f);
    Bands defaults;
    defaults.crossovers[0] = defaults.crossovers[1] = defaults.crossovers[2] = 0.0f;
    // With band 4 soloed the sum can match the input only if the other three bands held nothing.
    defaults.solo = {3};
    EXPECT_LT(maxDifference(runWith(defaults, x), x, kSettled), 1e-4f);
}

TEST_F(MultiComp, SoloAndMuteChooseTheBandsSummed)
{
    const std::vector<float> x = SignalGenerator::noise(kFrames, 5, 0.8f);
    std::vector<std::vector<float>> alone;
    for (int b = 0; b < 4; ++b)
    {
        Bands s;
        // Each band is recorded from its own new effect, so no filter state or make-up glide
        // carries over from one band to the next.
        s.solo = {b};
        alone.push_back(runWith(s, x));
    }
    Bands pair;
    pair.solo = {0, 3};
    std::vector<float> expected(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        expected[i] = alone[0][i] + alone[3][i];
    // Starting before the glides have settled is fine, as both sides rise alike. The switch-on
    // block has to be skipped: it passes the input straight through, so the sum of two recordings
    // would hold it twice.
    EXPECT_LT(maxDifference(runWith(pair, x), expected, kSwitchedOn), 1e-6f);
    Bands allMuted;
    allMuted.mute = {0, 1, 2, 3};
    const std::vector<float> muted = runWith(allMuted, x);
    // Exact zero is expected, since no band is left to add.
    EXPECT_EQ(peak(both({muted.begin() + kSwitchedOn, muted.end()}, 1)), 0.0f);
}

TEST_F(MultiComp, SoloedBandTwoPassesOnlyBetweenItsCrossovers)
{
    Bands s;
    s.solo = {1};
    const auto gain = [&](double hz)
    {
        const std::vector<float> x = SignalGenerator::sine(48000.0, hz, kFrames, 0.5f);
        return amplitudeAt(runWith(s, x), 48000.0, hz, kSettled) / 0.5;
    };
    // 500 Hz lies between the crossovers at 200 and 1000 Hz. The loose limits allow for gradual
    // slopes: 20 Hz is a decade below the lower one and may still leak up to 0.15.
    EXPECT_GT(gain(500.0), 0.7);
    EXPECT_LT(gain(20.0), 0.15);
    EXPECT_LT(gain(15000.0), 0.02);
}

TEST_F(MultiComp, InPlaceEqualsSeparateBuffers)
{
    Bands s;
    const std::vector<float> x = SignalGenerator::noise(kFrames, 7, 1.0f);
    EXPECT_EQ(runWith(s, x, true), runWith(s, x, false));
}

TEST_F(MultiComp, RealtimeDataGivesFourBandGainsWithAFiniteFloor)
{
    fxMultiComp fx;
    float v[4] = {};
    // Four floats need 16 bytes, so 15 must be refused and not partly filled.
    EXPECT_FALSE(fx.getRealtimeData(6, v, 15));
    EXPECT_FALSE(fx.getRealtimeData(7, v, 16));
    EXPECT_FALSE(fx.getRealtimeData(6, nullptr, 16));
    EXPECT_EQ(fx.realtimeDataSize(7), 0);
    // The ids are 9b + 6, one per band, and each of them returns the gains of all four bands.
    for (int id : {6, 15, 24, 33})
    {
        EXPECT_EQ(fx.realtimeDataSize(id), 16);
        ASSERT_TRUE(fx.getRealtimeData(id, v, 16));
        for (float g : v)
            EXPECT_EQ(g, -100.0f) << id;
    }
    // A muted band's value stays where it was; the others move.
    fx.setParameter(28, 0.0f); // band 4 compresses from -60 dB at 10:1
    fx.setParameter(30, 1.0f);
    configure(fx, {});
    run(fx, SignalGenerator::noise(kFrames, 1, 0.5f));
    float before[4];
    fx.getRealtimeData(6, before, 16);
    // Mutes band 1 between the two readings. The second noise is louder and differs in seed, so a
    // band still being metered is bound to move.
    fx.setParameter(7, 1.0f);
    run(fx, SignalGenerator::noise(kFrames, 2, 0.9f));
    fx.getRealtimeData(33, v, 16);
    EXPECT_EQ(v[0], before[0]);
    EXPECT_NE(v[3], before[3]);
}

TEST_F(MultiComp, RealtimeDataThroughTheTwoInstanceWrapper)
{
    DSPLib::MultiChannelFx fx("mastering.multiComp");
    ASSERT_TRUE(fx.setChannels(2));
    // Two channels of four floats give 32 bytes, twice what a single instance reports.
    ASSERT_EQ(fx.realtimeDataSize(15), 32);
    float v[8];
    ASSERT_TRUE(fx.getRealtimeData(15, v, 32));
    for (float g : v)
        EXPECT_TRUE(std::isfinite(g));
}

TEST_F(MultiComp, TextsShowTheBandAndTheRatioInUse)
{
    fxMultiComp fx;
    EXPECT_EQ(fx.getParameterText(36), L"Band 1");
    fx.setParameter(36, 2.0f);
    EXPECT_EQ(fx.getParameterText(36), L"Band 3");
    // A value that is no whole band number is ignored, so the text stays at the band chosen
    // before.
    fx.setParameter(36, 0.5f);
    EXPECT_EQ(fx.getParameterText(36), L"Band 3");
    fx.setParameter(3, 1.0f);
    EXPECT_EQ(fx.getParameterText(3), L"10.0:1");
    EXPECT_FLOAT_EQ(fx.band(0).ratioValue(), 10.0f);
    EXPECT_EQ(fx.getParameterText(10), L"-4.6dB");
    EXPECT_EQ(fx.getParameterText(5), L"");
    fx.setParameter(37, 1.0f);
    // 10^0.8 is about 6.31, which is a gain of 16 dB.
    EXPECT_NEAR(fx.gainA(), std::pow(10.0, 0.8), 1e-4);
}

TEST_F(MultiComp, EverySetParameterTracesOneLinePlusTheCoreSetter)
{
    fxMultiComp fx;
    struct Case
    {
        int index;
        float value;
        const char* text;
    };
    // The ratio is ten to the power of the knob, so 0.5 gives 3.162278 and 1 gives the 10:1 seen
    // above. Indices 6 and 40 reach no compressor setter and must leave just the first line.
    const Case cases[] = {
        {3, 0.5f,
         "fxMultiComp::setParameter >> index:3, value:0.500000\n"
         "Compressor setRatio ratioValue:0.500000, comp_ratio:3.162278\n"},
        {10, 1.0f,
         "fxMultiComp::setParameter >> index:10, value:1.000000\n"
         "Compressor setThreshold threshold:1.000000, logthresh:0.000000\n"},
        {4, 0.5f,
         "fxMultiComp::setParameter >> index:4, value:0.500000\nCompressor setGain output_gain:1.000000\n"},
        {6, 0.3f, "fxMultiComp::setParameter >> index:6, value:0.300000\n"},
        {40, 0.3f, "fxMultiComp::setParameter >> index:40, value:0.300000\n"},
    };
    for (const Case& c : cases)
    {
        ::testing::internal::CaptureStdout();
        // Standard output is captured around this one call and compared whole, so an extra or
        // missing trace line fails the case.
        fx.setParameter(c.index, c.value);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.text);
    }
}
} // namespace
