/*
 * Checks several compressor effects against numbers worked out in the tests: parameter texts,
 * detector envelopes, settled gains and meter readings. The audio tests power an effect on, push a
 * vector of samples through it and then read the state left behind, so the order of the runs
 * within a test matters. Expected envelopes are built from timeCoeff, expected gains from the last
 * output sample or from the decibel law. One test feeds an infinite sample and resets, and the
 * last one also looks at what an effect leaves in its input buffer.
 */
#include "fx/FxFamilyTest.h"
#include "fx/dynamics/CompressorTestSupport.h"

#include "fx/dynamics/comp/FxBassComp.h"
#include "fx/dynamics/comp/FxCompRack.h"
#include "fx/dynamics/comp/FxLA2AComp.h"
#include "fx/dynamics/comp/fxBBEOpticalComp.h"
#include "fx/dynamics/comp/fxLA2AComp.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

class OpticalRackCompressor : public FxFamilyTest
{
protected:
    // The rate is shared static state that outlives a test, so it is set again before each test
    // body. The sample counts below rely on it: 4800 samples are 0.1 s.
    void SetUp() override { LibCommon::sampleRate = 48000.0f; }
};

float readMeter(IFxCommon& fx, int id)
{
    // Starts as NaN so that a call which writes nothing cannot pass for a reading. The success
    // check is non-fatal, and the NaN then makes the caller's comparison fail as well.
    float v = std::nanf("");
    EXPECT_TRUE(fx.getRealtimeData(id, &v, 4)) << "id " << id;
    return v;
}

TEST_F(OpticalRackCompressor, LA2ALimitRecomputesTheRatioFromTheStoredPeakReduction)
{
    fxLA2AComp fx;
    EXPECT_FLOAT_EQ(fx.thresholdDb(), -20.0f);
    EXPECT_FLOAT_EQ(fx.ratio(), 2.0f);
    fx.setParameter(2, 1.0f);
    fx.setParameter(0, 1.0f);
    EXPECT_EQ(fx.getParameterText(0), L"LIMIT");
    EXPECT_FLOAT_EQ(fx.thresholdDb(), -40.0f);
    EXPECT_FLOAT_EQ(fx.ratio(), 100.0f);
    // Leaving LIMIT gives 3, not the 2 of a fresh effect, because parameter 2 was raised to 1 in
    // the meantime. The ratio therefore has to be worked out again from the stored value, not
    // restored from before the switch.
    fx.setParameter(0, 0.0f);
    EXPECT_FLOAT_EQ(fx.ratio(), 3.0f);
    EXPECT_EQ(fx.getParameterText(0), L"COMPRESS");
    EXPECT_EQ(fx.getParameterText(3), L"Output +10");
    fx.setParameter(3, 0.5f);
    EXPECT_EQ(fx.getParameterText(3), L"GR");
    fx.setParameter(3, 0.9f);
    EXPECT_EQ(fx.getParameterText(3), L"Output +4");
}

// After one burst the envelope falls with the 60 ms release to half its peak, then with 2.5 s.
TEST_F(OpticalRackCompressor, LA2AReleasesFastToHalfThePeakThenSlowly)
{
    fxLA2AComp fx;
    fx.powerOn(true);
    runDirect(fx, std::vector<float>(4800, 1.0f));
    const float peak = fx.envelope();
    // These are the factors the envelope keeps per sample of silence in each phase. toHalf is the
    // smallest whole n for which fast to the power n is at most 0.5.
    const double fast = 1.0 - timeCoeff(0.06), slow = 1.0 - timeCoeff(2.5);
    const int toHalf = static_cast<int>(std::ceil(std::log(0.5) / std::log(fast)));
    // Stops two samples short of the crossing, so the envelope must still lie on the fast curve
    // and above half the peak. The four samples that follow end two past it, which leaves room for
    // rounding on both sides.
    std::vector<float> quiet(static_cast<size_t>(toHalf - 2), 0.0f);
    runDirect(fx, quiet);
    EXPECT_NEAR(fx.envelope(), peak * std::pow(fast, toHalf - 2), 1e-4 * peak);
    EXPECT_GT(fx.envelope(), 0.5f * peak);
    runDirect(fx, std::vector<float>(4, 0.0f));
    // The slow phase is measured from the value actually reached after the crossing, so the few
    // samples of mixed release do not enter the comparison. 12000 samples are 0.25 s, a tenth of
    // the slow time.
    const float half = fx.envelope();
    EXPECT_LT(half, 0.5f * peak);
    runDirect(fx, std::vector<float>(12000, 0.0f));
    EXPECT_NEAR(fx.envelope(), half * std::pow(slow, 12000), 1e-3 * half);
}

