// The fuzzes: the level law, the mixes and levels, the clipper on silence, the pitch shifter's
// set-up, block exchange and reset, the octave it makes, and the tables at every rate.
#include "DriveDirect.h"
#include "fx/FxFamilyTest.h"
#include "support/PitchShifterSpy.h"

#include "dsp/FiltBiQuad.h"
#include "dsp/Taper.h"
#include "dsp/pitch/SoundTouchShifter.h"
#include "fx/drive/DriveKnobTables.h"
#include "fx/drive/FuzzClipper.h"
#include "fx/drive/FuzzCurve.h"
#include "fx/drive/OctaveUp.h"
#include "fx/drive/fxBrassMaster.h"
#include "fx/drive/fxFuzz.h"
#include "fx/drive/fxZvexFuzzFactory.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

// Checks the fuzz effects at three depths: the curve and clipper as plain functions, the octave
// path and the effect built directly over a shifter that logs its calls, and whole effects run
// through a harness by their id. LibCommon::sampleRate is shared by all of it and is read while an
// effect sets itself up, so the direct tests assign it before they construct anything. A later
// rate change takes two calls in order, setSampleRate and then fxOnSampleRateChanged. Comparisons
// are exact where the code must reach a value at once, and start late or allow a tolerance where
// gains glide or filters ring.
class FuzzModels : public FxFamilyTest
{
protected:
    static Signal pluck(float rate, int frames) { return {SignalGenerator::pluck(rate, 110.0, frames, 1)}; }

    // Gives the gain a Taper of this type is heading for at a knob position, without running any
    // audio through its glide.
    static float taperTarget(int type, float knob)
    {
        Taper t;
        t.setType(type);
        t.setKnob(knob);
        return t.getTarget();
    }
};

TEST_F(FuzzModels, LevelLaw)
{
    // The law bends well below a straight line: half the knob gives 0.3 and a quarter gives 0.11.
    // The full setting is listed as 0.999, with 5e-4 of room either way.
    const struct
    {
        float v, level;
    } points[] = {{0.0f, 0.0f}, {0.25f, 0.11f}, {0.5f, 0.3f}, {0.75f, 0.64f}, {1.0f, 0.999f}};
    for (const auto& p : points)
        EXPECT_NEAR(FuzzCurve::level(p.v), p.level, 5e-4f) << p.v;
    // Zero is checked again without tolerance, because the near check would let a level of 0.0004
    // pass and the silence test below needs a true zero.
    EXPECT_EQ(FuzzCurve::level(0.0f), 0.0f);
    EXPECT_NEAR(FuzzCurve::value(1.0f), 0.4732f, 1e-4f);
    EXPECT_EQ(FuzzCurve::value(-3.0f), -FuzzCurve::value(1.0f)); // held at the limit
}

TEST_F(FuzzModels, FuzzWithLevelZeroIsExactlySilent)
{
    auto fx = started("Fuzz", 44100.0f, 1);
    fx->fx().setParameter(0, 0.0f);
    // The peak is taken over the whole output, first block included, so a level that glided down
    // to zero after the parameter change would fail here.
    const Signal out = fx->process(pluck(44100.0f, 8192), 256);
    EXPECT_EQ(peak(out), 0.0f);
}

TEST_F(FuzzModels, FuzzFactoryMixZeroIsTheInputTimesVolumeAndTrim)
{
    auto fx = started("KELTO.FuzzFactory", 48000.0f, 1);
    fx->fx().setParameter(3, 0.0f);
    const Signal in = pluck(48000.0f, 48000);
    const Signal out = fx->process(in, 256);
    // The test never sets the volume, so 0.6 has to be the value the effect starts with. If that
    // starting value changes, this number must change too.
    const float gain = taperTarget(3, 0.6f) * fxZvexFuzzFactory::kTrim;
    // Comparing from sample 40000, about 0.83 s in, leaves the volume's glide time to arrive. The
    // samples before that are not held to the final gain.
    for (size_t i = 40000; i < in[0].size(); ++i)
        ASSERT_NEAR(out[0][i], gain * in[0][i], 1e-6f) << i;
}

TEST_F(FuzzModels, ClippersOnSilenceAndTheirOutputsSettle)
{
    // The clipper does not rest at zero: no input gives about -0.83, and inputs as small as 0.001
    // or -0.02 already sit at one of its two limits. An effect using it therefore has a constant
    // offset to remove even in silence.
    EXPECT_NEAR(FuzzClipper::clip(0.0f), -0.8271f, 1e-4f);
    EXPECT_EQ(FuzzClipper::clip(0.001f), FuzzClipper::kLow);
    EXPECT_EQ(FuzzClipper::clip(-0.02f), FuzzClipper::kHigh);
    for (const char* id : {"KELTO.FuzzFactory", "KELTO.Fuzz", "KELTO.FulltoneOCD", "KELTO.HarmonixBigMuff"})
    {
        auto fx = started(id, 48000.0f, 1);
        const Signal out = fx->process(silence(1, 24000), 128);
        EXPECT_TRUE(isCleanAudio(out)) << id;
        // Only the last 12000 of the 24000 frames are measured, which gives the start-up offset a
        // quarter of a second to die away.
        EXPECT_LT(peak(slice(out, 12000, 12000)), 1e-5f) << id;
    }
}

