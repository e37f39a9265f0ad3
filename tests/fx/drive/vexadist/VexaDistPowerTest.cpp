// "VD.Power": the supply window, make-up, ratio, times, the active flag it reports, texts.
#include "VexaDistTest.h"

#include "fx/drive/vexadist/fxVexaDistPower.h"

#include <cmath>
#include <vector>

namespace
{
using namespace vexa::test;

class VexaDistPower : public FxFamilyTest
{
protected:
    static float activeFlag(IFxCommon& fx)
    {
        // Starts at a value that is neither flag state, so a call that writes nothing cannot pass
        // for 0 or 1.
        float flag = -1.0f;
        EXPECT_TRUE(fx.getRealtimeData(0, &flag, 4));
        return flag;
    }
};

TEST_F(VexaDistPower, DefaultsAndTheSupplyWindow)
{
    fxVexaDistPower fx;
    EXPECT_EQ(fx.ratio(), 2.0f);
    EXPECT_EQ(fx.thresholdDb(), -7.5f);
    EXPECT_EQ(fx.makeUp(), 1.0f);
    EXPECT_EQ(fx.levelGain(), 1.0f);

    fx.setParameter(0, 0.0f); // 6 V
    // Parameter 4 moves the threshold down through the supply's window: at 6 V, 0 gives -30 dB and
    // 1 gives -45 dB.
    fx.setParameter(4, 1.0f);
    EXPECT_EQ(fx.thresholdDb(), -45.0f);
    // The make-up is half the depth of the window's top, wherever parameter 4 stands: 30 / 2 = 15
    // dB is a gain of 5.623413, and 12 V gives 10 / 2 = 5 dB, or 1.7782794.
    EXPECT_EQ(fx.makeUp(), 5.623413f);
    fx.setParameter(4, 0.0f);
    EXPECT_EQ(fx.thresholdDb(), -30.0f);
    fx.setParameter(0, 0.002f); // 12 V: the threshold moves into the new window
    EXPECT_EQ(fx.thresholdDb(), -10.0f);
    EXPECT_EQ(fx.makeUp(), 1.7782794f);

    // At 1:1 the make-up gain in force stays.
    fx.setParameter(3, 0.1f);
    EXPECT_EQ(fx.ratio(), 1.0f);
    fx.setParameter(0, 0.001f);
    EXPECT_EQ(fx.makeUp(), 1.7782794f);
    EXPECT_EQ(fx.thresholdDb(), -20.0f);
    // Leaving 1:1 brings in the make-up of the 9 V supply picked meanwhile: 20 / 2 = 10 dB, a gain
    // of 3.1622777.
    fx.setParameter(3, 0.9f);
    EXPECT_EQ(fx.ratio(), 8.0f);
    EXPECT_EQ(fx.makeUp(), 3.1622777f);
}

TEST_F(VexaDistPower, TimesFollowTheRate)
{
    LibCommon::sampleRate = 48000.0f;
    fxVexaDistPower fx;
    // Share of the remaining distance a one-pole covers per sample, about 63 % after the given
    // time. It is worked out in double and narrowed once at the end, because the comparisons below
    // are exact.
    const auto coefficient = [](double seconds, double rate)
    { return static_cast<float>(1.0 - std::exp(-1.0 / (seconds * rate))); };
    // The default attack is the midpoint of the slow and fast ends checked below: (0.08 + 0.0002)
    // / 2 = 0.0401 s.
    EXPECT_EQ(fx.attackCoefficient(), coefficient(0.0401, 48000.0));
    EXPECT_EQ(fx.releaseCoefficient(), coefficient(0.575, 48000.0));
    fx.setParameter(1, 0.9f);
    fx.setParameter(2, 0.1f);
    EXPECT_EQ(fx.attackCoefficient(), coefficient(0.0002, 48000.0));
    EXPECT_EQ(fx.releaseCoefficient(), coefficient(1.1, 48000.0));
    LibCommon::sampleRate = 96000.0f;
    // The global changes first, then the effect is told; it must keep the times already selected
    // and only recompute their coefficients.
    fx.fxOnSampleRateChanged();
    EXPECT_EQ(fx.attackCoefficient(), coefficient(0.0002, 96000.0));
    EXPECT_EQ(fx.releaseCoefficient(), coefficient(1.1, 96000.0));
    fx.setParameter(1, 0.0f);
    EXPECT_EQ(fx.attackCoefficient(), coefficient(0.08, 96000.0));
}

// A full-scale sine drives the envelope over the threshold; two seconds of silence bring it
// back under.
TEST_F(VexaDistPower, ActiveFlagFollowsTheThreshold)
{
    LibCommon::sampleRate = 48000.0f;
    fxVexaDistPower fx;
    switchOn(fx);
    EXPECT_EQ(activeFlag(fx), 0.0f);
    runMono(fx, SignalGenerator::sine(48000.0, 1000.0, 48000, 1.0f), 256);
    EXPECT_EQ(activeFlag(fx), 1.0f);
    // At the default release of 0.575 s, 96000 samples last about 3.5 time constants, ample to
    // fall below the default threshold of -7.5 dB.
    runMono(fx, std::vector<float>(96000, 0.0f), 256);
    EXPECT_EQ(activeFlag(fx), 0.0f);

    EXPECT_EQ(fx.realtimeDataSize(0), 4);
    float unused = 0.0f;
    // Only id 0 carries data; other ids, negative ones included, must be refused and report size
    // 0.
    for (int id : {1, -1, 7})
    {
        EXPECT_FALSE(fx.getRealtimeData(id, &unused, 4)) << id;
        EXPECT_EQ(fx.realtimeDataSize(id), 0) << id;
    }
    EXPECT_FALSE(fx.getRealtimeData(0, nullptr, 4));
    EXPECT_FALSE(fx.getRealtimeData(0, &unused, 2)); // too small for the float
}

// At 1:1 nothing is reduced, while the flag still says the envelope is over the threshold.
TEST_F(VexaDistPower, RatioSetsTheReduction)
{
    LibCommon::sampleRate = 48000.0f;
    const std::vector<float> in = SignalGenerator::sine(48000.0, 1000.0, 96000, 1.0f);
    fxVexaDistPower unity;
    unity.setParameter(3, 0.0f);
    switchOn(unity);
    const std::vector<float> out = runMono(unity, in, 256);
    EXPECT_EQ(activeFlag(unity), 1.0f);
    // Unity output also relies on the default 18 V supply, whose make-up gain is 1.
    EXPECT_NEAR(amplitudeAt(out, 48000.0, 1000.0, 48000), 1.0, 1e-3);

    // The reduction is (envelope - threshold)(1/ratio - 1) dB: 4:1 takes 1.5 times what 2:1 does.
    double db[2];
    for (int r = 0; r < 2; ++r)
    {
        fxVexaDistPower fx;
        // 0.3 selects 2:1 and 0.6 selects 4:1, so the factors are 1/2 - 1 = -0.5 and 1/4 - 1 =
        // -0.75, whose quotient is the 1.5 expected below.
        fx.setParameter(3, r == 0 ? 0.3f : 0.6f);
        fx.setParameter(4, 1.0f); // 18 V, sag 1: -15 dB
        switchOn(fx);
        db[r] = toDb(amplitudeAt(runMono(fx, in, 256), 48000.0, 1000.0, 48000));
    }
    // With the envelope at 0 dB, 2:1 would give 15 x -0.5 = -7.5 dB; the looser bound leaves room
    // for an envelope that settles under the sine's peak. The levels can be divided directly
    // because the input is at 0 dB and the make-up is 1.
    EXPECT_LT(db[0], -5.0);
    EXPECT_NEAR(db[1] / db[0], 1.5, 0.02);
}

TEST_F(VexaDistPower, Texts)
{
    fxVexaDistPower fx;
    const struct
    {
        int index;
        float value;
        const wchar_t* text;
    } cases[] = {
        {0, 0.0f, L"6V"},  {0, 0.001f, L"9V"}, {0, 0.002f, L"12V"}, {0, 0.003f, L"18V"}, {0, 0.004f, L"18V"},
        {0, 0.5f, L"18V"}, {1, 0.1f, L"SLOW"}, {1, 0.5f, L"MID"},   {2, 0.8f, L"FAST"},  {3, 0.1f, L"1:1"},
        {3, 0.4f, L"2:1"}, {3, 0.7f, L"4:1"},  {3, 0.8f, L"8:1"},   {4, 0.25f, L"2.5"},  {5, 0.5f, L"5.0"},
    };
    // One instance serves all rows, so each text must follow the latest value. Supply codes step
    // by 0.001 and stay at 18V from 0.003 up, while parameters 4 and 5 show ten times their value.
    for (const auto& c : cases)
    {
        fx.setParameter(c.index, c.value);
        EXPECT_EQ(fx.getParameterText(c.index), c.text) << c.index << " at " << c.value;
    }
    EXPECT_EQ(fx.getNumParameters(), 6);
}
} // namespace
