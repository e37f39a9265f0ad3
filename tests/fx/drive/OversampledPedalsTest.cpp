// The oversampled drive pedals: texts and switches, the tone tables of every rate, the curves'
// bound, and two chains against the DSP-core blocks they are made of.
#include "KnobExpect.h"
#include "fx/FxFamilyTest.h"

#include "dsp/AudioNonLinearCurve.h"
#include "dsp/AudioUpDn.h"
#include "dsp/FiltAliasing.h"
#include "dsp/FiltBiQuad.h"
#include "dsp/FiltOnePole.h"
#include "dsp/FxRegistry.h"
#include "dsp/GainKnob.h"
#include "dsp/Taper.h"
#include "dsp/ThreeBand.h"
#include "fx/drive/DriveKnobTables.h"
#include "fx/drive/OversampledPedals.h"
#include "fx/drive/PedalKnobTables.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

// Checks the oversampled pedals from their parameters to their sound: texts and switch points
// first, then the filters and tone tables after parameter and rate changes, then the curves, and
// last two whole pedals against chains put together from the core blocks. Pedals come from the
// registry by id or are built directly, and both take their rate from LibCommon::sampleRate at
// construction. An existing pedal follows a new rate only through setSampleRate and then
// fxOnSampleRateChanged, a difference some tests use on purpose. The chain tests also need both
// sides to see the same samples in the same blocks.
class OversampledPedals : public FxFamilyTest
{
protected:
    // Compares all five coefficients without tolerance, so the pedal has to go through the same
    // design as the reference at the same rate.
    static void expectBiquad(const DriveStages::Biquad& stage, const FiltBiQuad& reference)
    {
        const FiltBiQuad::Coeffs c = reference.getCoeffs();
        EXPECT_EQ(stage.b0, c.b0);
        EXPECT_EQ(stage.b1, c.b1);
        EXPECT_EQ(stage.b2, c.b2);
        EXPECT_EQ(stage.a1, c.a1);
        EXPECT_EQ(stage.a2, c.a2);
    }

    // A pedal's output for a plucked string after its switch-on, with one parameter changed.
    static Signal played(const char* id, int index, float value)
    {
        auto fx = started(id, 48000.0f, 1);
        fx->fx().setParameter(index, value);
        return fx->process({SignalGenerator::pluck(48000.0, 110.0, 4096, 3)}, 128);
    }
};

TEST_F(OversampledPedals, TextsAndSwitches)
{
    const struct
    {
        const char* id;
        int index;
        float value;
        const wchar_t* text;
    } cases[] = {
        {"KELTO.OverdrivePro", 4, 0.0f, L"ON"},
        {"KELTO.OverdrivePro", 4, 0.5f, L"OFF"},
        {"KELTO.Distortion", 6, 0.0f, L"OFF"},
        {"KELTO.Distortion", 6, 0.5f, L"ON"},
        {"KELTO.Distortion", 6, 1.0f, L"ON"},
        {"KELTO.Distortion", 2, 0.5f, L"733.2Hz"},
        {"KELTO.Distortion", 2, 1.0f, L"1998Hz"},
        {"KELTO.Distortion", 0, 0.6f, L"6.0"},
        {"MetalZoneMT2", 3, 0.25f, L"761Hz"},
        {"MetalZoneMT2", 1, 0.6f, L"3.0dB"},
        {"MetalZoneMT2", 2, 0.25f, L"-7.5dB"},
        {"SABdriver", 3, 0.0f, L"LP"},
        {"SABdriver", 3, 0.49f, L"LP"},
        {"SABdriver", 3, 0.5f, L"HP"},
        {"SABdriver", 3, 1.0f, L"HP"},
        {"ProCoRat", 1, 0.5f, L"5.0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.id << " " << c.index << " at " << c.value);
        // CreateFx hands over a raw pointer, which is owned here so that every case gets a fresh
        // pedal and frees it.
        const std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(c.id));
        fx->setParameter(c.index, c.value);
        EXPECT_EQ(fx->getParameterText(c.index), c.text);
        // A parameter's name is just its index written as text.
        EXPECT_EQ(fx->getParameterName(c.index), std::to_wstring(c.index));
    }

    // The switch acts on the curve itself: from 0.5 it doubles the gain before the curve from 2 to
    // 4, and going back below restores 2.
    fxDistortionBasic basic;
    EXPECT_EQ(basic.curve().curve().preGain, 2.0f);
    EXPECT_EQ(basic.curve().curve().postGain, 0.5f);
    basic.setParameter(6, 0.5f);
    EXPECT_EQ(basic.curve().curve().preGain, 4.0f);
    basic.setParameter(6, 0.2f);
    EXPECT_EQ(basic.curve().curve().preGain, 2.0f);
}

