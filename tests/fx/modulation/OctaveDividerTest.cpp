// The octave dividers: the squares' periods on a steady note, the sub path alone at zero levels,
// what a rate change resets, and the bass model's range switch and its text.
#include "fx/FxFamilyTest.h"

#include "dsp/FiltBiQuad.h"
#include "fx/modulation/FxBassOctave.h"
#include "fx/modulation/FxOctave.h"
#include "fx/modulation/OctaveDivider.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using namespace vexa::test;

class OctaveDividers : public FxFamilyTest
{
};

// The frames at which each square changes sign, the divider fed one frame at a time.
struct Flips
{
    std::vector<int> one, two;
};

Flips flipsOf(OctaveDivider& d, const std::vector<float>& x)
{
    Flips f;
    float q = d.octaveOneLevel(), qg = d.octaveTwoLevel();
    for (size_t i = 0; i < x.size(); ++i)
    {
        d.divide(&x[i], 1, true);
        if (d.octaveOneLevel() != q)
            f.one.push_back(static_cast<int>(i));
        if (d.octaveTwoLevel() != qg)
            f.two.push_back(static_cast<int>(i));
        q = d.octaveOneLevel();
        qg = d.octaveTwoLevel();
    }
    return f;
}

double meanSpacing(const std::vector<int>& at, size_t skip)
{
    return static_cast<double>(at.back() - at[skip]) / static_cast<double>(at.size() - 1 - skip);
}

TEST_F(OctaveDividers, SquaresAtHalfAndQuarterOfASteadyNote)
{
    OctaveDivider d;
    d.setup();
    const double period = 44100.0 / 110.0;
    const Flips f = flipsOf(d, SignalGenerator::sine(44100.0, 110.0, 44100, 0.5f));
    ASSERT_GT(f.one.size(), 100u);
    // The comparator starts at rest: the first rise only sets it, the second flips.
    EXPECT_GT(f.one.front(), period);
    EXPECT_LT(f.one.front(), 2.0 * period);
    EXPECT_NEAR(meanSpacing(f.one, 4), period, 0.5) << "a flip per input period: 55 Hz";
    EXPECT_NEAR(meanSpacing(f.two, 2), 2.0 * period, 1.0) << "a sign change every two: 27.5 Hz";
    EXPECT_EQ(f.two.front(), f.one.front()) << "the first flip gives q g = -1";

    // Silence: the squares hold their levels.
    const float q = d.octaveOneLevel(), qg = d.octaveTwoLevel();
    const Flips rest = flipsOf(d, std::vector<float>(20000, 0.0f));
    EXPECT_TRUE(rest.one.empty());
    EXPECT_EQ(d.octaveOneLevel(), q);
    EXPECT_EQ(d.octaveTwoLevel(), qg);
}

TEST_F(OctaveDividers, RateChangeResetsTheDividerAndItsCoefficients)
{
    LibCommon::sampleRate = 44100.0f;
    FxOctave fx;
    OctaveDivider& d = const_cast<OctaveDivider&>(fx.divider());
    flipsOf(d, SignalGenerator::sine(44100.0, 110.0, 3000, 0.5f));
    ASSERT_NE(d.flipCounter(), 0);
    LibCommon::sampleRate = 96000.0f;
    fx.fxOnSampleRateChanged();
    EXPECT_EQ(d.flipCounter(), 0);
    EXPECT_EQ(d.octaveOneLevel(), 1.0f);
    EXPECT_EQ(d.octaveTwoLevel(), 1.0f);
    EXPECT_FLOAT_EQ(d.detectorRise(), 1.0f - std::exp(-998.52f / 96000.0f));
    EXPECT_FLOAT_EQ(d.followerFall(), 1.0f - std::exp(-21.352f / 96000.0f));
}

// With every level at 0 the output is the sub path alone, in place or not.
TEST_F(OctaveDividers, ZeroLevelsLeaveTheTwiceLowPassedInput)
{
    for (float rate : {44100.0f, 48000.0f})
    {
        LibCommon::sampleRate = rate;
        auto fx = std::make_unique<FxHarness>("Octave", rate, 1);
        for (int i = 0; i < 3; ++i)
            fx->fx().setParameter(i, 0.0f); // before the level glides start
        fx->powerOn(true, kBlock);
        const Signal in = both(SignalGenerator::sine(rate, 80.0, 4096, 0.5f), 1);
        const Signal out = fx->process(in, 256);

        // The harness ran fades before the signal; the sub filters only ever saw silence.
        FiltBiQuad a, b;
        a.setLP(0.0f, 110.0f, 0.7f);
        b.setLP(0.0f, 110.0f, 0.7f);
        std::vector<float> sub = in[0];
        a.process(sub.data(), sub.data(), 4096);
        b.process(sub.data(), sub.data(), 4096);
        EXPECT_TRUE(closeSamples(out, Signal{sub}, 1e-6f)) << rate;
        EXPECT_GT(peak(out), 0.1f);
    }
}

TEST_F(OctaveDividers, BassRangeTextNamesTheFilterInForce)
{
    FxBassOctave fx;
    const struct
    {
        float x;
        bool low;
        const wchar_t* text;
    } steps[] = {
        {1.0f, false, L"HIGH"}, {0.5f, false, L"HIGH"}, {0.3f, true, L"LOW"},
        {0.5f, true, L"LOW"},   {0.0f, true, L"LOW"},   {0.51f, false, L"HIGH"},
    };
    EXPECT_EQ(fx.getParameterText(2), L"HIGH") << "the default";
    for (const auto& s : steps)
    {
        fx.setParameter(2, s.x);
        EXPECT_EQ(fx.lowRangeInForce(), s.low) << s.x;
        EXPECT_EQ(fx.getParameterText(2), s.text) << s.x;
    }
}

TEST_F(OctaveDividers, BassOctaveFollowsTheNoteDown)
{
    auto fx = started("BassOctaveEBS", 44100.0f, 1);
    fx->fx().setParameter(0, 0.0f);
    fx->fx().setParameter(1, 1.0f);
    fx->fx().setParameter(2, 0.0f);
    const Signal out = fx->process(both(SignalGenerator::sine(44100.0, 110.0, 44100, 0.5f), 1), 128);
    EXPECT_TRUE(isCleanAudio(out));
    EXPECT_GT(amplitudeAt(out[0], 44100.0, 55.0, 22050), 0.01);
}
} // namespace
