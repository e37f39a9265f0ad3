/*
 * Checks a three-band tone control whose three gains and two filter coefficients come from tables
 * indexed by the bass, middle and treble knobs. setType only chooses the model, setKnobs looks up
 * and interpolates the five values, and process applies them with filters that persist between
 * blocks. The tables depend on the global LibCommon::sampleRate, so tests set it before they build
 * an object, or call onSampleRateChanged after changing it. The last tests leave the audio object
 * and check where the tables come from: the circuit formula against a separate network solution,
 * then the stored grid against the circuit.
 */
#include "dsp/tonestack/Tonestack.h"
#include "dsp/tonestack/TonestackCircuit.h"
#include "dsp/tonestack/TonestackDatabase.h"
#include "dsp/tonestack/TonestackFit.h"
#include "support/AllocationCounter.h"
#include "support/FxTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

using vexa::test::SignalGenerator;

namespace
{
constexpr double kPi = 3.14159265358979323846;
// These rates have a database of their own. The tests use 50 kHz as a rate without one.
constexpr float kRates[] = {44100.0f, 32000.0f, 22050.0f, 48000.0f, 88200.0f, 96000.0f};

double coefficient(double hz, double fs)
{
    // A one-pole filter with its edge at hz has its pole at exp(-2 * pi * hz / fs), and b0 is what
    // is left to 1. An edge of 200 Hz at 44.1 kHz gives about 0.0281.
    return 1.0 - std::exp(-2.0 * kPi * hz / fs);
}

// The coefficient at fs2 of the edge whose coefficient at fs1 is v.
double atOtherRate(double v, double fs1, double fs2)
{
    // 1 - v is the pole exp(-2 * pi * hz / fs1), so the power fs1 / fs2 swaps the rate without
    // knowing the edge. For example 0.19 at 44.1 kHz becomes 1 - sqrt(0.81) = 0.1 at 88.2 kHz.
    return 1.0 - std::pow(1.0 - v, fs1 / fs2);
}

// Overwrites the gains that setKnobs took from the table. The values last until the next setKnobs,
// so setGains has to come after it.
class TonestackProbe : public Tonestack
{
public:
    void setGains(float low, float mid, float high)
    {
        lowGain = low;
        middleGain = mid;
        highGain = high;
    }
};

// Gains and both filters equal to `row`, bit for bit.
void expectState(const Tonestack& t, const float* row)
{
    // A row holds the low, middle and high gain, then b0 of the low and of the high filter. With
    // a1 = -(1 - b0) the gain at 0 Hz is b0 / (1 + a1) = 1. The expression stays in float so that
    // it rounds like the value it is compared with.
    EXPECT_EQ(t.getLowGain(), row[0]);
    EXPECT_EQ(t.getMiddleGain(), row[1]);
    EXPECT_EQ(t.getHighGain(), row[2]);
    EXPECT_EQ(t.getLowFilter().getB0(), row[3]);
    EXPECT_EQ(t.getLowFilter().getA1(), -(1.0f - row[3]));
    EXPECT_EQ(t.getHighFilter().getB0(), row[4]);
    EXPECT_EQ(t.getHighFilter().getA1(), -(1.0f - row[4]));
}

std::vector<float> processBlocks(Tonestack& t, const std::vector<float>& in, const std::vector<int>& blocks,
                                 bool inPlace)
{
    // The copy serves as the input when working in place. The block lengths may add up to no more
    // than in.size().
    std::vector<float> out = in;
    size_t at = 0;
    for (int n : blocks)
    {
        t.process(inPlace ? out.data() + at : in.data() + at, out.data() + at, static_cast<unsigned>(n));
        at += static_cast<size_t>(n);
    }
    return out;
}

class TonestackTest : public ::testing::Test
{
protected:
    // The rate is set before the test body runs because a new Tonestack already holds values for
    // the current rate.
    void SetUp() override { LibCommon::sampleRate = 44100.0f; }
    void TearDown() override { LibCommon::sampleRate = 44100.0f; }
};

// One expected setting: knobs from 0 to 1, the low, middle and high gains, and the two filter
// edges in Hz. Edges in Hz do not depend on the rate, so one row serves several rates.
struct GivenRow
{
    int type;
    float bass, middle, treble;
    float gains[3];
    double edge1, edge2;
};
const GivenRow kGiven[] = {
    {1, 0.0f, 0.0f, 0.0f, {0.401063f, 0.0f, 0.0f}, 604, 2856},
    {1, 0.5f, 0.5f, 0.5f, {0.763561f, 0.219561f, 0.651561f}, 200, 1800},
    {1, 1.0f, 1.0f, 1.0f, {0.753888f, 0.273888f, 1.05789f}, 160, 1720},
    {1, 1.0f, 0.0f, 0.0f, {0.914285f, 0.04f, 0.016f}, 240, 960},
    {1, 0.0f, 1.0f, 0.0f, {0.483315f, 0.771315f, 0.421315f}, 540, 660},
    {1, 0.0f, 0.0f, 1.0f, {0.379695f, 0.08f, 1.1317f}, 360, 2200},
    {0, 0.5f, 0.5f, 0.5f, {0.317655f, 0.085655f, 0.465655f}, 184, 2520},
    {0, 1.0f, 1.0f, 1.0f, {0.792981f, 0.140981f, 0.812981f}, 60, 2236},
};
} // namespace

