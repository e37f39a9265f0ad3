/*
 * Checks the four preamps through their parameters: the text shown for a value, the tube entry or
 * stage it selects, and in a few cases the filters and audio behind it. Most text tests hand a
 * table to expectTexts(), which sets and reads back one parameter after another on a single
 * module, so the values stay set when it returns. Where the sample rate matters, a RateScope comes
 * before the module, and switchOn() comes before any audio is run.
 */
#include "AmpModuleTestSupport.h"

#include "ampkit/preamp/vexaPreamp.h"
#include "ampkit/preamp/vexaPreampCrunch.h"
#include "ampkit/preamp/vexaPreampGlassy.h"
#include "ampkit/preamp/vexaPreampMetal.h"
#include "support/FxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

namespace
{
using ampkit::test::RateScope;

// One step for expectTexts(): the parameter to set, the value to give it and the exact text to
// read back.
struct TextCase
{
    int index;
    float value;
    const wchar_t* text;
};

// Applies the cases in order to the same module without resetting it. A later case for an index
// replaces the earlier one, and callers use the state left behind.
void expectTexts(IFxCommon& fx, std::initializer_list<TextCase> cases)
{
    for (const TextCase& c : cases)
    {
        fx.setParameter(c.index, c.value);
        EXPECT_EQ(fx.getParameterText(c.index), c.text) << "parameter " << c.index << " at " << c.value;
    }
}

TEST(Preamp, TextsOfTheParameterTable)
{
    RateScope rate(48000.0f);
    vexaPreamp p;
    expectTexts(p, {
                       {17, 0.0f, L"High Cutoff: 15250.0Hz"},
                       {17, 0.5f, L"High Cutoff: 5409.9Hz"},
                       {17, 1.0f, L"High Cutoff: 1237.4Hz"},
                       {14, 0.29f, L"Tube Stage: 1"},
                       {14, 0.3f, L"Tube Stage: 2"}, // the float 0.3 lies above the double 0.3
                       {14, 0.5f, L"Tube Stage: 3"},
                       {14, 0.7f, L"Tube Stage: 4"}, // the float 0.7 lies below the double 0.7
                       {14, 0.71f, L"Tube Stage: 5"},
                       {1, 1.0f, L"15.00dB"},
                       {13, 0.5f, L"6.0"},
                       {10, 0.25f, L"0.250"},
                       {11, 0.001f, L"Tube Type: 12AT7"},
                       {11, 0.002f, L"Tube Type: 12AU7"},
                   });
    // The last case for parameter 11 was 0.002, so the first tube must now hold entry 2, the
    // 12AU7.
    EXPECT_EQ(p.tubeEntry(0), 2);
}

TEST(Preamp, LowCutFollowsTheSecondTubesRange)
{
    RateScope rate(48000.0f);
    vexaPreamp p;
    p.setParameter(16, 0.5f);
    // Parameter 16 stays at 0.5 while only the second tube changes: with code 0.001 the cutoff
    // reads 127.5 Hz, with code 0.0 it reads 77.5 Hz.
    p.setParameter(12, 0.001f);
    EXPECT_EQ(p.getParameterText(16), L"Low Cutoff: 127.5Hz");
    p.setParameter(12, 0.0f);
    EXPECT_EQ(p.getParameterText(16), L"Low Cutoff: 77.5Hz");
    // The tube change moves the range, not the stored knob value, which must come back exactly.
    EXPECT_EQ(p.getParameter(16), 0.5f);
}

// The texts of switches follow what runs: an equaliser filter runs for any value but 0, the
// bright +3.5 dB shelf above 0.4.
TEST(Preamp, SwitchTextsTellWhatRuns)
{
    RateScope rate(48000.0f);
    vexaPreamp p;
    expectTexts(p, {
                       {0, 0.3f, L"Filter On"},
                       {0, 0.0f, L"Filter Off"},
                       {18, 0.6f, L"Filter On"},
                       {9, 0.45f, L"Bright On"},
                       {9, 0.4f, L"Bright Off"},
                   });
}

// An equaliser switch at 0.3 filters: with +15 dB on the pre low shelf the low end rises.
TEST(Preamp, EqualiserSwitchAtPointThreeFilters)
{
    const float rate = 48000.0f;
    // Each call builds a new module, so the two switch values share no filter state.
    auto gainAt100 = [&](float switchValue)
    {
        RateScope scope(rate);
        vexaPreamp p;
        p.setParameter(13, 0.0f); // quiet knob: the tubes stay nearly linear
        p.setParameter(1, 1.0f);
        p.setParameter(0, switchValue);
        ampkit::test::switchOn(p);
        const auto in = vexa::test::SignalGenerator::sine(rate, 100.0, 24000, 0.001f);
        // Measuring from sample 12000 skips the first quarter second and leaves 25 whole periods
        // of 100 Hz.
        return vexa::test::amplitudeAt(ampkit::test::runMono(p, in), rate, 100.0, 12000);
    };
    // A full +15 dB is a factor of about 5.6. The limit of 3, about 9.5 dB, leaves room below that
    // but cannot be met if the filter does not run. The input level cancels in the ratio.
    EXPECT_GT(gainAt100(0.3f) / gainAt100(0.0f), 3.0);
}

TEST(Preamp, IndexOutsideTheTableStoresNothing)
{
    vexaPreamp p;
    // Index 23 is the last of the 24 parameters, the neighbour a write to 24 would be most likely
    // to disturb.
    const std::wstring before = p.getParameterText(23);
    p.setParameter(24, 0.9f);
    p.setParameter(-1, 0.9f);
    EXPECT_EQ(p.getParameter(24), 0.0f);
    EXPECT_EQ(p.getParameterText(23), before);
    EXPECT_EQ(p.getNumParameters(), 24);
}

// Exact codes in vexaPreamp, thresholds in vexaPreampCrunch; the text names the curve loaded.
TEST(Preamp, TubeCodesExactOrByThreshold)
{
    vexaPreamp exact;
    exact.setParameter(11, 0.0012f);
    EXPECT_EQ(exact.tubeEntry(0), 0);
    EXPECT_EQ(exact.getParameterText(11), L"Tube Type: 12AX7");
    // The check above cannot tell keeping the tube from falling back to entry 0, since a fresh
    // module starts there. Loading the 12AT7 first makes the two differ.
    exact.setParameter(11, 0.001f);
    exact.setParameter(11, 0.5f); // no code: the 12AT7 stays
    EXPECT_EQ(exact.getParameterText(11), L"Tube Type: 12AT7");

    vexaPreampCrunch crunch;
    // The value that vexaPreamp ignored selects entry 1 here, because a threshold takes anything
    // in its range; 0.0022 likewise reaches the 12AU7.
    crunch.setParameter(5, 0.0012f);
    EXPECT_EQ(crunch.tubeEntry(0), 1);
    EXPECT_EQ(crunch.getParameterText(5), L"Tube Type: 12AT7");
    crunch.setParameter(6, 0.0022f);
    EXPECT_EQ(crunch.getParameterText(6), L"Tube Type: 12AU7");
}

TEST(Preamp, CrunchTextsTellWhatRuns)
{
    vexaPreampCrunch c;
    EXPECT_EQ(c.getParameterText(10), L"Diode On"); // default 0.5 runs the diode
    // The texts are compared exactly, so the leading space in the one for parameter 2 is part of
    // what is expected.
    expectTexts(c, {
                       {10, 0.49f, L"Diode Off"},
                       {13, 0.2f, L"Depth On"},
                       {13, 0.0f, L"Depth Off"},
                       {15, 0.2f, L"Mid Scoop On"},
                       {0, 0.5f, L"High Pass Off"},
                       {1, 1.0f, L"200.00Hz"},
                       {2, 0.7f, L" On"},
                       {7, 0.65f, L"Tube Stage: 4"},
                   });
}

TEST(Preamp, GlassyBoostTextShowsTheBoost)
{
    vexaPreampGlassy g;
    // The boost is 8 dB times the value, so 0.5 reads 4 dB. The stage switch runs downwards: 0.6
    // gives one stage and 0.5 gives two, the opposite direction to the other members.
    expectTexts(g, {
                       {1, 0.5f, L"4.00dB"},
                       {1, 1.0f, L"8.00dB"},
                       {0, 0.6f, L"Bright On"},
                       {5, 0.6f, L"Tube Stage: 1"},
                       {5, 0.5f, L"Tube Stage: 2"},
                       {4, 1.0f, L"10.0"},
                   });
}

TEST(Preamp, MetalTexts)
{
    vexaPreampMetal m;
    expectTexts(m, {
                       {5, 0.3f, L"Tube Stage: 4"},
                       {5, 0.5f, L"Tube Stage: 5"},
                       {5, 0.6f, L"Tube Stage: 6"},
                       {10, 0.5f, L"750.00Hz"},
                       {3, 0.5f, L"6.0"},
                       {0, 0.0012f, L"Tube Type: 12AT7"},
                   });
    // The last value given to parameter 5 was 0.6, so the stage in force must be the one its text
    // named.
    EXPECT_EQ(m.tubeStage(), 6);
}

// Fresh members keep the 12AX7 curves: 0.5 is no tube code.
TEST(Preamp, FreshMembersKeepThe12AX7)
{
    vexaPreampCrunch c;
    vexaPreampGlassy g;
    vexaPreampMetal m;
    for (const PreampBase* p : std::initializer_list<const PreampBase*>{&c, &g, &m})
        for (int stage : {0, 1})
            EXPECT_EQ(p->tubeEntry(stage), 0);
}

// The knob table of a module is made for the rate it runs at, at every engine rate and after a
// change of rate: edge 1 of knob 0.5 is 360 Hz.
TEST(Preamp, KnobTableIsMadeForTheRate)
{
    for (float rate : vexa::test::kSupportedRates)
    {
        RateScope scope(rate);
        vexaPreamp p;
        // One-pole coefficient for an edge at 360 Hz, about 0.0460 at 48000. It depends on the
        // rate, while the target checked below does not.
        const double v = 1.0 - std::exp(-2.0 * std::numbers::pi * 360.0 / rate);
        EXPECT_FLOAT_EQ(p.gainKnob().getLowFilter().getB0(), static_cast<float>(v)) << rate;
        EXPECT_FLOAT_EQ(p.gainKnob().getTarget(0), 0.0550424f);
    }
    RateScope scope(48000.0f);
    vexaPreampCrunch c;
    // The rate changes under a module that already exists, so the table is remade only through
    // fxOnSampleRateChanged(). For 1790 Hz the coefficient is about 0.2963 at 32000 against 0.2089
    // at 48000, which a stale table would still hold.
    LibCommon::sampleRate = 32000.0f;
    c.fxOnSampleRateChanged();
    const double v = 1.0 - std::exp(-2.0 * std::numbers::pi * 1790.0 / 32000.0); // gainTrebel edge 2
    EXPECT_FLOAT_EQ(c.secondKnob().getHighFilter().getB0(), static_cast<float>(v));
}

// Numbers 0 to 2 give the plain, Crunch and Glassy members and anything else gives Metal. The
// caller owns the result.
std::unique_ptr<PreampBase> makePreamp(int member)
{
    switch (member)
    {
    case 0:
        return std::make_unique<vexaPreamp>();
    case 1:
        return std::make_unique<vexaPreampCrunch>();
    case 2:
        return std::make_unique<vexaPreampGlassy>();
    default:
        return std::make_unique<vexaPreampMetal>();
    }
}

TEST(Preamp, SilenceInGivesSilenceOut)
{
    for (int member = 0; member < 4; ++member)
    {
        RateScope rate(48000.0f);
        auto p = makePreamp(member);
        ampkit::test::switchOn(*p);
        // The tubes' rest offsets (rounding of the re-zeroed curves) decay through DC3.
        ampkit::test::runMono(*p, std::vector<float>(24000, 0.0f));
        // The same instance goes on from the half second above, so only what remains of the
        // offsets is measured.
        const std::vector<float> out = ampkit::test::runMono(*p, std::vector<float>(4800, 0.0f));
        EXPECT_LT(vexa::test::peak({out}), 1e-7f) << "member " << member;
    }
}
} // namespace
