// The overdrives and the tube driver: mode filters and texts, the switchable mid peak, the
// contour, the curves' bounds, the tables at every rate and the shelves after rate changes.
#include "DriveDirect.h"
#include "fx/FxFamilyTest.h"

#include "dsp/FiltOnePole.h"
#include "fx/drive/DriveCurve.h"
#include "fx/drive/DriveKnobTables.h"
#include "fx/drive/fxBKTubeDriver.h"
#include "fx/drive/fxBassOverdrive.h"
#include "fx/drive/fxFulltoneOCD.h"
#include "fx/drive/fxShredMaster.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace
{
using namespace vexa::test;

// Checks the overdrives and the tube driver mostly by their filters: a parameter is set on a
// directly built effect, and the resulting coefficients are compared with a reference design or
// turned into a gain at a frequency. Both ways depend on the shared LibCommon::sampleRate, so each
// such test assigns it before it builds the effect. Audio is run only where a filter's memory
// matters, for the switchable mid peak.
class OverdriveModels : public FxFamilyTest
{
protected:
    // The gain in dB of a biquad's coefficients at hz.
    static double gainDb(const FiltBiQuad& f, double hz)
    {
        // Evaluates the transfer function on the unit circle, with z1 as one sample of delay at
        // this frequency and the leading denominator coefficient taken as 1. The rate comes from
        // LibCommon::sampleRate, which must be the one the filter was designed for, or the answer
        // belongs to another frequency.
        const FiltBiQuad::Coeffs c = f.getCoeffs();
        const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * hz / LibCommon::sampleRate);
        const std::complex<double> h = (double(c.b0) + double(c.b1) * z1 + double(c.b2) * z1 * z1) /
                                       (1.0 + double(c.a1) * z1 + double(c.a2) * z1 * z1);
        return 20.0 * std::log10(std::abs(h));
    }
    // The reference is designed at the current shared rate, so it has to be called while that is
    // still the effect's rate.
    static float onePoleB0(float hz)
    {
        FiltOnePole f;
        f.setLPF(hz);
        return f.getB0();
    }
};

TEST_F(OverdriveModels, FulltoneModes)
{
    LibCommon::sampleRate = 44100.0f;
    fxFulltoneOCD fx;
    // The pairs 0 and 0.49, then 0.5 and 1, show a switch at one half with no blend on either
    // side. In the lower mode the shelf has 0 dB, so it leaves the sound flat.
    const struct
    {
        float v;
        float peakHz, shelfDb, lowPassHz;
        const wchar_t* text;
    } modes[] = {{0.0f, 525.0f, 0.0f, 1000.0f, L"LP"},
                 {0.49f, 525.0f, 0.0f, 1000.0f, L"LP"},
                 {0.5f, 825.0f, 6.5f, 1350.0f, L"HP"},
                 {1.0f, 825.0f, 6.5f, 1350.0f, L"HP"}};
    for (const auto& m : modes)
    {
        SCOPED_TRACE(m.v);
        fx.setParameter(3, m.v);
        expectDesign(fx.modePeak(), [&m](FiltBiQuad& f) { f.setPK(-10.0f, m.peakHz, 0.65f); });
        expectDesign(fx.modeShelf(), [&m](FiltBiQuad& f) { f.setLS(m.shelfDb, 125.0f, 3.0f); });
        EXPECT_EQ(fx.modeLowPass().b0, onePoleB0(m.lowPassHz));
        EXPECT_EQ(fx.getParameterText(3), m.text);
    }
}

TEST_F(OverdriveModels, BassOverdriveMidSwitchFreezesThePeak)
{
    LibCommon::sampleRate = 44100.0f;
    fxBassOverdrive fx;
    switchOn(fx, 128);
    const std::vector<float> in = SignalGenerator::pluck(44100.0, 55.0, 4096, 2);
    runMono(fx, in, 128);
    // Taken by value, so these are the filter's memories at this moment and not a view that moves
    // with the next run.
    const BiquadStage::Step running = fx.midPeak().stage();
    EXPECT_EQ(fx.getParameterText(4), L"ON");
    fx.setParameter(4, 0.5f);
    EXPECT_EQ(fx.getParameterText(4), L"OFF");
    runMono(fx, in, 128);
    const BiquadStage::Step frozen = fx.midPeak().stage();
    // Another 4096 samples have gone through the effect, yet the memories are the same. The peak
    // is skipped while off, rather than run with its result thrown away.
    EXPECT_EQ(frozen.x1, running.x1);
    EXPECT_EQ(frozen.y1, running.y1);
    EXPECT_EQ(frozen.y2, running.y2);
    fx.setParameter(4, 0.49f);
    EXPECT_EQ(fx.getParameterText(4), L"ON");
    runMono(fx, in, 128);
    // Switched on again, the filter takes in samples once more. Its design, checked next, has come
    // through the switching unchanged.
    EXPECT_NE(fx.midPeak().stage().y1, frozen.y1);
    expectDesign(fx.midPeak().filter(), [](FiltBiQuad& f) { f.setPK(7.8f, 750.0f, 0.7f); });
}

TEST_F(OverdriveModels, ShredMasterContour)
{
    LibCommon::sampleRate = 48000.0f;
    fxShredMaster fx;
    fx.setParameter(2, 0.0f);
    // At zero the contour has to be flat, which is checked at its centre and well away from it. At
    // one the same filter cuts 9 dB at 1000 Hz.
    EXPECT_NEAR(gainDb(fx.contour(), 1000.0), 0.0, 1e-6);
    EXPECT_NEAR(gainDb(fx.contour(), 5000.0), 0.0, 1e-6);
    fx.setParameter(2, 1.0f);
    EXPECT_NEAR(gainDb(fx.contour(), 1000.0), -9.0, 1e-3);
}

