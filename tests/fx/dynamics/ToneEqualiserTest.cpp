/*
 * Checks a group of equaliser effects, each created from its string id, by measured gain,
 * parameter text and trace output. Where sound matters, started() supplies a running effect whose
 * fx() takes parameters and whose process() or gainAt() gives the result. Where only parameters
 * matter, a bare MultiChannelFx is enough and no audio is run. Expected gains are worked out from
 * decibels as 10^(dB/20).
 */
#include "fx/FxFamilyTest.h"

#include "dsp/MultiChannelFx.h"
#include "fx/dynamics/shelf/fxEQAttack.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
using namespace vexa::test;

class ToneEqualiser : public FxFamilyTest
{
};

constexpr double kPlus15 = 5.6234132519; // 10^(15/20)

TEST_F(ToneEqualiser, FlatAtDefaults)
{
    for (const char* id : {"PQ4Vorn", "AcousticEQ", "PostEQ", "PreEQ", "GraphicalEQ7"})
    {
        // A new instance for each id with no parameter set, so the defaults alone must leave the
        // noise unchanged.
        auto fx = started(id, 44100.0f);
        const Signal in = both(SignalGenerator::noise(4096, 7));
        EXPECT_TRUE(closeSamples(fx->process(in, kBlock), in, 1e-5f)) << id;
    }
}

TEST_F(ToneEqualiser, Texts)
{
    struct Case
    {
        const char* id;
        int index;
        float knob; // < 0: the default
        const wchar_t* text;
    };
    // The cases pin the ends, middles and defaults of the knob scales. PostEQ's gain runs from -15
    // dB at 0 to 15 dB at 1, and its default shows the midpoint, 0.0dB.
    const Case cases[] = {
        {"PostEQ", 0, 1.0f, L"15.0dB"},      {"PostEQ", 0, 0.0f, L"-15.0dB"},
        {"PostEQ", 0, -1.0f, L"0.0dB"},      {"PostEQ", 2, 0.0f, L"500.0Hz"},
        {"PostEQ", 2, 1.0f, L"8000.0Hz"},    {"PreEQ", 2, 1.0f, L"8000.0Hz"},
        {"PQ4Vorn", 2, 0.5f, L"850Hz"},      {"PQ4Vorn", 4, 0.5f, L"4250Hz"},
        {"PQ4Vorn", 6, 1.0f, L"18.0dB"},     {"AcousticEQ", 0, 1.0f, L"12.0dB"},
        {"AcousticEQ", 4, 0.0f, L"-18.0dB"}, {"AcousticEQ", 5, 0.5f, L"300Hz"},
        {"AcousticEQ", 6, 0.5f, L"1500Hz"},  {"AttackEQ", 2, -1.0f, L"5.0"},
        {"GraphicalEQ7", 0, -1.0f, L"0.0"},  {"GraphicalEQ7", 4, 1.0f, L"15.0"},
        {"GraphicalEQ7", 0, 0.0f, L"-15.0"}, {"HPFPRObass", 0, -1.0f, L"134Hz"},
        {"HPFPRObass", 1, -1.0f, L"5.0"},    {"HPFPRObass", 0, 0.0f, L"35Hz"},
        {"HPFPRObass", 0, 1.0f, L"200Hz"},
    };
    for (const Case& c : cases)
    {
        DSPLib::MultiChannelFx fx(c.id);
        // A negative knob skips the set, so the text comes from the state the constructor left.
        if (c.knob >= 0.0f)
            fx.setParameter(c.index, c.knob);
        EXPECT_EQ(fx.getParameterText(c.index), c.text) << c.id << " " << c.index;
    }
}

TEST_F(ToneEqualiser, OutOfRangeIndexReadsAsZero)
{
    for (const char* id : {"PQ4Vorn", "AcousticEQ", "PostEQ", "AttackEQ", "GraphicalEQ7", "HPFPRObass"})
    {
        DSPLib::MultiChannelFx fx(id);
        const int n = fx.getNumParameters();
        // The nearest indices on either side of the valid range 0 to n - 1.
        for (int index : {-1, n})
        {
            // Writing a non-zero value first means that a stored write would be seen in the read
            // below.
            fx.setParameter(index, 0.9f);
            EXPECT_EQ(fx.getParameter(index), 0.0f) << id;
            EXPECT_EQ(fx.getParameterText(index), L"0.0") << id;
        }
    }
}

TEST_F(ToneEqualiser, PostEqShelvesAndPeak)
{
    auto fx = started("PostEQ", 44100.0f);
    fx->fx().setParameter(0, 1.0f);
    EXPECT_NEAR(gainAt(*fx, 20.0, 0, 1.0), kPlus15, 0.1);
    fx->fx().setParameter(0, 0.0f);
    EXPECT_NEAR(gainAt(*fx, 20.0, 0, 1.0), 1.0 / kPlus15, 0.01);
    // Puts the shelf back to 0 dB, so that the gains measured next come from the peak alone.
    fx->fx().setParameter(0, 0.5f);

    // The peak keeps its gain when moved, and its centre when its gain changes.
    fx->fx().setParameter(1, 1.0f);
    // Moves the centre to 500 Hz after the gain was set; the later gain change then has to leave
    // the centre there.
    fx->fx().setParameter(2, 0.0f);
    EXPECT_NEAR(gainAt(*fx, 500.0), kPlus15, 0.1);
    fx->fx().setParameter(1, 0.0f);
    EXPECT_NEAR(gainAt(*fx, 500.0), 1.0 / kPlus15, 0.01);
}