TEST_F(TonestackTest, GivenRowsAtEveryRate)
{
    for (float rate : {44100.0f, 48000.0f, 96000.0f, 32000.0f})
        for (const GivenRow& g : kGiven)
        {
            SCOPED_TRACE(testing::Message() << rate << " type " << g.type << " knobs " << g.bass << " "
                                            << g.middle << " " << g.treble);
            LibCommon::sampleRate = rate;
            Tonestack t;
            t.setType(g.type);
            t.setKnobs(g.bass, g.middle, g.treble);
            // Knobs of 0, 0.5 and 1 fall on grid points 0, 2 and 4, so no interpolation takes
            // place and the gains must match exactly. The coefficients are worked out here from
            // the edges and get a tolerance.
            EXPECT_EQ(t.getLowGain(), g.gains[0]);
            EXPECT_EQ(t.getMiddleGain(), g.gains[1]);
            EXPECT_EQ(t.getHighGain(), g.gains[2]);
            EXPECT_NEAR(t.getLowFilter().getB0(), coefficient(g.edge1, rate), 1e-7);
            EXPECT_NEAR(t.getHighFilter().getB0(), coefficient(g.edge2, rate), 1e-7);
            EXPECT_EQ(t.getLowFilter().getA1(), -(1.0f - t.getLowFilter().getB0()));
        }
}

TEST_F(TonestackTest, ConstructionIsJcm800WithKnobsAtZero)
{
    Tonestack t;
    EXPECT_EQ(t.getType(), 1);
    EXPECT_STREQ(t.getName(), "JCM800");
    // The same gain as the first given row, reached here without a call to setKnobs.
    EXPECT_EQ(t.getLowGain(), 0.401063f);
    EXPECT_NEAR(t.getHighFilter().getB0(), coefficient(2856, 44100), 1e-7);
}

TEST_F(TonestackTest, GridPointsAreExactAndBetweenThemTrilinear)
{
    const TonestackDatabase& db = s_TonestackDatabase_44();
    for (int type = 0; type < Tonestack::kNumTypes; ++type)
    {
        SCOPED_TRACE(type);
        const TonestackTable& table = *db.entries[type].table;
        Tonestack t;
        t.setType(type);
        t.setKnobs(1.0f, 1.0f, 1.0f);
        // A knob at 1 lands on index 4, the last of the five points, where there is no upper
        // neighbour to blend with.
        expectState(t, table[4][4][4]);
        // The grid index is the knob times 4, in the order bass, middle, treble: 0.25, 0.75 and
        // 0.5 give 1, 3 and 2.
        t.setKnobs(0.25f, 0.75f, 0.5f);
        expectState(t, table[1][3][2]);

        const float knobs[3] = {0.125f, 0.6f, 0.9f}; // indexes 0, 2, 3; fractions 0.5, 0.4, 0.6
        const int lower[3] = {0, 2, 3};
        const double fraction[3] = {0.5, 0.4, 0.6};
        t.setKnobs(knobs[0], knobs[1], knobs[2]);
        const float got[5] = {t.getLowGain(), t.getMiddleGain(), t.getHighGain(), t.getLowFilter().getB0(),
                              t.getHighFilter().getB0()};
        for (int m = 0; m < 5; ++m)
        {
            double want = 0.0;
            // The eight corners of the grid cell are numbered by three bits, one per knob, and a
            // set bit takes the upper neighbour. Corner 5 is table[1][2][4] with weight 0.5 * 0.6
            // * 0.6 = 0.18; the eight weights add up to 1. The filter coefficients are blended
            // directly like the gains, not by way of their edges in Hz.
            for (int c = 0; c < 8; ++c)
            {
                int ix[3];
                double w = 1.0;
                for (int a = 0; a < 3; ++a)
                {
                    const bool up = (c >> a) & 1;
                    ix[a] = lower[a] + (up ? 1 : 0);
                    w *= up ? fraction[a] : 1.0 - fraction[a];
                }
                want += w * table[ix[0]][ix[1]][ix[2]][m];
            }
            EXPECT_NEAR(got[m], want, 2e-6) << "value " << m;
        }
    }
}

