// The push-pull power stage and the chain of the clean models: the stage's shape, the single-
// ended pair of "Deluxe57", silence, and what every engine rate gets (knob tables, cabinet,
// output gain).
#include "fx/amps/CleanAmpTest.h"

#include "fx/amps/guitar/CleanKnobTables.h"
#include "fx/amps/guitar/ampDeluxe65.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace vexa::test;

constexpr float kEngineRates[] = {32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f};

// The power-tube curve f(u) = (a0 + a1 u) / (1 + b1 u + b2 u^2), in double.
double tubeCurve(double u)
{
    const float* v = AmpPushPull::kTube;
    return (v[0] + v[1] * u) / (1.0 + v[3] * u + v[4] * u * u);
}

float staged(AmpPushPull& stage, float x)
{
    stage.process(&x, 1);
    return x;
}

struct StageCase
{
    float pre, bias;
    std::vector<const char*> models;
};

const StageCase kStages[] = {
    {89.12509f, 0.205f, {"Twin", "TwinTwyl"}},
    {3.9810717f, 0.1369f, {"RolandJC120", "JC120Vorn"}},
    {158.48932f, 0.205f, {"Deluxe65"}},
    {177.82794f, 0.479f, {"Bassman"}},
    {44.668358f, 0.205f, {"DrZ"}},
};

TEST(AmpPushPull, CurveConstants)
{
    const float want[7] = {0.49206388f, -2.206259f, 1.0f, -0.6478665f, 1.3620616f, -0.60028f, 1.0f};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(AmpPushPull::kTube[i], want[i]) << i;
    // No real root of the denominator: the curve is finite everywhere.
    EXPECT_LT(want[3] * want[3] - 4.0f * want[4], 0.0f);
}

// Odd, inverting and bounded, with 0 mapped to exactly 0, for every pre gain and bias the
// models use; each model runs its stage with its pair.
TEST(AmpPushPull, OddInvertingAndBounded)
{
    const double lo = AmpPushPull::kTube[5];
    const double hi = AmpPushPull::kTube[6];
    for (const StageCase& c : kStages)
    {
        SCOPED_TRACE(::testing::Message() << "pre " << c.pre << ", bias " << c.bias);
        AmpPushPull stage;
        stage.set(c.pre, c.bias);
        EXPECT_EQ(staged(stage, 0.0f), 0.0f);
        for (float x : {1e-4f, 0.003f, 0.05f, 0.4f, 3.0f})
        {
            const float up = staged(stage, x);
            EXPECT_EQ(staged(stage, -x), -up) << "at " << x;
            EXPECT_LT(up, 0.0f) << "at " << x;
        }
        EXPECT_NEAR(staged(stage, 1.0f), tubeCurve(hi) - tubeCurve(lo), 1e-6);
        EXPECT_NEAR(staged(stage, -1.0f), tubeCurve(lo) - tubeCurve(hi), 1e-6);
        EXPECT_EQ(staged(stage, 1.0f), staged(stage, 100.0f));
        for (const char* id : c.models)
        {
            MadeClean m(id, 44100.0f);
            for (int which : {0, 1})
            {
                EXPECT_EQ(m.amp->pushPull().curve(which).preGain, c.pre) << id;
                EXPECT_EQ(m.amp->pushPull().curve(which).bias, c.bias) << id;
                EXPECT_EQ(m.amp->pushPull().curve(which).postGain, 1.0f) << id;
            }
        }
    }
}

// A buffer longer than the stage's own work buffer runs in pieces with the same samples.
TEST(AmpPushPull, LongBuffersGiveTheSamplesOfSingleOnes)
{
    AmpPushPull stage;
    stage.set(3.9810717f, 0.1369f);
    std::vector<float> x = SignalGenerator::pluck(44100.0, 220.0, 3000);
    std::vector<float> one = x;
    for (float& v : one)
        v = staged(stage, v);
    stage.process(x.data(), static_cast<unsigned>(x.size()));
    EXPECT_TRUE(sameSamples(Signal{x}, Signal{one}));
}