TEST_F(OpticalRackCompressor, LA2AMetersAreFiniteAndConvergeOnTheCurrentGain)
{
    fxLA2AComp fx;
    EXPECT_EQ(fx.realtimeDataSize(0), 4);
    EXPECT_EQ(fx.realtimeDataSize(2), 4);
    EXPECT_EQ(fx.realtimeDataSize(3), 0);
    EXPECT_EQ(fx.realtimeDataSize(-1), 0);
    // The 7 is a marker: a refused id must return false and leave the caller's value as it was.
    float v = 7.0f;
    EXPECT_FALSE(fx.getRealtimeData(1, nullptr, 4));
    EXPECT_FALSE(fx.getRealtimeData(3, &v, 4));
    EXPECT_EQ(v, 7.0f);
    // Before the first sample every meter reads its floor.
    EXPECT_EQ(readMeter(fx, 0), -20.0f);
    EXPECT_EQ(readMeter(fx, 2), -20.0f);
    // Id 1 has the opposite sign to getCurrentReducedGain here: +100 against -100. The checks
    // after the audio run keep to that, with -gainDb for the meter and gainDb for the getter.
    EXPECT_EQ(readMeter(fx, 1), 100.0f);
    EXPECT_EQ(fx.getCurrentReducedGain(), -100.0f);

    fx.setParameter(2, 1.0f);
    fx.powerOn(true);
    const std::vector<float> y = runDirect(fx, std::vector<float>(48000, 0.5f));
    const float gainDb = 20.0f * std::log10(y.back() / 0.5f);
    // Makes sure the compressor really reduces the level. With a gain near 0 dB the sign checks
    // below would prove nothing.
    ASSERT_LT(gainDb, -1.0f);
    // Forty readings are taken with no audio in between and only the last is compared, which gives
    // the meter time to settle on the gain.
    float last = 0.0f;
    for (int k = 0; k < 40; ++k)
        last = readMeter(fx, 1);
    EXPECT_NEAR(last, -gainDb, 1e-3f);
    EXPECT_NEAR(fx.getCurrentReducedGain(), gainDb, 1e-3f);
    // A silent stretch: the output meter falls to its floor, limited to -20.
    runDirect(fx, std::vector<float>(48000 * 6, 0.0f));
    EXPECT_FLOAT_EQ(readMeter(fx, 0), -20.0f);
    EXPECT_TRUE(std::isfinite(readMeter(fx, 1)));
}

TEST_F(OpticalRackCompressor, RackTextsAndTheRatioSwitch)
{
    FxCompRack fx;
    const struct
    {
        int index;
        float value;
        const wchar_t* text;
    } cases[] = {
        {3, 1.0f, L"-0.0dB"}, {3, 0.9f, L"-6.0dB"}, {3, 0.8f, L"-12dB"},  {0, 0.0f, L"1"},
        {0, 0.001f, L"4"},    {0, 0.004f, L"20"},   {0, 0.005f, L"ALL"},  {0, 1.0f, L"ALL"},
        {1, 0.5f, L"5.0"},    {6, 0.1f, L"GR"},     {6, 0.0f, L"Preamp"}, {6, 0.2f, L"Output"},
    };
    // The cases share one effect, so each value is read back right after it is set. Parameter 0
    // selects in steps of 0.001, and 0.005 and 1.0 both end on ALL.
    for (const auto& c : cases)
    {
        fx.setParameter(c.index, c.value);
        EXPECT_EQ(fx.getParameterText(c.index), c.text) << "index " << c.index << " at " << c.value;
    }
    EXPECT_EQ(fx.getParameterText(7), L"");
    EXPECT_EQ(FxCompRack::ratioFor(0.005f), 50.0f);
    EXPECT_EQ(FxCompRack::ratioFor(0.001f), 4.0f);
    FxBassComp bass;
    EXPECT_EQ(bass.getNumParameters(), 6);
    EXPECT_EQ(bass.getParameterText(6), L"");
    EXPECT_EQ(bass.realtimeDataSize(0), 0);
}