TEST_F(FuzzModels, BassmasterLevels)
{
    const Signal in = pluck(44100.0f, 44100);
    auto direct = started("MaestroBassmaster", 44100.0f, 1);
    direct->fx().setParameter(0, 0.0f);
    const Signal dry = direct->process(in, 256);
    // With parameter 0 at zero only the scaled input is left. The equality is exact from sample 0,
    // so this level may not glide: an input of 0.5 has to come out as 0.5 times level(0.5), about
    // 0.15.
    for (size_t i = 0; i < in[0].size(); ++i)
        ASSERT_EQ(dry[0][i], FuzzCurve::level(0.5f) * in[0][i]) << i;

    // Two instances get the same input and differ only in parameter 2, which is zero in the
    // second. Taking the dry share at level(0.5) away from the full mix must then leave the fuzz
    // alone. The subtraction rounds, hence the small tolerance.
    auto both = started("MaestroBassmaster", 44100.0f, 1);
    auto fuzzOnly = started("MaestroBassmaster", 44100.0f, 1);
    fuzzOnly->fx().setParameter(2, 0.0f);
    const Signal mixed = both->process(in, 256);
    const Signal fuzz = fuzzOnly->process(in, 256);
    for (size_t i = 0; i < in[0].size(); ++i)
        ASSERT_NEAR(fuzz[0][i], mixed[0][i] - FuzzCurve::level(0.5f) * in[0][i], 1e-6f) << i;
}

TEST_F(FuzzModels, FuzzFactorySetsUpItsShifterAtEveryRate)
{
    // The effect takes ownership of the spy, so the log is held by a shared pointer that the test
    // can still read.
    const auto log = std::make_shared<PitchShifterSpy::Log>();
    LibCommon::sampleRate = 48000.0f;
    fxZvexFuzzFactory fx(std::make_unique<PitchShifterSpy>(log));
    // Compares the set-up calls that begin at index `from`. The size check returns from the lambda
    // when the log is too short, which keeps the iterators below inside it.
    const auto expectSetUp = [&log](size_t from, const std::string& rate)
    {
        // Calls are compared as text and in order, so a swapped pair fails just as a wrong value
        // does. Whatever is logged after these nine is ignored by this lambda.
        const std::vector<std::string> expected = {
            "setSetting(0,1)",  "setSetting(2,1)", "setSetting(3,40)",
            "setSetting(4,20)", "setSetting(5,5)", "setSampleRate(" + rate + ")",
            "setChannels(1)",   "setRate(1)",      "setPitchOctaves(1)"};
        ASSERT_GE(log->calls.size(), from + expected.size());
        EXPECT_EQ(std::vector<std::string>(log->calls.begin() + static_cast<long>(from),
                                           log->calls.begin() + static_cast<long>(from + expected.size())),
                  expected);
    };
    expectSetUp(0, "48000");
    // Set-up grows the buffers and leaves the shifter empty.
    EXPECT_EQ(log->calls.back(), "clear");

    // The log keeps growing, so its size before the rate change marks where the new set-up has to
    // start. A different call logged first by the change would shift the sequence and fail.
    const size_t before = log->calls.size();
    fx.setSampleRate(22050.0f);
    fx.fxOnSampleRateChanged();
    expectSetUp(before, "22050");

    switchOn(fx, 128);
    // Drops what switching on logged, so that only the audio calls remain: 256 samples in blocks
    // of 128 make two put and receive pairs.
    log->calls.clear();
    runMono(fx, std::vector<float>(256, 0.1f), 128);
    EXPECT_EQ(log->calls,
              (std::vector<std::string>{"putSamples", "receiveSamples", "putSamples", "receiveSamples"}));
    // Every switch drops what the shifter holds, so that switching on never replays old audio.
    fx.reset();
    EXPECT_EQ(log->calls.back(), "clear");
}

