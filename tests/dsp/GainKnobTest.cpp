/*
 * Checks the gain knob's table lookup, gain glide and three-band filtering, and the bias and tube
 * stages of an amp. A knob position picks two neighbouring table rows and mixes them into three
 * target gains and two filter coefficients. The targets change at once, while the audible gains
 * start at 0 and move towards them one step per processed block, whatever its length. Most tests
 * therefore set the table, then the knob, and then run blocks. Signals come from seeded noise, and
 * paths that must agree are compared bit for bit.
 */
#include "dsp/GainKnob.h"
#include "dsp/AmpBias.h"
#include "dsp/AmpTubeStage.h"
#include "dsp/Taper.h"
#include "dsp/ThreeBand.h"
#include "support/AllocationCounter.h"
#include "support/FxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using vexa::test::SignalGenerator;

namespace
{
constexpr double kPi = 3.14159265358979323846;

// Distinct values in every cell so that a wrong row or column shows.
constexpr GainKnob::Table kTable = {
    {0.0f, 0.0f, 0.0084f, 0.07f, 0.45f},   {0.0096f, 0.0128f, 0.23f, 0.27f, 0.57f},
    {0.055f, 0.077f, 0.8f, 0.05f, 0.44f},  {0.31f, 0.32f, 1.0f, 0.011f, 0.18f},
    {0.667f, 0.647f, 1.0f, 0.09f, 0.135f},
};

// Gains g everywhere: whatever the filters, the bands sum to g times the input.
void fillFlat(GainKnob::Table& t, float g)
{
    for (int r = 0; r < 5; ++r)
    {
        // The gains are equal but the coefficients differ from row to row, so the sum of the bands
        // is tested with different filters.
        const float row[5] = {g, g, g, 0.05f + 0.02f * r, 0.3f + 0.05f * r};
        std::copy(row, row + 5, t[r]);
    }
}

void expectRow(const GainKnob& k, const float (&v)[5])
{
    for (int b = 0; b < 3; ++b)
        EXPECT_FLOAT_EQ(k.getTarget(b), v[b]) << "band " << b;
    EXPECT_FLOAT_EQ(k.getLowFilter().getB0(), v[3]);
    // A1 is tied to B0 as -(1 - B0), which gives the one-pole low-pass a gain of 1 at DC.
    EXPECT_FLOAT_EQ(k.getLowFilter().getA1(), -(1.0f - v[3]));
    EXPECT_FLOAT_EQ(k.getHighFilter().getB0(), v[4]);
    EXPECT_FLOAT_EQ(k.getHighFilter().getA1(), -(1.0f - v[4]));
}

// Feeds the input through in consecutive pieces. The block lengths must not add up to more than
// the input size, because nothing checks the position.
std::vector<float> processBlocks(GainKnob& k, const std::vector<float>& in, const std::vector<int>& blocks,
                                 bool inPlace)
{
    std::vector<float> out(in.size());
    if (inPlace)
        out = in;
    size_t at = 0;
    for (int n : blocks)
    {
        k.process(inPlace ? out.data() + at : in.data() + at, out.data() + at, static_cast<unsigned>(n));
        at += static_cast<size_t>(n);
    }
    return out;
}

class GainKnobTest : public ::testing::Test
{
protected:
    // The rate is global, so each test sets it anew instead of relying on what an earlier one
    // left.
    void SetUp() override { LibCommon::sampleRate = 44100.0f; }
};
} // namespace