TEST_F(ToneEqualiser, Pq4VornLevelAtFull)
{
    auto fx = started("PQ4Vorn", 44100.0f);
    fx->fx().setParameter(6, 1.0f);
    EXPECT_NEAR(gainAt(*fx, 1000.0), std::pow(10.0, 18.0 / 20.0), 0.01);
}

TEST_F(ToneEqualiser, AcousticEqTracesEveryCall)
{
    // Capture starts before construction because the expected lines include those printed while
    // the effect is being built.
    testing::internal::CaptureStdout();
    {
        DSPLib::MultiChannelFx fx("AcousticEQ");
        fx.setChannels(1);
    }
    std::string lines = testing::internal::GetCapturedStdout();
    std::string expected;
    // Two passes over the seven indices, first all at 0 and then all at 0.5, give 14 lines in this
    // order.
    for (float v : {0.0f, 0.5f})
        for (int i = 0; i < 7; ++i)
        {
            char line[80];
            std::snprintf(line, sizeof line, "fxAcousticEQ::setParameter, idx:%d, value:%f\n", i, double(v));
            expected += line;
        }
    // Only the opening part is compared, so later output from setChannels or destruction does not
    // matter.
    EXPECT_EQ(lines.substr(0, expected.size()), expected);
}

TEST_F(ToneEqualiser, AttackEqSplitsThreeWays)
{
    EXPECT_NEAR(fxEQAttack::directGain(0.5f), 0.0940, 0.0005);
    EXPECT_NEAR(fxEQAttack::directGain(1.0f), 0.9743, 0.0005);
    auto fx = started("AttackEQ", 44100.0f);
    // Near 20 Hz the low path adds 2 * 0.5 to the direct path's 0.5 * 0.094, giving 3 * 1.047 =
    // 3.141. At 800 Hz only the direct part is left, 3 * 0.047 = 0.141.
    EXPECT_NEAR(gainAt(*fx, 20.0, 0, 1.0), 3.0 * (2.0 * 0.5 + 0.5 * 0.094), 0.08);
    EXPECT_NEAR(gainAt(*fx, 800.0, 0, 1.0), 3.0 * 0.5 * 0.094, 0.03);
}

TEST_F(ToneEqualiser, AttackEqAcrossChangingBlockSizes)
{
    auto fx = started("AttackEQ", 44100.0f);
    const Signal in = both(SignalGenerator::sine(44100.0, 100.0, 4096, 0.25f));
    Signal out = fx->process(slice(in, 0, 100), 100);
    // Sizes alternate between 300 and 37. The step uses the size just processed, since from is
    // advanced before n flips.
    for (int from = 100, n = 300; from < 4000; from += n, n = n == 300 ? 37 : 300)
        append(out, fx->process(slice(in, from, n), n));
    EXPECT_TRUE(isCleanAudio(out));
    // Rules out a silent result, which could otherwise count as clean audio.
    EXPECT_GT(peak(out), 0.5f);
}

TEST_F(ToneEqualiser, GraphicBandsAddUpToTheInput)
{
    for (float g : {0.2f, 0.7f})
    {
        auto fx = started("GraphicalEQ7", 44100.0f);
        for (int band = 0; band < 4; ++band)
            fx->fx().setParameter(band, g);
        fx->fx().setParameter(4, 0.9f);
        // With all four bands at the same gain the split must sum back to the input, times the
        // level. For g = 0.2 that is -9 dB + 12 dB = 3 dB, a factor of about 1.41.
        const double gain =
            std::pow(10.0, (30.0 * g - 15.0) / 20.0) * std::pow(10.0, (30.0 * 0.9 - 15.0) / 20.0);
        const Signal in = both(SignalGenerator::noise(2048, 3));
        const Signal out = fx->process(in, kBlock);
        for (size_t i = 0; i < in[0].size(); ++i)
            ASSERT_NEAR(out[0][i], gain * in[0][i], 1e-4 * gain) << i;
    }
}

TEST_F(ToneEqualiser, GraphicLevelAndTopBand)
{
    auto fx = started("GraphicalEQ7", 44100.0f);
    fx->fx().setParameter(4, 1.0f);
    EXPECT_NEAR(gainAt(*fx, 1000.0), kPlus15, 0.01);
    // The level returns to 0 dB, leaving the top band's cut as the only change.
    fx->fx().setParameter(4, 0.5f);
    fx->fx().setParameter(3, 0.0f);
    // First-order band edges: 10 kHz is on the way down to the band's gain.
    const double top = gainAt(*fx, 10000.0);
    // The band's full cut is about 0.178, so the gain at 10 kHz lies between that floor and 0.4.
    EXPECT_GT(top, 1.0 / kPlus15);
    EXPECT_LT(top, 0.4);
    EXPECT_NEAR(gainAt(*fx, 50.0), 1.0, 0.02);
}

TEST_F(ToneEqualiser, BassHighPassFadesInAndCutsLows)
{
    auto fx = started("HPFPRObass", 44100.0f);
    EXPECT_NEAR(gainAt(*fx, 1000.0, 0, 1.0), 2.0 * 0.2962, 0.01);
    // 50 Hz lies below the default 134Hz and 1000 Hz well above it, so the low tone must come out
    // at about a quarter of the high one or less.
    EXPECT_LT(gainAt(*fx, 50.0, 0, 1.0), 0.15);
}
} // namespace