TEST_F(FuzzModels, PositionsTheShifterDoesNotReturnKeepTheCopiedInput)
{
    LibCommon::sampleRate = 44100.0f;
    const auto log = std::make_shared<PitchShifterSpy::Log>();
    OctaveUp octave(std::make_unique<PitchShifterSpy>(log));
    octave.prepare();
    // The spy hands back three samples of 0.25 for a block of sixteen, which leaves positions 3 to
    // 15 for the path itself to fill.
    log->returned = 3;
    log->value = 0.25f;
    std::vector<float> x(16);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.01f * static_cast<float>(i + 1);
    const float* got = octave.process(x.data(), 16);
    EXPECT_EQ(log->put, x);
    // The buffer offered for receiving must already hold the input. That is what makes unreturned
    // positions carry the dry sample rather than leftovers of an earlier block.
    EXPECT_EQ(log->atReceive, x);

    std::vector<float> expected = x;
    std::fill(expected.begin(), expected.begin() + 3, 0.25f);
    // Fresh filters with empty memory stand beside the path's own, high-pass first and low-pass
    // second, since the returned block is already filtered.
    FiltBiQuad highPass, lowPass;
    highPass.setHP(0.0f, 150.0f, 0.7f);
    lowPass.setLP(0.0f, 3000.0f, 0.7f);
    highPass.vDSP_process(expected.data(), expected.data(), 16);
    lowPass.vDSP_process(expected.data(), expected.data(), 16);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-6f) << i;
}

TEST_F(FuzzModels, OctaveLevelZeroLeavesHalfTheGainStage)
{
    const auto loud = std::make_shared<PitchShifterSpy::Log>();
    // Far more than any block, so that the loud spy can fill every position it is asked for with
    // 100. Any trace of the octave would then be plain in the output.
    loud->returned = 1u << 20;
    loud->value = 100.0f;
    const auto quiet = std::make_shared<PitchShifterSpy::Log>();
    LibCommon::sampleRate = 44100.0f;
    fxZvexFuzzFactory a(std::make_unique<PitchShifterSpy>(loud));
    fxZvexFuzzFactory b(std::make_unique<PitchShifterSpy>(quiet));
    for (fxZvexFuzzFactory* fx : {&a, &b})
    {
        fx->setParameter(4, 0.0f);
        switchOn(*fx, 128);
    }
    const std::vector<float> in = SignalGenerator::pluck(44100.0, 110.0, 4096, 3);
    // Exact equality shows that at octave level zero nothing of the shifter reaches the output,
    // however loud it is.
    EXPECT_EQ(runMono(a, in, 128), runMono(b, in, 128));

    // blend works in place and gives half of x plus level times octave. At level 0, 0.5 becomes
    // 0.25. At level 1 the second call starts from that result, and (0.25 + 1) / 2 gives 0.625.
    // These fractions are exact in binary, so equality is fair.
    std::vector<float> x = {0.5f, -0.25f}, octave = {1.0f, 1.0f};
    fxZvexFuzzFactory::blend(x.data(), octave.data(), 0.0f, 2);
    EXPECT_EQ(x, (std::vector<float>{0.25f, -0.125f}));
    fxZvexFuzzFactory::blend(x.data(), octave.data(), 1.0f, 2);
    EXPECT_EQ(x, (std::vector<float>{0.625f, 0.4375f}));
}

TEST_F(FuzzModels, OctaveOfA220HzSineIs440Hz)
{
    LibCommon::sampleRate = 48000.0f;
    OctaveUp octave(std::make_unique<SoundTouchShifter>());
    octave.prepare();
    // The length is a whole number of 128-frame blocks, 24064 frames or about half a second, so
    // the copy in the loop never passes the end.
    const std::vector<float> in = SignalGenerator::sine(48000.0, 220.0, 188 * 128, 0.5f);
    std::vector<float> out(in.size());
    for (size_t done = 0; done < in.size(); done += 128)
    {
        const float* block = octave.process(in.data() + done, 128);
        std::copy(block, block + 128, out.begin() + static_cast<long>(done));
    }
    const double up = amplitudeAt(out, 48000.0, 440.0, 9600);
    EXPECT_GT(up, 0.2);
    // The first bound shows that the octave is there. This one shows that it replaces the original
    // tone, standing at least 12 dB above what is left at 220 Hz.
    EXPECT_GT(up, 4.0 * amplitudeAt(out, 48000.0, 220.0, 9600));
}

// Also for the second channel's copy, whose shifter holds input back.
TEST_F(FuzzModels, ClearedShifterHoldsNothing)
{
    LibCommon::sampleRate = 48000.0f;
    const std::vector<float> tone = SignalGenerator::sine(48000.0, 220.0, 9600, 0.5f);
    const std::vector<float> quiet(38 * 128, 0.0f);
    for (bool lagging : {false, true})
    {
        // Indexed by `cleared`: the peak heard in silence without clearing, then with it.
        double held[2] = {};
        for (bool cleared : {false, true})
        {
            OctaveUp octave(std::make_unique<SoundTouchShifter>());
            octave.prepare();
            if (lagging)
                octave.lagBehind();
            for (size_t done = 0; done < tone.size(); done += 128)
                octave.process(tone.data() + done, 128);
            if (cleared)
                octave.clear();
            for (size_t done = 0; done < quiet.size(); done += 128)
            {
                const float* block = octave.process(quiet.data() + done, 128);
                // Blocks starting before frame 960 are skipped. As starts are multiples of 128,
                // the first one measured begins at frame 1024.
                for (int i = 0; done >= 960 && i < 128; ++i) // after the filters' ringing
                    held[cleared] = std::max(held[cleared], static_cast<double>(std::fabs(block[i])));
            }
        }
        // The uncleared run is the control: if it held no audible tail, the quiet cleared run
        // would prove nothing.
        EXPECT_GT(held[0], 0.05) << lagging;
        EXPECT_LT(held[1], 1e-4) << lagging;
    }
}