TEST_F(GainKnobTest, InterpolatesBetweenRowsAndClampsTheKnob)
{
    struct Case
    {
        float knob;
        int lower;
        float w; // share of the next row
    };
    // The knob times 4 gives the row and the share of the next one: 0.6 * 4 = 2.4, so row 2 with
    // share 0.4. Values outside 0 to 1 go to the nearest end, and NaN is treated as 0.
    const Case cases[] = {{0.0f, 0, 0.0f},   {1.0f, 4, 0.0f},
                          {0.125f, 0, 0.5f}, {0.6f, 2, 0.4f},
                          {0.25f, 1, 0.0f},  {1.5f, 4, 0.0f},
                          {-0.3f, 0, 0.0f},  {std::numeric_limits<float>::quiet_NaN(), 0, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.knob);
        GainKnob k;
        k.setKnobData(&kTable);
        k.setKnob(c.knob);
        float v[5];
        // Knob 1 already sits on row 4, so the next row is held at 4 to stay inside the table.
        const int upper = std::min(c.lower + 1, 4);
        for (int j = 0; j < 5; ++j)
            v[j] = kTable[upper][j] * c.w + kTable[c.lower][j] * (1.0f - c.w);
        expectRow(k, v);
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(k.getGain(b), 0.0f) << "current gains glide only in process";
    }
    // Knob 1.0 gives row 4 itself, bit for bit.
    GainKnob k;
    k.setKnobData(&kTable);
    k.setKnob(1.0f);
    EXPECT_EQ(k.getTarget(2), kTable[4][2]);
    EXPECT_EQ(k.getLowFilter().getB0(), kTable[4][3]);
}

TEST_F(GainKnobTest, GainsRiseFromSilenceOncePerBlock)
{
    GainKnob::Table table;
    fillFlat(table, 0.8f);
    GainKnob k;
    k.setKnobData(&table);
    k.setKnob(0.5f);
    const std::vector<float> in = SignalGenerator::noise(128, 3);
    std::vector<float> out(128);
    k.process(in.data(), out.data(), 64);
    // A block closes about 2.8 % of the distance to the target before it is heard: from 0 towards
    // 0.8 the first step gives 0.0225.
    const float first = static_cast<float>(0.8f * 0.02809301250211038);
    EXPECT_EQ(k.getGain(0), first);
    for (size_t i = 0; i < 64; ++i)
        ASSERT_NEAR(out[i], first * in[i], 1e-6f) << i;
    k.process(in.data() + 64, out.data() + 64, 64);
    // The second step covers the same share of what is left: 0.0225 + 0.7775 * 0.0281 = 0.0443.
    // The sum is formed in double and rounded to float once, which the exact comparison depends
    // on.
    const float second =
        static_cast<float>(first + (static_cast<double>(0.8f) - first) * 0.02809301250211038);
    EXPECT_EQ(k.getGain(1), second);
    for (size_t i = 64; i < 128; ++i)
        ASSERT_NEAR(out[i], second * in[i], 1e-6f) << i;
}

// A glide towards 0 ends at 0, never in denormal range.
TEST_F(GainKnobTest, GlideToSilenceEndsAtZero)
{
    GainKnob::Table loud, silent;
    fillFlat(loud, 1.0f);
    fillFlat(silent, 0.0f);
    GainKnob k;
    k.setKnobData(&loud);
    k.setKnob(0.5f);
    float x = 0.5f, y = 0.0f;
    // Blocks of one sample are enough, because the gain moves once per block and not once per
    // sample.
    k.process(&x, &y, 1);
    k.setKnobData(&silent);
    k.updateParameters();
    // From 0.028, steps of this size would pass below the smallest normal float after about 2940
    // blocks, so 4000 blocks cover the critical range.
    for (int b = 0; b < 4000; ++b)
    {
        k.process(&x, &y, 1);
        ASSERT_TRUE(k.getGain(0) == 0.0f || std::abs(k.getGain(0)) >= std::numeric_limits<float>::min()) << b;
    }
    EXPECT_EQ(k.getGain(0), 0.0f);
    EXPECT_EQ(y, 0.0f);
}

TEST_F(GainKnobTest, UnitGainsSumBackToTheInput)
{
    GainKnob::Table table;
    fillFlat(table, 1.0f);
    GainKnob k;
    k.setKnobData(&table);
    k.setKnob(0.7f);
    const std::vector<float> in = SignalGenerator::noise(64, 5);
    std::vector<float> out(64);
    // The float glide settles about 1e-6 below its target, where a step rounds to nothing.
    for (int b = 0; b < 700; ++b)
        k.process(in.data(), out.data(), 64);
    for (int b = 0; b < 3; ++b)
        EXPECT_NEAR(k.getGain(b), 1.0f, 2e-6f);
    for (size_t i = 0; i < 64; ++i)
        ASSERT_NEAR(out[i], in[i], 2e-6f) << i;
}

