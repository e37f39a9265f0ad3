/*
 * Drives the envelope filters with steady levels, sines and silence, then reads the envelope,
 * sweep frequency and coefficients from their cores. Parameter texts, filter types and sweep
 * ranges are checked against each other, since the two MuTron classes label the same range knob in
 * opposite ways. The run() helper gets an effect past its bypass before the input starts, and
 * later calls carry on from the state the earlier ones left. The last test compares stereo
 * processing in one pass with separate instances.
 */
#include "fx/FxFamilyTest.h"
#include "fx/TwinCheck.h"

#include "fx/dynamics/envelope/FxQtron.h"
#include "fx/dynamics/envelope/MuTronFilter.h"

#include <cmath>
#include <vector>

namespace
{
using namespace vexa::test;

class EnvelopeFilter : public FxFamilyTest
{
protected:
    // Switches the effect on, then runs `in` through it in one block; returns the output.
    static std::vector<float> run(FxCommon& fx, std::vector<float> in)
    {
        // Single silent samples are fed until the bypass ends, so the whole of the input reaches
        // the filter. On an effect that is already on the loop is skipped, and successive calls
        // join without a gap. An effect that never left its bypass would hang here.
        std::vector<float> silence(1), out(in.size());
        float* s[1] = {silence.data()};
        fx.powerOn(true);
        while (fx.isBypassed())
            fx.process(IFxCommon::ProcessParam{1, 1, s, s, nullptr});
        float* i[1] = {in.data()};
        float* o[1] = {out.data()};
        fx.process(IFxCommon::ProcessParam{1, static_cast<int>(in.size()), i, o, nullptr});
        return out;
    }
    // Time constant in seconds of a one-pole coefficient at `rate`.
    static double seconds(float coeff, double rate) { return -1.0 / (rate * std::log(1.0 - coeff)); }
};

TEST_F(EnvelopeFilter, SilenceReleasesTowardTheLowEnd)
{
    // The rate has to be in place before the effect is built on the next line; the time constants
    // checked below are in seconds.
    LibCommon::sampleRate = 44100.0f;
    FxMuTron fx;
    run(fx, std::vector<float>(2000, 0.9f));
    const float loud = fx.core().envelope();
    ASSERT_GT(loud, 0.1f);
    const int frames = 4410; // 100 ms
    run(fx, std::vector<float>(frames, 0.0f));
    // After 0.1 s of silence with a time constant of 0.1224 s, exp(-0.817) or about 0.44 of the
    // envelope is left.
    EXPECT_NEAR(fx.core().envelope() / loud, std::exp(-0.1 / 0.1224), 0.01);
    // Another second is about eight time constants and leaves less than a thousandth of that, so
    // the frequency has come within 1 Hz of the low end.
    run(fx, std::vector<float>(44100, 0.0f));
    EXPECT_NEAR(fx.core().frequency(), 200.0f, 1.0f);
}

TEST_F(EnvelopeFilter, LoudInputPinsTheRangeEnd)
{
    LibCommon::sampleRate = 44100.0f;
    for (float direction : {0.4f, 0.6f})
    {
        FxMuTron fx;
        fx.setParameter(4, direction);
        // An amplitude of 100 pushes the envelope past 1, where an unlimited sweep would leave its
        // range. The frequency must stop exactly on the end: 3000 Hz sweeping up, 200 Hz sweeping
        // down.
        run(fx, SignalGenerator::sine(44100.0, 300.0, 8000, 100.0f));
        EXPECT_GT(fx.core().envelope(), 1.0f);
        EXPECT_EQ(fx.core().frequency(), direction < 0.5f ? 3000.0f : 200.0f);
    }
}

TEST_F(EnvelopeFilter, Texts)
{
    struct Case
    {
        int index;
        float value;
        const wchar_t* muTron;
        const wchar_t* muTronIII;
    };
    // Range knob 3 reads HIGH below one half in one class and LOW in the other, yet both read LOW
    // at exactly 0.5, so the two comparisons are not mirror images at the boundary.
    const Case cases[] = {{0, 0.35f, L"LP", L"LP"},  {0, 0.45f, L"BP", L"BP"},   {0, 0.65f, L"HP", L"HP"},
                          {0, 0.9f, L"N", L"N"},     {3, 0.4f, L"HIGH", L"LOW"}, {3, 0.6f, L"LOW", L"HIGH"},
                          {3, 0.5f, L"LOW", L"LOW"}, {4, 0.4f, L"UP", L"UP"},    {4, 0.6f, L"DOWN", L"DOWN"},
                          {1, 0.5f, L"5.0", L"5.0"}, {5, 0.0f, L"0.0", L"0.0"}};
    for (const Case& c : cases)
    {
        FxMuTron a;
        FxMuTronIII b;
        a.setParameter(c.index, c.value);
        b.setParameter(c.index, c.value);
        EXPECT_EQ(a.getParameterText(c.index), c.muTron) << c.index << " " << c.value;
        EXPECT_EQ(b.getParameterText(c.index), c.muTronIII) << c.index << " " << c.value;
    }
    FxQtron q;
    EXPECT_EQ(q.getParameterText(0), L"MIX");
    EXPECT_EQ(q.getParameterText(1), L"UP");
    EXPECT_EQ(q.getParameterText(2), L"HI");
    q.setParameter(5, 0.7f);
    EXPECT_FLOAT_EQ(q.getParameter(5), 0.7f);
    EXPECT_EQ(q.getParameterText(5), L"7.0");
}

TEST_F(EnvelopeFilter, RangesFollowTheTextsInBothClasses)
{
    FxMuTron a;
    FxMuTronIII b;
    EXPECT_EQ(a.core().high(), 3000.0f); // defaults: both sweep 200 to 3000 Hz
    EXPECT_EQ(b.core().high(), 3000.0f);
    // 0.5 is the value both classes call LOW. The first then has its low end at 100 Hz, down from
    // 200, and the second its high end at 1200 Hz, down from 3000.
    a.setParameter(3, 0.5f);
    b.setParameter(3, 0.5f);
    EXPECT_EQ(a.core().low(), 100.0f);
    EXPECT_EQ(b.core().high(), 1200.0f);
}

TEST_F(EnvelopeFilter, TypeValuesSelectTheirFilters)
{
    EXPECT_EQ(EnvelopeFilterCore::typeOf(0.35f), EnvelopeFilterCore::Type::LowPass);
    EXPECT_EQ(EnvelopeFilterCore::typeOf(0.45f), EnvelopeFilterCore::Type::Peak);
    EXPECT_EQ(EnvelopeFilterCore::typeOf(0.65f), EnvelopeFilterCore::Type::HighPass);
    // Paired with the line above, this puts the switch from high-pass to mix between 0.65 and
    // 0.66.
    EXPECT_EQ(EnvelopeFilterCore::typeOf(0.66f), EnvelopeFilterCore::Type::Mix);
}

TEST_F(EnvelopeFilter, MuTronPassesLowTonesAroundTheFilter)
{
    for (float type : {0.3f, 0.4f, 0.5f})
    {
        auto fx = started("MuTron", 44100.0f);
        fx->fx().setParameter(0, type);
        // 50 Hz lies two octaves under the 200 Hz low end of the default sweep, so a resonant band
        // alone would pass little of it.
        EXPECT_NEAR(gainAt(*fx, 50.0, 0, 1.0), 1.0, 0.1) << type;
    }
}

TEST_F(EnvelopeFilter, TimesAndRangesDoNotDependOnTheRate)
{
    for (float rate : {44100.0f, 96000.0f})
    {
        LibCommon::sampleRate = rate;
        FxMuTron fx;
        // At 44.1 kHz a time of 0.0159 s is a coefficient of about 0.00143, at 96 kHz about
        // 0.00065. Converting back to seconds lets one expected value serve both rates.
        EXPECT_NEAR(seconds(fx.core().attackCoeff(), rate), 0.0159, 1e-4) << rate;
        EXPECT_NEAR(seconds(fx.core().releaseCoeff(), rate), 0.1224, 1e-3) << rate;
        EXPECT_EQ(fx.core().low(), 200.0f);
        EXPECT_EQ(fx.core().high(), 3000.0f);
        FxQtron q;
        EXPECT_NEAR(seconds(q.core().releaseCoeff(), rate), 0.1224, 1e-3) << rate;
        EXPECT_EQ(q.core().high(), 2200.0f);
    }
}
// Both channels of a stereo path in one pass, each as its own instance alone gives it.
TEST_F(EnvelopeFilter, TwinChannelsAsLoneInstances)
{
    constexpr const char* kIds[] = {"MuTron", "KELTO.MuTronIII"};
    // Checked first, since the comparison below would say nothing about the joint pass if an
    // effect fell back to one channel at a time.
    for (const char* id : kIds)
        EXPECT_TRUE(twin::takesTwinPath(id, 48000.0f)) << id;
    twin::expectEachChannelAsAlone(kIds, {44100.0f, 96000.0f});
}
} // namespace
