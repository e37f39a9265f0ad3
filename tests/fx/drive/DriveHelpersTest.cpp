// The shared helpers of the drive library: knob tables at every rate, the fuzz clipper, the
// bounded drive curve, the polyphase oversampled shaper and the fused stages, each against the
// formula or the DSP-core blocks it stands for.
#include "support/AllocationCounter.h"
#include "support/FxTestSupport.h"

#include "dsp/AudioUpDn.h"
#include "dsp/FiltAliasing.h"
#include "dsp/FiltBiQuad.h"
#include "dsp/FiltOnePole.h"
#include "dsp/GainKnob.h"
#include "dsp/Glide.h"
#include "dsp/LibCommon.h"
#include "dsp/Taper.h"
#include "dsp/ThreeBand.h"
#include "fx/drive/DriveCurve.h"
#include "fx/drive/DriveKnobTables.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/FuzzClipper.h"
#include "fx/drive/OversampledShaper.h"
#include "fx/drive/ShelfTone.h"
#include "fx/drive/ToneKnob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using vexa::test::SignalGenerator;

// The helpers are checked bit for bit where they should repeat the same arithmetic, and within a
// tolerance where the order of operations may differ. Many take the rate from the global
// LibCommon::sampleRate, so a test sets that first and then constructs or prepares the objects
// under test.
class DriveHelpers : public ::testing::Test
{
protected:
    // Puts the shared global rate back, as tests here leave it at 48 kHz, 50 kHz or others and a
    // later test may rely on 44.1 kHz.
    void TearDown() override { LibCommon::sampleRate = 44100.0f; }
};

// ---- knob tables ----

TEST_F(DriveHelpers, KnobTablesKeepTheGainsAndMoveTheCornersToEachRate)
{
    using namespace DriveTables;
    // The corners the 44.1 kHz coefficients encode (Hz), row by row.
    const double ts9[5][2] = {{60, 2990}, {310, 3010}, {300, 3000}, {1110, 2040}, {830, 1530}};
    const double fuzz[5][2] = {{90, 630}, {50, 830}, {470, 1570}, {600, 1220}, {590, 2210}};
    // Holds references only, so the corner arrays above must outlive the list.
    struct Family
    {
        const GainKnob::Table& at44;
        const KnobTableSet& set;
        const double (&corners)[5][2];
    } families[] = {{TS9::toneKnobTS9_44, TS9::toneKnobTS9(), ts9},
                    {Brisolt::fuzzVol_44, Brisolt::fuzzVol(), fuzz}};
    for (const Family& f : families)
        for (int i = 0; i < KnobTableSet::kRates; ++i)
        {
            const double fs = KnobTableSet::kRateHz[i];
            const GainKnob::Table& t = f.set.at(i);
            // The lookup by rate has to return the very entry that the index gives, hence the
            // comparison of addresses and not of contents.
            ASSERT_EQ(f.set.find(static_cast<float>(fs)), &t);
            for (int r = 0; r < 5; ++r)
            {
                SCOPED_TRACE(::testing::Message() << fs << " Hz, row " << r);
                // Columns 0 to 2 of a row are band gains and do not depend on the rate; columns 3
                // and 4 are filter coefficients, which must change with the rate for the corner to
                // stay put in Hz.
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(t[r][c], f.at44[r][c]);
                for (int c = 0; c < 2; ++c)
                {
                    // Going back from the stored 44.1 kHz coefficient to Hz confirms the rounded
                    // corners listed above, on which the expected values for the other rates rest.
                    EXPECT_NEAR(KnobTableSet::cornerHz(f.at44[r][3 + c], 44100.0), f.corners[r][c], 0.01);
                    // At 44.1 kHz the stored figures are used untouched, so they match exactly; at
                    // other rates the coefficient is computed, and the tolerance is relative to
                    // its size.
                    if (fs == 44100.0)
                        EXPECT_EQ(t[r][3 + c], f.at44[r][3 + c]);
                    else
                        EXPECT_NEAR(t[r][3 + c], ThreeBand::coefficient(f.corners[r][c], fs),
                                    5e-6 * t[r][3 + c]);
                }
            }
        }
    // An unlisted rate gives null and not the nearest table, so a caller needs a fallback of its
    // own; the next test shows the one in ToneKnob.
    EXPECT_EQ(TS9::toneKnobTS9().find(50000.0f), nullptr);
    EXPECT_EQ(&TS9::toneKnobTS9_48(), TS9::toneKnobTS9().find(48000.0f));
    EXPECT_EQ(&Brisolt::fuzzVol_96(), Brisolt::fuzzVol().find(96000.0f));
}