// The boost runs while its switch is below 0.5: only then does its gain change the sound.
TEST_F(OversampledPedals, OverdriveProMidBoostSwitch)
{
    // Each call starts a new pedal, so no filter memory passes from one setting to the next and a
    // difference can only come from the two arguments.
    const auto withBoost = [](float boostSwitch, float boostGain)
    {
        auto fx = started("KELTO.OverdrivePro", 48000.0f, 1);
        fx->fx().setParameter(4, boostSwitch);
        fx->fx().setParameter(3, boostGain);
        return fx->process({SignalGenerator::pluck(48000.0, 110.0, 4096, 3)}, 128);
    };
    EXPECT_FALSE(sameSamples(withBoost(0.0f, 0.0f), withBoost(0.0f, 1.0f)));
    EXPECT_TRUE(sameSamples(withBoost(0.5f, 0.0f), withBoost(0.5f, 1.0f)));
    fxOverdrivePro fx;
    // A new pedal has its boost on, without any parameter being set.
    EXPECT_TRUE(fx.boosting());
    fx.setParameter(4, 0.5f);
    EXPECT_FALSE(fx.boosting());
}

// From 0.5 on the mode runs the higher pair of filters, and says so.
TEST_F(OversampledPedals, SABdriverModeAtHalf)
{
    LibCommon::sampleRate = 44100.0f;
    fxDistortionOCD fx;
    for (float mode : {0.0f, 0.5f, 0.75f})
    {
        SCOPED_TRACE(mode);
        fx.setParameter(3, mode);
        // The mode exactly at 0.5 belongs to the higher pair, which is why 0.5 is among the tested
        // values.
        const bool high = mode >= 0.5f;
        FiltBiQuad peak;
        peak.setPK(-10.0f, high ? 825.0f : 525.0f, 0.65f);
        expectBiquad(fx.modePeak(), peak);
        FiltOnePole lowPass;
        lowPass.setLPF(high ? 1350.0f : 1000.0f);
        EXPECT_EQ(fx.lowPass().b0, lowPass.getB0());
        EXPECT_EQ(fx.lowPass().a1, lowPass.getA1());
    }
    EXPECT_NE(played("SABdriver", 3, 0.5f), played("SABdriver", 3, 0.0f));
    // Anything from 0.5 up must sound exactly alike: the parameter selects a mode and does not
    // blend. The line before makes sure that the two modes can be told apart at all.
    EXPECT_EQ(played("SABdriver", 3, 0.5f), played("SABdriver", 3, 1.0f));
}

// "Overdrive" and "ProCoRat" ignore a value equal to the stored one; a rate change still
// recomputes what the values drive.
TEST_F(OversampledPedals, UnchangedValuesAreIgnoredButARateChangeRecomputes)
{
    LibCommon::sampleRate = 44100.0f;
    // Both pedals are built while the shared rate is 44100.
    FxProCoRat rat;
    fxOverdrive overdrive;
    FiltOnePole at44, at96;
    at44.setLPF(2750.0f);
    // Changes only the shared rate and tells the pedals nothing. A parameter call that did
    // recompute would now produce a 96 kHz design, which is how the test can see that an equal
    // value was ignored.
    LibCommon::sampleRate = 96000.0f;
    at96.setLPF(2750.0f);
    rat.setParameter(1, 0.5f); // unchanged: still the 44.1 kHz design
    overdrive.setParameter(1, 0.6f);
    EXPECT_EQ(rat.lowPass().b0, at44.getB0());
    expectKnobOn(overdrive.toneStage().knob(), DriveTables::Oversampled::toneKnobTS9_44, 0.6f);
    for (OversampledPedal* fx :
         {static_cast<OversampledPedal*>(&rat), static_cast<OversampledPedal*>(&overdrive)})
    {
        // Now the pedals are told, and the stored values have to be applied although none of them
        // changed.
        fx->setSampleRate(96000.0f);
        fx->fxOnSampleRateChanged();
    }
    EXPECT_EQ(rat.lowPass().b0, at96.getB0());
    expectKnobOn(overdrive.toneStage().knob(), DriveTables::Oversampled::toneKnobTS9_96(), 0.6f);
    // A value that does differ is applied, and at the new rate: the corner moves from 2750 Hz at
    // 0.5 to 5000 Hz at 1.
    rat.setParameter(1, 1.0f);
    at96.setLPF(5000.0f);
    EXPECT_EQ(rat.lowPass().b0, at96.getB0());
}

