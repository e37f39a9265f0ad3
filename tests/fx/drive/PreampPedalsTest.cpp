// The two preamp pedals: "Sansamp" (blend, level, tone stack, rate set-up, in-place runs) and
// "KELTO.PSA1" (silence, the tube stages' range, mix and level, the gain glide, rate changes).
#include "KnobExpect.h"
#include "fx/FxFamilyTest.h"

#include "dsp/FiltBiQuad.h"
#include "dsp/FiltOnePole.h"
#include "dsp/GainKnob.h"
#include "dsp/Glide.h"
#include "dsp/ThreeBand.h"
#include "fx/drive/PedalKnobTables.h"
#include "fx/drive/fxPSA1.h"
#include "fx/drive/fxSansamp.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using namespace vexa::test;

class PreampPedals : public FxFamilyTest
{
protected:
    // The braces wrap the generated samples as a one-channel Signal, which is why the tests read
    // channel 0 alone.
    static Signal pluck(float rate, int frames) { return {SignalGenerator::pluck(rate, 110.0, frames, 2)}; }
};

// ---- Sansamp ----

TEST_F(PreampPedals, SansampBlendZeroIsTheOutputHighPassTimesTheLevel)
{
    const Signal in = pluck(44100.0f, 8192);
    // A new effect is started for each level, so no filter state or knob setting is carried from
    // one run to the next. Blend stays at 0 in both, which leaves the level as the sole difference
    // between them.
    const auto run = [&in](float level)
    {
        auto fx = started("Sansamp", 44100.0f, 1);
        fx->fx().setParameter(1, 0.0f);
        fx->fx().setParameter(0, level);
        return fx->process(in, 256);
    };
    const Signal unity = run(0.5f);
    FiltOnePole highPass;
    highPass.setHPF(60.0f);
    std::vector<float> expected = in[0];
    highPass.HPF_Process(expected.data(), expected.data(), static_cast<unsigned>(expected.size()));
    EXPECT_TRUE(closeSamples(unity, {expected}, 1e-6f));

    const Signal doubled = run(1.0f);
    // Exact equality is fair here: doubling a float changes only its exponent, so the factor on
    // the right adds no rounding. The gain at level 1 must therefore be exactly twice that at 0.5.
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(doubled[0][i], 2.0f * unity[0][i]) << i; // +6.02 dB
}

TEST_F(PreampPedals, SansampToneStack)
{
    // The rate is shared global state and has to be set before the effect is built, because the
    // filter coefficients expected below hold at 44100 Hz only.
    LibCommon::sampleRate = 44100.0f;
    fxSansamp fx;
    // Both knobs at 0.5 land on the middle grid point, kPoints[1][1], so the three gains are
    // stored values and owe nothing to interpolation.
    fx.setParameter(2, 0.5f);
    fx.setParameter(3, 0.5f);
    const SansampToneStack& stack = fx.toneStack();
    EXPECT_EQ(stack.getType(), 9);
    EXPECT_NEAR(stack.getLowGain(), 0.18093152f, 1e-7f);
    EXPECT_NEAR(stack.getMiddleGain(), 0.22093192f, 1e-7f);
    EXPECT_NEAR(stack.getHighGain(), 0.2489322f, 1e-7f);
    EXPECT_NEAR(stack.getLowFilter().getB0(), 0.044568565f, 1e-8f);
    EXPECT_NEAR(stack.getHighFilter().getB0(), 0.203845f, 1e-7f);

    // The middle knob, fixed at 0.5, would change nothing anyway; between the given points the
    // grid follows the straight line.
    SansampToneStack quarter;
    // Bass 0.25 lies halfway between the grid's 0 and 0.5, with treble on a grid line. The low
    // gain is then the mean of two stored values: 0.5 * (0.05800058 + 0.18093152) = 0.119466.
    quarter.setKnobs(0.25f, 0.0f, 0.5f);
    EXPECT_NEAR(quarter.getLowGain(), 0.5f * (0.05800058f + 0.18093152f), 1e-7f);
    for (int b = 0; b < 3; ++b)
        for (int t = 0; t < 3; ++t)
        {
            const float* p = SansampToneStack::kPoints[b][t];
            // The grid has points at 0, 0.5 and 1 on both axes, b counting bass and t treble: b =
            // 2, t = 1 sets bass 1 and treble 0.5 and must return kPoints[2][1]. Comparing exactly
            // means that interpolation may not disturb a value at a grid point.
            quarter.setKnobs(0.5f * static_cast<float>(b), 0.5f, 0.5f * static_cast<float>(t));
            EXPECT_EQ(quarter.getLowGain(), p[0]);
            EXPECT_EQ(quarter.getMiddleGain(), p[1]);
            EXPECT_EQ(quarter.getHighGain(), p[2]);
        }
    for (float bass : {0.0f, 0.3f, 1.0f})
        for (float treble : {0.0f, 0.6f, 1.0f})
        {
            // The two stacks differ only in the middle knob, put at its opposite ends. The inner
            // values 0.3 and 0.6 lie off the grid, so the interpolated gains are covered as well
            // as the stored ones.
            SansampToneStack a, b;
            a.setKnobs(bass, 0.0f, treble);
            b.setKnobs(bass, 1.0f, treble);
            EXPECT_EQ(a.getLowGain(), b.getLowGain());
            EXPECT_EQ(a.getMiddleGain(), b.getMiddleGain());
            EXPECT_EQ(a.getHighGain(), b.getHighGain());
            EXPECT_EQ(a.getLowFilter().getB0(), b.getLowFilter().getB0());
            EXPECT_EQ(a.getHighFilter().getB0(), b.getHighFilter().getB0());
        }
}