TEST_F(DriveHelpers, ToneKnobNeverRunsWithoutATable)
{
    LibCommon::sampleRate = 50000.0f; // no table of its own: the 44.1 kHz one stays
    ToneKnob knob(DriveTables::TS9::toneKnobTS9());
    knob.prepare();
    knob.setKnob(1.0f);
    // Knob 1 lands on the last row, index 4, so the coefficient can be compared exactly with the
    // table and no interpolation is involved.
    EXPECT_EQ(knob.knob().getLowFilter().getB0(), DriveTables::TS9::toneKnobTS9_44[4][3]);
    LibCommon::sampleRate = 32000.0f;
    knob.prepare();
    knob.setKnob(1.0f);
    EXPECT_EQ(knob.knob().getLowFilter().getB0(), DriveTables::TS9::toneKnobTS9_32()[4][3]);
    // Coming from 32 kHz, an unlisted rate keeps the 32 kHz table: the fallback is the last table
    // found, not always the 44.1 kHz one.
    LibCommon::sampleRate = 50000.0f;
    knob.prepare();
    knob.setKnob(1.0f);
    EXPECT_EQ(knob.knob().getLowFilter().getB0(), DriveTables::TS9::toneKnobTS9_32()[4][3]);
}

// The band gains follow the plain glide step bit for bit, also when the knob moves long after
// the glides have come to rest.
TEST_F(DriveHelpers, ToneKnobGainsFollowTheGlideAfterTheyComeToRest)
{
    ToneKnob knob(DriveTables::TS9::toneKnobTS9());
    // Starts at zero like the knob's own gains and is never reset, so each new knob position
    // glides on from where the last one ended.
    float expected[3] = {0.0f, 0.0f, 0.0f};
    const auto runBlocks = [&](int blocks)
    {
        for (int i = 0; i < blocks; ++i)
        {
            // beginBlock moves the gains by one glide step, so it is called exactly once for each
            // step of the expected values.
            const DriveStages::Bands& bands = knob.beginBlock();
            for (int b = 0; b < 3; ++b)
            {
                expected[b] = glideDouble(expected[b], knob.knob().getTarget(b), GainKnob::kGlide);
                ASSERT_EQ(bands.gain[b], expected[b]) << "block " << i << ", band " << b;
            }
        }
    };
    for (const float v : {1.0f, 0.3f, 0.0f})
    {
        SCOPED_TRACE(::testing::Message() << "knob " << v);
        knob.setKnob(v);
        runBlocks(3000); // long past the last step that changes a gain
        // Confirms that the glides really had settled; otherwise the next knob position would not
        // test a start from rest. The bound is absolute near zero and relative for large gains.
        for (int b = 0; b < 3; ++b)
            EXPECT_NEAR(expected[b], knob.knob().getTarget(b), 1e-6f * (1.0f + std::fabs(expected[b])));
    }
}

// ---- fuzz clipper ----

// The clipper as written, with its comparisons in double.
float referenceClip(float x)
{
    float y;
    const float x2 = x * x, x3 = x2 * x;
    // The split and the rails are compared in double because the float nearest to such a constant
    // can lie on either side of it, which would change the branch for inputs right at the edge.
    if (static_cast<double>(x) >= -0.0178)
        y = (-0.0012840093f - 1.4908569f * x - 4.6844487f * x2 - 46.85742f * x3) /
            (0.0015523516f + 0.031581562f * x + 0.3452147f * x2 + x3);
    else
        y = (0.0002977401f + 0.04233512f * x + 1.9507203f * x2 + 29.80555f * x3) /
            (0.000009738695f + 0.0014031287f * x + 0.06514285f * x2 + x3);
    // A NaN, as from infinity divided by infinity, fails both comparisons and would be returned as
    // it is.
    if (static_cast<double>(y) > 0.96146929233696)
        y = 0.9614693f;
    if (static_cast<double>(y) < -1.51145562397485)
        y = -1.5114557f;
    return y;
}

