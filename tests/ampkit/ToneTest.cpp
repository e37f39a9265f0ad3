#include "AmpModuleTestSupport.h"

#include "ampkit/tone/vexaEQ.h"
#include "ampkit/tone/vexaPeaveyEQ.h"
#include "ampkit/tone/vexaTonestack.h"
#include "ampkit/tone/vexaTonestackReorderParameter.h"
#include "support/FxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using ampkit::test::RateScope;

// The decorator's module, for the checks of what runs.
class ReorderProbe : public vexaTonestackReorderParameter
{
public:
    const vexaTonestack& module() const { return *static_cast<const vexaTonestack*>(inner); }
};

TEST(Tonestack, NewModuleIsThePassiveJCM800)
{
    ReorderProbe t;
    EXPECT_EQ(t.module().passiveType(), 1);
    EXPECT_FALSE(t.module().isActive());
    EXPECT_EQ(t.topologyRow(), 0);
    EXPECT_EQ(t.getNumParameters(), 4);
    EXPECT_FLOAT_EQ(t.getParameter(0), 0.5f);
    // The JCM800 table at knobs 0.5: gains 0.763561, 0.219561, 0.651561.
    EXPECT_NEAR(t.module().passiveModel().getLowGain(), 0.763561f, 1e-5f);
}

// A value that is no exact code runs the passive Bassman model, and the decorator shows that
// model's knobs (row 0).
TEST(Tonestack, DecoratorFollowsTheModulesDecoding)
{
    ReorderProbe t;
    t.setParameter(0, 0.014f);
    EXPECT_EQ(t.topologyRow(), 4);
    EXPECT_TRUE(t.module().isActive());
    for (float v : {0.0097f, 0.5f})
    {
        t.setParameter(0, 0.014f);
        t.setParameter(0, v);
        EXPECT_EQ(t.topologyRow(), 0) << v;
        EXPECT_FALSE(t.module().isActive()) << v;
        EXPECT_EQ(t.module().passiveType(), 0) << v;
        EXPECT_FLOAT_EQ(t.getParameter(0), v);
    }
    t.setParameter(0, 0.015f); // the active equaliser behind bass, middle and treble
    EXPECT_TRUE(t.module().isActive());
    EXPECT_EQ(t.topologyRow(), 0);
}

TEST(Tonestack, RowFourReachesBandGainsAndFrequencies)
{
    ReorderProbe t;
    t.setParameter(0, 0.014f);
    EXPECT_EQ(t.getNumParameters(), 7);
    const int inner[] = {0, 4, 5, 6, 7, 10, 11};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(t.translatedIndexOfOriginalIndex(i), inner[i]);
    t.setParameter(2, 1.0f); // band 1 frequency
    EXPECT_EQ(t.getParameterText(2), L"200.0Hz");
    t.setParameter(6, 0.0f); // band 4 frequency
    EXPECT_EQ(t.getParameterText(6), L"3000.0Hz");
    t.setParameter(5, 1.0f);
    EXPECT_EQ(t.getParameterText(5), L"12.0dB");
    EXPECT_FLOAT_EQ(t.module().bandTargetDb(3), 12.0f);
    // Beyond the row's count nothing is reached (the type least of all).
    t.setParameter(7, 0.3f);
    EXPECT_FLOAT_EQ(t.getParameter(0), 0.014f);
    EXPECT_EQ(t.getParameter(7), 0.0f);
    EXPECT_EQ(t.getParameterText(7), L"");
}

TEST(Tonestack, ExtraPeakKeepsItsDesignUntilAKnobMoves)
{
    ReorderProbe t;
    t.setParameter(0, 0.001f);
    t.setParameter(1, 1.0f);
    EXPECT_TRUE(t.module().hasExtraPeak());
    EXPECT_EQ(t.module().extraPeakHz(), 150.0f);
    EXPECT_EQ(t.module().extraPeakDb(), 12.0f);
    t.setParameter(0, 0.003f);
    EXPECT_EQ(t.module().extraPeakHz(), 150.0f);
    t.setParameter(3, 0.2f);
    EXPECT_EQ(t.module().extraPeakHz(), 700.0f);
    EXPECT_EQ(t.module().extraPeakDb(), 0.0f); // middle at 0.5
}

// A change of rate keeps the model and the settings (the stored type 0.5 would otherwise
// select another model).
TEST(Tonestack, RateChangeKeepsTheModel)
{
    RateScope rate(44100.0f);
    ReorderProbe t;
    t.setParameter(1, 0.8f);
    LibCommon::sampleRate = 48000.0f;
    t.fxOnSampleRateChanged();
    EXPECT_EQ(t.module().passiveType(), 1);
    vexaTonestack fresh;
    fresh.setParameter(0, 0.004f); // JCM800 by its code
    fresh.setParameter(1, 0.8f);
    EXPECT_FLOAT_EQ(t.module().passiveModel().getLowGain(), fresh.passiveModel().getLowGain());
    EXPECT_FLOAT_EQ(t.module().passiveModel().getLowFilter().getB0(),
                    fresh.passiveModel().getLowFilter().getB0());
}