// Records the order in which parameters are applied and passes each call on, so the effect still
// behaves as usual. Virtual calls made while the base constructor runs cannot reach this override,
// so the list holds only what is applied after construction.
class SansampProbe : public fxSansamp
{
public:
    std::vector<int> applied;

protected:
    void applyParameter(int index, float value) override
    {
        applied.push_back(index);
        fxSansamp::applyParameter(index, value);
    }
};

TEST_F(PreampPedals, SansampRateChangeAppliesItsParametersInOrder)
{
    LibCommon::sampleRate = 44100.0f;
    SansampProbe fx;
    fx.setSampleRate(48000.0f);
    fx.fxOnSampleRateChanged();
    // The whole list is compared, so an extra, missing or reordered call fails. Parameter 4 is
    // expected twice: once ahead of the run from 0 to 5, and again in its place within it.
    EXPECT_EQ(fx.applied, (std::vector<int>{4, 0, 1, 2, 3, 4, 5}));
    SansampToneStack at48;
    // No knob was moved in this test, so 0.6, 0.5 and 0.6 stand for the effect's starting
    // positions. The reference stack is set up after the rate change because it is given no rate
    // of its own.
    at48.setKnobs(0.6f, 0.5f, 0.6f);
    EXPECT_EQ(fx.toneStack().getLowFilter().getB0(), at48.getLowFilter().getB0());
}

// The presence takes a table at every engine rate, computed from its corners where it has none.
TEST_F(PreampPedals, SansampPresenceTablesFromTheCorners)
{
    using namespace DriveTables::Sansamp;
    // Each row holds two corner frequencies in Hz, matched to table columns 3 and 4: row 0 pairs
    // 150 Hz with column 3 and 3070 Hz with column 4.
    const double corners[5][2] = {{150, 3070}, {180, 3000}, {240, 2370}, {350, 2500}, {650, 1360}};
    for (float rate : kSupportedRates)
    {
        SCOPED_TRACE(rate);
        LibCommon::sampleRate = rate;
        fxSansamp fx;
        // The lookup result is dereferenced at once, so every supported rate must have a table.
        const GainKnob::Table& table = *presenceSansamp().find(rate);
        expectKnobOn(fx.presence().knob(), table, 0.4f);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 2; ++c)
            {
                // At 44100 Hz the values must be the stored ones exactly. At the other rates they
                // are compared with coefficients computed from the corners, with a tolerance
                // relative to the table value so that small coefficients are held as tightly as
                // large ones.
                if (rate == 44100.0f)
                    EXPECT_EQ(table[r][3 + c], presenceSansamp_44[r][3 + c]);
                else
                    EXPECT_NEAR(table[r][3 + c], ThreeBand::coefficient(corners[r][c], rate),
                                5e-6 * table[r][3 + c]);
            }
    }
    // Addresses are compared, not contents: the lookup must return the very same table object, not
    // an equal copy.
    EXPECT_EQ(&presenceSansamp_32(), presenceSansamp().find(32000.0f));
}