TEST_F(TonestackTest, KnobsOutsideTheRangeAreClamped)
{
    Tonestack a, b;
    // NaN compares false with both limits, so it needs handling of its own; it is expected to
    // count as 0, like the -2.
    a.setKnobs(1.5f, -2.0f, std::numeric_limits<float>::quiet_NaN());
    b.setKnobs(1.0f, 0.0f, 0.0f);
    const float row[5] = {b.getLowGain(), b.getMiddleGain(), b.getHighGain(), b.getLowFilter().getB0(),
                          b.getHighFilter().getB0()};
    expectState(a, row);
}

TEST_F(TonestackTest, TypeOutsideTheRangeIsClamped)
{
    Tonestack t;
    t.setType(99);
    // The last type is kNumTypes - 1. The name follows setType at once, without waiting for the
    // knobs.
    EXPECT_EQ(t.getType(), 13);
    EXPECT_STREQ(t.getName(), "Route66");
    t.setType(-4);
    EXPECT_EQ(t.getType(), 0);
    EXPECT_STREQ(t.getName(), "Bassman59");
}

TEST_F(TonestackTest, SetTypeAloneKeepsTheSoundUntilSetKnobs)
{
    Tonestack t;
    t.setKnobs(0.5f, 0.5f, 0.5f);
    const float jcm[5] = {t.getLowGain(), t.getMiddleGain(), t.getHighGain(), t.getLowFilter().getB0(),
                          t.getHighFilter().getB0()};
    t.setType(0);
    EXPECT_STREQ(t.getName(), "Bassman59");
    expectState(t, jcm);
    t.setKnobs(0.5f, 0.5f, 0.5f);
    EXPECT_EQ(t.getLowGain(), 0.317655f);
}

TEST_F(TonestackTest, UnitGainsGiveTheInput)
{
    TonestackProbe t;
    t.setKnobs(0.3f, 0.7f, 0.2f);
    // With equal gains of 1 the three bands must add up to the input again, wherever the filter
    // edges lie. This comes after setKnobs, which would replace the gains.
    t.setGains(1.0f, 1.0f, 1.0f);
    const std::vector<float> in = SignalGenerator::noise(512, 13);
    const std::vector<float> out = processBlocks(t, in, {512}, false);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(out[i], in[i], 1e-6f) << i;
}

// No glide and persistent filters: any split into blocks, in place or not, gives one result.
TEST_F(TonestackTest, BlockSplitAndInPlaceDoNotChangeTheOutput)
{
    const std::vector<float> in = SignalGenerator::noise(400, 17);
    auto run = [&](const std::vector<int>& blocks, bool inPlace)
    {
        // A new object for each run starts with empty filters, so only the block lengths and the
        // buffers differ.
        Tonestack t;
        t.setType(4);
        t.setKnobs(0.2f, 0.9f, 0.6f);
        return processBlocks(t, in, blocks, inPlace);
    };
    const std::vector<float> whole = run({400}, false);
    EXPECT_EQ(run({64, 64, 17, 1, 254}, false), whole);
    EXPECT_EQ(run({128, 128, 144}, true), whole);

    Tonestack t;
    std::vector<float> out(64);
    // The first call may set up buffers for this length; only the second is counted.
    t.process(in.data(), out.data(), 64);
    vexa::test::AllocationCounter counter;
    t.process(in.data(), out.data(), 64);
    EXPECT_EQ(counter.allocations(), 0u) << "steady block length";
}

