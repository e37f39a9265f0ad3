// The stereo choruses: the coded switches, rates, depths after a rate or tempo change, the
// drive into the lines and the output stages.
#include "fx/FxFamilyTest.h"

#include "dsp/FiltBiQuad.h"
#include "dsp/MultiChannelFx.h"
#include "fx/modulation/ChorusSection.h"
#include "fx/modulation/FxChorusPro.h"
#include "fx/modulation/FxChorusStereo.h"
#include "fx/modulation/FxChorusStereoPro.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
using namespace vexa::test;

class StereoChorus : public FxFamilyTest
{
};

TEST_F(StereoChorus, CodedSwitchesDecodeAtTheHalfwayPoints)
{
    // The rows sit at and just below the rounding points of a code counted in thousandths: 0.00049
    // still decodes as 0, 0.0005 as 1, 0.0015 as 2, 0.0025 as 3. A value past the last code clamps
    // to it, so at 1.0 the voices stay at 4 and the shape at RampUp10.
    const struct
    {
        float value;
        int voices;
        LfoShape shape;
        float left, right;
    } cases[] = {
        {0.0f, 1, LfoShape::Cosine, 1.0f, 1.0f},        {0.00049f, 1, LfoShape::Cosine, 1.0f, 1.0f},
        {0.0005f, 2, LfoShape::Triangle, -1.0f, 1.0f},  {0.0015f, 3, LfoShape::Square, 1.0f, -1.0f},
        {0.0025f, 4, LfoShape::RampUp90, -1.0f, -1.0f}, {0.0035f, 4, LfoShape::RampUp10, -1.0f, -1.0f},
        {1.0f, 4, LfoShape::RampUp10, -1.0f, -1.0f},
    };
    for (const auto& c : cases)
    {
        FxChorusStereoPro fx;
        // Parameters 0, 1 and 2 get the same value, so one row checks the voice count, the shape
        // and the polarity pair together.
        fx.setParameter(0, c.value);
        fx.setParameter(1, c.value);
        fx.setParameter(2, c.value);
        EXPECT_EQ(fx.section(0).side.voices, c.voices) << c.value;
        EXPECT_EQ(fx.section(1).shape, c.shape) << c.value;
        EXPECT_EQ(fx.section(0).polarity, c.left) << c.value;
        EXPECT_EQ(fx.section(1).polarity, c.right) << c.value;
    }
}

TEST_F(StereoChorus, StereoProRatesDepthsAndTheirChanges)
{
    FxChorusStereoPro fx;
    EXPECT_NEAR(fx.section(0).side.lfo.targetRate, 0.9665798f, 1e-6f);
    // Taps are held in samples: 30 ms at 44.1 samples per millisecond is 1323.
    EXPECT_FLOAT_EQ(fx.section(0).side.taps[3], 30.0f * 44.1f);
    fx.setParameter(3, 1.0f);
    // The depth is also in samples: 1.4 ms (61.74) plus the 1 ms that parameter 3 adds at full
    // (44.1) makes 105.84.
    EXPECT_FLOAT_EQ(fx.section(1).side.lfo.targetDepth, 44100.0f * 0.002f * 0.7f + 44.1f);
    // After a rate change both depths say what their knobs say.
    fx.setSampleRate(96000.0f);
    // The new rate has to be set before this call, which works the sample-based depths out again:
    // 134.4 for section 0 and 230.4 for section 1.
    fx.fxOnSampleRateChanged();
    EXPECT_FLOAT_EQ(fx.section(0).side.lfo.targetDepth, 96000.0f * 0.002f * 0.7f);
    EXPECT_FLOAT_EQ(fx.section(1).side.lfo.targetDepth, 96000.0f * 0.002f * 0.7f + 96.0f);
    // A synced rate keeps its note value at a new tempo.
    fx.setBpm(120.0f);
    fx.setParameter(10, 1.0f);
    fx.setParameter(4, 0.5f);
    // 2.6667 Hz at 120 bpm is 4/3 cycles per beat, a dotted eighth; at 90 bpm (1.5 beats per
    // second) the same note gives 2 Hz.
    EXPECT_FLOAT_EQ(fx.section(0).side.lfo.targetRate, 2.6666667f);
    fx.setBpm(90.0f);
    EXPECT_FLOAT_EQ(fx.section(0).side.lfo.targetRate, 2.0f);
    // Parameter 10 syncs both sections: section 1 follows the tempo although its rate knob was
    // never set here. A sixteenth triplet is 6 cycles per beat, times 1.5 beats per second.
    EXPECT_FLOAT_EQ(fx.section(1).side.lfo.targetRate, 9.0f) << "0.2 picks 1/16t";
}

