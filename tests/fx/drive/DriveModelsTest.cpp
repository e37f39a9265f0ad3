// The drive models: the numbers their descriptions give (gains, tables, shelves, mixes, texts)
// and the behaviour around rate and block changes.
#include "fx/FxFamilyTest.h"

#include "dsp/FiltBiQuad.h"
#include "dsp/FxRegistry.h"
#include "dsp/GainKnob.h"
#include "fx/drive/BrisoltFuzzPedals.h"
#include "fx/drive/BrisoltOverdrivePedals.h"
#include "fx/drive/DriveKnobTables.h"
#include "fx/drive/FxTS9.h"
#include "fx/drive/fxDistortionDrask.h"
#include "fx/drive/fxDistortionTS9.h"
#include "fx/drive/fxOverdriveVorn.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
using namespace vexa::test;

// The checks read gains, targets and coefficients straight from the models where they can and
// compare audio only where the result shows in the sound. Expected coefficients come from a second
// object designed through the same call, so those comparisons are exact.
class DriveModels : public FxFamilyTest
{
protected:
    static Signal pluck(float rate, int frames) { return {SignalGenerator::pluck(rate, 110.0, frames, 1)}; }

    // The first input block after a switch-on block (switched on, one block run).
    static std::unique_ptr<FxHarness> switchedOn(const std::string& id, float rate, int block)
    {
        // The rate has to be in place before the harness builds the effect, since a model may pick
        // its tables in its constructor, as TS9TablesAndFirsFollowTheRate shows for FxTS9.
        LibCommon::sampleRate = rate;
        auto fx = std::make_unique<FxHarness>(id, rate, 1);
        fx->fx().powerOn(true);
        // Silence is used so that what a test hears afterwards comes from its own input and not
        // from a tail of this block.
        fx->process(silence(1, block), block);
        return fx;
    }

    // The knob's low-filter coefficient and targets equal a GainKnob's on `table` at `knob`.
    static void expectKnobOn(const GainKnob& knob, const GainKnob::Table& table, float value)
    {
        // The reference knob gets the same table and position, so both sides do the same
        // arithmetic and must agree to the last bit. A model left on another rate's table shows up
        // in a filter coefficient or in one of the three band targets.
        GainKnob reference;
        reference.setKnobData(&table);
        reference.setKnob(value);
        EXPECT_EQ(knob.getLowFilter().getB0(), reference.getLowFilter().getB0());
        EXPECT_EQ(knob.getHighFilter().getB0(), reference.getHighFilter().getB0());
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(knob.getTarget(b), reference.getTarget(b)) << "band " << b;
    }

    static void expectShelf(const FiltBiQuad& shelf, bool high, float db, float hz)
    {
        // The slope value 0.7 is fixed for both shelf kinds; the callers vary the kind, the gain
        // and the frequency. Comparing the five coefficients catches a mistake in any of these,
        // for instance a low shelf where a high one belongs.
        FiltBiQuad reference;
        if (high)
            reference.setHS(db, hz, 0.7f);
        else
            reference.setLS(db, hz, 0.7f);
        const FiltBiQuad::Coeffs a = shelf.getCoeffs(), b = reference.getCoeffs();
        EXPECT_EQ(a.b0, b.b0);
        EXPECT_EQ(a.b1, b.b1);
        EXPECT_EQ(a.b2, b.b2);
        EXPECT_EQ(a.a1, b.a1);
        EXPECT_EQ(a.a2, b.a2);
    }
};

// ---- KELTO.TS9 ----