TEST_F(TonestackTest, SampleRateChangeFollowsTheRateAndKeepsTheKnobs)
{
    Tonestack t, offGrid;
    t.setType(3);
    t.setKnobs(0.25f, 0.5f, 0.75f); // a grid point: the coefficients convert exactly
    // Between grid points the coefficients cannot be converted after blending, because the
    // conversion between rates is not linear. This object is therefore compared with one set up
    // anew at the rate.
    offGrid.setType(3);
    offGrid.setKnobs(0.3f, 0.6f, 0.8f);
    const float lowAt44 = t.getLowGain(), v1At44 = t.getLowFilter().getB0(),
                v2At44 = t.getHighFilter().getB0();
    for (float rate : {48000.0f, 96000.0f, 50000.0f})
    {
        SCOPED_TRACE(rate);
        LibCommon::sampleRate = rate;
        t.onSampleRateChanged();
        offGrid.onSampleRateChanged();
        EXPECT_EQ(t.getType(), 3);
        EXPECT_EQ(t.getLowGain(), lowAt44);
        // The reference stays the 44.1 kHz value after each change, so errors that pile up from
        // one rate to the next would show.
        EXPECT_NEAR(t.getLowFilter().getB0(), atOtherRate(v1At44, 44100, rate), 2e-6);
        EXPECT_NEAR(t.getHighFilter().getB0(), atOtherRate(v2At44, 44100, rate), 2e-6);
        // Same state as a tone stack set up at this rate the owners' way (type, then knobs).
        Tonestack fresh;
        fresh.setType(3);
        fresh.setKnobs(0.3f, 0.6f, 0.8f);
        const float row[5] = {fresh.getLowGain(), fresh.getMiddleGain(), fresh.getHighGain(),
                              fresh.getLowFilter().getB0(), fresh.getHighFilter().getB0()};
        expectState(offGrid, row);
    }
}

// At a rate without a database the type's own table is recomputed for the rate (not the table
// of another rate or type), also for an object made at that rate.
TEST_F(TonestackTest, UnsupportedRateUsesTheTypesTableRecomputed)
{
    LibCommon::sampleRate = 50000.0f;
    EXPECT_EQ(tonestackDatabaseFor(50000.0f), nullptr);
    Tonestack t;
    t.setType(0);
    t.setKnobs(0.5f, 0.5f, 0.5f);
    // Gains do not depend on the rate; only the two coefficients are recomputed.
    EXPECT_EQ(t.getLowGain(), 0.317655f);
    EXPECT_NEAR(t.getLowFilter().getB0(), coefficient(184, 50000), 1e-7);
    EXPECT_NEAR(t.getHighFilter().getB0(), coefficient(2520, 50000), 1e-7);
}

TEST_F(TonestackTest, At22kType8SoundsLikeType7AndTypes10To13AreSafe)
{
    const TonestackDatabase& db22 = s_TonestackDatabase_22();
    // Both entries point to one table but keep separate names, so equal sound must not be taken
    // for an equal type.
    EXPECT_EQ(db22.entries[8].table, db22.entries[7].table);
    EXPECT_STREQ(db22.entries[8].name, "AD30");
    for (int type = 10; type < 14; ++type)
    {
        EXPECT_EQ(db22.entries[type].name, nullptr);
        EXPECT_EQ(db22.entries[type].table, nullptr);
    }
    LibCommon::sampleRate = 22050.0f;
    Tonestack ad30, superSonic;
    ad30.setType(8);
    ad30.setKnobs(0.4f, 0.1f, 0.9f);
    superSonic.setType(7);
    superSonic.setKnobs(0.4f, 0.1f, 0.9f);
    const float row[5] = {superSonic.getLowGain(), superSonic.getMiddleGain(), superSonic.getHighGain(),
                          superSonic.getLowFilter().getB0(), superSonic.getHighFilter().getB0()};
    expectState(ad30, row);
    EXPECT_STREQ(ad30.getName(), "AD30");

    // Without a 22.05 kHz table a type plays its own table recomputed for the rate.
    const float(&at44)[5] = (*s_TonestackDatabase_44().entries[12].table)[2][1][3];
    Tonestack fire;
    fire.setType(12);
    fire.setKnobs(0.5f, 0.25f, 0.75f);
    EXPECT_STREQ(fire.getName(), "Fire625");
    EXPECT_EQ(fire.getLowGain(), at44[0]);
    EXPECT_NEAR(fire.getLowFilter().getB0(), atOtherRate(at44[3], 44100, 22050), 2e-6);
    EXPECT_NEAR(fire.getHighFilter().getB0(), atOtherRate(at44[4], 44100, 22050), 2e-6);
}

