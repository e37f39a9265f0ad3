/*
 * Measures the four, six and ten band equalisers by the gain of single tones, by noise passed
 * through them and by the texts of their knobs. Tests of sound get a running effect from started()
 * and change its knobs afterwards; tests of texts and indices build the wrapper directly, with no
 * audio. Gain knobs follow a straight line in decibels, so expected texts and measured gains come
 * from the same law. The later tests cover the limits: knobs beyond their range, bad indices and
 * sample rates too low for the top band.
 */
#include "fx/FxFamilyTest.h"

#include "dsp/MultiChannelFx.h"

#include <cmath>
#include <string>

namespace
{
using namespace vexa::test;

class Equaliser : public FxFamilyTest
{
};

constexpr double kPlus15 = 5.6234132519; // 10^(15/20)

TEST_F(Equaliser, EQ4LowMidAtFullBoostsItsCentreBy15dB)
{
    for (float rate : {44100.0f, 48000.0f})
    {
        auto fx = started("KELTO.EQ4", rate);
        fx->fx().setParameter(1, 1.0f);
        EXPECT_EQ(fx->fx().getParameterText(1), L"+15.0dB");
        for (int channel : {0, 1})
            EXPECT_NEAR(gainAt(*fx, 400.0, channel, 2.0), kPlus15, 0.005) << rate;
    }
}

TEST_F(Equaliser, FlatAtDefaults)
{
    // The ten band equaliser is left out, as its flat setting is held to a gain of 1 within 0.01
    // at 1 kHz in a later test, not to unchanged samples.
    for (const char* id : {"KELTO.EQ4", "KELTO.EQ6"})
    {
        auto fx = started(id, 44100.0f);
        const Signal in = both(SignalGenerator::noise(4096, 7));
        EXPECT_TRUE(sameSamples(fx->process(in, kBlock), in)) << id;
        for (int i = 0; i < fx->fx().getNumParameters(); ++i)
            EXPECT_EQ(fx->fx().getParameterText(i), L"+0.00dB") << id << " " << i;
    }
}

TEST_F(Equaliser, SignedDecibelTexts)
{
    struct Case
    {
        float knob;
        const wchar_t* text;
    };
    // The law is 30 * knob - 15 dB, so 0.8 gives +9 and 1/6 gives -10. Three significant digits
    // are shown, which is why 9.00 has two decimals and 10.0 has one, and zero carries a plus
    // sign.
    const Case cases[] = {{1.0f, L"+15.0dB"}, {0.0f, L"-15.0dB"}, {0.8f, L"+9.00dB"},
                          {0.2f, L"-9.00dB"}, {0.5f, L"+0.00dB"}, {1.0f / 6.0f, L"-10.0dB"}};
    DSPLib::MultiChannelFx eq("KELTO.EQ4");
    for (const Case& c : cases)
    {
        eq.setParameter(0, c.knob);
        EXPECT_EQ(eq.getParameterText(0), c.text) << c.knob;
    }
}

TEST_F(Equaliser, OutOfRangeIndexReadsAsZeroAndChangesNothing)
{
    for (const char* id : {"KELTO.EQ4", "KELTO.EQ6", "KELTO.EQ10"})
    {
        DSPLib::MultiChannelFx eq(id);
        const int n = eq.getNumParameters();
        // These are the nearest invalid indices on either side, where a wrong bounds check would
        // show first.
        for (int index : {-1, n})
        {
            eq.setParameter(index, 0.9f);
            EXPECT_EQ(eq.getParameter(index), 0.0f) << id << " " << index;
            EXPECT_EQ(eq.getParameterText(index), L"0.0") << id << " " << index;
        }
        // A write that slipped into a neighbouring parameter would leave 0.9 there. This relies on
        // no default being 0.9.
        for (int i = 0; i < n; ++i)
            EXPECT_NE(eq.getParameter(i), 0.9f) << id << " " << i;
    }
}

// The knob laws hold beyond 0..1 (1.2 gives +21 dB); a value beyond the range, where a design
// would stop being a finite, stable filter, is limited to it.
TEST_F(Equaliser, KnobsBeyondOneFollowTheLawUpToTheRange)
{
    struct Case
    {
        const char* id;
        int index;
        float knob;
        float stored;
        const wchar_t* text;
    };
    // Gain knobs of the four and six band types stop at -1 and 2: a knob of 5 is stored as 2 and
    // reads 30 * 2 - 15 = +45 dB. The two frequency knobs stop at 0 below, so -1 reads 2.00Hz or
    // 5000.0Hz.
    const Case cases[] = {
        {"KELTO.EQ4", 1, 1.2f, 1.2f, L"+21.0dB"},    {"KELTO.EQ4", 1, 5.0f, 2.0f, L"+45.0dB"},
        {"KELTO.EQ4", 1, -0.2f, -0.2f, L"-21.0dB"},  {"KELTO.EQ4", 1, -3.0f, -1.0f, L"-45.0dB"},
        {"KELTO.EQ6", 6, 1e30f, 2.0f, L"+45.0dB"},   {"KELTO.EQ10", 10, 1.5f, 1.5f, L"+24.0dB"},
        {"KELTO.EQ10", 11, -1.0f, 0.0f, L"2.00Hz"},  {"KELTO.EQ10", 11, 1.5f, 1.5f, L"749Hz"},
        {"KELTO.EQ10", 12, -1.0f, 0.0f, L"5000.0Hz"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.id << " " << c.index << " at " << c.knob);
        auto fx = started(c.id, 44100.0f);
        fx->fx().setParameter(c.index, c.knob);
        // The getter returns the limited value, not the one passed in, and the text is derived
        // from the same value.
        EXPECT_EQ(fx->fx().getParameter(c.index), c.stored);
        EXPECT_EQ(fx->fx().getParameterText(c.index), c.text);
        EXPECT_TRUE(isCleanAudio(fx->process(both(SignalGenerator::noise(8192, 5, 0.1f)), kBlock)));
    }
    auto fx = started("KELTO.EQ4", 44100.0f);
    fx->fx().setParameter(1, 1.2f);
    // The sound has to follow as well as the text: +21 dB is a factor of about 11.2.
    EXPECT_NEAR(gainAt(*fx, 400.0), std::pow(10.0, 21.0 / 20.0), 0.02);
}

TEST_F(Equaliser, EQ6LevelAtFullGains15dB)
{
    auto fx = started("KELTO.EQ6", 44100.0f);
    fx->fx().setParameter(6, 1.0f);
    EXPECT_EQ(fx->fx().getParameterText(6), L"+15.0dB");
    EXPECT_NEAR(gainAt(*fx, 1000.0), kPlus15, 1e-4);
}

TEST_F(Equaliser, EQ10Texts)
{
    struct Case
    {
        int index;
        float knob;
        const wchar_t* text;
    };
    // Index 11 is 2 + 498 * knob Hz, so 0.1 gives 51.8; index 12 is 5000 + 25000 * knob Hz, so
    // 0.99 gives 29750. Index 10 spans 12 dB either way, while band 9 spans 15.
    const Case cases[] = {{11, 0.0f, L"2.00Hz"},   {11, 0.01f, L"6.98Hz"},  {11, 0.1f, L"51.8Hz"},
                          {11, 1.0f, L"500Hz"},    {12, 0.0f, L"5000.0Hz"}, {12, 0.2f, L"10000Hz"},
                          {12, 0.99f, L"29750Hz"}, {10, 1.0f, L"+12.0dB"},  {10, 0.0f, L"-12.0dB"},
                          {9, 1.0f, L"+15.0dB"}};
    DSPLib::MultiChannelFx eq("KELTO.EQ10");
    for (const Case& c : cases)
    {
        eq.setParameter(c.index, c.knob);
        EXPECT_EQ(eq.getParameterText(c.index), c.text) << c.index << " at " << c.knob;
    }
}

TEST_F(Equaliser, EQ10OutputGainScalesTheFilteredSignal)
{
    auto fx = started("KELTO.EQ10", 44100.0f);
    const double flat = gainAt(*fx, 1000.0);
    EXPECT_NEAR(flat, 1.0, 0.01);
    fx->fx().setParameter(10, 1.0f);
    // Dividing by the flat gain removes the small deviation the bands themselves cause, which
    // allows a tighter tolerance than the 0.01 above. The ratio expected is about 3.98.
    EXPECT_NEAR(gainAt(*fx, 1000.0) / flat, std::pow(10.0, 12.0 / 20.0), 1e-3);
}

// At 32 kHz the 16 kHz shelf would sit on the Nyquist frequency, where the design has its
// poles on the unit circle and the output grows without bound.
TEST_F(Equaliser, EQ10TopShelfStaysStableAtLowRates)
{
    // Half of these rates is 11025 and 16000 Hz, so the 16 kHz centre lies above the limit in one
    // case and exactly on it in the other.
    for (float rate : {22050.0f, 32000.0f})
        for (float knob : {0.0f, 1.0f})
        {
            auto fx = started("KELTO.EQ10", rate);
            fx->fx().setParameter(9, knob);
            // A full second of noise gives a slowly growing output time to show itself.
            const Signal out =
                fx->process(both(SignalGenerator::noise(static_cast<int>(rate), 3, 0.25f)), kBlock);
            EXPECT_TRUE(isCleanAudio(out));
            // Full boost of 15 dB on noise of 0.25 comes to about 1.4, so 4 leaves room for filter
            // overshoot but not for growth.
            EXPECT_LT(peak(out), 4.0f) << rate << " Hz, knob " << knob;
            EXPECT_NEAR(gainAt(*fx, 200.0), 1.0, 0.02) << rate << " Hz, knob " << knob;
        }
}
} // namespace