TEST_F(DriveModels, TS9DriveLevelAndTone)
{
    FxTS9 fx;
    const struct
    {
        // The drive range does not begin at zero: with the knob fully down the gain is still 0.1.
        // The tolerance of 5e-5 is half a unit in the fourth decimal, so 0.4537 accepts about
        // 0.45365 to 0.45375.
        float v, drive;
    } drives[] = {{0.0f, 0.1f}, {0.6f, 0.4537f}, {1.0f, 0.99893f}};
    for (const auto& d : drives)
    {
        fx.setParameter(0, d.v);
        EXPECT_NEAR(fx.driveGain(), d.drive, 5e-5f) << d.v;
    }
    // The target is read without running a block, so the check does not depend on how the level
    // gets there. The taper passes unity near the top (1.4866) and ends at an exact zero, which is
    // why the last comparison has no tolerance.
    fx.setParameter(2, 0.6f);
    EXPECT_NEAR(fx.levelTaper().target, 0.5338f, 5e-5f);
    fx.setParameter(2, 1.0f);
    EXPECT_NEAR(fx.levelTaper().target, 1.4866f, 5e-5f);
    fx.setParameter(2, 0.0f);
    EXPECT_EQ(fx.levelTaper().target, 0.0f);

    const GainKnob::Table& t = DriveTables::TS9::toneKnobTS9_44;
    fx.setParameter(1, 1.0f);
    EXPECT_EQ(fx.toneStage().knob().getTarget(1), 0.0f);
    EXPECT_EQ(fx.toneStage().knob().getTarget(2), 1.0f);
    // Row 4 is the knob's upper end, and column 3 of a row holds the low filter's b0, next to the
    // three band gains in columns 0 to 2.
    EXPECT_EQ(fx.toneStage().knob().getLowFilter().getB0(), t[4][3]);
    // Rows 0 to 4 span the knob, so 0.6 lands at 0.6 * 4 = 2.4: row 2 plus 0.4 of the step to row
    // 3, worked out for each band.
    fx.setParameter(1, 0.6f);
    for (int b = 0; b < 3; ++b)
        EXPECT_NEAR(fx.toneStage().knob().getTarget(b), t[2][b] + 0.4f * (t[3][b] - t[2][b]), 1e-6f);
    EXPECT_EQ(fx.getNumParameters(), 3);
    // The knobs of fx have been moved by now, so the default text is asked of a new pedal.
    EXPECT_EQ(FxTS9().getParameterText(0), L"6.0");
}

TEST_F(DriveModels, TS9TablesAndFirsFollowTheRate)
{
    // The tap counts are not in proportion to the rate (22 at 22050 Hz but 24 at 48000 Hz), so
    // each is stated with its rate.
    const struct
    {
        float rate;
        const GainKnob::Table& table;
        int taps;
    } cases[] = {{48000.0f, DriveTables::TS9::toneKnobTS9_48(), 24},
                 {22050.0f, DriveTables::TS9::toneKnobTS9_22(), 22},
                 {96000.0f, DriveTables::TS9::toneKnobTS9_96(), 48}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rate);
        // The constructor is the only thing that can pick up the rate here, because no rate change
        // is sent to the pedal afterwards.
        LibCommon::sampleRate = c.rate;
        FxTS9 fx;
        EXPECT_EQ(fx.chain().shaper().taps(), c.taps);
        expectKnobOn(fx.toneStage().knob(), c.table, 0.5f);
    }
}

// ---- the TS9-template pedals ----

TEST_F(DriveModels, DistortionTS9MixZeroPassesTheInputThenDecays)
{
    constexpr int kLongBlock = 512;
    auto fx = switchedOn("DistortionTS9", 44100.0f, kLongBlock);
    fx->fx().setParameter(2, 0.0f);
    const Signal in = pluck(44100.0f, kLongBlock);
    const Signal out = fx->process(in, kLongBlock);
    // The first 132 samples, about 3 ms at 44100 Hz, leave the mix room to reach zero. From there
    // on the output must equal the input exactly, so the wet path may not add even a rounding
    // error.
    EXPECT_TRUE(sameSamples(slice(out, 132, kLongBlock - 132), slice(in, 132, kLongBlock - 132)));

    // With the mix fully wet and the drive at zero nothing feeds the output any more. The last 512
    // samples of one second are held to 1e-6 and not to zero, because filter tails fade gradually.
    fx->fx().setParameter(2, 1.0f);
    fx->fx().setParameter(0, 0.0f);
    const Signal later = fx->process(pluck(44100.0f, 44100), kLongBlock);
    EXPECT_LT(peak(slice(later, 44100 - kLongBlock, kLongBlock)), 1e-6f);
}