TEST_F(GainKnobTest, InPlaceMatchesSeparateBuffers)
{
    GainKnob a, b;
    for (GainKnob* k : {&a, &b})
    {
        k->setKnobData(&kTable);
        k->setKnob(0.6f);
    }
    const std::vector<float> in = SignalGenerator::noise(300, 7);
    const std::vector<int> blocks = {64, 64, 17, 155};
    EXPECT_EQ(processBlocks(a, in, blocks, false), processBlocks(b, in, blocks, true));
    // Steady block length: no allocation.
    std::vector<float> out(155);
    vexa::test::AllocationCounter counter;
    // The last block above also had 155 samples, and the output vector is created before the
    // counter, so any allocation counted here would come from process itself.
    a.process(in.data(), out.data(), 155);
    EXPECT_EQ(counter.allocations(), 0u);
}

// A DC blocker, a master glide and the knob's bands run sample by sample through their steps give
// the bits of each block path in turn, state carried over blocks of any length.
TEST_F(GainKnobTest, StepsInOnePassGiveTheBlockPathsBits)
{
    GainKnob a, b;
    FiltOnePole dcA, dcB;
    Taper masterA, masterB;
    for (GainKnob* k : {&a, &b})
    {
        k->setKnobData(&kTable);
        k->setKnob(0.6f);
    }
    for (FiltOnePole* d : {&dcA, &dcB})
        d->DCBlockSetFc(20.0f);
    for (Taper* t : {&masterA, &masterB})
        t->setKnob(0.7f);
    std::vector<float> x = SignalGenerator::noise(600, 9), y = x;
    size_t at = 0;
    // The lengths add up to the 600 samples of noise. They include an empty block and a single
    // sample, where carried state is easily lost.
    for (int len : {1, 64, 0, 200, 335})
    {
        const auto n = static_cast<unsigned>(len);
        float* pa = x.data() + at;
        float* pb = y.data() + at;
        dcA.DCBlockProcess(pa, pa, n);
        masterA.process(pa, pa, n);
        a.process(pa, pa, n);
        // An empty block must not move the gains, since process does not move them for zero
        // samples either.
        if (n > 0)
            b.glide();
        FiltOnePole::DCBlockStep d = dcB.dcBlockStep();
        Taper::Glide m = masterB.glideStep();
        // Taken after the glide, so this block is heard with the gains just moved, as in process.
        ThreeBand::Step bands = b.bandStep();
        // The innermost call runs first: DC blocker, then master, then bands, the same order as
        // the block calls above.
        for (unsigned i = 0; i < n; ++i)
            pb[i] = bands.tick(m.tick(d.tick(pb[i])));
        // The steps work on their own state, so it has to be handed back after the loop or the
        // next block would start from old values.
        dcB.keepDCBlock(d);
        masterB.keepGlide(m);
        b.keepBands(bands);
        at += n;
        ASSERT_EQ(x, y) << "after a block of " << len;
    }
    EXPECT_EQ(masterA.getGain(), masterB.getGain());
}