class CleanChain : public AmpTest
{
};

// Silence in gives exact silence out from the first sample, at every engine rate; the single
// power tube of "Deluxe57" gives f(0.452) at silence, which the chain takes off.
TEST_F(CleanChain, SilenceGivesExactSilence)
{
    for (const char* id : kCleanAmps)
        for (float rate : kEngineRates)
        {
            SCOPED_TRACE(::testing::Message() << id << " at " << rate << " Hz");
            auto fx = started(id, rate, 1);
            EXPECT_EQ(peak(fx->run(silence(1, 8192), kBlock)), 0.0f);
        }
    MadeClean deluxe("Deluxe57", 44100.0f);
    const float zero = 0.0f;
    float atZero = 1.0f;
    deluxe.amp->powerTube().vDSP_rationalBiasProcess(&zero, &atZero, 1);
    EXPECT_NEAR(atZero, tubeCurve(0.452), 1e-6);
    EXPECT_EQ(deluxe.amp->powerTube().preGain, 5.432503f);
    EXPECT_EQ(deluxe.amp->preampTube().curve().preGain, 1.5488166f);
    EXPECT_EQ(deluxe.amp->preampTube().curve().bias, 0.17808f);
    EXPECT_EQ(deluxe.amp->outerDcBlocker().getR(), 0.997f);
}

// The tap counts and output gains by rate, for an instance made at the rate and one moved there.
TEST_F(CleanChain, CabinetAndOutputGainAtEveryRate)
{
    const struct
    {
        const char* id;
        float rate;
        int taps;
        float gain;
    } cases[] = {
        {"TwinTwyl", 22050.0f, 256, 0.3f},   {"TwinTwyl", 32000.0f, 371, 0.3f},
        {"TwinTwyl", 44100.0f, 512, 0.3f},   {"TwinTwyl", 48000.0f, 557, 0.3f},
        {"TwinTwyl", 88200.0f, 1024, 0.3f},  {"TwinTwyl", 96000.0f, 1114, 0.3f},
        {"JC120Vorn", 32000.0f, 371, 0.9f},  {"JC120Vorn", 48000.0f, 557, 0.9f},
        {"JC120Vorn", 96000.0f, 1114, 0.9f}, {"Twin", 32000.0f, 512, 0.3f},
        {"Twin", 48000.0f, 557, 0.3f},       {"RolandJC120", 32000.0f, 512, 0.9f},
        {"Deluxe57", 44100.0f, 512, 0.707f}, {"Deluxe65", 44100.0f, 512, 0.25f},
        {"DrZ", 44100.0f, 512, 0.3f},        {"Bassman", 44100.0f, 347, 0.1f},
        {"Bassman", 32000.0f, 250, 0.2f},    {"Bassman", 48000.0f, 377, 0.1f},
        {"Bassman", 88200.0f, 694, 0.1f},    {"Bassman", 96000.0f, 755, 0.1f},
        {"Bassman", 22050.0f, 173, 0.1f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.id << " at " << c.rate << " Hz");
        MadeClean made(c.id, c.rate);
        MadeClean moved(c.id, c.rate == 44100.0f ? 32000.0f : 44100.0f);
        moved.moveTo(c.rate);
        for (MadeClean* m : {&made, &moved})
        {
            EXPECT_EQ(m->amp->cabinet().getFirLength(), c.taps);
            EXPECT_EQ(m->amp->outputGain(), c.gain);
        }
    }
}

// At 22050 Hz, where entries 28 and 32 hold no response, the cabinet passes the signal through.
TEST_F(CleanChain, CabinetWithoutResponsePassesThrough)
{
    for (const char* id : {"TwinTwyl", "JC120Vorn"})
    {
        SCOPED_TRACE(id);
        MadeClean m(id, 22050.0f);
        EXPECT_EQ(m.amp->cabinet().getResponse(), nullptr);
        auto fx = settled(id, 22050.0f);
        EXPECT_GT(gainAt(*fx, 440.0, 0, 0.3, 0.1f), 0.01);
        EXPECT_TRUE(isCleanAudio(fx->run({SignalGenerator::pluck(22050.0, 110.0, 4096)}, kBlock)));
    }
}