// Every pedal with a tone knob takes its set's table at each engine rate, whether it is made
// there or moved there; "Overdrive" and "SABdriver" included, at the rates their sets lack.
TEST_F(OversampledPedals, ToneTablesAtEveryRate)
{
    // Two table sets are in use. Only "KELTO.DsOne" takes the second, so a pedal wired to the
    // wrong set shows up here.
    const auto setA = &DriveTables::Oversampled::toneKnobTS9();
    const auto setB = &DriveTables::TS9::toneKnobTS9();
    const struct
    {
        const char* id;
        const KnobTableSet* set;
        int toneIndex;
    } pedals[] = {{"KELTO.OverdrivePro", setA, 1},
                  {"KELTO.DsOne", setB, 1},
                  {"Overdrive", setA, 1},
                  {"SABdriver", setA, 1}};
    // The cast to a reference throws if the registry gives something other than an
    // OversampledPedal, so a wrong type ends the test instead of passing unseen.
    const auto tone = [](IFxCommon& fx) -> const GainKnob&
    { return dynamic_cast<OversampledPedal&>(fx).toneStage().knob(); };
    for (const auto& p : pedals)
        for (float rate : kSupportedRates)
        {
            SCOPED_TRACE(::testing::Message() << p.id << " at " << rate);
            // The result of find is used directly, so both sets must hold a table for each of the
            // supported rates.
            const GainKnob::Table& table = *p.set->find(rate);
            LibCommon::sampleRate = rate;
            const std::unique_ptr<IFxCommon> made(DSPLib::CreateFx(p.id));
            // The expected knob uses the pedal's own starting value, so this test does not depend
            // on what that value is.
            expectKnobOn(tone(*made), table, made->getParameter(p.toneIndex));
            // The second pedal must be built at 44100 and moved afterwards. Built at the target
            // rate, it would only repeat the first check.
            LibCommon::sampleRate = 44100.0f;
            const std::unique_ptr<IFxCommon> moved(DSPLib::CreateFx(p.id));
            moved->setSampleRate(rate);
            moved->fxOnSampleRateChanged();
            expectKnobOn(tone(*moved), table, moved->getParameter(p.toneIndex));
        }
}

// Set A keeps its gains at every rate and its corners, but for the one corner the 22050 Hz
// table holds at 6584 Hz.
TEST_F(OversampledPedals, ToneSetAFromItsCorners)
{
    using namespace DriveTables::Oversampled;
    // The two corner frequencies, in Hz, behind the last two columns of each row. The first three
    // columns are gains and do not depend on the rate.
    const double corners[5][2] = {{35, 590}, {35, 560}, {60, 520}, {60, 520}, {140, 6600}};
    for (int i = 0; i < KnobTableSet::kRates; ++i)
    {
        const double fs = KnobTableSet::kRateHz[i];
        const GainKnob::Table& t = toneKnobTS9().at(i);
        for (int r = 0; r < 5; ++r)
        {
            SCOPED_TRACE(::testing::Message() << fs << " Hz, row " << r);
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(t[r][c], toneKnobTS9_44[r][c]);
            for (int c = 0; c < 2; ++c)
            {
                // Only the second corner of the last row at 22050 Hz departs from the list.
                const double hz = fs == 22050.0 && r == 4 && c == 1 ? 6584.0 : corners[r][c];
                if (fs == 44100.0)
                    EXPECT_EQ(t[r][3 + c], toneKnobTS9_44[r][3 + c]);
                else
                    EXPECT_NEAR(t[r][3 + c], ThreeBand::coefficient(hz, fs), 5e-6 * t[r][3 + c]);
            }
        }
    }
    EXPECT_EQ(toneKnobTS9_22()[4][4], ThreeBand::coefficient(6584.0, 22050.0));
}