// Only the low band is heard, so the output is the current low gain times a continuous low-pass:
// a change of block length must not touch the filter state.
TEST_F(GainKnobTest, FilterStateSurvivesABlockLengthChange)
{
    GainKnob::Table table;
    fillFlat(table, 0.0f);
    for (auto& row : table)
        row[0] = 1.0f;
    GainKnob k;
    k.setKnobData(&table);
    k.setKnob(0.5f);
    FiltOnePole reference;
    // Knob 0.5 falls exactly on row 2, so the reference takes that row's low coefficient: 0.09 for
    // B0 and -0.91 for A1.
    reference.setB0(table[2][3]);
    reference.setA1(-(1.0f - table[2][3]));
    const std::vector<int> blocks = {64, 32, 64};
    const std::vector<float> in = SignalGenerator::noise(160, 9);
    std::vector<float> low(in.size());
    // The reference runs over the whole input in one pass, so it has no block borders that could
    // disturb its state.
    reference.process(in.data(), low.data(), static_cast<unsigned>(in.size()));
    const std::vector<float> out = processBlocks(k, in, blocks, false);
    double gain = 0.0;
    size_t at = 0;
    for (int n : blocks)
    {
        // The block of 32 moves the gain by the same share as the blocks of 64.
        gain = static_cast<float>(gain + (1.0 - gain) * GainKnob::kGlide);
        for (int i = 0; i < n; ++i, ++at)
            ASSERT_NEAR(out[at], static_cast<float>(gain) * low[at], 1e-6f) << at;
    }
}

TEST_F(GainKnobTest, WithoutATableTheKnobIsKeptAndTheOutputSilent)
{
    GainKnob k;
    k.setKnob(0.25f);
    EXPECT_EQ(k.getKnob(), 0.25f);
    const std::vector<float> in = SignalGenerator::noise(64, 11);
    // Filled with ones, so the silence has to be written by process and cannot be left over from
    // the start.
    std::vector<float> out(64, 1.0f);
    k.process(in.data(), out.data(), 64);
    for (float v : out)
        ASSERT_EQ(v, 0.0f);
    // A table given later (as after a rate change) applies at the stored knob.
    k.setKnobData(&kTable);
    k.updateParameters();
    expectRow(k, kTable[1]);
}

// Knob tables at other rates: same gains, coefficients of the same edges.
TEST_F(GainKnobTest, TablesForAnyRateComeFromTheEdges)
{
    const ThreeBand::Point rows[5] = {{0.0f, 0.0f, 0.0084f, 550.0f, 4200.0f},
                                      {0.0096f, 0.0128f, 0.231984f, 2220.0f, 5980.0f},
                                      {0.0550424f, 0.0774424f, 0.8f, 360.0f, 4130.0f},
                                      {0.31893f, 0.32293f, 1.0f, 80.0f, 1390.0f},
                                      {0.667965f, 0.647965f, 1.0f, 660.0f, 1010.0f}};
    for (double fs : {44100.0, 48000.0, 88200.0, 96000.0, 32000.0})
    {
        float t[5][5];
        ThreeBand::toTable(rows, fs, t);
        for (int r = 0; r < 5; ++r)
        {
            EXPECT_EQ(t[r][0], rows[r].low);
            EXPECT_EQ(t[r][2], rows[r].high);
            // For 550 Hz the coefficient is 1 - exp(-0.0784) = 0.0754 at 44100, and about 0.0354
            // at 96000: the edge stays put while the coefficient shrinks.
            EXPECT_NEAR(t[r][3], 1.0 - std::exp(-2.0 * kPi * rows[r].edge1Hz / fs), 1e-7);
            EXPECT_NEAR(t[r][4], 1.0 - std::exp(-2.0 * kPi * rows[r].edge2Hz / fs), 1e-7);
        }
    }
    // After a rate change the owner hands over the new table; the knob stays.
    float t44[5][5], t96[5][5];
    ThreeBand::toTable(rows, 44100.0, t44);
    ThreeBand::toTable(rows, 96000.0, t96);
    GainKnob k;
    k.setKnobData(&t44);
    k.setKnob(0.75f);
    k.setKnobData(&t96);
    k.updateParameters();
    // Knob 0.75 is exactly row 3, so the expected values are that row of the 96000 table without
    // any mixing.
    expectRow(k, t96[3]);
}

