// The muffs: the Harmonix clipper, sustain and mix, the curves, the tables at every rate and
// the trace lines of the guitar models.
#include "DriveDirect.h"
#include "fx/FxFamilyTest.h"

#include "fx/drive/DriveCurve.h"
#include "fx/drive/DriveKnobTables.h"
#include "fx/drive/FuzzClipper.h"
#include "fx/drive/HarmonixClipper.h"
#include "fx/drive/MuffPedals.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

// Checks the three muff effects and the curve and clipper functions behind them, partly as plain
// functions, partly through a harness and partly on effects built directly. The guitar models and
// the bass model number their parameters differently and treat a zero sustain differently, so the
// tests set them apart. The trace test reads standard output, where each capture has to be closed
// before the next is opened.
class MuffModels : public FxFamilyTest
{
protected:
    static Signal pluck(float rate, int frames) { return {SignalGenerator::pluck(rate, 110.0, frames, 1)}; }
};

TEST_F(MuffModels, HarmonixClipper)
{
    // At zero input this clipper sits near -1.2, not at 0, so silence going in still means a
    // constant coming out.
    EXPECT_NEAR(HarmonixClipper::clip(0.0f), -1.2007f, 1e-4f);
    EXPECT_EQ(HarmonixClipper::clip(0.00025f), FuzzClipper::kLow);
    EXPECT_EQ(HarmonixClipper::clip(0.5f), FuzzClipper::kLow);
    EXPECT_EQ(HarmonixClipper::clip(-0.0179f), FuzzClipper::kHigh);
    EXPECT_EQ(HarmonixClipper::clip(-1e30f), FuzzClipper::kHigh);
    // The output crosses zero slightly below zero input. It moves by about 1.2 over 0.00086 of
    // input there, a slope near 1400, so the tolerance has to be wide.
    EXPECT_NEAR(HarmonixClipper::clip(-0.00086f), 0.0f, 0.05f);
}

TEST_F(MuffModels, CurvesAreExactBelowTheirBoundAndHeldBeyond)
{
    // The second argument scales the output and is 1 when left out, which is why the guitar curve
    // gives twice the bass curve at the same input.
    const DriveCurve guitar(1.0f, 2.0f), bass(1.0f);
    EXPECT_NEAR(guitar.value(1.0f), 4.0096f, 1e-4f);
    EXPECT_NEAR(bass.value(1.0f), 2.0048f, 1e-4f);
    EXPECT_EQ(guitar.value(-1.0f), -guitar.value(1.0f));
    // The first input is where the curve's denominator would vanish, and the last would turn into
    // not-a-number if it were computed. Both have to give the value at the bound.
    for (float x : {3.1563f, 3.2f, 10.0f, 1e30f, INFINITY})
    {
        EXPECT_EQ(guitar.value(x), guitar.value(DriveCurve::kMaxU)) << x;
        EXPECT_TRUE(std::isfinite(bass.value(-x))) << x;
    }
}

TEST_F(MuffModels, SustainZeroSilencesTheGuitarMuffsAndLeavesTheBassDry)
{
    const Signal in = pluck(44100.0f, 44100);
    for (const char* id : {"GuitarMuff", "KELTO.HarmonixBigMuff"})
    {
        auto fx = started(id, 44100.0f, 1);
        // Sustain is parameter 2 on the guitar models but parameter 0 on the bass model below.
        fx->fx().setParameter(2, 0.0f);
        const Signal out = fx->process(in, 256);
        // Measured from sample 30000 to the end, once the sustain's glide and the clipper's
        // resting offset have had time to fade.
        EXPECT_LT(peak(slice(out, 30000, 14100)), 1e-6f) << id;
    }
    auto bass = started("BassBigMuff", 44100.0f, 1);
    bass->fx().setParameter(0, 0.0f);
    const Signal out = bass->process(in, 256);
    // No mix is set, so the dry share is the starting one of a half: with the fuzz side silent, an
    // input of 0.4 comes out as 0.2.
    for (size_t i = 30000; i < in[0].size(); ++i)
        ASSERT_NEAR(out[0][i], 0.5f * in[0][i], 1e-6f) << i;
}

TEST_F(MuffModels, BassMuffMixZeroPassesTheInput)
{
    const Signal in = pluck(48000.0f, 8192);
    auto fx = started("BassBigMuff", 48000.0f, 1);
    fx->fx().setParameter(2, 0.0f);
    // The whole output is compared, so the mix has to apply from the first sample, without a glide
    // from its earlier value.
    EXPECT_TRUE(sameSamples(fx->process(in, 256), in));
}

TEST_F(MuffModels, ToneStagesHaveATableAtEveryRate)
{
    const KnobTableSet& tables = DriveTables::Muff::toneKnobTS9();
    // One lambda serves all three effects because it takes their common base, MuffDrive.
    const auto knob = [](const MuffDrive& fx) -> const GainKnob& { return fx.toneStage().knob(); };
    expectTableAtEveryRate<fxBigMuff>(tables, knob);
    expectTableAtEveryRate<fxHarmonixBigMuff>(tables, knob);
    expectTableAtEveryRate<fxBassBigMuff>(tables, knob);
}

TEST_F(MuffModels, GuitarMuffsTraceEveryValueTheyApply)
{
    LibCommon::sampleRate = 44100.0f;
    fxBigMuff guitar;
    fxHarmonixBigMuff harmonix;
    fxBassBigMuff bass;
    for (FxCommon* fx : {static_cast<FxCommon*>(&guitar), static_cast<FxCommon*>(&harmonix)})
    {
        // Set before the capture begins, so its own trace line is not among those compared.
        fx->setParameter(1, 0.25f);
        ::testing::internal::CaptureStdout();
        fx->setSampleRate(48000.0f);
        fx->fxOnSampleRateChanged();
        // A rate change applies the stored values again, from index 2 down to 0, and each one is
        // traced. The 0.25 shows that the set value is used and not the starting one. Both models
        // print the same class name.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "fxBigMuff::setParameter, idx:2, value:0.600000\n"
                  "fxBigMuff::setParameter, idx:1, value:0.250000\n"
                  "fxBigMuff::setParameter, idx:0, value:0.500000\n");
        ::testing::internal::CaptureStdout();
        // An index beyond those replayed above is traced as well.
        fx->setParameter(7, 1.0f);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "fxBigMuff::setParameter, idx:7, value:1.000000\n");
    }
    ::testing::internal::CaptureStdout();
    bass.setParameter(1, 0.25f);
    bass.setSampleRate(48000.0f);
    bass.fxOnSampleRateChanged();
    // The bass model prints nothing, neither for a set value nor for a rate change.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(guitar.getParameter(1), 0.25f);
}
} // namespace
