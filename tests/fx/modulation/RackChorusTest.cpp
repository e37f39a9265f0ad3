// The rack stereo choruses: synced and free rates, the link between the sections, the texts
// and the mono path.
#include "fx/FxFamilyTest.h"

#include "dsp/MultiChannelFx.h"
#include "fx/modulation/RackStereoChoruses.h"

#include <string>

namespace
{
using namespace vexa::test;

// Sets the rack chorus's normalised parameters and checks what they turn into: LFO rates, display
// texts, mixer gains and tap delays. Parameters 0 to 6 belong to section A and 7 to 13 to section
// B, with sync at 18 and 19 and the link at 20. Most tests read the state straight after a setter,
// so no audio has to run; the last one plays a mono signal through the harness and inspects both
// sections.
class RackChorus : public FxFamilyTest
{
protected:
    static float rateOf(const RackStereoChorus& fx, int s) { return fx.section(s).side.lfo.targetRate; }
};

TEST_F(RackChorus, SyncedRatesAndNames)
{
    FxStereoChorusRack fx;
    fx.setBpm(120.0f);
    fx.setParameter(18, 1.0f);
    const struct
    {
        float value;
        const wchar_t* name;
        float hz;
    } cases[] = {{0.5f, L"1/8d", 2.6666667f},
                 {1.0f, L"1/1", 0.5f},
                 {0.99f, L"1/2d", 1.0f / 1.5f},
                 {0.0f, L"1/32", 16.0f}};
    // At 120 BPM a quarter note lasts 0.5 s, so 1/8d lasts 0.375 s and gives 2.667 Hz. At 0.99 the
    // pick is still 1/2d: the longest note needs more than that.
    for (const auto& c : cases)
    {
        fx.setParameter(0, c.value);
        EXPECT_EQ(fx.getParameterText(0), c.name) << c.value;
        EXPECT_FLOAT_EQ(rateOf(fx, 0), c.hz) << c.value;
    }
}

// A tempo change keeps the note value: the period follows the new note length.
TEST_F(RackChorus, SyncedRateFollowsATempoChange)
{
    FxBassStereoChorus fx;
    fx.setBpm(120.0f);
    fx.setParameter(18, 1.0f);
    fx.setParameter(0, 0.5f);
    fx.setParameter(7, 0.3f);
    fx.setBpm(60.0f);
    EXPECT_FLOAT_EQ(rateOf(fx, 0), 1.3333333f);
    // Knob 0.3 is curved to about 0.147 before scaling, giving 1.536 Hz whatever the tempo,
    // because section B's own sync is off.
    EXPECT_NEAR(rateOf(fx, 1), 0.08f + 9.92f * 0.14677403f, 1e-5f) << "a free rate stays";
    // A value from outside 0..1 picks the nearest note, never one past the table.
    fx.setParameter(0, 7.0f);
    EXPECT_EQ(fx.getParameterText(0), L"1/1");
    EXPECT_FLOAT_EQ(rateOf(fx, 0), 0.25f);
    fx.setParameter(0, -2.0f);
    EXPECT_EQ(fx.getParameterText(0), L"1/32");
}

TEST_F(RackChorus, LinkCopiesRateDepthAndSyncBothWays)
{
    FxStereoChorusRack fx;
    fx.setParameter(20, 1.0f);
    EXPECT_FLOAT_EQ(fx.getParameter(7), 0.3f) << "switching the link on copies A to B";
    fx.setParameter(0, 0.7f);
    EXPECT_FLOAT_EQ(fx.getParameter(7), 0.7f);
    EXPECT_FLOAT_EQ(rateOf(fx, 1), rateOf(fx, 0));
    fx.setParameter(7, 0.2f);
    EXPECT_FLOAT_EQ(fx.getParameter(0), 0.2f);
    fx.setParameter(8, 0.9f);
    EXPECT_FLOAT_EQ(fx.getParameter(1), 0.9f);
    fx.setParameter(19, 1.0f);
    EXPECT_FLOAT_EQ(fx.getParameter(18), 1.0f);
    EXPECT_EQ(fx.getParameterText(0), L"1/16t");
    fx.setParameter(2, 0.003f);
    EXPECT_FLOAT_EQ(fx.getParameter(9), 0.0f) << "shapes are not linked";
    // Section B must keep the 0.2 it got while linked: unlinking stops the copying but restores no
    // older value.
    fx.setParameter(20, 0.0f);
    fx.setParameter(0, 0.4f);
    EXPECT_FLOAT_EQ(fx.getParameter(7), 0.2f);
}

TEST_F(RackChorus, Texts)
{
    FxStereoChorusRack fx;
    const struct
    {
        int index;
        float value;
        const wchar_t* text;
    } cases[] = {
        {16, 0.5f, L"0"},         {16, 0.0f, L"50L"},   {17, 1.0f, L"50R"},   {16, 0.75f, L"25R"},
        {14, 0.2f, L"20"},        {15, 1.0f, L"100"},   {5, 0.1f, L"68.0Hz"}, {12, 0.5f, L"260Hz"},
        {6, 0.5f, L"9.5KHz"},     {13, 1.0f, L"18KHz"}, {2, 0.0f, L"Sin"},    {2, 0.0015f, L"SawUp"},
        {9, 0.0025f, L"SawDown"}, {2, 0.001f, L"Tri"},  {3, 0.3f, L"2"},      {10, 0.8f, L"4"},
        {0, 0.3f, L"1.54Hz"},     {18, 0.5f, L"ON"},    {20, 0.5f, L"OFF"},   {4, 0.5f, L"5.0"},
    };
    // The rows share one object and their order counts: the 1.54Hz row must come before the one
    // that turns sync on, after which parameter 0 reads as a note name.
    for (const auto& c : cases)
    {
        fx.setParameter(c.index, c.value);
        EXPECT_EQ(fx.getParameterText(c.index), c.text) << c.index << " at " << c.value;
    }
}

TEST_F(RackChorus, Defaults)
{
    FxStereoChorusRack fx;
    EXPECT_NEAR(rateOf(fx, 0), 1.5359984f, 1e-6f);
    EXPECT_FLOAT_EQ(rateOf(fx, 1), 0.08f);
    // The two gains are about +2.4 dB and -2.4 dB, so their product is 1.
    EXPECT_FLOAT_EQ(fx.mixer().sideGain, 1.3182567f);
    EXPECT_FLOAT_EQ(fx.mixer().midGain, 0.7585776f);
    EXPECT_EQ(fx.section(0).side.voices, 2);
    EXPECT_FLOAT_EQ(fx.section(0).side.taps[0], 12.5f * 44.1f);
    EXPECT_EQ(fx.mixer().panA, 0.0f);
    EXPECT_EQ(fx.mixer().panB, 1.0f);
}

TEST_F(RackChorus, AMonoBlockRunsSectionAOnly)
{
    auto fx = started("KELTO.StereoChorusRack", 44100.0f, 1);
    const auto& rack = dynamic_cast<const RackStereoChorus&>(*fx->fx().instance(0));
    const Signal in = {SignalGenerator::pluck(44100.0f, 110.0, 4096, 1)};
    const Signal out = fx->process(in, 256);
    EXPECT_GT(peak(out), 0.05f);
    // A moved counter in section A proves that audio ran, without which the zeros for section B
    // would show nothing.
    EXPECT_NE(rack.section(0).side.lfo.counter, 0);
    EXPECT_EQ(rack.section(1).side.lfo.counter, 0) << "section B never ran";
    EXPECT_EQ(rack.section(1).side.line.index(), 0);
}
} // namespace