// Left input only: at separation 0 both outputs carry the same half of each wet; at 1 the
// right output has nothing of the left wet.
TEST_F(StereoChorus, StereoProSeparation)
{
    const Signal in = {SignalGenerator::pluck(44100.0f, 110.0, 8192, 1), std::vector<float>(8192, 0.0f)};
    for (float separation : {0.0f, 1.0f})
    {
        auto fx = started("KELTO.ChorusStereoPro", 44100.0f);
        fx->fx().setParameter(8, separation);
        fx->fx().setParameter(9, 1.0f);
        const Signal out = fx->process(in, 256);
        if (separation == 0.0f)
        {
            EXPECT_TRUE(closeSamples({out[0]}, {out[1]}, 1e-7f));
            // Two silent outputs would also be equal, so the level is checked as well.
            EXPECT_GT(peak(out), 0.05f);
        }
        else
        {
            // Exactly zero, with no tolerance: the right input is silent, so any sample here would
            // have leaked from the left.
            EXPECT_EQ(peak({out[1]}), 0.0f);
            EXPECT_GT(peak({out[0]}), 0.05f);
        }
    }
}

TEST_F(StereoChorus, ChorusProDriveDepthAndCleanDry)
{
    FxChorusPro fx;
    // The gain runs in decibels: 0.5011872 is -6 dB, and 3.9810717 with the knob at full is +12
    // dB.
    EXPECT_FLOAT_EQ(fx.driveGain(), 0.5011872f);
    fx.setParameter(3, 1.0f);
    EXPECT_FLOAT_EQ(fx.driveGain(), 3.9810717f);
    fx.setSampleRate(48000.0f);
    fx.fxOnSampleRateChanged();
    EXPECT_FLOAT_EQ(fx.section(0).side.lfo.targetDepth, 48000.0f * 0.002f * 0.7f);
    EXPECT_FLOAT_EQ(fx.section(0).side.taps[0], 2.1f * 48.0f);
    fx.setBpm(120.0f);
    fx.setParameter(7, 1.0f);
    fx.setParameter(4, 1.0f);
    // The tempo moves after the note is chosen. At 60 bpm one cycle in four beats is 0.25 Hz; a
    // rate left over from 120 bpm would read 0.5.
    fx.setBpm(60.0f);
    EXPECT_FLOAT_EQ(fx.section(0).side.lfo.targetRate, 0.25f);

    // With no wet the output is the dry, whatever the drive.
    for (float drive : {0.0f, 1.0f})
    {
        auto h = started("KELTO.ChorusPro", 44100.0f);
        h->fx().setParameter(3, drive);
        h->fx().setParameter(6, 0.0f);
        const Signal in = both(SignalGenerator::pluck(44100.0f, 110.0, 4096, 1));
        EXPECT_TRUE(sameSamples(h->process(in, 256), in)) << "drive " << drive;
    }
}

TEST_F(StereoChorus, ChorusStereoSpreadAndRate)
{
    FxChorusStereo fx;
    EXPECT_NEAR(fx.section(0).side.lfo.targetRate, 0.69202095f, 1e-6f);
    // The second section runs at a tenth of the first one's rate, hence the tighter tolerance.
    EXPECT_NEAR(fx.section(1).side.lfo.targetRate, 0.069202095f, 1e-7f);
    fx.setParameter(3, 0.0f);
    // At spread 0 both pans sit in the middle; at 1 they reach opposite ends, with the sides
    // crossed.
    EXPECT_EQ(fx.mixer().panA, 0.5f);
    EXPECT_EQ(fx.mixer().panB, 0.5f);
    fx.setParameter(3, 1.0f);
    EXPECT_EQ(fx.mixer().panA, 1.0f) << "l only to out[1]";
    EXPECT_EQ(fx.mixer().panB, 0.0f) << "r only to out[0]";
    fx.setParameter(4, 1.0f);
    EXPECT_NEAR(fx.section(0).side.lfo.targetRate, 9.2686838f, 1e-5f);
}
} // namespace