// ALL (50:1), threshold -12 dB, attack 40.1 ms, release 575 ms, unity gains, a +-1 square wave:
// the envelope settles at ca / (ca + cr - ca cr), about 0.935 (-0.58 dB), and the output at
// (-0.58 + 12) x (1/50 - 1) dB, about -11.2 dB; realtime id 1 reads the same.
TEST_F(OpticalRackCompressor, RackSquareWaveSettlesOnTheDecibelLaw)
{
    FxCompRack fx;
    // The rack reports id 1 with the sign of the gain, -100 at rest, where fxLA2AComp reads +100.
    EXPECT_EQ(readMeter(fx, 1), -100.0f);
    EXPECT_EQ(readMeter(fx, 0), -20.0f);
    EXPECT_EQ(readMeter(fx, 2), -20.0f);
    EXPECT_EQ(fx.getCurrentReducedGain(), -100.0f);
    fx.setParameter(0, 0.005f);
    fx.powerOn(true);
    // Each half wave lasts 50 samples, but the magnitude stays at 1, so a peak detector sees a
    // constant level. Four seconds are about seven release times, enough to settle.
    std::vector<float> square(48000 * 4);
    for (size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 50) % 2 == 0 ? 1.0f : -1.0f;
    const std::vector<float> y = runDirect(fx, square);
    const double ca = timeCoeff(0.0401), cr = timeCoeff(0.575);
    const double env = ca / (ca + cr - ca * cr);
    EXPECT_NEAR(env, 0.935, 1e-3);
    EXPECT_NEAR(fx.stage().envelope, env, 5e-4);
    const double expectedDb = (20.0 * std::log10(env) + 12.0) * (1.0 / 50.0 - 1.0);
    EXPECT_NEAR(expectedDb, -11.2, 0.05);
    // The magnitude is needed because the run ends in a negative half wave: 191999 / 50 = 3839,
    // which is odd, and a logarithm of a negative sample would be NaN.
    const double outDb = 20.0 * std::log10(std::fabs(y.back()));
    EXPECT_NEAR(outDb, expectedDb, 0.01);
    EXPECT_NEAR(readMeter(fx, 1), outDb, 0.01);
    EXPECT_NEAR(readMeter(fx, 0), 0.0f, 1e-4f);
    EXPECT_NEAR(readMeter(fx, 2), outDb, 0.01);
    // Silent windows read the -20 dB floor, not minus infinity.
    runDirect(fx, std::vector<float>(48000, 0.0f));
    EXPECT_EQ(readMeter(fx, 0), -20.0f);
    EXPECT_EQ(readMeter(fx, 2), -20.0f);
    EXPECT_FALSE(fx.getRealtimeData(0, nullptr, 4));
    EXPECT_EQ(fx.realtimeDataSize(3), 0);
}

// A block with an infinite sample poisons envelope and meters; the reset() the engine makes
// after it brings both back, and the meters read finite values again.
TEST_F(OpticalRackCompressor, MetersRecoverAfterNonFiniteInput)
{
    fxLA2AComp la2a;
    FxCompRack rack;
    // The list type is spelled out because the two pointers have different types and would not
    // deduce to a common one.
    for (CompressorEffect* fx : std::initializer_list<CompressorEffect*>{&la2a, &rack})
    {
        fx->powerOn(true);
        runDirect(*fx, std::vector<float>(4800, 0.5f));
        std::vector<float> poison(4800, 0.5f);
        // Finite samples follow the infinite one, so the block ends with ordinary input and only
        // the state kept inside the effect can still be non-finite at the reset.
        poison[10] = std::numeric_limits<float>::infinity();
        runDirect(*fx, poison);
        fx->reset();
        const std::vector<float> y = runDirect(*fx, std::vector<float>(4800, 0.5f));
        EXPECT_TRUE(std::all_of(y.begin(), y.end(), [](float v) { return std::isfinite(v); }));
        for (int id = 0; id < 3; ++id)
            EXPECT_TRUE(std::isfinite(readMeter(*fx, id))) << "id " << id;
    }
}

TEST_F(OpticalRackCompressor, OpticalModelsAtTheirDefaults)
{
    fxBBEOpticalComp bbe;
    EXPECT_NEAR(bbe.core().thresholdDb(), -18.0f, 1e-4f);
    EXPECT_NEAR(bbe.core().ratioValue(), 23.71f, 0.01f);
    EXPECT_EQ(bbe.getParameterText(2), L"0dB");
    bbe.setParameter(2, 1.0f);
    EXPECT_EQ(bbe.getParameterText(2), L"-15dB");
    bbe.powerOn(true);
    std::vector<float> in(128, 0.5f), out(128);
    float* ip = in.data();
    float* op = out.data();
    IFxCommon::ProcessParam p{1, 128, &ip, &op, nullptr};
    // The input is filled again before each block because the effect scales it in place. Without
    // the refill, the second block would start from 0.5 x 0.1778 and be scaled once more.
    for (int k = 0; k < 8; ++k)
    {
        std::fill(in.begin(), in.end(), 0.5f);
        bbe.process(p);
    }
    // -15 dB is 10^(-0.75), about 0.17783. The comparison is tight enough to require the rounded
    // factor 0.1778, which leaves 0.0889.
    EXPECT_FLOAT_EQ(in.back(), 0.5f * 0.1778f) << "the padded input stays in the input buffer";

    FxLA2AComp older;
    EXPECT_NEAR(older.stage().thresholdDb, -8.0f, 1e-4f);
    EXPECT_FLOAT_EQ(older.stage().ratio, 2.5f);
    older.setParameter(0, 1.0f);
    EXPECT_FLOAT_EQ(older.stage().ratio, 8.0f);
}
} // namespace