TEST_F(DriveModels, DistortionTS9DriveTargetsAndInertLevel)
{
    fxDistortionTS9 fx;
    const struct
    {
        // Zero comes last, so the target has to come back down from 0.9743 and is not simply found
        // at a starting value.
        float v, target;
    } drives[] = {{0.5f, 0.0940f}, {0.6f, 0.1575f}, {1.0f, 0.9743f}, {0.0f, 0.0f}};
    for (const auto& d : drives)
    {
        fx.setParameter(0, d.v);
        EXPECT_NEAR(fx.driveTaper().target, d.target, 5e-5f) << d.v;
    }
    EXPECT_EQ(fx.getParameterText(3), L"10.0");

    auto plain = started("DistortionTS9", 44100.0f, 1);
    auto changed = started("DistortionTS9", 44100.0f, 1);
    // The two pedals differ in parameter 3 alone. The value is stored and can be read back, yet
    // the outputs must stay bit for bit equal.
    changed->fx().setParameter(3, 0.2f);
    EXPECT_EQ(changed->fx().getParameter(3), 0.2f);
    const Signal in = pluck(44100.0f, 8192);
    EXPECT_TRUE(sameSamples(changed->process(in, 256), plain->process(in, 256)));
}

// One implementation under nine identifiers: each its own class, all sounding the same.
TEST_F(DriveModels, NineTS9TemplatePedals)
{
    const struct
    {
        const char* id;
        const std::type_info& type;
    } pedals[] = {
        {"DistortionTS9", typeid(fxDistortionTS9)},
        {"VoodooAxe", typeid(fxVoodooAxe)},
        {"Spitfire", typeid(fxSpitfire)},
        {"Voodoo1", typeid(fxVoodoo1)},
        {"SpitfireX", typeid(fxSpitfireX)},
        {"Axis", typeid(fxAxis)},
        {"Octavia", typeid(fxOctavia)},
        {"VoodooBlues", typeid(fxVoodooBlues)},
        {"VisionOctavia", typeid(fxOctaviaVision)},
    };
    const Signal in = pluck(48000.0f, 4096);
    auto reference = started("DistortionTS9", 48000.0f, 1);
    const Signal expected = reference->process(in, 128);
    for (const auto& p : pedals)
    {
        SCOPED_TRACE(p.id);
        // CreateFx hands over a raw pointer, and the unique_ptr takes ownership. The null check
        // has to stop the test, since typeid on a dereferenced null pointer throws.
        const std::unique_ptr<IFxCommon> raw(DSPLib::CreateFx(p.id));
        ASSERT_NE(raw, nullptr);
        // typeid gives the exact dynamic class, so an identifier that made a base or a sibling
        // class would fail although it sounds the same.
        EXPECT_TRUE(typeid(*raw) == p.type);
        EXPECT_EQ(raw->getNumParameters(), 4);
        // Each identifier gets a newly started harness, so no filter state is carried over.
        // DistortionTS9 itself is in the list too, which also shows that a run can be repeated
        // exactly.
        EXPECT_TRUE(sameSamples(started(p.id, 48000.0f, 1)->process(in, 128), expected));
    }
}

// Rates without a table of their own in the older pedals get the helper's table, whether the
// pedal is made at that rate or moved to it.
TEST_F(DriveModels, DistortionTS9HasATableAtEveryRate)
{
    for (float rate : {48000.0f, 88200.0f, 96000.0f, 32000.0f, 22050.0f})
    {
        SCOPED_TRACE(rate);
        // The lookup result is dereferenced unchecked, so a rate added to the loop must have an
        // entry in this helper.
        const GainKnob::Table& table = *DriveTables::TS9::toneKnobTS9().find(rate);
        LibCommon::sampleRate = rate;
        fxDistortionTS9 made;
        expectKnobOn(made.toneStage().knob(), table, 0.5f);
        // Going back to 44100 Hz makes the second pedal start on a different table, so the match
        // below can only come from the move.
        LibCommon::sampleRate = 44100.0f;
        fxDistortionTS9 moved;
        // The new rate is stored first and the change handler is called after it; the other direct
        // rate moves in these tests keep the same order.
        moved.setSampleRate(rate);
        moved.fxOnSampleRateChanged();
        expectKnobOn(moved.toneStage().knob(), table, 0.5f);
    }
}