// The GainKnob's targets and crossovers once its knob sits on row r of `table` at fs.
void expectOnRow(const GainKnob* g, const AmpKnobTableDef& table, int r, float fs)
{
    ASSERT_NE(g, nullptr);
    GainKnob::Table rows;
    table.at(44100.0f, rows);
    for (int band = 0; band < 3; ++band)
        EXPECT_FLOAT_EQ(g->getTarget(band), rows[r][band]) << "band " << band;
    EXPECT_NEAR(crossoverHz(g->getLowFilter().getB0(), fs), crossoverHz(rows[r][3], 44100.0),
                1e-4 * crossoverHz(rows[r][3], 44100.0));
    EXPECT_NEAR(crossoverHz(g->getHighFilter().getB0(), fs), crossoverHz(rows[r][4], 44100.0),
                1e-4 * crossoverHz(rows[r][4], 44100.0));
}

int knobNamed(IFxCommon& fx, const std::wstring& name)
{
    for (int i = 0; i < fx.getNumParameters(); ++i)
        if (fx.getParameterName(i) == name)
            return i;
    return -1;
}

// Made at, or moved to, any engine rate, every model's knob tables hold the 44.1 kHz gains at
// the crossover frequencies of 44.1 kHz.
TEST_F(CleanChain, EveryEngineRateHasTheKnobTables)
{
    const struct
    {
        const char* id;
        const AmpKnobTableDef* preamp;
        const AmpKnobTableDef* presence;
    } cases[] = {
        {"Twin", &twin65Vol, nullptr},
        {"TwinTwyl", &twin65Vol, nullptr},
        {"RolandJC120", &volJC120, nullptr},
        {"JC120Vorn", &volJC120, nullptr},
        {"Deluxe65", &ampDeluxe65::twin65Vol, nullptr},
        {"DrZ", &gainDrZ, nullptr},
        {"Bassman", &gainBassmanBright, &presnBassman},
    };
    for (const auto& c : cases)
        for (float rate : {44100.0f, 48000.0f, 88200.0f, 96000.0f})
        {
            SCOPED_TRACE(::testing::Message() << c.id << " at " << rate << " Hz");
            MadeClean made(c.id, rate);
            MadeClean moved(c.id, 32000.0f);
            moved.moveTo(rate);
            for (MadeClean* m : {&made, &moved})
                for (int row : {0, 1, 4})
                {
                    const float position = 0.25f * static_cast<float>(row);
                    m->fx->setParameter(knobNamed(*m->fx, L"PreampVol"), position);
                    expectOnRow(m->amp->preampKnob(), *c.preamp, row, rate);
                    if (c.presence == nullptr)
                        continue;
                    m->fx->setParameter(knobNamed(*m->fx, L"Presence"), position);
                    expectOnRow(m->amp->presenceKnob(), *c.presence, row, rate);
                }
        }
    EXPECT_EQ(MadeClean("Deluxe57", 48000.0f).amp->preampKnob(), nullptr);
}

// At the higher engine rates each model sounds as at 44.1 kHz, up to each rate's own filters
// and cabinet response.
TEST_F(CleanChain, HigherRatesSoundAsAt44k)
{
    for (const char* id : kCleanAmps)
    {
        auto reference = settled(id, 44100.0f);
        for (double hz : {220.0, 880.0})
        {
            const double want = toDb(gainAt(*reference, hz, 0, 0.3, 0.05f));
            for (float rate : {48000.0f, 96000.0f})
                EXPECT_NEAR(toDb(gainAt(*settled(id, rate), hz, 0, 0.3, 0.05f)), want, 1.5)
                    << id << " at " << rate << " Hz, " << hz << " Hz";
        }
    }
}
} // namespace