TEST_F(TonestackTest, EveryRateHoldsTheSameGainsAndEdges)
{
    const TonestackDatabase& db44 = s_TonestackDatabase_44();
    for (int type = 0; type < Tonestack::kNumTypes; ++type)
        EXPECT_STREQ(db44.entries[type].name, kTonestackModels[type].name);
    for (float rate : kRates)
    {
        const TonestackDatabase* db = tonestackDatabaseFor(rate);
        ASSERT_NE(db, nullptr) << rate;
        for (int type = 0; type < Tonestack::kNumTypes; ++type)
        {
            // At 22.05 kHz type 8 shares the table of type 7, so its values have to be traced back
            // to type 7 at 44.1 kHz.
            const int source = rate == 22050.0f && type == 8 ? 7 : type;
            if (!db->entries[type].table)
                continue;
            const float* at44 = &(*db44.entries[source].table)[0][0][0][0];
            const float* here = &(*db->entries[type].table)[0][0][0][0];
            // The table is walked as one run of 5 * 5 * 5 rows of 5 floats, 625 in all. Offsets 0
            // to 2 in a row are gains, 3 and 4 coefficients.
            for (int i = 0; i < 625; i += 5)
            {
                SCOPED_TRACE(testing::Message() << rate << " type " << type << " row " << i / 5);
                for (int m = 0; m < 3; ++m)
                {
                    ASSERT_EQ(here[i + m], at44[i + m]);
                    ASSERT_TRUE(here[i + m] >= 0.0f && here[i + m] <= 4.0f);
                }
                for (int m = 3; m < 5; ++m)
                {
                    ASSERT_NEAR(here[i + m], atOtherRate(at44[i + m], 44100, rate), 2e-6);
                    // With b0 above 0 and at most 1 the pole 1 - b0 lies from 0 to below 1, which
                    // keeps the filter stable.
                    ASSERT_TRUE(here[i + m] > 0.0f && here[i + m] <= 1.0f);
                }
            }
        }
    }
}