TEST_F(DriveHelpers, FuzzClipperValues)
{
    // At zero only the constant terms remain: -0.0012840093 / 0.0015523516 = -0.82714. clip
    // returns this offset, whereas process, tested below, subtracts it.
    EXPECT_NEAR(FuzzClipper::clip(0.0f), -0.8271382f, 1e-6f);
    // The clipper inverts: a small positive input reaches the low rail and a small negative one
    // the high rail. Each pair of checks encloses a rail between two close inputs.
    EXPECT_EQ(FuzzClipper::clip(0.00074f), FuzzClipper::kLow);
    EXPECT_GT(FuzzClipper::clip(0.0007f), FuzzClipper::kLow);
    EXPECT_EQ(FuzzClipper::clip(-0.00185f), FuzzClipper::kHigh);
    EXPECT_LT(FuzzClipper::clip(-0.0018f), FuzzClipper::kHigh);
    // These two enclose the zero crossing, which lies at about -0.00086 and not at zero input.
    EXPECT_GT(FuzzClipper::clip(-0.00087f), 0.0f);
    EXPECT_LT(FuzzClipper::clip(-0.00085f), 0.0f);
    // Exactly at the split the first cubic is taken (the second would give another value).
    const float x = -0.0178f, x2 = x * x, x3 = x2 * x;
    const float first = (-0.0012840093f - 1.4908569f * x - 4.6844487f * x2 - 46.85742f * x3) /
                        (0.0015523516f + 0.031581562f * x + 0.3452147f * x2 + x3);
    EXPECT_EQ(FuzzClipper::cubic(x), first);
    EXPECT_NE(FuzzClipper::cubic(std::nextafter(x, -1.0f)), first);
    for (float big : {1e6f, -1e6f, 1e30f, -1e30f, std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()})
    {
        // Both comparisons are false for a NaN, so the range check also proves that infinite input
        // gives a finite result.
        const float y = FuzzClipper::clip(big);
        EXPECT_TRUE(y >= FuzzClipper::kLow && y <= FuzzClipper::kHigh) << big;
    }
}

// The selecting, vectorised form equals the clipper as written, less its value at 0, wherever
// the latter is finite (|x| <= 1e6; beyond it the cubics overflow): both sides of the split,
// the rails and the neighbours of every threshold. Silence stays silence.
TEST_F(DriveHelpers, FuzzClipperEqualsTheWrittenForm)
{
    std::vector<float> xs;
    // A logarithmic sweep with a thousand points per decade, of both signs, from 1e-9 to 1e6.
    for (double e = -9.0; e <= 6.0; e += 1e-3)
        for (double s : {-1.0, 1.0})
            xs.push_back(static_cast<float>(s * std::pow(10.0, e)));
    for (float edge : {-0.0178f, -0.00184f, 0.00073f, -0.00086f, 0.0f})
    {
        // Climbs 64 floats above the edge and then walks down 128 values, so every float from 64
        // steps above to 63 below is tested. Around 0 these are subnormal numbers of both signs.
        float v = edge;
        for (int i = 0; i < 64; ++i)
            v = std::nextafter(v, 1.0f);
        for (int i = 0; i < 128; ++i, v = std::nextafter(v, -1.0f))
            xs.push_back(v);
    }
    std::vector<float> y = xs;
    FuzzClipper::process(y.data(), static_cast<unsigned>(y.size()));
    // Exact equality holds because the offset is subtracted here in the same way, after clipping.
    for (size_t i = 0; i < xs.size(); ++i)
        ASSERT_EQ(y[i], referenceClip(xs[i]) - referenceClip(0.0f)) << "x = " << xs[i];
    std::vector<float> quiet(64, 0.0f);
    FuzzClipper::process(quiet.data(), 64);
    EXPECT_EQ(quiet, std::vector<float>(64, 0.0f));
}

