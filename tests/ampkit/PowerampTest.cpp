/*
 * Checks the four power amps through their public parameters: which path, tube curve and voicing a
 * value selects, and whether the displayed text agrees with what runs. Parameter numbers differ
 * between the members, so the same control sits at another index in each. Tests that depend on the
 * sample rate put a RateScope in place before they construct the module, and those that process
 * audio call switchOn() before runMono(). State carries over from one runMono() call to the next,
 * which the glide and silence tests rely on.
 */
#include "AmpModuleTestSupport.h"

#include "ampkit/poweramp/vexaPoweramp.h"
#include "ampkit/poweramp/vexaPowerampCrunch.h"
#include "ampkit/poweramp/vexaPowerampGlassy.h"
#include "ampkit/poweramp/vexaPowerampMetal.h"
#include "support/FxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace
{
using ampkit::test::RateScope;

// One value of the topology parameter with the text, path and output factor it must give.
struct TopologyCase
{
    float value;
    const wchar_t* text;
    bool pushPull;
    float outputFactor;
};

// The text names the settings and, for split load, the path that runs.
TEST(Poweramp, TopologyTextsAndPaths)
{
    vexaPoweramp p;
    EXPECT_TRUE(p.runsPushPull()); // a fresh instance
    for (const TopologyCase& c : {
             TopologyCase{0.2f, L"Topology: Single Ended", false, 0.8f},
             TopologyCase{0.45f, L"Topology: Split Load (Single Ended)", false, 1.0f},
             TopologyCase{0.5f, L"Topology: Push Pull", true, 0.4f},
             TopologyCase{0.7f, L"Topology: Push Pull", true, 0.4f}, // the float 0.7 lies below 0.7
             TopologyCase{0.75f, L"Topology: Solid State", true, 1.0f},
         })
    {
        // The same instance takes the cases in turn, so each one also checks the change from the
        // topology before it.
        p.setParameter(0, c.value);
        EXPECT_EQ(p.getParameterText(0), c.text) << c.value;
        EXPECT_EQ(p.runsPushPull(), c.pushPull) << c.value;
        EXPECT_EQ(p.outputFactor(), c.outputFactor) << c.value;
    }
}

TEST(Poweramp, GlassyTopologyChangesPathInsideSplitLoad)
{
    // Topology is parameter 1 here, not 0. Both values stay in split load, yet 0.65 runs push-pull
    // and 0.5 single-ended, so the path cannot be told from topology() alone.
    vexaPowerampGlassy g;
    g.setParameter(1, 0.65f);
    EXPECT_EQ(g.topology(), PowerampBase::SplitLoad);
    EXPECT_TRUE(g.runsPushPull());
    EXPECT_EQ(g.getParameterText(1), L"Topology: Split Load (Push Pull)");
    g.setParameter(1, 0.5f);
    EXPECT_FALSE(g.runsPushPull());
    EXPECT_EQ(g.getParameterText(1), L"Topology: Split Load (Single Ended)");
}

// Tube texts name the curve that is loaded.
TEST(Poweramp, TubeTextsNameTheCurveLoaded)
{
    vexaPoweramp p;
    EXPECT_EQ(p.powerEntry(), 0);
    EXPECT_EQ(p.getParameterText(4), L"Tube Type: 6V6GT");
    // Entry numbers do not follow the codes: 0.001 loads entry 3, while entry 0 is the 6V6GT that
    // a fresh instance starts with.
    p.setParameter(4, 0.001f);
    EXPECT_EQ(p.powerEntry(), 3);
    EXPECT_EQ(p.getParameterText(4), L"Tube Type: EL84");
    p.setParameter(4, 0.0015f); // no code: the last row
    EXPECT_EQ(p.powerEntry(), 0);
    p.setParameter(4, 0.0f);
    EXPECT_EQ(p.getParameterText(4), L"Tube Type: EL34");
    p.setParameter(4, 0.002f);
    EXPECT_EQ(p.getParameterText(4), L"Tube Type: 6G6GB");

    // The phase inverter treats an unknown value differently from the power tube: parameter 3
    // keeps the curve it has, where parameter 4 goes to entry 0.
    p.setParameter(3, 0.001f);
    EXPECT_EQ(p.phaseInverterEntry(), 1);
    EXPECT_EQ(p.getParameterText(3), L"Tube Type: 12AT7");
    p.setParameter(3, 0.7f); // no code: unchanged
    EXPECT_EQ(p.getParameterText(3), L"Tube Type: 12AT7");

    vexaPowerampCrunch c;
    // The same 0.0012 is given to both members to pin the difference: entry 3 here by threshold,
    // entry 0 in vexaPoweramp by exact match.
    c.setParameter(0, 0.0012f); // thresholds: the 0.001 row
    EXPECT_EQ(c.powerEntry(), 3);
    p.setParameter(4, 0.0012f); // exact codes: the last row
    EXPECT_EQ(p.powerEntry(), 0);

    vexaPowerampMetal m;
    m.setParameter(1, 0.002f);
    EXPECT_EQ(m.getParameterText(1), L"Tube Type: 12AU7");
}

TEST(Poweramp, VoicingTextsFollowTheShelf)
{
    vexaPoweramp p;
    p.setParameter(11, 0.5f);
    EXPECT_FALSE(p.voicingRuns());
    EXPECT_EQ(p.getParameterText(11), L"Presence: Modern");
    p.setParameter(11, 0.4f);
    EXPECT_TRUE(p.voicingRuns());
    EXPECT_EQ(p.getParameterText(11), L"Presence: Vintage");

    vexaPowerampCrunch c;
    // The pairing is the reverse of vexaPoweramp: there the running shelf reads Vintage, here it
    // reads Modern.
    c.setParameter(9, 0.6f);
    EXPECT_TRUE(c.voicingRuns());
    EXPECT_EQ(c.getParameterText(9), L"Presence: Modern");

    vexaPowerampMetal m; // its switch is a presence voicing, not a resonance mode
    m.setParameter(6, 0.3f);
    EXPECT_TRUE(m.voicingRuns());
    EXPECT_EQ(m.getParameterText(6), L"Presence: Vintage");
    m.setParameter(6, 0.5f);
    EXPECT_EQ(m.getParameterText(6), L"Presence: Modern");
}

TEST(Poweramp, ResonancePeaksGlideToTheirTargets)
{
    RateScope rate(48000.0f);
    vexaPoweramp p;
    p.setParameter(4, 0.0f); // offsets 0
    p.setParameter(12, 1.0f);
    p.setParameter(14, 1.0f);
    EXPECT_FLOAT_EQ(p.lowPeakTargetDb(), 9.0f);
    EXPECT_FLOAT_EQ(p.highPeakTargetDb(), 6.0f);
    ampkit::test::switchOn(p);
    // Read after switchOn(), so that the step measured below is that of one block alone.
    const float before = p.lowPeak().getFixGainDb();
    ampkit::test::runMono(p, std::vector<float>(64, 0.0f));
    // One 64-sample block covers a hundredth of the distance to the target. At that pace
    // 0.99^1001, about 0.00004 of the distance, is left after the 1000 further blocks, well inside
    // the 0.01 dB allowed below.
    EXPECT_NEAR(p.lowPeak().getFixGainDb(), before + (9.0f - before) * 0.01f, 1e-5f);
    for (int b = 0; b < 1000; ++b)
        ampkit::test::runMono(p, std::vector<float>(64, 0.0f));
    EXPECT_NEAR(p.lowPeak().getFixGainDb(), 9.0f, 0.01f);
    EXPECT_NEAR(p.highPeak().getFixGainDb(), 6.0f, 0.01f);

    vexaPowerampCrunch c;
    c.setParameter(0, 0.0f);
    c.setParameter(5, 1.0f);
    c.setParameter(6, 0.5f);
    EXPECT_FLOAT_EQ(c.lowPeakTargetDb(), 6.0f);
}

TEST(Poweramp, PresenceTableIsMadeForTheRate)
{
    for (float rate : vexa::test::kSupportedRates)
    {
        // The rate must be set before the constructor, as no fxOnSampleRateChanged() call follows.
        RateScope scope(rate);
        vexaPowerampMetal m;
        m.setParameter(7, 1.0f); // row 4: edges 440 Hz and 2840 Hz
        // One-pole coefficient for the upper edge: 2840 Hz gives about 0.3105 at 48000 and 0.3328
        // at 44100, so a table made for the wrong rate shows up.
        const double v = 1.0 - std::exp(-2.0 * std::numbers::pi * 2840.0 / rate);
        EXPECT_FLOAT_EQ(m.presenceKnob().getHighFilter().getB0(), static_cast<float>(v)) << rate;
        // The knob's target is the same number at each rate; only the filter coefficients move.
        EXPECT_FLOAT_EQ(m.presenceKnob().getTarget(2), 2.10389f);
    }
}

// Maps 0 to 3 to the members in the order plain, Crunch, Glassy, Metal; any other number also
// gives Metal. The caller owns the result.
std::unique_ptr<PowerampBase> makePoweramp(int member)
{
    switch (member)
    {
    case 0:
        return std::make_unique<vexaPoweramp>();
    case 1:
        return std::make_unique<vexaPowerampCrunch>();
    case 2:
        return std::make_unique<vexaPowerampGlassy>();
    default:
        return std::make_unique<vexaPowerampMetal>();
    }
}

// Both paths: a single-ended tube's offset at rest decays through the DC blockers.
TEST(Poweramp, SilenceInGivesSilenceOut)
{
    for (int member = 0; member < 4; ++member)
        for (float topology : {0.0f, 1.0f})
        {
            RateScope rate(48000.0f);
            auto p = makePoweramp(member);
            // Crunch and Glassy keep the topology at parameter 1, the other two at 0. A wrong
            // index would set some other control and leave one path untested.
            p->setParameter(member == 1 || member == 2 ? 1 : 0, topology);
            ampkit::test::switchOn(*p);
            // The first second is thrown away while the offset decays; the next 4800 samples, from
            // the same instance, are the ones measured.
            ampkit::test::runMono(*p, std::vector<float>(48000, 0.0f));
            const std::vector<float> out = ampkit::test::runMono(*p, std::vector<float>(4800, 0.0f));
            EXPECT_LT(vexa::test::peak({out}), 1e-6f) << "member " << member << " topology " << topology;
        }
}
} // namespace