// The clean terms read the input as it came, whether or not the host passes one buffer.
TEST_F(PreampPedals, SansampInPlaceEqualsSeparateBuffers)
{
    const Signal in = pluck(48000.0f, 3000);
    // 3000 frames is a multiple of neither length: 46 blocks of 64 leave 56 frames, and 4 blocks
    // of 700 leave 200.
    for (int block : {64, 700})
    {
        auto separate = started("Sansamp", 48000.0f, 1);
        auto inPlace = started("Sansamp", 48000.0f, 1);
        inPlace->setInPlace(true);
        EXPECT_TRUE(sameSamples(inPlace->process(in, block), separate->process(in, block))) << block;
    }
}

TEST_F(PreampPedals, SansampCurveIsBounded)
{
    fxSansamp fx;
    const DriveCurve& c = fx.curve();
    const float atBound = c.value(DriveCurve::kMaxU / 2.0f);
    EXPECT_NEAR(atBound, 7.309f, 0.005f);
    // Past the bound the value must hold still, with the sign mirrored for negative input.
    // Infinity needs the clamp before the rational curve is evaluated, since infinity divided by
    // infinity would give not-a-number.
    for (float x : {1.57815f, 1.6f, 1e6f, std::numeric_limits<float>::infinity()})
    {
        EXPECT_EQ(c.value(x), atBound) << x;
        EXPECT_EQ(c.value(-x), -atBound) << x;
    }
    std::vector<float> ours, core;
    // The sweep stays inside the bound of about 1.578, where clamping has no effect, so the block
    // routine must give exactly what the inner curve gives by itself.
    for (float x = -1.5f; x <= 1.5f; x += 0.0005f)
        ours.push_back(x);
    core = ours;
    c.process(ours.data(), static_cast<unsigned>(ours.size()));
    c.curve().vDSP_rationalProcess(core.data(), core.data(), static_cast<unsigned>(core.size()));
    EXPECT_TRUE(sameSamples({ours}, {core}));
}

// ---- KELTO.PSA1 ----

TEST_F(PreampPedals, PSA1SilenceGivesSilence)
{
    auto fx = started("KELTO.PSA1", 48000.0f, 1);
    const Signal out = fx->process(silence(1, 48000), 128);
    EXPECT_TRUE(isCleanAudio(out));
    // The peak covers the full second from its first frame, so an offset from the tubes' bias
    // would fail even if it died away later.
    EXPECT_LT(peak(out), 1e-6f);
}