TEST(AmpBias, OffsetsFlagAndSmoothing)
{
    LibCommon::sampleRate = 44100.0f;
    AmpBias b;
    EXPECT_EQ(b.getDCBlocker().getR(), 0.995f);
    b.setBias(0.3f, 0.7f, 1.0f, 1.0f, 2.0f);
    EXPECT_EQ(b.getDCOffset(), 2.0f);
    EXPECT_EQ(b.getSecondOffset(), 1.0f);
    EXPECT_EQ(b.getBiasFollows(), 1);
    EXPECT_EQ(b.getStage(0), 0.3f);
    EXPECT_EQ(b.getStage(1), 0.7f);
    // 44.1 samples are 1 ms at 44100 and 110.25 samples are 2.5 ms, so these are the per-sample
    // shares for those two time constants.
    EXPECT_NEAR(b.getSmoothing(0), 1.0 - std::exp(-1.0 / 44.1), 1e-7);
    EXPECT_NEAR(b.getSmoothing(1), 1.0 - std::exp(-1.0 / 110.25), 1e-7);
    b.setFixedDC(0.0f, 1.0f);
    EXPECT_EQ(b.getDCOffset(), 1.0f);
    // setBias turns the flag on and setFixedDC turns it off.
    EXPECT_EQ(b.getBiasFollows(), 0);
    b.setBiasDC(1.5f, 3.0f);
    EXPECT_EQ(b.getDCOffset(), 2.0f);
    b.setScale(1.0f, 4.0f);
    EXPECT_EQ(b.getScale(), 0.5f);
    b.setDCFilter(0.99f);
    EXPECT_EQ(b.getDCBlocker().getR(), 0.99f);
    b.clear();
    EXPECT_EQ(b.getState(0), 0.0f);
    EXPECT_EQ(b.getState(1), 0.0f);
}

// A zero divisor would give infinity or NaN: the value stays as it was.
TEST(AmpBias, ZeroDivisorLeavesValuesFinite)
{
    AmpBias b;
    b.setBias(0.0f, 0.0f, 1.0f, 1.0f, 2.0f);
    // The last argument is the divisor. With 0 the call leaves both offsets and the flag as the
    // call before set them.
    b.setBias(0.1f, 0.2f, 1.0f, 3.0f, 0.0f);
    EXPECT_EQ(b.getDCOffset(), 2.0f);
    EXPECT_EQ(b.getSecondOffset(), 1.0f);
    EXPECT_EQ(b.getBiasFollows(), 1);
    b.setScale(1.0f, 4.0f);
    b.setScale(1.0f, 0.0f);
    EXPECT_EQ(b.getScale(), 0.5f);
    b.setFixedDC(1.0f, 0.0f);
    b.setBiasDC(1.0f, 0.0f);
    EXPECT_EQ(b.getDCOffset(), 2.0f);
    // A zero divisor protects the offset but not the flag, which has gone from 1 to 0 by now.
    EXPECT_EQ(b.getBiasFollows(), 0);
}

TEST(AmpTubeStage, HoldsCurveTableAttenuationAndTwoTimesFilter)
{
    LibCommon::sampleRate = 44100.0f;
    // The first seven segments return their input unchanged. The last one differs, so the result
    // shows which segment was used.
    static const float segments[8][4] = {{0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 1, 0},
                                         {0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}, {0.1f, 0.2f, 0.3f, 0.4f}};
    static const float edges[7] = {-0.75f, -0.5f, -0.25f, 0.0f, 0.25f, 0.5f, 0.75f};
    AmpTubeStage s;
    EXPECT_EQ(s.getAntiAliasing().getFactor(), 2);
    s.setAttn(0.25f);
    EXPECT_EQ(s.getAttn(), 0.25f);
    s.cubic8Set(&segments, &edges);
    // Clearing comes after the curve is set, so the check below also shows that the curve survives
    // it.
    s.clear();
    const float in[1] = {2.0f}; // clamped to 1: the last segment at 1
    float out[1] = {};
    s.getCurve().cubic8Process(in, out, 1);
    // At 1 each power of the input is 1, so the result is the plain sum of the four coefficients,
    // 1.0. This proves the clamp and the choice of segment, but not the order of the coefficients.
    EXPECT_FLOAT_EQ(out[0], 0.3f + (0.2f + 0.1f) + 0.4f);
}