// ---- drive curve ----

TEST_F(DriveHelpers, DriveCurveValuesAndBound)
{
    const DriveCurve gainTwo(2.0f), gainOne(1.0f);
    EXPECT_NEAR(gainTwo.value(0.05f), 1.84f, 0.005f);
    EXPECT_NEAR(gainTwo.value(0.5f), 2.005f, 0.001f);
    EXPECT_NEAR(gainTwo.value(1.0f), 2.27f, 0.005f);
    EXPECT_EQ(gainOne.value(0.0f), 0.0f);
    EXPECT_EQ(gainOne.value(-1.0f), -gainOne.value(1.0f));
    // Exact up to u = 3, as the core's curve, and held there beyond: no pole, no sign change.
    const float atBound = gainOne.value(3.0f);
    EXPECT_NEAR(atBound, 5.85f, 0.01f);
    // Infinity belongs to the list because the input has to be limited before the rational is
    // evaluated; infinity over infinity would give a NaN.
    for (float u : {3.1f, 3.1563f, 3.2f, 3.5f, 100.0f, 1e30f, std::numeric_limits<float>::infinity()})
    {
        EXPECT_EQ(gainOne.value(u), atBound) << u;
        EXPECT_EQ(gainOne.value(-u), -atBound) << u;
        // The gain multiplies the input first. Halving and doubling are exact in floating point,
        // so this can ask for equality.
        EXPECT_EQ(gainTwo.value(u / 2.0f), atBound) << u;
    }
    std::vector<float> x;
    // Stays within the range where the curve is not held, as only there must it agree with the
    // core's curve.
    for (float u = -3.0f; u <= 3.0f; u += 0.001f)
        x.push_back(u);
    std::vector<float> ours = x, core = x;
    gainOne.process(ours.data(), static_cast<unsigned>(ours.size()));
    gainOne.curve().vDSP_rationalProcess(core.data(), core.data(), static_cast<unsigned>(core.size()));
    EXPECT_TRUE(vexa::test::sameSamples({ours}, {core}));
}

// ---- oversampled shaper ----

// The direct form with the DSP-core blocks: hold, FIR, shape, FIR, keep sample 2k + 1.
class ReferenceShaper
{
public:
    // Without the first FIR the held samples go straight to the shape, matching Fir::AfterOnly.
    explicit ReferenceShaper(bool filterBefore) : firBefore(filterBefore)
    {
        before.setUpSampleFactor(2);
        after.setUpSampleFactor(2);
    }
    template <class Shape> void process(float* x, unsigned n, const Shape& shape)
    {
        std::vector<float> up(2 * n);
        // The repeated samples fill 2n places, so the filters and the shape all run on twice the
        // block length.
        AudioUpDn::upSample(x, up.data(), 2, n);
        if (firBefore)
            before.vDSP_firProcess(up.data(), up.data(), 2 * n);
        shape(up.data(), 2 * n);
        after.vDSP_firProcess(up.data(), up.data(), 2 * n);
        AudioUpDn::dnSample(up.data(), x, 2, n);
    }

private:
    bool firBefore;
    // The two filters need separate objects: each keeps its own history, and one sees the signal
    // before the shape and the other after it.
    FiltAliasing before;
    FiltAliasing after;
};