TEST_F(DriveModels, UnchangedAndNonFiniteValuesAreIgnored)
{
    fxDistortionTS9 fx;
    fx.setParameter(0, std::numeric_limits<float>::quiet_NaN());
    fx.setParameter(1, std::numeric_limits<float>::infinity());
    // Index 9 lies beyond the four parameters: the write must do nothing, and reading it back
    // gives 0.
    fx.setParameter(9, 0.3f);
    EXPECT_EQ(fx.getParameter(0), 0.6f);
    EXPECT_EQ(fx.getParameter(1), 0.5f);
    EXPECT_EQ(fx.getParameter(9), 0.0f);
    // The target still belongs to the default knob: 0.6 gives 0.1575 in
    // DistortionTS9DriveTargetsAndInertLevel, so the NaN did not reach the taper.
    EXPECT_NEAR(fx.driveTaper().target, 0.1575f, 5e-5f);
}

// ---- signature drives ----

TEST_F(DriveModels, OverdriveVornMixes)
{
    const Signal in = pluck(44100.0f, 44100);
    auto dry = switchedOn("OverdriveVorn", 44100.0f, 512);
    dry->fx().setParameter(2, 0.0f);
    const Signal passed = dry->process(in, 512);
    EXPECT_TRUE(sameSamples(slice(passed, 132, 44100 - 132), slice(in, 132, 44100 - 132)));

    auto mixed = switchedOn("OverdriveVorn", 44100.0f, 512);
    // Drive zero silences the wet path and leaves only the dry share. The mix default is 0.6 (its
    // text is 6.0), so an input sample of 0.5 comes out as 0.5 * (1 - 0.6) = 0.2.
    mixed->fx().setParameter(0, 0.0f);
    const Signal out = mixed->process(in, 512);
    // Checking starts after about 0.9 s, when what the drive let through at the start has died
    // away.
    for (size_t i = 40000; i < 44100; ++i)
        ASSERT_NEAR(out[0][i], 0.4f * in[0][i], 1e-6f) << i;
}

TEST_F(DriveModels, SignatureDriveDefaultsAndRoles)
{
    fxOverdriveVorn vorn;
    fxDistortionDrask drask;
    const std::wstring vornText[] = {L"6.0", L"5.0", L"6.0"};
    const std::wstring draskText[] = {L"5.0", L"5.0", L"6.0"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(vorn.getParameterText(i), vornText[i]);
        EXPECT_EQ(drask.getParameterText(i), draskText[i]);
        // These models name a parameter by its index: parameter 2 is called "2".
        EXPECT_EQ(vorn.getParameterName(i), std::to_wstring(i));
    }
    EXPECT_EQ(drask.getNumParameters(), 3);
    EXPECT_NEAR(drask.driveTaper().target, 0.1575f, 5e-5f); // parameter 2 is the drive

    auto quiet = started("DistortionDrask", 44100.0f, 1);
    quiet->fx().setParameter(0, 0.0f); // parameter 0 is the level
    const Signal out = quiet->process(pluck(44100.0f, 44100), 512);
    EXPECT_LT(peak(slice(out, 44100 - 512, 512)), 1e-6f);
}

// ---- fuzz pedals ----

TEST_F(DriveModels, FuzzesSettleToSilenceOnSilence)
{
    for (const char* id : {"KELTO.Axis", "KELTO.Octavia", "KELTO.OctaviaClassic", "KELTO.VoodooAxe"})
    {
        auto fx = switchedOn(id, 48000.0f, 128);
        // Silence in need not mean silence out at once, so the first half second only has to be
        // clean. The second half, from sample 24000 at 48 kHz, must lie below 1e-6.
        const Signal out = fx->process(silence(1, 48000), 128);
        EXPECT_TRUE(isCleanAudio(out)) << id;
        EXPECT_LT(peak(slice(out, 24000, 24000)), 1e-6f) << id;
    }
}

TEST_F(DriveModels, AxisAndVoodooAxeMoveToTheRatesTable)
{
    using namespace DriveTables::Brisolt;
    LibCommon::sampleRate = 44100.0f;
    fxRMAxis axis;
    fxRMVoodooAxe voodoo;
    expectKnobOn(axis.fuzzKnob().knob(), fuzzVol_44, 0.6f);
    const struct
    {
        float rate;
        const GainKnob::Table& table;
    } moves[] = {{48000.0f, fuzzVol_48()}, {32000.0f, *fuzzVol().find(32000.0f)}, {96000.0f, fuzzVol_96()}};
    for (const auto& m : moves)
    {
        SCOPED_TRACE(m.rate);
        // The casts give the braced list one element type, without which it could not be deduced
        // from two different classes. The same two pedals go through the three rates in turn, so
        // each move starts from the table of the one before.
        for (BrisoltFuzz* fx : {static_cast<BrisoltFuzz*>(&axis), static_cast<BrisoltFuzz*>(&voodoo)})
        {
            fx->setSampleRate(m.rate);
            fx->fxOnSampleRateChanged();
            EXPECT_EQ(fx->getParameter(0), 0.6f);
            expectKnobOn(fx->fuzzKnob().knob(), m.table, 0.6f);
        }
    }
}