// The stereo wrapper feeds the second channel's shifter late; each channel still comes out as
// a lone instance gives it, at rates and block lengths either side of the octave path's piece.
TEST_F(FuzzModels, FuzzFactoryChannelsAreWhatALoneInstanceGives)
{
    const int frames = 24000;
    // Both strings are made at 48000 whatever rate the effects run at. That is enough here,
    // because runs are only compared with each other on the same input.
    const std::vector<float> l = SignalGenerator::pluck(48000.0, 196.0, frames, 9);
    const std::vector<float> r = SignalGenerator::pluck(48000.0, 146.83, frames, 4);
    for (float rate : {44100.0f, 48000.0f, 96000.0f})
        for (int block : {37, 128, 600})
        {
            auto stereo = started("KELTO.FuzzFactory", rate, 2);
            auto left = started("KELTO.FuzzFactory", rate, 1), right = started("KELTO.FuzzFactory", rate, 1);
            // The octave level is turned fully up so that a difference in the shifters' timing
            // reaches the output.
            for (FxHarness* fx : {stereo.get(), left.get(), right.get()})
                fx->fx().setParameter(4, 1.0f);
            const Signal both = stereo->run({l, r}, block);
            const auto* second = dynamic_cast<const fxZvexFuzzFactory*>(stereo->fx().instance(1));
            ASSERT_NE(second, nullptr);
            // Guards the premise: without a lagging second shifter the comparison below would not
            // exercise the late feeding.
            EXPECT_TRUE(second->octave().shifter().lagging());
            EXPECT_TRUE(sameSamples({both[0]}, left->run({l}, block))) << rate << " " << block;
            EXPECT_TRUE(sameSamples({both[1]}, right->run({r}, block))) << rate << " " << block;
        }
}

TEST_F(FuzzModels, GainStagesHaveATableAtEveryRate)
{
    // All three effects draw their gain stage from this one table set, so a change to it affects
    // them together.
    const KnobTableSet& tables = DriveTables::Fuzz::fuzzVol();
    expectTableAtEveryRate<fxFuzz>(tables,
                                   [](const fxFuzz& fx) -> const GainKnob& { return fx.gainStage().knob(); });
    expectTableAtEveryRate<fxBrassMaster>(
        tables, [](const fxBrassMaster& fx) -> const GainKnob& { return fx.gainStage().knob(); });
    expectTableAtEveryRate<fxZvexFuzzFactory>(
        tables, [](const fxZvexFuzzFactory& fx) -> const GainKnob& { return fx.gainStage().knob(); });
}

TEST_F(FuzzModels, FuzzFactoryRedesignsItsToneAfterARateChange)
{
    LibCommon::sampleRate = 44100.0f;
    fxZvexFuzzFactory fx(std::make_unique<PitchShifterSpy>(std::make_shared<PitchShifterSpy::Log>()));
    fx.setParameter(2, 0.25f);
    fx.setSampleRate(96000.0f);
    fx.fxOnSampleRateChanged();
    EXPECT_EQ(fx.getParameter(2), 0.25f);
    // The gain comes from 12 * 0.25 - 12 = -9 dB. A redesign that forgot the stored knob and used
    // another value would miss it.
    expectDesign(fx.tone().filter(), [](FiltBiQuad& f) { f.setHS(-9.0f, 1500.0f, 0.7f); });
}

TEST_F(FuzzModels, FuzzFactoryToneShelf)
{
    LibCommon::sampleRate = 44100.0f;
    fxZvexFuzzFactory fx(std::make_unique<PitchShifterSpy>(std::make_shared<PitchShifterSpy::Log>()));
    // The two ends of the knob: the shelf only ever cuts, from nothing at 1 down to 12 dB at 0.
    fx.setParameter(2, 1.0f);
    expectDesign(fx.tone().filter(), [](FiltBiQuad& f) { f.setHS(0.0f, 1500.0f, 0.7f); });
    fx.setParameter(2, 0.0f);
    expectDesign(fx.tone().filter(), [](FiltBiQuad& f) { f.setHS(-12.0f, 1500.0f, 0.7f); });
}
} // namespace