TEST(EQ, MixAndOutputKeptThroughARateChange)
{
    RateScope rate(44100.0f);
    vexaEQ eq;
    EXPECT_EQ(eq.getParameter(0), 1.0f) << "the stored mix is the one that runs";
    EXPECT_EQ(eq.getParameter(1), 0.5f) << "the stored level is the one that runs";
    EXPECT_EQ(eq.getParameterText(0), L"100.0%");
    EXPECT_EQ(eq.getParameterText(1), L"0.0dB");
    LibCommon::sampleRate = 48000.0f;
    eq.fxOnSampleRateChanged();
    EXPECT_EQ(eq.mix(), 1.0f);
    EXPECT_EQ(eq.outputGain(), 1.0f);
    ampkit::test::switchOn(eq);
    const auto in = vexa::test::SignalGenerator::sine(48000.0, 440.0, 4800, 0.5f);
    EXPECT_NEAR(vexa::test::amplitudeAt(ampkit::test::runMono(eq, in), 48000.0, 440.0, 2400), 0.5, 1e-4);

    eq.setParameter(0, 0.25f);
    eq.setParameter(1, 1.0f);
    EXPECT_EQ(eq.getParameterText(0), L"25.0%");
    EXPECT_EQ(eq.getParameterText(1), L"6.0dB");
    eq.fxOnSampleRateChanged();
    EXPECT_EQ(eq.mix(), 0.25f);
}

// Saving every parameter with getParameter and restoring it on a new module gives the same
// sound: a new module stores the mix and level it runs (once it read 0 there and the copy was
// dry at -6 dB). The wrapper's second channel is made the same way.
TEST(EQ, SavedAndRestoredModuleSoundsTheSame)
{
    RateScope rate(48000.0f);
    vexaEQ original;
    original.setParameter(2, 6.0f); // one band on, so that the mix matters
    original.setParameter(3, 800.0f);
    original.setParameter(5, 1.0f);
    vexaEQ restored;
    for (int i = 0; i < original.getNumParameters(); ++i)
        restored.setParameter(i, original.getParameter(i));
    for (vexaEQ* eq : {&original, &restored})
        ampkit::test::switchOn(*eq);
    const auto in = vexa::test::SignalGenerator::pluck(48000.0, 110.0, 4800, 7);
    EXPECT_EQ(ampkit::test::runMono(restored, in), ampkit::test::runMono(original, in));
}

double eqGainAt(vexaEQ& eq, double hz)
{
    ampkit::test::switchOn(eq);
    const auto in = vexa::test::SignalGenerator::sine(48000.0, hz, 9600, 0.1f);
    return vexa::test::amplitudeAt(ampkit::test::runMono(eq, in), 48000.0, hz, 4800) / 0.1;
}

TEST(EQ, BandsFilterOnlyWhenEnabledExactly)
{
    RateScope rate(48000.0f);
    vexaEQ eq;
    eq.setParameter(2, 12.0f);   // band 0: +12 dB
    eq.setParameter(3, 1000.0f); // at 1 kHz
    eq.setParameter(4, 0.01f);   // Q below 0.1 acts as 0.1
    eq.setParameter(5, 0.999f);
    EXPECT_NEAR(eqGainAt(eq, 1000.0), 1.0, 1e-3);
    eq.setParameter(5, 1.0f);
    EXPECT_NEAR(vexa::test::toDb(eqGainAt(eq, 1000.0)), 12.0, 0.05);
    vexaEQ wide;
    for (auto [i, v] : {std::pair{2, 12.0f}, {3, 1000.0f}, {4, 0.1f}, {5, 1.0f}})
        wide.setParameter(i, v);
    EXPECT_NEAR(eqGainAt(eq, 4000.0), eqGainAt(wide, 4000.0), 1e-4);
    EXPECT_EQ(eq.getParameterText(4), L"0.10");
    EXPECT_EQ(eq.getParameterText(5), L"On");
    EXPECT_EQ(eq.getParameterText(3), L"1000.0Hz");
}

// Frequencies outside what a peak can take stay stable.
TEST(EQ, OutOfRangeFrequenciesStayFinite)
{
    RateScope rate(48000.0f);
    for (float hz : {-50.0f, 0.0f, 30000.0f})
    {
        vexaEQ eq;
        for (auto [i, v] : {std::pair{2, 12.0f}, {3, hz}, {4, 2.0f}, {5, 1.0f}})
            eq.setParameter(i, v);
        ampkit::test::switchOn(eq);
        const auto out = ampkit::test::runMono(eq, vexa::test::SignalGenerator::noise(48000, 3, 0.5f));
        EXPECT_TRUE(vexa::test::isCleanAudio({out})) << hz;
        EXPECT_LT(vexa::test::peak({out}), 10.0f) << hz;
    }
}

TEST(PeaveyEQ, BandsAndOutput)
{
    RateScope rate(48000.0f);
    vexaPeaveyEQ eq;
    EXPECT_EQ(eq.getParameterText(5), L"0.0dB");
    eq.setParameter(5, 1.0f); // the 2000 Hz band
    eq.setParameter(8, 0.4f); // -3 dB
    EXPECT_EQ(eq.getParameterText(5), L"15.0dB");
    EXPECT_EQ(eq.getParameterText(8), L"-3.0dB");
    ampkit::test::switchOn(eq);
    const auto in = vexa::test::SignalGenerator::sine(48000.0, 2000.0, 9600, 0.01f);
    const double gain = vexa::test::amplitudeAt(ampkit::test::runMono(eq, in), 48000.0, 2000.0, 4800) / 0.01;
    // The neighbouring bands at 0 dB leave the 2000 Hz peak at +15 dB; the output takes 3 dB.
    EXPECT_NEAR(vexa::test::toDb(gain), 12.0, 0.1);
}
} // namespace