TEST_F(DriveHelpers, OversampledShaperEqualsTheDirectForm)
{
    const DriveCurve curve(1.0f);
    const auto drive = [&curve](float* x, unsigned n) { curve.process(x, n); };
    // Leaves the samples as they are, so the second comparison shows the filters alone and can use
    // the tighter tolerance.
    const auto linear = [](float*, unsigned) {};
    for (float rate : vexa::test::kSupportedRates)
        for (bool firBefore : {false, true})
        {
            SCOPED_TRACE(::testing::Message() << rate << " Hz, FIR before: " << firBefore);
            // Has to precede both shapers, since prepare chooses the filter by the current rate.
            LibCommon::sampleRate = rate;
            OversampledShaper ours(firBefore ? OversampledShaper::Fir::BeforeAndAfter
                                             : OversampledShaper::Fir::AfterOnly);
            ours.prepare();
            ReferenceShaper direct(firBefore);
            const std::vector<float> in = SignalGenerator::noise(4000, 7, 1.5f);
            std::vector<float> a = in, b = in, la = in, lb = in;
            // Blocks of changing length, 600 (more than one inner piece) among them: both forms
            // carry their history across every change.
            unsigned pos = 0;
            for (unsigned n : {64u, 64u, 1u, 600u, 600u, 77u, 512u})
            {
                // The shaped and the linear signal alternate through the same objects, so each
                // call starts with history left by the other signal. That is sound only because
                // both forms make their calls in the same order; reordering one of them would
                // break the comparison.
                ours.process(a.data() + pos, n, drive);
                direct.process(b.data() + pos, n, [&curve](float* x, unsigned m) { curve.process(x, m); });
                ours.process(la.data() + pos, n, linear);
                direct.process(lb.data() + pos, n, linear);
                pos += n;
            }
            EXPECT_TRUE(vexa::test::closeSamples({a}, {b}, 2e-5f));
            EXPECT_TRUE(vexa::test::closeSamples({la}, {lb}, 1e-5f));
        }
}

TEST_F(DriveHelpers, OversampledShaperTakesTheTableOfTheRate)
{
    // The length does not simply grow with the rate: 32 kHz takes 32 taps but 44.1 kHz only 22.
    // The two highest rates have twice the taps of their halves, 44 against 22 and 48 against 24.
    const struct
    {
        float rate;
        int taps;
    } cases[] = {{22050.0f, 22}, {32000.0f, 32}, {44100.0f, 22},
                 {48000.0f, 24}, {88200.0f, 44}, {96000.0f, 48}};
    for (const auto& c : cases)
    {
        LibCommon::sampleRate = c.rate;
        OversampledShaper shaper(OversampledShaper::Fir::AfterOnly);
        shaper.prepare();
        EXPECT_EQ(shaper.taps(), c.taps) << c.rate;
        EXPECT_LE(shaper.taps(), OversampledShaper::kMaxTaps);
    }
}

TEST_F(DriveHelpers, OversampledShaperAllocatesNothingWhenTheBlockLengthChanges)
{
    OversampledShaper shaper(OversampledShaper::Fir::BeforeAndAfter);
    shaper.prepare();
    std::vector<float> x(5000, 0.25f);
    const auto shape = [](float*, unsigned) {};
    // Created after the shaper and the buffer, so that only allocations made by process are
    // counted. There is no warm-up call: the first block and the one of 5000 samples must also do
    // without.
    vexa::test::AllocationCounter counter;
    for (unsigned n : {64u, 128u, 1u, 5000u, 77u})
    {
        shaper.process(x.data(), n, shape);
    }
    EXPECT_EQ(counter.allocations(), 0u);
}

// ---- fused stages ----

// Runs `blocks` blocks of the DSP-core block and of the stage over the same input.
template <class Core, class Stage>
void expectSameAsCore(const char* what, Core core, Stage stage, const std::vector<unsigned>& blocks)
{
    const std::vector<float> in = SignalGenerator::noise(4096, 3, 0.8f);
    std::vector<float> a(in.size()), b(in.size());
    unsigned pos = 0;
    for (size_t k = 0; k < blocks.size(); ++k)
    {
        // Both sides get the block index k so that they can move a knob at the same block. They
        // write to separate buffers, and the blocks together must not exceed the 4096 input
        // samples.
        core(in.data() + pos, a.data() + pos, blocks[k], k);
        stage(in.data() + pos, b.data() + pos, blocks[k], k);
        pos += blocks[k];
    }
    // Cuts off the part that no block reached, so only processed samples are compared.
    a.resize(pos);
    b.resize(pos);
    EXPECT_TRUE(vexa::test::sameSamples({a}, {b})) << what;
}