namespace
{
// Independent nodal analysis of the network TonestackCircuit describes (1 V source, unloaded
// output): treble top, output (treble wiper), bass top, middle top, middle wiper, slope node.
std::complex<double> nodalResponse(const TonestackCircuit::Parts& p, double l, double m, double t, double hz)
{
    using cd = std::complex<double>;
    constexpr size_t kN = 6;
    // The source and ground have known voltages, so they get negative numbers and no row in the
    // matrix.
    constexpr int kIn = -1, kGnd = -2;
    std::array<std::array<cd, kN>, kN> y{};
    std::array<cd, kN> rhs{};
    // Adds admittance g between two nodes. Each end that is an unknown gets g on its diagonal; the
    // other end goes to the same row with a minus sign if unknown, to the right-hand side if it is
    // the 1 V source, and nowhere if it is ground.
    auto stamp = [&](int a, int b, cd g)
    {
        for (auto [u, v] : {std::pair{a, b}, std::pair{b, a}})
        {
            if (u < 0)
                continue;
            const auto row = static_cast<size_t>(u);
            y[row][row] += g;
            if (v >= 0)
                y[row][static_cast<size_t>(v)] -= g;
            else if (v == kIn)
                rhs[row] += g;
        }
    };
    // On the imaginary axis a capacitor has the admittance s * C and a resistor 1 / R.
    const cd s(0.0, 2.0 * kPi * hz);
    stamp(kIn, 0, s * p.c1Treble);
    // The wiper splits the treble pot into two resistors that add up to its full value. At t = 0
    // or 1 one of them would be zero and its admittance infinite, so pot positions here stay
    // strictly inside the range.
    stamp(0, 1, 1.0 / ((1.0 - t) * p.r1Treble));
    stamp(1, 2, 1.0 / (t * p.r1Treble));
    stamp(kIn, 5, 1.0 / p.r4Slope);
    stamp(5, 2, s * p.c2Bass);
    stamp(5, 4, s * p.c3Middle);
    stamp(2, 3, 1.0 / (l * p.r2Bass));
    stamp(3, 4, 1.0 / ((1.0 - m) * p.r3Middle));
    stamp(4, kGnd, 1.0 / (m * p.r3Middle));
    // Elimination without row exchange, so it needs a nonzero diagonal at each step.
    for (size_t c = 0; c < kN; ++c)
        for (size_t r = c + 1; r < kN; ++r)
        {
            const cd f = y[r][c] / y[c][c];
            for (size_t k = c; k < kN; ++k)
                y[r][k] -= f * y[c][k];
            rhs[r] -= f * rhs[c];
        }
    std::array<cd, kN> v{};
    // Back substitution from the last node to the first. Testing before the decrement lets the
    // unsigned index reach 0 without wrapping round.
    for (size_t r = kN; r-- > 0;)
    {
        cd sum = rhs[r];
        for (size_t k = r + 1; k < kN; ++k)
            sum -= y[r][k] * v[k];
        v[r] = sum / y[r][r];
    }
    // The source is 1 V, so the voltage at the treble wiper is itself the transfer function.
    return v[1];
}
} // namespace

TEST(TonestackGenerator, CircuitIsTheExactTransferFunctionOfTheNetwork)
{
    const double pots[][3] = {{0.5, 0.5, 0.5}, {0.2, 0.7, 0.9}, {0.9, 0.1, 0.3}, {0.04, 0.95, 0.05}};
    for (const TonestackModel& model : kTonestackModels)
        for (const auto& k : pots)
        {
            TonestackCircuit c(model.parts);
            c.setPots(k[0], k[1], k[2]);
            for (double hz : {30.0, 200.0, 1000.0, 5000.0, 15000.0})
            {
                const std::complex<double> want = nodalResponse(model.parts, k[0], k[1], k[2], hz);
                // The complex difference covers phase as well as magnitude, and the limit grows
                // with the size of the response.
                EXPECT_NEAR(std::abs(c.response(hz) - want), 0.0, 1e-9 * (1.0 + std::abs(want)))
                    << model.name << " at " << hz << " Hz";
            }
        }
}

// Every generated grid point follows its network within 1 dB rms from 100 Hz to 10 kHz.
TEST(TonestackGenerator, GridFollowsTheCircuit)
{
    const TonestackFit fit;
    for (int type = 0; type < kTonestackTypes; ++type)
    {
        TonestackCircuit circuit(kTonestackModels[type].parts);
        const TonestackGrid& grid = tonestackGrid(type);
        double worst = 0.0;
        for (int b = 0; b < 5; ++b)
            for (int m = 0; m < 5; ++m)
                for (int t = 0; t < 5; ++t)
                {
                    bool fixed = false;
                    for (const TonestackFixedPoint& f : kTonestackFixed)
                        fixed |= f.type == type && f.bass == b && f.middle == m && f.treble == t;
                    // Points listed in kTonestackFixed are not held to the circuit.
                    if (fixed)
                        continue;
                    // Grid index 3 stands for a knob at 0.75. Only bass passes through a pot law;
                    // middle and treble go in as they are.
                    circuit.setPots(tonestackBassPot(b / 4.0), m / 4.0, t / 4.0);
                    TonestackFit::Target target;
                    for (size_t k = 0; k < TonestackFit::kFreqs; ++k)
                        target[k] = std::abs(circuit.response(TonestackFit::frequency(k)));
                    // Dividing the cost by the number of frequencies before the root gives an rms
                    // figure. The largest one is kept, so a single poor grid point fails the type.
                    worst =
                        std::max(worst, std::sqrt(fit.cost(target, grid[b][m][t]) / TonestackFit::kFreqs));
                }
        EXPECT_LT(worst, 1.0) << kTonestackModels[type].name;
    }
}
