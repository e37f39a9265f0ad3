// The boost pedals: the shared curve, silence, the voicing switch, the shelves and the tone,
// the crossed class names and the treble boosters' trace lines.
#include "fx/FxFamilyTest.h"

#include "dsp/FiltBiQuad.h"
#include "dsp/FiltOnePole.h"
#include "dsp/FxRegistry.h"
#include "fx/drive/BoosterPedals.h"

#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>

namespace
{
using namespace vexa::test;

// The tests take two routes: pedal objects built directly, to read curves, shelves and
// coefficients, and effects made by identifier, to check sound, class and trace output.
// Coefficients are compared with reference filters designed at the same global sample rate.
class BoosterPedals : public FxFamilyTest
{
protected:
    // Gain in dB of a biquad at z = 1 (DC) or z = -1 (the Nyquist frequency).
    static double edgeDb(const PedalStages::Tdf2& f, bool nyquist)
    {
        // At z = 1 and z = -1 the transfer function is a real number: only the b1 and a1 terms
        // change sign, since z squared is 1 at both. The quotient may be negative, hence the fabs
        // before the logarithm.
        const double s = nyquist ? -1.0 : 1.0;
        return 20.0 * std::log10(std::fabs((f.b0 + s * f.b1 + f.b2) / (1.0 + s * f.a1 + f.a2)));
    }
};

const char* const kBoosters[] = {"Booster",       "KELTO.Booster",       "KELTO.SparkBooster",
                                 "KELTO.VoxV810", "KELTO.TrebleBooster", "TrebleBooster"};

TEST_F(BoosterPedals, CurveValuesAndSaturation)
{
    FxBooster plus3;
    fxVoxV810ValveTone plus6;
    // The curve works on u = pre * x + 0.2. An input of 0.8 / pre therefore gives u = 1, and
    // silence gives u = 0.2, which is where the offset 0.0549 at zero input comes from.
    const PedalStages::BiasedRational& c = plus3.curve();
    EXPECT_EQ(c.pre, BoosterPedal::kGain3dB);
    EXPECT_EQ(plus6.curve().pre, BoosterPedal::kGain6dB);
    EXPECT_NEAR(c.raw(0.0f), 0.05493736f, 1e-7f);
    EXPECT_NEAR(c.raw(0.8f / c.pre), -1.0f, 1e-6f);           // u = 1
    EXPECT_NEAR(c.raw(-0.80028f / c.pre), 0.9663435f, 1e-6f); // u = -0.60028
    // Beyond the limits the curve is flat, so huge inputs equal the value at 10. The pedal with
    // the larger pre-gain gets there sooner, so its inputs are scaled by 0.402 / 0.567, about
    // 0.71.
    for (float x : {0.567f, 1.0f, 1e30f})
    {
        EXPECT_EQ(c.raw(x), c.raw(10.0f)) << x;
        EXPECT_EQ(c.raw(-x), c.raw(-10.0f)) << x;
        EXPECT_EQ(plus6.curve().raw(x * 0.402f / 0.567f), plus6.curve().raw(1.0f)) << x;
    }
    // Just inside the limit the curve still moves; with the loop above this places the start of
    // the flat part between 0.56 and 0.567, and between 0.4 and 0.402 for the other pedal.
    EXPECT_NE(c.raw(0.56f), c.raw(1.0f));
    EXPECT_NE(plus6.curve().raw(0.4f), plus6.curve().raw(1.0f));
    // Processing takes the offset off, so silence in is silence out.
    float x[3] = {0.0f, 0.3f, -0.3f};
    c.process(x, 3);
    EXPECT_EQ(x[0], 0.0f);
    EXPECT_EQ(x[1], c.raw(0.3f) - c.raw(0.0f));
}

TEST_F(BoosterPedals, SilenceGivesSilence)
{
    for (const char* id : kBoosters)
    {
        auto fx = started(id, 48000.0f, 1);
        const Signal out = fx->process(silence(1, 24000), 128);
        EXPECT_TRUE(isCleanAudio(out)) << id;
        // Far below the curve's offset of about 0.05, so an offset left in the output would show,
        // while tiny filter residues may pass.
        EXPECT_LT(peak(out), 1e-7f) << id;
    }
}

TEST_F(BoosterPedals, SparkVoicing)
{
    using Voicing = fxSparkBooster::Voicing;
    fxSparkBooster fx;
    // The boundaries belong to the upper zone: exactly 0.2 is already None and exactly 0.8 is
    // already Low.
    const struct
    {
        float voice;
        Voicing voicing;
    } cases[] = {{0.0f, Voicing::Middle}, {0.19f, Voicing::Middle}, {0.2f, Voicing::None},
                 {0.5f, Voicing::None},   {0.8f, Voicing::Low},     {1.0f, Voicing::Low}};
    for (const auto& c : cases)
    {
        fx.setParameter(2, c.voice);
        EXPECT_EQ(fx.voicing(), c.voicing) << c.voice;
    }
    // Each call starts a new effect and plays the same seeded pluck, so any difference between two
    // results comes from the voice setting alone.
    const auto played = [](float voice)
    {
        auto spark = started("KELTO.SparkBooster", 48000.0f, 1);
        spark->fx().setParameter(2, voice);
        return spark->process({SignalGenerator::pluck(48000.0, 110.0, 4096, 1)}, 128);
    };
    const Signal none = played(0.5f);
    // Two positions within the None zone must sound identical: the knob selects a voicing and does
    // not blend.
    EXPECT_EQ(played(0.2f), none);
    EXPECT_NE(played(0.0f), none);
    EXPECT_NE(played(0.8f), none);
    EXPECT_NE(played(0.8f), played(0.0f));
}

TEST_F(BoosterPedals, ShelvesVolumeAndTone)
{
    // The rate has to be in place before the pedals and reference filters are designed, because
    // setLPF and setHPF take only a frequency.
    LibCommon::sampleRate = 44100.0f;
    FxBoosterBasic basic; // defaults: treble 0.6, bass 0.4, volume 0.7
    // The shelf gains fit 24 * (knob - 0.5) dB: bass 0.4 gives -2.4 dB at DC and treble 0.6 gives
    // +2.4 dB at Nyquist. The far edge of a shelf stays at 0 dB.
    EXPECT_NEAR(edgeDb(basic.bassShelf(), false), -2.4, 0.01);
    EXPECT_NEAR(edgeDb(basic.trebleShelf(), true), 2.4, 0.01);
    EXPECT_NEAR(edgeDb(basic.bassShelf(), true), 0.0, 0.01);
    basic.setParameter(1, 0.5f);
    EXPECT_NEAR(edgeDb(basic.bassShelf(), false), 0.0, 1e-6);
    EXPECT_NEAR(20.0 * std::log10(basic.outputGain()), 24.0 * 0.7 - 12.0, 1e-5);
    fxSparkBooster spark;
    EXPECT_NEAR(edgeDb(spark.bassShelf(), false), -2.4, 0.01);
    EXPECT_NEAR(edgeDb(spark.trebleShelf(), true), 2.4, 0.01);

    fxVoxV810ValveTone vox;
    EXPECT_EQ(vox.lowPassHz(), 4900.0f);
    FiltOnePole lowPass;
    lowPass.setLPF(4900.0f);
    EXPECT_EQ(vox.lowPass().b0, lowPass.getB0());
    vox.setParameter(2, 1.0f);
    EXPECT_EQ(vox.lowPassHz(), 10000.0f);
    EXPECT_EQ(vox.outputGain(), 1.0f); // volume 0.5: 0 dB

    FxTrebleBooster treble;
    FiltOnePole highPass;
    highPass.setHPF(1750.0f);
    lowPass.setLPF(5000.0f);
    EXPECT_EQ(treble.inputHighPass().c, highPass.getC());
    EXPECT_EQ(treble.lowPass().b0, lowPass.getB0());
    EXPECT_EQ(treble.curve().pre, BoosterPedal::kGain6dB);
    // The two treble boosters differ in input corner, 1750 Hz against 468 Hz, and in pre-gain.
    FxBoosterTreble other;
    highPass.setHPF(468.0f);
    EXPECT_EQ(other.inputHighPass().c, highPass.getC());
    EXPECT_EQ(other.curve().pre, BoosterPedal::kGain3dB);
}

// The identifiers and the classes are crossed as the registry table has them.
TEST_F(BoosterPedals, ClassesOfTheIdentifiers)
{
    const struct
    {
        const char* id;
        const std::type_info& type;
        int parameters;
    } rows[] = {{"Booster", typeid(FxBooster), 1},
                {"KELTO.Booster", typeid(FxBoosterBasic), 4},
                {"KELTO.SparkBooster", typeid(fxSparkBooster), 5},
                {"KELTO.VoxV810", typeid(fxVoxV810ValveTone), 3},
                {"KELTO.TrebleBooster", typeid(FxTrebleBooster), 1},
                {"TrebleBooster", typeid(FxBoosterTreble), 1}};
    for (const auto& r : rows)
    {
        const std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(r.id));
        ASSERT_NE(fx, nullptr) << r.id;
        // typeid on the dereferenced pointer gives the dynamic type, so a class merely derived
        // from the expected one would fail too.
        EXPECT_TRUE(typeid(*fx) == r.type) << r.id;
        EXPECT_EQ(fx->getNumParameters(), r.parameters) << r.id;
    }
}

