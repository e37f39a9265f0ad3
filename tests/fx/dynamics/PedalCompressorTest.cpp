/*
 * Compares pedal compressors with closed formulas for their attack time, blend, threshold, ratio
 * and settled gain. The central test holds a constant level until the detector settles, computes
 * that detector level with envelopeOf and feeds it to a gain law written out per model. Other
 * tests cover near-silent input, the direction of the sensitivity knob and an effect that changes
 * its input buffer. The shared sample rate has to be set before an effect is constructed and run.
 */
#include "fx/FxFamilyTest.h"
#include "fx/dynamics/CompressorTestSupport.h"

#include "dsp/Taper.h"
#include "fx/dynamics/comp/CompressorLaw.h"
#include "fx/dynamics/comp/FxBlueComp.h"
#include "fx/dynamics/comp/FxBlueCompKelto.h"
#include "fx/dynamics/comp/FxComp.h"
#include "fx/dynamics/comp/FxRedComp.h"
#include "fx/dynamics/comp/fxCompressor.h"
#include "fx/dynamics/comp/fxKeeleyComp.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

class PedalCompressor : public FxFamilyTest
{
};

constexpr double kRate = 48000.0;

// The level a held input of amplitude a leaves in a peak detector.
double envelopeOf(double a, double attackSeconds, double releaseSeconds)
{
    // Fixed point of a detector that in each sample first decays by (1 - cr) and then moves toward
    // a by ca: e = (1 - ca)(1 - cr) e + ca a. Solving for e gives the line below. The result stays
    // under a, and the more so the slower the attack is against the release.
    const double ca = timeCoeff(attackSeconds), cr = timeCoeff(releaseSeconds);
    return a * ca / (ca + cr - ca * cr);
}

double db(double g)
{
    return 20.0 * std::log10(g);
}

TEST_F(PedalCompressor, AttackLaw)
{
    // The knob is strongly curved: the first 0.4 of its travel adds only 0.2 ms, the rest about
    // 100 ms.
    EXPECT_NEAR(CompressorLaw::pedalAttackTime(0.0f), 1.0405e-3, 1e-6);
    EXPECT_NEAR(CompressorLaw::pedalAttackTime(0.4f), 1.24e-3, 5e-6);
    EXPECT_NEAR(CompressorLaw::pedalAttackTime(1.0f), 101.1e-3, 1e-4);
}

// Blend 0 is the dry input times the make-up gain; blend 1 is 1.0009 times the wet signal.
TEST_F(PedalCompressor, CompBlendRunsFromDryToSlightlyMoreThanWet)
{
    EXPECT_NEAR(FxComp::blendFor(0.7f), 0.8516, 1e-4);
    EXPECT_NEAR(FxComp::blendFor(1.0f), 1.0009, 1e-4);
    LibCommon::sampleRate = static_cast<float>(kRate);
    const std::vector<float> x = SignalGenerator::noise(128 * 40, 2, 0.9f);
    FxComp dry;
    dry.setParameter(0, 0.0f);
    dry.powerOn(true);
    const std::vector<float> y = runDirect(dry, x);
    // The make-up knob spans -12 to +12 dB. At 0.6 that is 24 x 0.6 - 12 = 2.4 dB, a factor of
    // about 1.318.
    const float makeUp = std::pow(10.0f, (24.0f * 0.6f - 12.0f) / 20.0f);
    // The first 512 samples are left out, so the match is required only of the output after the
    // start.
    for (size_t i = 512; i < x.size(); ++i)
        ASSERT_FLOAT_EQ(y[i], x[i] * makeUp) << "sample " << i;

    // The wet signal alone: blend 1 over the same run with the make-up at 0 dB.
    FxComp wet, ref;
    // Both effects get the same input and the same settings apart from the blend, so the wet
    // signal inside them should be the same. Make-up at 0.5 is 24 x 0.5 - 12 = 0 dB and drops out
    // of the sums.
    for (FxComp* fx : {&wet, &ref})
    {
        fx->setParameter(2, 0.5f);
        fx->powerOn(true);
    }
    wet.setParameter(0, 1.0f);
    ref.setParameter(0, 0.5f);
    const std::vector<float> yw = runDirect(wet, x);
    const std::vector<float> yr = runDirect(ref, x);
    // y = (1 - m) x + m w at any blend m; two blends give w.
    const double m = FxComp::blendFor(0.5f);
    for (size_t i = 512; i < x.size(); ++i)
    {
        // Solves the mix for the wet sample w. At blend 1 the wet weight is 1.0009, so the dry
        // input enters the expected value with the small negative weight -0.0009.
        const double w = (yr[i] - (1.0 - m) * x[i]) / m;
        ASSERT_NEAR(yw[i], 1.0009 * w + (1.0 - 1.0009) * x[i], 2e-4) << "sample " << i;
    }
}

