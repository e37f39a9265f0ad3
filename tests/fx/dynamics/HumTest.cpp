#include "fx/FxFamilyTest.h"

#include "dsp/MultiChannelFx.h"

#include <cmath>
#include <string>

namespace
{
using namespace vexa::test;

class HumReduction : public FxFamilyTest
{
};

// Steady-state gain at hz, measured after the comb's first period has passed.
double combGain(FxHarness& fx, double hz)
{
    return gainAt(fx, hz, 0, 0.5);
}

// y[n] = x[n] - g x[n - D]: nulls at the mains frequency and its harmonics, 1 + g halfway
// between (+6 dB at depth 1).
TEST_F(HumReduction, EngineHumReducerCancelsSixtyHertzAndItsHarmonics)
{
    auto fx = started("vexa.humReduction", 44100.0f);
    for (double hz : {60.0, 120.0, 180.0})
        EXPECT_LT(combGain(*fx, hz), 1e-5) << hz;
    for (double hz : {90.0, 150.0})
        EXPECT_NEAR(combGain(*fx, hz), 2.0, 1e-3) << hz;
    EXPECT_NEAR(combGain(*fx, 75.0), std::sqrt(2.0), 1e-3);
}

// The delayed copy is zero until one period (735 samples at 44.1 kHz) has passed.
TEST_F(HumReduction, HumGoneAfterOnePeriod)
{
    auto fx = started("vexa.humReduction", 44100.0f);
    const Signal hum = both(SignalGenerator::sine(44100.0, 60.0, 4410, 0.5f));
    const Signal out = fx->process(hum, 64);
    for (const auto& channel : out)
    {
        EXPECT_NEAR(peak(slice({channel}, 0, 735)), 0.5f, 1e-3f);
        EXPECT_LT(peak(slice({channel}, 735, 4410)), 1e-5f);
    }
}

TEST_F(HumReduction, DepthScalesTheCancellation)
{
    struct Case
    {
        const char* id;
        int depthIndex;
        float knob;
        double null; // gain at the mains frequency
    };
    const Case cases[] = {{"vexa.humReduction", 0, 0.0f, 1.0},
                          {"vexa.humReduction", 0, 0.5f, 0.5},
                          {"KELTO.HumReduct", 1, 1.0f, 0.4},
                          {"KELTO.HumReduct", 1, 0.5f, 0.7}};
    for (const Case& c : cases)
    {
        auto fx = started(c.id, 48000.0f);
        fx->fx().setParameter(c.depthIndex, c.knob);
        EXPECT_NEAR(combGain(*fx, 60.0), c.null, 1e-3) << c.id << " depth " << c.knob;
    }
}

TEST_F(HumReduction, MainsFrequencySwitch)
{
    for (auto [knob, hz, text] : {std::tuple{0.49f, 50.0, L"50Hz"}, {0.5f, 60.0, L"60Hz"}})
    {
        auto fx = started("KELTO.HumReduct", 44100.0f);
        fx->fx().setParameter(0, knob);
        EXPECT_EQ(fx->fx().getParameterText(0), std::wstring(text));
        EXPECT_NEAR(combGain(*fx, hz), 0.4, 1e-3) << knob;
        EXPECT_NEAR(combGain(*fx, 1.5 * hz), 1.6, 1e-3) << knob;
    }
}

// At 22.05 kHz one period is 367 samples: the nulls sit at 22050 / 367 Hz and its multiples.
TEST_F(HumReduction, NullsFollowTheWholeSamplePeriod)
{
    auto fx = started("vexa.humReduction", 22050.0f);
    EXPECT_LT(combGain(*fx, 22050.0 / 367.0), 1e-4);
    EXPECT_GT(combGain(*fx, 60.0), 1e-3);
}

TEST_F(HumReduction, NoiseFilterCorners)
{
    struct Case
    {
        const char* id;
        float knob;
        double cornerHz;
    };
    const Case cases[] = {{"NoiseFilter", 0.0f, 5000.0},
                          {"NoiseFilter", 0.6f, 2420.0},
                          {"NoiseFilter", 1.0f, 700.0},
                          {"KELTO.NoiseFilter", 0.6f, 2900.0},
                          {"KELTO.NoiseFilter", 1.0f, 1500.0}};
    for (const Case& c : cases)
    {
        auto fx = started(c.id, 96000.0f);
        fx->fx().setParameter(0, c.knob);
        EXPECT_NEAR(toDb(gainAt(*fx, c.cornerHz)), -3.0, 0.1) << c.id << " at " << c.knob;
        EXPECT_NEAR(gainAt(*fx, c.cornerHz / 20.0), 1.0, 0.01) << c.id << " at " << c.knob;
    }
}
} // namespace