TEST_F(OverdriveModels, CurvesAreExactBelowTheirBoundAndHeldBeyond)
{
    // The denominator vanishes where the input times `pre` is 3.1563, so the pole moves with it:
    // 3.1563 / 2 is 1.578 and 3.1563 / 3 is 1.052.
    const struct
    {
        float pre, post, pole; // pole: the input at which the denominator would vanish
    } curves[] = {{2.0f, 0.5f, 1.578f}, {2.0f, 1.0f, 1.578f}, {3.0f, 1.0f, 1.052f}, {1.0f, 1.0f, 3.1563f}};
    for (const auto& c : curves)
    {
        SCOPED_TRACE(::testing::Message() << "pre " << c.pre << ", post " << c.post);
        const DriveCurve curve(c.pre, c.post);
        // The formula works on u, the input after `pre`. With pre 2 and post 0.5, u is 0.8, the
        // fraction is 0.3095 / 0.1565, about 1.977, and the result is about 0.989. The tolerance
        // scales with the result, since the curve computes in float.
        const double u = 0.4 * c.pre;
        const double exact =
            c.post * (0.5 * u - 0.14147711 * u * u) / (0.0011872788 + 0.2602066 * u - 0.0825595 * u * u);
        EXPECT_NEAR(curve.value(0.4f), exact, 1e-5 * exact);
        // The bound applies to u and not to the raw input, so the input that just reaches it is
        // kMaxU divided by `pre`.
        const float held = curve.value(DriveCurve::kMaxU / c.pre);
        for (float x : {c.pole, c.pole * 1.01f, 100.0f, INFINITY})
        {
            EXPECT_EQ(curve.value(x), held) << x;
            EXPECT_EQ(curve.value(-x), -held) << x;
        }
    }
}

TEST_F(OverdriveModels, ToneStagesHaveATableAtEveryRate)
{
    const KnobTableSet& tables = DriveTables::Overdrive::toneKnobTS9();
    expectTableAtEveryRate<fxBassOverdrive>(
        tables, [](const fxBassOverdrive& fx) -> const GainKnob& { return fx.toneStage().knob(); });
    expectTableAtEveryRate<fxFulltoneOCD>(
        tables, [](const fxFulltoneOCD& fx) -> const GainKnob& { return fx.toneStage().knob(); });
}

TEST_F(OverdriveModels, TubeDriverShelves)
{
    LibCommon::sampleRate = 48000.0f;
    fxBKTubeDriver fx;
    // Before any parameter is set, both shelves have to be flat over the whole range.
    for (double hz : {50.0, 500.0, 3500.0, 15000.0})
    {
        EXPECT_NEAR(gainDb(fx.treble(), hz), 0.0, 1e-5) << hz;
        EXPECT_NEAR(gainDb(fx.bass(), hz), 0.0, 1e-5) << hz;
    }
    // The knob maps to 20 * v - 10 dB, so its ends are a cut and a boost of 10 dB.
    const struct
    {
        float v;
        double db;
    } trebles[] = {{0.0f, -10.0}, {1.0f, 10.0}};
    for (const auto& t : trebles)
    {
        fx.setParameter(1, t.v);
        expectDesign(fx.treble(), [&t](FiltBiQuad& f) { f.setHS(static_cast<float>(t.db), 3500.0f, 4.0f); });
        EXPECT_NEAR(gainDb(fx.treble(), 3500.0), t.db / 2, 1e-3); // half the shelf at its corner
        // 24000 Hz is half the sample rate, the highest frequency there is, where a high shelf
        // reaches its full gain.
        EXPECT_NEAR(gainDb(fx.treble(), 24000.0), t.db, 1e-3);
        EXPECT_NEAR(gainDb(fx.bass(), 20.0), 0.0, 1e-5); // the bass shelf keeps its value
    }
}

TEST_F(OverdriveModels, TubeDriverRedesignsItsFiltersAfterARateChange)
{
    LibCommon::sampleRate = 44100.0f;
    fxBKTubeDriver fx;
    fx.setParameter(1, 0.2f);
    fx.setParameter(2, 0.8f);
    // One effect goes up and then down in rate, so the knob values have to survive both changes.
    for (float rate : {96000.0f, 22050.0f})
    {
        SCOPED_TRACE(rate);
        fx.setSampleRate(rate);
        fx.fxOnSampleRateChanged();
        // The knob values give 20 * 0.2 - 10 = -6 dB of treble and 20 * 0.8 - 10 = 6 dB of bass.
        // The mid peak follows neither knob, but its coefficients still depend on the rate.
        expectDesign(fx.treble(), [](FiltBiQuad& f) { f.setHS(20.0f * 0.2f - 10.0f, 3500.0f, 4.0f); });
        expectDesign(fx.bass(), [](FiltBiQuad& f) { f.setLS(20.0f * 0.8f - 10.0f, 150.0f, 4.0f); });
        expectDesign(fx.mid(), [](FiltBiQuad& f) { f.setPK(-6.0f, 500.0f, 1.0f); });
        EXPECT_EQ(fx.getParameter(1), 0.2f);
    }
}
} // namespace