namespace
{
// The wet filters run the per-sample recursion of the filters they were designed with.
TEST_F(StereoChorus, WetFiltersMatchTheBiquadsTick)
{
    ChorusSection section;
    FiltBiQuad first, second;
    section.firstFilter.setHP(0.0f, 68.0f, 2.0f);
    section.secondFilter.setLP(0.0f, 9500.0f, 2.0f);
    first.setHP(0.0f, 68.0f, 2.0f);
    second.setLP(0.0f, 9500.0f, 2.0f);
    std::vector<float> x = SignalGenerator::pluck(44100.0, 110.0, 2000, 3);
    std::vector<float> expected(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        expected[i] = second.tick(first.tick(x[i]));
    // Eight pieces of 250 samples: the filter state has to carry over from one call to the next,
    // or the output would part from the unbroken recursion at sample 250.
    for (int from = 0; from < 2000; from += 250)
        section.filter(x.data() + from, 250);
    EXPECT_TRUE(sameSamples({x}, {expected}));
}
} // namespace

namespace
{
// At full right depth and offset the 3 ms voice sweeps down to no delay at the trough of the
// oscillator; the read there is the sample before, never the one 10,000 samples old.
TEST_F(StereoChorus, StereoProAtFullDepthAndOffsetNeverReadsTheOldestSample)
{
    FxChorusStereoPro fx;
    fx.powerOn(true);
    std::vector<std::vector<float>> in(2, std::vector<float>(512, 0.0f)), out = in;
    // Runs one block through the shared buffers, which hold 512 samples, so frames must not exceed
    // that.
    const auto run = [&](int frames)
    {
        float* ins[] = {in[0].data(), in[1].data()};
        float* outs[] = {out[0].data(), out[1].data()};
        IFxCommon::ProcessParam p;
        p.iChannels = 2;
        p.iFrames = frames;
        p.in = ins;
        p.out = outs;
        fx.process(p);
    };
    run(512); // the switch: nothing runs yet
    for (auto [index, value] : {std::pair{3, 1.0f}, {7, 1.0f}, {8, 1.0f}, {9, 1.0f}})
        fx.setParameter(index, value);
    // The oscillator starts at its crest, so the trough comes half a period later: 44100 / (2 *
    // 0.9665798) is about 22812 samples.
    const int trough = static_cast<int>(44100.0f / (2.0f * 0.9665798f));
    const int frames = trough + 2000;
    std::vector<float> right(static_cast<size_t>(frames));
    for (int from = 0; from < frames; from += 500)
    {
        const int n = std::min(500, frames - from);
        // The buffer is reused, so it is cleared before each block; otherwise the impulse would
        // sound again in later ones.
        std::fill(in[1].begin(), in[1].end(), 0.0f);
        // The impulse falls 10,000 samples before the trough, at 12812, which is index 312 of the
        // block that starts at 12500. A read of the oldest sample would bring it back right at the
        // trough.
        if (trough - 10000 >= from && trough - 10000 < from + n)
            in[1][static_cast<size_t>(trough - 10000 - from)] = 1.0f;
        run(n);
        std::copy(out[1].begin(), out[1].begin() + n, right.begin() + from);
    }
    // The window covers 100 to 1000 samples after the impulse; 3 ms is about 132 samples.
    EXPECT_GT(peak({std::vector<float>(right.begin() + trough - 9900, right.begin() + trough - 9000)}), 0.1f)
        << "the impulse comes out at 3 ms and on";
    // This window starts 1000 samples before the trough and runs to the end, so it spans the
    // moment at which the impulse is 10,000 samples old.
    EXPECT_LT(peak({std::vector<float>(right.begin() + trough - 1000, right.end())}), 1e-6f);
}
} // namespace

namespace
{
TEST_F(StereoChorus, WetFiltersOfTwoSectionsInOnePassMatchEachAlone)
{
    // a2 and b2 get the same designs as a and b but start with their own clear state, so both runs
    // begin alike.
    ChorusSection a, b, a2, b2;
    for (ChorusSection* s : {&a, &a2})
    {
        s->firstFilter.setHS(7.0f, 3000.0f, 4.0f);
        s->secondFilter.setPK(-5.0f, 100.0f, 1.0f);
    }
    // The second pair is designed quite unlike the first, so coefficients or state swapped between
    // the two sections would show.
    for (ChorusSection* s : {&b, &b2})
    {
        s->firstFilter.setHP(0.0f, 260.0f, 2.0f);
        s->secondFilter.setLP(0.0f, 1000.0f, 2.0f);
    }
    std::vector<float> x = SignalGenerator::pluck(44100.0, 110.0, 2000, 3);
    std::vector<float> y = SignalGenerator::pluck(44100.0, 220.0, 2000, 4);
    // Filtering works in place, so the paired run needs its own copies of the input, taken before
    // the loop.
    std::vector<float> x2 = x, y2 = y;
    for (int from = 0; from < 2000; from += 250)
    {
        a.filter(x.data() + from, 250);
        b.filter(y.data() + from, 250);
        ChorusSection::filterPair(a2, x2.data() + from, b2, y2.data() + from, 250);
    }
    EXPECT_TRUE(sameSamples({x, y}, {x2, y2}));
}
} // namespace