TEST_F(BoosterPedals, TrebleBoostersTraceEveryCall)
{
    const std::string line = "FxBoosterTreble::setParameter, idx:0, value:0.600000\n";
    for (const char* id : {"KELTO.TrebleBooster", "TrebleBooster"})
    {
        SCOPED_TRACE(id);
        LibCommon::sampleRate = 44100.0f;
        ::testing::internal::CaptureStdout();
        std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(id));
        // Capturing starts before CreateFx because creation itself prints the default of 0.6, and
        // does so twice.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), line + line);
        ::testing::internal::CaptureStdout();
        fx->setParameter(0, 0.6f);
        fx->setParameter(0, 0.25f);
        // The pedal has one parameter, yet a call with index 3 is traced as well. It stores
        // nothing: getParameter(3) reads 0 below.
        fx->setParameter(3, 0.5f);
        // The two rate-change calls together print one line, with the last value set, 0.25, as the
        // parameter is applied again.
        fx->setSampleRate(48000.0f);
        fx->fxOnSampleRateChanged();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  line + "FxBoosterTreble::setParameter, idx:0, value:0.250000\n" +
                      "FxBoosterTreble::setParameter, idx:3, value:0.500000\n" +
                      "FxBoosterTreble::setParameter, idx:0, value:0.250000\n");
        EXPECT_EQ(fx->getParameter(3), 0.0f);
    }
}
} // namespace