TEST_F(PreampPedals, PSA1TubeStagesStayInTheirRange)
{
    fxPSA1 fx;
    const float post[2] = {1.0f, 4.4668f};
    for (int stage = 0; stage < 2; ++stage)
    {
        // This is a copy, so the gains set below leave the effect's own stage alone. The pre-gains
        // 12.589254 and 5.011872 are +22 dB and +14 dB.
        AudioNonLinearCurve tube = fx.tube(stage);
        tube.setPreGain(stage == 0 ? 12.589254f : 5.011872f);
        tube.setPostGain(post[stage]);
        // With the stage's residue passed in, zero input must give exactly 0. The residue is below
        // 1e-7, so the calls below can leave it out without troubling their tolerances.
        EXPECT_EQ(fxPSA1::tubeSample(tube, 0.0f, fx.residue(stage)), 0.0f) << stage;
        EXPECT_LT(std::fabs(fx.residue(stage)), 1e-7f);
        // The stage inverts and is asymmetric: large positive input ends at -1.2916 and large
        // negative input at +0.6694, each times the post-gain. For the second stage that makes
        // about -5.769 and +2.990.
        EXPECT_NEAR(fxPSA1::tubeSample(tube, 1e30f), -1.2916f * post[stage], 1e-4f * post[stage]);
        EXPECT_NEAR(fxPSA1::tubeSample(tube, -1e30f), 0.6694f * post[stage], 1e-4f * post[stage]);
        for (float x = -100.0f; x <= 100.0f; x += 0.01f)
        {
            const float y = fxPSA1::tubeSample(tube, x);
            ASSERT_GE(y, -1.29165f * post[stage]) << x;
            ASSERT_LE(y, 0.66945f * post[stage]) << x;
        }
    }
    auto loud = started("KELTO.PSA1", 48000.0f, 1);
    const Signal out = loud->process({SignalGenerator::noise(48000, 5, 1e6f)}, 128);
    EXPECT_TRUE(isCleanAudio(out));
}

TEST_F(PreampPedals, PSA1MixZeroIsTheInputTimesTheLevel)
{
    const Signal in = pluck(48000.0f, 4096);
    auto fx = started("KELTO.PSA1", 48000.0f, 1);
    fx->fx().setParameter(9, 0.0f);
    // Parameter 10 has not been touched yet, so this also pins its starting value to a gain of
    // exactly 1.
    EXPECT_TRUE(sameSamples(fx->process(in, 128), in)); // level 0.5: exactly 0 dB
    fx->fx().setParameter(10, 1.0f);
    const Signal louder = fx->process(in, 128);
    // +12 dB is a factor of about 3.981. The same effect runs on, and the tight tolerance from the
    // start of the buffer leaves no room for a gradual level change.
    const float gain = std::pow(10.0f, 12.0f / 20.0f);
    for (size_t i = 0; i < in[0].size(); ++i)
        ASSERT_NEAR(louder[0][i], gain * in[0][i], 1e-6f) << i;
}

// Blocks of 64 frames of silence through one channel.
void runSilentBlocks(fxPSA1& fx, int blocks)
{
    std::vector<float> in(64, 0.0f), out(64);
    float* inputs[1] = {in.data()};
    float* outputs[1] = {out.data()};
    // The empty braces zero the fields that are not set below. The pointers refer to local
    // buffers, so they are good only until this function returns.
    IFxCommon::ProcessParam p{};
    p.in = inputs;
    p.out = outputs;
    p.iFrames = 64;
    p.iChannels = 1;
    for (int i = 0; i < blocks; ++i)
        fx.process(p);
}

// The tube gains glide half the remaining way per block; the bias stays 0.1.
TEST_F(PreampPedals, PSA1GainGlidesPerBlock)
{
    LibCommon::sampleRate = 44100.0f;
    fxPSA1 fx;
    fx.powerOn(true);
    // Forty halvings shrink any remaining distance by 2^40, beyond float precision, so the knob
    // move below starts from settled gains.
    runSilentBlocks(fx, 40);
    fx.setParameter(5, 1.0f);
    float targets[4];
    fxPSA1::gainTargets(1.0f, targets);
    EXPECT_NEAR(targets[3], 4.4668f, 1e-4f);
    // The first two targets are the pre-gains of the two tubes. A gap g should shrink to g/2 after
    // one block and to g/16 after the four blocks run here.
    float previous[2] = {fx.tube(0).preGain, fx.tube(1).preGain};
    for (int block = 0; block < 4; ++block)
    {
        runSilentBlocks(fx, 1);
        for (int s = 0; s < 2; ++s)
        {
            EXPECT_NEAR(fx.tube(s).preGain, previous[s] + 0.5f * (targets[s] - previous[s]), 1e-5f) << block;
            previous[s] = fx.tube(s).preGain;
        }
        EXPECT_EQ(fx.tube(0).bias, 0.1f);
    }
}

