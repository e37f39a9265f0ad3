/*
 * Checks a two-sided equaliser through its parameter texts, its getters and its audio output.
 * Parameters 0 to 7 belong to the left side, 8 links the sides, and 9 to 16 repeat the left set
 * for the right, so the partner of i is i + 9. The first tests work on a bare effect object, while
 * the audio tests run it in a host at a given rate and compare the two output channels.
 */
#include "fx/FxFamilyTest.h"

#include "dsp/MultiChannelFx.h"
#include "fx/dynamics/shelf/fxManleyPultecEQ.h"

#include <cmath>

namespace
{
using namespace vexa::test;

class PassiveEqualiser : public FxFamilyTest
{
};

TEST_F(PassiveEqualiser, FreshTexts)
{
    fxManleyPultecEQ eq;
    EXPECT_EQ(eq.getParameterText(1), L"120Hz");
    EXPECT_EQ(eq.getParameterText(5), L"16.0kHz");
    EXPECT_EQ(eq.getParameterText(7), L"20kHz");
    EXPECT_EQ(eq.getParameterText(8), L"OFF");
    EXPECT_EQ(eq.getParameterText(12), L"0.1");
    EXPECT_EQ(eq.getParameter(17), 0.0f);
    EXPECT_EQ(eq.getParameterText(17), L"0.0");
}

TEST_F(PassiveEqualiser, Selectors)
{
    struct Case
    {
        int index;
        float value;
        const wchar_t* text;
    };
    // Selectors move in steps of 0.001. A value between steps still picks an entry: 0.0014 is 1.4
    // steps and gives 30Hz, the entry between 20Hz at 0 and 60Hz at 0.002.
    const Case cases[] = {{1, 0.002f, L"60Hz"}, {1, 0.0014f, L"30Hz"},  {1, 0.004f, L"120Hz"},
                          {1, 0.0f, L"20Hz"},   {5, 0.006f, L"8.0kHz"}, {5, 0.01f, L"16.0kHz"},
                          {7, 0.001f, L"8kHz"}, {14, 0.0f, L"1.0kHz"},  {16, 0.003f, L"16kHz"}};
    for (const Case& c : cases)
    {
        fxManleyPultecEQ eq;
        eq.setParameter(c.index, c.value);
        EXPECT_EQ(eq.getParameterText(c.index), c.text) << c.index << " " << c.value;
    }
}

TEST_F(PassiveEqualiser, UnlinkedSidesAreIndependent)
{
    fxManleyPultecEQ eq;
    // Parameter 14 is the right partner of 5. With the link off, only side 1 may move to 1 kHz.
    eq.setParameter(14, 0.0f);
    EXPECT_EQ(eq.highBoostHz(1), 1000.0f);
    EXPECT_EQ(eq.highBoostHz(0), 16000.0f);
    EXPECT_FLOAT_EQ(eq.getParameter(5), 0.5f);
}

TEST_F(PassiveEqualiser, LinkCopiesAndMirrors)
{
    fxManleyPultecEQ eq;
    // Halfway does not count as on, so parameter 12 must keep its fresh 0.01, the value shown as
    // 0.1.
    eq.setParameter(8, 0.5f);
    EXPECT_EQ(eq.getParameterText(8), L"OFF");
    EXPECT_FLOAT_EQ(eq.getParameter(12), 0.01f);

    eq.setParameter(8, 1.0f);
    EXPECT_EQ(eq.getParameterText(8), L"ON");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(eq.getParameter(i + 9), eq.getParameter(i)) << i;
    // Once linked, a change carries over in both directions: left 2 to right 11, then right 15 to
    // left 6.
    eq.setParameter(2, 0.3f);
    EXPECT_FLOAT_EQ(eq.getParameter(11), 0.3f);
    eq.setParameter(15, 0.2f);
    EXPECT_FLOAT_EQ(eq.getParameter(6), 0.2f);
}

TEST_F(PassiveEqualiser, OneChannelProcessesTheLeftSide)
{
    // Each side alone: the left as a one-channel call, then both sides of a stereo call.
    auto mono = started("KELTO.ManleyEQ", 44100.0f, 1);
    auto stereo = started("KELTO.ManleyEQ", 44100.0f, 2);
    // Both channels carry the same noise, so a difference between the outputs can only come from
    // the settings of the two sides.
    const Signal in = both(SignalGenerator::noise(2048, 9));
    const Signal left = mono->process({in[0]}, kBlock);
    const Signal out = stereo->process(in, kBlock);
    EXPECT_TRUE(sameSamples(left, {out[0]}));
    // The defaults are uneven: the right high boost is narrower.
    EXPECT_FALSE(sameSamples({out[0]}, {out[1]}));
}

TEST_F(PassiveEqualiser, LinkedSidesAgreeAndStayStableAtLowRates)
{
    // At 32 kHz the Nyquist frequency is 16 kHz, exactly the default high boost frequency, which
    // makes it the hardest rate for the filters.
    for (float rate : {32000.0f, 44100.0f, 48000.0f})
    {
        auto fx = started("KELTO.ManleyEQ", rate);
        fx->fx().setParameter(8, 1.0f);
        const Signal in = both(SignalGenerator::noise(8192, 2));
        const Signal out = fx->process(in, kBlock);
        EXPECT_TRUE(isCleanAudio(out)) << rate;
        EXPECT_TRUE(sameSamples({out[0]}, {out[1]})) << rate;
        // A loose ceiling of 26 dB over the input peak: boosts may pass, a filter that runs away
        // may not.
        EXPECT_LT(peak(out), 20.0f * peak(in)) << rate;
    }
}
} // namespace