// One model with its expected law. The attack and release, in seconds, go into envelopeOf, and the
// resulting level is the argument of gain.
struct SteadyCase
{
    std::string name;
    // A factory and not a finished effect, so that the object is built only after the test has set
    // the sample rate.
    std::function<std::unique_ptr<FxCommon>()> make;
    std::function<double(double env)> gain; // output / input once settled
    double attack;
    double release;
};

// Gain of a hard knee computed in decibels. For example, a level of -6 dB over a threshold of -18
// dB at 4:1 gives 12 x (1/4 - 1) = -9 dB.
double decibelLaw(double env, double thresholdDb, double ratio)
{
    const double level = db(env);
    return level < thresholdDb ? 1.0 : std::pow(10.0, (level - thresholdDb) * (1.0 / ratio - 1.0) / 20.0);
}

// The same curve as decibelLaw, written as a power of the linear ratio env / t. Above the
// threshold the two agree mathematically.
double linearLaw(double env, double thresholdDb, double ratio)
{
    const double t = std::pow(10.0, thresholdDb / 20.0);
    return env < t ? 1.0 : std::pow(env / t, 1.0 / ratio - 1.0);
}

// A held -6 dBFS level (0.5; the tone shelves pass it unchanged) at the defaults settles to the
// gain of each model's law.
TEST_F(PedalCompressor, SteadyLevelSettlesToEachLaw)
{
    const double attack = CompressorLaw::pedalAttackTime(0.4f);
    const double thr36 = 36.0 * audioTaper(0.6f) - 36.0, thr40 = 40.0 * audioTaper(0.6f) - 40.0;
    // The default ratios: 10^1.375 is about 23.71 and 10^0.825 about 6.683, the values
    // SensitivityRunsTheThresholdBothWays reads from the effects.
    const double r1 = std::pow(10.0, 2.5 * 0.55), r2 = std::pow(10.0, 1.5 * 0.55);
    const double tBlue = std::pow(10.0, -22.0 / 20.0);
    // The gain functions capture the locals above by reference, so the list must not outlive this
    // test body.
    const std::vector<SteadyCase> cases = {
        {"Compressor", [] { return std::make_unique<fxCompressor>(); },
         [&](double e) { return std::pow(10.0, 8.0 / 20.0) * linearLaw(e, -18.0, r1); }, 0.0001, 0.235},
        {"KELTO.RedComp", [] { return std::make_unique<FxRedComp>(); },
         [&](double e) { return std::pow(10.0, 15.0 / 20.0) * linearLaw(e, -18.0, r2); }, 0.005, 0.235},
        {"KELTO.Compressor", [] { return std::make_unique<FxComp>(); },
         [&](double e)
         {
             const double m = FxComp::blendFor(0.7f);
             return ((1.0 - m) + m * decibelLaw(e, thr36, 4.0)) * std::pow(10.0, 2.4 / 20.0);
         },
         attack, 0.25},
        {"KELTO.BlueComp", [] { return std::make_unique<FxBlueCompKelto>(); },
         [&](double e) { return std::pow(10.0, 9.0 / 20.0) * decibelLaw(e, thr40, 5.0); }, attack, 0.25},
        {"KELTO.KeeleyComp", [] { return std::make_unique<fxKeeleyComp>(); },
         [&](double e)
         { return audioTaper(0.7f) * std::pow(10.0, (36.0 * 0.7 - 9.0) / 20.0) * decibelLaw(e, thr40, 5.0); },
         attack, 0.25},
        {"BlueComp", [] { return std::make_unique<FxBlueComp>(); },
         [&](double e)
         {
             // A 5:1 line in amplitude, not in decibels: the output is t + (e - t) / 5. At e = t
             // the gain is (1 + 0.25) x 0.8 = 1, so the curve has no jump at the threshold.
             const double g = e < tBlue ? 1.0 : (tBlue / e + 0.25) * 0.8;
             return g * FxBlueComp::compensationFor(static_cast<float>(tBlue)) * 1.41 * audioTaper(0.6f);
         },
         attack, 0.25},
    };
    for (const SteadyCase& c : cases)
    {
        LibCommon::sampleRate = static_cast<float>(kRate);
        std::unique_ptr<FxCommon> fx = c.make();
        fx->powerOn(true);
        const std::vector<float> y = runDirect(*fx, std::vector<float>(3 * 48000, 0.5f));
        const double expected = c.gain(envelopeOf(0.5, c.attack, c.release));
        EXPECT_NEAR(db(y.back() / 0.5), db(expected), 0.01) << c.name;
        // At an envelope of 1e-4 only the make-up is left. Requiring a clearly lower gain at the
        // test level keeps a case from passing without any compression.
        EXPECT_LT(expected, 0.9 * c.gain(1e-4)) << c.name << ": the level lies above the threshold";
    }
}