TEST_F(DriveHelpers, FusedStagesEqualTheCoreBlocks)
{
    LibCommon::sampleRate = 48000.0f;
    const std::vector<unsigned> blocks = {128, 128, 64, 64, 77, 256};
    {
        FiltOnePole lp, hp, dc;
        lp.setLPF(723.0f);
        hp.setHPF(720.0f);
        dc.DCBlockSet(0.997f);
        DriveStages::LowPass sl;
        DriveStages::HighPass sh;
        DriveStages::DcBlock sd;
        sl.design(723.0f);
        sh.design(720.0f);
        // R is set directly, as the same figure DCBlockSet receives above; the other two stages
        // are designed from a frequency.
        sd.R = 0.997f;
        expectSameAsCore(
            "one-poles",
            [&](const float* in, float* out, unsigned n, size_t)
            {
                // The order of high-pass, DC block and low-pass must be the order of the stages
                // given to run, as rounding makes the result depend on it.
                hp.HPF_Process(in, out, n);
                dc.DCBlockProcess(out, out, n);
                lp.LPF_Process(out, out, n);
            },
            [&](const float* in, float* out, unsigned n, size_t)
            { DriveStages::run(in, out, n, sh, sd, sl); },
            blocks);
    }
    for (int type : {1, 3})
    {
        Taper taper;
        taper.setType(type);
        DriveStages::Glide glide;
        expectSameAsCore(
            "taper",
            [&](const float* in, float* out, unsigned n, size_t k)
            {
                // The knob moves at block 3, after 320 samples, so both the glide from the start
                // and a glide between two settings are compared.
                taper.setKnob(k < 3 ? 0.6f : 0.2f);
                taper.process(in, out, n);
            },
            [&](const float* in, float* out, unsigned n, size_t k)
            {
                glide.setKnob(type, k < 3 ? 0.6f : 0.2f);
                DriveStages::run(in, out, n, glide);
            },
            blocks);
    }
    {
        GainKnob core;
        // The core block is given the 48 kHz table by hand, while ToneKnob has to find it from the
        // global rate in prepare.
        core.setKnobData(&DriveTables::TS9::toneKnobTS9_48());
        ToneKnob ours(DriveTables::TS9::toneKnobTS9());
        ours.prepare();
        expectSameAsCore(
            "tone knob",
            [&](const float* in, float* out, unsigned n, size_t k)
            {
                core.setKnob(k < 2 ? 0.6f : 0.95f);
                core.process(in, out, n);
            },
            [&](const float* in, float* out, unsigned n, size_t k)
            {
                ours.setKnob(k < 2 ? 0.6f : 0.95f);
                // The knob is set before beginBlock, whose gains then hold for this one block.
                DriveStages::run(in, out, n, ours.beginBlock());
            },
            blocks);
    }
    {
        FiltBiQuad core;
        // The last two figures are slope and offset in dB: 12 * 0.5 - 9 = -3 and 12 * 0.25 - 9 =
        // -6, the gains set on the core filter below.
        ShelfTone ours({ShelfTone::Kind::Low, 800.0f, 12.0f, -9.0f});
        expectSameAsCore(
            "shelf",
            [&](const float* in, float* out, unsigned n, size_t k)
            {
                core.setLS(k < 4 ? -3.0f : -6.0f, 800.0f, 0.7f);
                core.vDSP_process(in, out, n);
            },
            [&](const float* in, float* out, unsigned n, size_t k)
            {
                ours.setKnob(k < 4 ? 0.5f : 0.25f);
                DriveStages::run(in, out, n, ours.stage());
            },
            blocks);
    }
}

// Ordinary samples, even -4, pass unchanged. Infinities become the limit with their sign, but a
// NaN has no order to clamp by and becomes 0. Inside a recursive filter either could otherwise
// stay in the state and spoil all later output.
TEST_F(DriveHelpers, AdmitHoldsTheInputFinite)
{
    const DriveStages::Admit admit;
    EXPECT_EQ(admit.tick(0.25f), 0.25f);
    EXPECT_EQ(admit.tick(-4.0f), -4.0f);
    EXPECT_EQ(admit.tick(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(admit.tick(std::numeric_limits<float>::infinity()), DriveStages::Admit::kLimit);
    EXPECT_EQ(admit.tick(-std::numeric_limits<float>::infinity()), -DriveStages::Admit::kLimit);
}
} // namespace