// Once the glides have come to rest, moving the drive or the gain knob sets them going again.
TEST_F(PreampPedals, PSA1GlidesMoveAgainAfterComingToRest)
{
    LibCommon::sampleRate = 44100.0f;
    fxPSA1 fx;
    fx.powerOn(true);
    const auto gains = [&fx]
    {
        return std::vector<float>{fx.driveKnob().getGain(0), fx.driveKnob().getGain(1),
                                  fx.driveKnob().getGain(2)};
    };
    // 2000 blocks are 128000 frames, about 2.9 s at 44100 Hz. One further block must then leave
    // every gain bit for bit the same, which is what rest means here. A failed ASSERT leaves only
    // this lambda, not the test around it.
    const auto comeToRest = [&]
    {
        runSilentBlocks(fx, 2000);
        const float pre = fx.tube(0).preGain;
        const std::vector<float> before = gains();
        runSilentBlocks(fx, 1);
        ASSERT_EQ(fx.tube(0).preGain, pre);
        ASSERT_EQ(gains(), before);
    };
    comeToRest();
    const std::vector<float> rest = gains();
    fx.setParameter(0, 1.0f);
    runSilentBlocks(fx, 1);
    for (int b = 0; b < 3; ++b)
    {
        // The target must really have moved, or the equality that follows could hold without any
        // glide. One block of 64 frames is expected to make exactly one glide step.
        EXPECT_NE(fx.driveKnob().getTarget(b), rest[static_cast<size_t>(b)]) << b;
        EXPECT_EQ(fx.driveKnob().getGain(b),
                  glideDouble(rest[static_cast<size_t>(b)], fx.driveKnob().getTarget(b), GainKnob::kGlide))
            << b;
    }
    comeToRest();
    const float pre = fx.tube(0).preGain;
    fx.setParameter(5, 0.0f);
    runSilentBlocks(fx, 1);
    float targets[4];
    fxPSA1::gainTargets(0.0f, targets);
    EXPECT_EQ(fx.tube(0).preGain, (targets[0] - pre) * 0.5f + pre);
}

TEST_F(PreampPedals, PSA1RateChangeKeepsTheDriveTableAndRedesignsTheEqualiser)
{
    LibCommon::sampleRate = 44100.0f;
    fxPSA1 fx;
    fx.setSampleRate(96000.0f);
    fx.fxOnSampleRateChanged();
    // The drive knob must still use the 44100 Hz table at 96000 Hz, unlike the filters below,
    // which are designed afresh.
    expectKnobOn(fx.driveKnob(), DriveTables::PSA1::gainJCM800_44, 0.6f);
    FiltBiQuad designs[7];
    // The references are designed after the rate change, from knob positions mapped to units: 180
    // * 0.25 + 20 = 65 Hz for the high-pass, 18 * 0.4 - 6 = 1.2 dB for the first shelf, and 8000 *
    // 0.3 + 2000 = 4400 Hz for the low-pass. The two later shelves come out at 0 dB.
    designs[0].setHP(0.0f, 180.0f * 0.25f + 20.0f, 0.7f);
    designs[1].setLS(18.0f * 0.4f - 6.0f, 200.0f, 2.0f);
    designs[2].setPK(18.0f * 0.7f - 6.0f, 800.0f, 1.0f);
    designs[3].setPK(18.0f * 0.3f - 6.0f, 1500.0f, 2.0f);
    designs[4].setLS(24.0f * 0.5f - 12.0f, 150.0f, 3.0f);
    designs[5].setHS(24.0f * 0.5f - 12.0f, 3000.0f, 3.0f);
    designs[6].setLP(0.0f, 8000.0f * 0.3f + 2000.0f, 1.0f);
    for (int i = 0; i < 7; ++i)
    {
        const FiltBiQuad::Coeffs c = designs[i].getCoeffs();
        EXPECT_EQ(fx.filter(i).b0, c.b0) << i;
        EXPECT_EQ(fx.filter(i).a1, c.a1) << i;
        EXPECT_EQ(fx.filter(i).a2, c.a2) << i;
    }
    EXPECT_EQ(fx.levelGain(), 1.0f);
}
} // namespace