TEST_F(DriveModels, FuzzTones)
{
    fxRMOctaviaClassic classic;
    // The tone knob changes only the gain of the shelf, from a 9 dB cut at 0 to a 3 dB boost at 1,
    // while the corner stays at 1500 Hz.
    classic.setParameter(1, 0.0f);
    expectShelf(classic.tone().filter(), true, -9.0f, 1500.0f);
    classic.setParameter(1, 1.0f);
    expectShelf(classic.tone().filter(), true, 3.0f, 1500.0f);
    fxRMVoodooAxe voodoo;
    expectShelf(voodoo.tone().filter(), false, -3.0f, 800.0f);
    EXPECT_EQ(fxRMAxis().getNumParameters(), 2);
    EXPECT_EQ(classic.getParameter(0), 0.75f);
}

// ---- overdrive pedals ----

TEST_F(DriveModels, OverdriveTones)
{
    fxRMVoodoo1 voodoo1;
    EXPECT_EQ(voodoo1.getParameter(1), 0.0f);
    EXPECT_EQ(voodoo1.getParameter(2), 0.5f);
    // No parameter has been set, so this is the shelf a newly made pedal starts with.
    expectShelf(voodoo1.shelf().filter(), true, -12.0f, 1500.0f);
    fxRMVoodooBlues blues;
    expectShelf(blues.shelf().filter(), false, -3.0f, 800.0f);
    EXPECT_EQ(fxRMSpitfire().getNumParameters(), 2);
}

TEST_F(DriveModels, Page1ClassicTakesTheRatesToneTable)
{
    using namespace DriveTables::TS9;
    LibCommon::sampleRate = 44100.0f;
    fxRMPage1Classic fx;
    expectKnobOn(fx.toneStage().knob(), toneKnobTS9_44, 0.5f);
    fx.setSampleRate(32000.0f);
    fx.fxOnSampleRateChanged();
    expectKnobOn(fx.toneStage().knob(), toneKnobTS9_32(), 0.5f);
    fx.setSampleRate(48000.0f);
    fx.fxOnSampleRateChanged();
    expectKnobOn(fx.toneStage().knob(), toneKnobTS9_48(), 0.5f);
}

// ---- blocks ----

// A change of block length allocates nothing; in-place blocks longer than the dry copy still
// mix the unprocessed input.
TEST_F(DriveModels, BlockLengthChangesAllocateNothing)
{
    for (const char* id :
         {"KELTO.TS9", "DistortionTS9", "KELTO.Axis", "KELTO.VoodooBlues", "KELTO.OctaviaClassic"})
    {
        auto fx = started(id, 48000.0f);
        const Signal in = both(SignalGenerator::pluck(48000.0, 110.0, 2048, 1));
        // The first run may allocate, for example to size buffers, and is not counted. The lengths
        // after it include a single sample, an odd 77 and 512, eight times the first length.
        fx->run(in, 64);
        size_t allocations = 0;
        for (int block : {128, 1, 77, 512, 64})
        {
            fx->run(in, block);
            allocations += fx->lastAllocations();
        }
        EXPECT_EQ(allocations, 0u) << id;
    }
}

TEST_F(DriveModels, LongInPlaceBlocksMixTheDryInput)
{
    const Signal in = pluck(48000.0f, 3 * 10000);
    auto separate = started("DistortionTS9", 48000.0f, 1);
    auto inPlace = started("DistortionTS9", 48000.0f, 1);
    inPlace->reserve(10000);
    separate->reserve(10000);
    // In place, the output overwrites the input while the dry signal is still needed for the mix.
    // The run with separate buffers keeps its input intact and so serves as the reference.
    inPlace->setInPlace(true);
    EXPECT_TRUE(sameSamples(inPlace->process(in, 10000), separate->process(in, 10000)));
}
} // namespace