// The curves over R's denominator are the core's curve up to the bound and held beyond it:
// no input reaches the pole at u = 3.1563.
TEST_F(OversampledPedals, CurvesAreExactToTheBoundAndHeldBeyond)
{
    fxDistortionOCD ocd;
    fxDistortionBasic basic;
    for (const DriveCurve* c : {&ocd.curve(), &basic.curve()})
    {
        // Inputs are divided by the gain before the curve, so that x / g arrives at the formula as
        // x and one list of points suits both pedals.
        const float g = c->curve().preGain;
        const float atBound = c->value(DriveCurve::kMaxU / g);
        EXPECT_TRUE(std::isfinite(atBound));
        for (float x : {3.1563f, 3.2f, 1e6f, std::numeric_limits<float>::infinity()})
        {
            EXPECT_EQ(c->value(x / g), atBound) << x;
            EXPECT_EQ(c->value(-x / g), -atBound) << x;
        }
        std::vector<float> x;
        // Sweeps the range up to the bound in steps of 0.001, where holding must not alter a
        // single sample against the core's own curve.
        for (float u = -DriveCurve::kMaxU; u <= DriveCurve::kMaxU; u += 0.001f)
            x.push_back(u / g);
        std::vector<float> ours = x, core = x;
        c->process(ours.data(), static_cast<unsigned>(ours.size()));
        c->curve().vDSP_rationalProcess(core.data(), core.data(), static_cast<unsigned>(core.size()));
        EXPECT_TRUE(sameSamples({ours}, {core}));
    }
    // These are three times the 0.5 and -0.14147711 of the core chains below, so this pedal's
    // output scale sits in the numerator.
    EXPECT_EQ(ocd.curve().curve().a1, 1.5f);
    EXPECT_EQ(ocd.curve().curve().a2, -0.42443132f);
}

// The chain against the DSP-core blocks, run in the same blocks after the same silence.
class CoreChain
{
public:
    using Stage = std::function<void(float*, unsigned)>;
    // The flag says whether the doubled signal is filtered before the curve as well. The filter
    // after the curve always runs.
    explicit CoreChain(bool firBefore) : before(firBefore)
    {
        firs[0].setUpSampleFactor(2);
        firs[1].setUpSampleFactor(2);
    }
    // Stages run in the order they are listed, `front` before the rate is doubled and `back` after
    // it is halved again.
    std::vector<Stage> front, back;
    // Has to be given its coefficients before the first call of process.
    AudioNonLinearCurve curve;

    void process(float* x, unsigned n)
    {
        for (Stage& s : front)
            s(x, n);
        // Twice the frames from here on: a block of 128 passes the curve and its filters as 256
        // samples.
        std::vector<float> up(2 * n);
        AudioUpDn::upSample(x, up.data(), 2, n);
        // Each position has a filter of its own, because a filter carries its history from block
        // to block and one shared object would mix the two signals.
        if (before)
            firs[0].vDSP_firProcess(up.data(), up.data(), 2 * n);
        curve.vDSP_rationalProcess(up.data(), up.data(), 2 * n);
        // The curve creates new harmonics. Those above half the original rate must be removed
        // before every second sample is dropped, or they would fold back as false tones.
        firs[1].vDSP_firProcess(up.data(), up.data(), 2 * n);
        AudioUpDn::dnSample(up.data(), x, 2, n);
        for (Stage& s : back)
            s(x, n);
    }

private:
    bool before;
    FiltAliasing firs[2];
};

// Three seconds of silence first, so that the gain glides of both have arrived, whatever the
// blocks the switch-on passes through while bypassed.
void expectChain(const char* id, CoreChain& chain)
{
    constexpr int kBlock = 128;
    constexpr int kQuiet = 3 * 48000;
    // Set before the pedal is built. The caller has to design its chain at the same 48000, because
    // the chain arrives here finished.
    LibCommon::sampleRate = 48000.0f;
    FxHarness fx(id, 48000.0f, 1);
    fx.powerOn(true, kBlock);
    fx.runSilence(kQuiet, kBlock);
    const std::vector<float> pluck = SignalGenerator::pluck(48000.0, 110.0, 8192, 3);
    // The silence is put in front of the string, so the chain goes through the same history as the
    // pedal.
    std::vector<float> expected(kQuiet, 0.0f);
    expected.insert(expected.end(), pluck.begin(), pluck.end());
    // 144000 frames of silence are 1125 blocks and the 8192 of the string are 64, so the last
    // block ends exactly at the end of the vector.
    for (size_t done = 0; done < expected.size(); done += kBlock)
        chain.process(expected.data() + done, kBlock);
    const Signal out = fx.process({pluck}, kBlock);
    const Signal tail = {std::vector<float>(expected.begin() + kQuiet, expected.end())};
    EXPECT_TRUE(closeSamples(out, tail, 2e-5f));
    // Without this, a pedal and a chain that were both silent would count as equal.
    EXPECT_GT(peak(out), 0.05f);
}