// The decibel models read a silent detector as -100 dB, below every threshold they offer: no
// gain change.
TEST_F(PedalCompressor, SilenceReadsMinus100DbAndChangesNothing)
{
    // The levels stay below 1e-5, which is -100 dB; 9.9e-6 lies just under it. The slope -0.8 is
    // that of a 5:1 ratio, 1/5 - 1.
    for (float thresholdDb : {-60.0f, -40.0f, -18.0f, 0.0f})
        for (float env : {0.0f, 1e-7f, 9.9e-6f})
            EXPECT_EQ(
                CompressorLaw::decibelGain(env, std::pow(10.0f, thresholdDb / 20.0f), thresholdDb, -0.8f),
                1.0f)
                << thresholdDb;
    LibCommon::sampleRate = static_cast<float>(kRate);
    FxBlueCompKelto fx;
    fx.setParameter(1, 0.5f); // flat tone shelf
    fx.powerOn(true);
    std::vector<float> x(48000, 0.0f);
    // A tiny last sample makes the gain measurable, since zero input would give zero at any gain.
    // Only the 9 dB make-up may act on it.
    x.back() = 1e-6f;
    const std::vector<float> y = runDirect(fx, x);
    EXPECT_NEAR(y.back(), 1e-6f * std::pow(10.0f, 9.0f / 20.0f), 1e-9f);
}

// "KELTO.RedComp"'s sensitivity lowers the threshold, "Compressor"'s raises it; their ratios
// at the defaults.
TEST_F(PedalCompressor, SensitivityRunsTheThresholdBothWays)
{
    fxCompressor up;
    FxRedComp down;
    EXPECT_NEAR(up.core().ratioValue(), 23.71f, 0.01f);
    EXPECT_NEAR(down.core().ratioValue(), 6.683f, 0.001f);
    EXPECT_NEAR(up.core().thresholdDb(), -18.0f, 1e-4f);
    EXPECT_NEAR(down.core().thresholdDb(), -18.0f, 1e-4f);
    for (float x : {0.0f, 1.0f})
    {
        up.setParameter(1, x);
        down.setParameter(1, x);
        EXPECT_NEAR(up.core().thresholdDb(), x == 0.0f ? -36.0f : 0.0f, 1e-4f);
        EXPECT_NEAR(down.core().thresholdDb(), x == 0.0f ? 0.0f : -36.0f, 1e-4f);
    }
    // The loop leaves parameter 1 at 1, and this knob moves the ratio as well as the threshold: up
    // to 10^2.5 = 316.2 for one effect and 10^1.5 = 31.62 for the other.
    EXPECT_NEAR(up.core().ratioValue(), 316.2f, 0.1f);
    EXPECT_NEAR(down.core().ratioValue(), 31.62f, 0.01f);
}

TEST_F(PedalCompressor, KeeleyLeavesTheGainScaledInputInItsInputBuffer)
{
    LibCommon::sampleRate = static_cast<float>(kRate);
    fxKeeleyComp fx;
    fx.setParameter(3, 1.0f); // +12 dB
    fx.powerOn(true);
    std::vector<float> in(256), out(256);
    for (int k = 0; k < 4; ++k)
    {
        // The effect overwrites its input with the scaled signal, so each block needs fresh
        // samples or the 12 dB would pile up. One pass turns 0.1 into about 0.398.
        std::fill(in.begin(), in.end(), 0.1f);
        float* ip = in.data();
        float* op = out.data();
        IFxCommon::ProcessParam p{1, 256, &ip, &op, nullptr};
        fx.process(p);
    }
    EXPECT_NEAR(in.back(), 0.1f * std::pow(10.0f, 12.0f / 20.0f), 1e-6f);
}
} // namespace