// Turns a core block's method into a stage that works in place, with the same pointer as input and
// output. The closure holds a share of the block, so its state lives as long as the chain.
template <class Block>
CoreChain::Stage stage(std::shared_ptr<Block> block, void (Block::*run)(const float*, float*, unsigned))
{
    return [block, run](float* x, unsigned n) { ((*block).*run)(x, x, n); };
}

TEST_F(OversampledPedals, ProCoRatIsItsCoreChain)
{
    LibCommon::sampleRate = 48000.0f;
    CoreChain chain(false);
    chain.curve.setRational(1.0f, 1.0f, 0.0f, 0.5f, -0.14147711f, 0.0011872788f, 0.2602066f, -0.0825595f);
    // No parameter is set on the pedal in this comparison, so these knob positions have to repeat
    // its starting values. The same holds for the chain in the next test.
    auto drive = std::make_shared<Taper>(), level = std::make_shared<Taper>();
    drive->setType(1);
    drive->setKnob(0.6f);
    level->setType(3);
    level->setKnob(0.5f);
    auto hp = std::make_shared<FiltOnePole>(), dc = std::make_shared<FiltOnePole>(),
         lp = std::make_shared<FiltOnePole>();
    hp->setHPF(241.0f);
    dc->DCBlockSet(0.997f);
    lp->setLPF(2750.0f);
    // The high-pass comes before the curve and so shapes what gets distorted. Moved to the back,
    // it would only filter the result, and the chain would no longer match.
    chain.front = {stage(drive, &Taper::process), stage(hp, &FiltOnePole::HPF_Process)};
    // The blocker for constant offset comes first after the curve, and the level comes last.
    chain.back = {stage(dc, &FiltOnePole::DCBlockProcess), stage(lp, &FiltOnePole::LPF_Process),
                  stage(level, &Taper::process)};
    expectChain("ProCoRat", chain);
}

TEST_F(OversampledPedals, OverdriveProIsItsCoreChain)
{
    LibCommon::sampleRate = 48000.0f;
    // Unlike the ProCoRat chain, this one also filters between doubling the rate and the curve.
    CoreChain chain(true);
    // The polynomials are those of the ProCoRat chain. Only the first argument differs, 2 in place
    // of 1.
    chain.curve.setRational(2.0f, 1.0f, 0.0f, 0.5f, -0.14147711f, 0.0011872788f, 0.2602066f, -0.0825595f);
    auto drive = std::make_shared<Taper>(), level = std::make_shared<Taper>();
    drive->setType(1);
    drive->setKnob(0.6f);
    level->setType(3);
    level->setKnob(0.6f);
    auto boost = std::make_shared<FiltBiQuad>(), cut = std::make_shared<FiltBiQuad>();
    // At a knob of 0.6 the boost is 18 * 0.6 - 3 = 7.8 dB. It belongs in this chain because the
    // pedal starts with its boost switched on.
    boost->setPK(18.0f * 0.6f - 3.0f, 750.0f, 0.7f);
    cut->setPK(-3.0f, 550.0f, 0.65f);
    auto hp = std::make_shared<FiltOnePole>(), dc = std::make_shared<FiltOnePole>(),
         lp = std::make_shared<FiltOnePole>();
    hp->setHPF(500.0f);
    dc->DCBlockSetFc(50.0f);
    lp->setLPF(1000.0f);
    auto tone = std::make_shared<GainKnob>();
    // The table has to be the one for 48000, the rate at which expectChain runs the pedal.
    tone->setKnobData(DriveTables::Oversampled::toneKnobTS9().find(48000.0f));
    tone->setKnob(0.6f);
    chain.front = {stage(drive, &Taper::process), stage(boost, &FiltBiQuad::process),
                   stage(hp, &FiltOnePole::HPF_Process)};
    chain.back = {stage(dc, &FiltOnePole::DCBlockProcess), stage(lp, &FiltOnePole::LPF_Process),
                  stage(cut, &FiltBiQuad::vDSP_process), stage(tone, &GainKnob::process),
                  stage(level, &Taper::process)};
    expectChain("KELTO.OverdrivePro", chain);
}
} // namespace
