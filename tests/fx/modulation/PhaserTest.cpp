// The phasers: the sweep's rate correction, LFO period and shapes, what reset() and rate changes
// keep, the knob laws and texts, the front end of the drive phaser and the channels each writes.
#include "fx/FxFamilyTest.h"

#include "dsp/Taper.h"
#include "fx/modulation/FxOrangePhaser.h"
#include "fx/modulation/FxPhaser.h"
#include "fx/modulation/FxPhaserPro.h"
#include "fx/modulation/PhaserLfo.h"
#include "fx/modulation/fxMoogMF103Phaser.h"
#include "fx/modulation/fxMutronPhaserII.h"

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;
using Buffers = std::vector<std::vector<float>>;

// The helpers call the models' process() directly with a frame count chosen by the test, so
// counters and stage memories can be checked after an exact number of frames. Tests that only
// listen to the output go through started() instead.
class Phasers : public FxFamilyTest
{
protected:
    // Processes one block of in into out (out may be in).
    static void run(IFxCommon& fx, Buffers& in, Buffers& out)
    {
        // The pointer arrays live only for this call. out needs at least as many channels as in,
        // because the loop indexes both by the input's channel number.
        std::vector<float*> ins, outs;
        for (size_t c = 0; c < in.size(); ++c)
        {
            ins.push_back(in[c].data());
            outs.push_back(out[c].data());
        }
        IFxCommon::ProcessParam p;
        p.iChannels = static_cast<int>(in.size());
        // The first channel's length stands for all of them, so in must hold at least one channel
        // and the others must not be shorter.
        p.iFrames = static_cast<int>(in[0].size());
        p.in = ins.data();
        p.out = outs.data();
        fx.process(p);
    }

    // Switched on at the library's rate; the switching block runs nothing, so the counters
    // stand at 0.
    template <class Fx> static std::unique_ptr<Fx> switchedOn()
    {
        auto fx = std::make_unique<Fx>();
        fx->powerOn(true);
        Buffers silent(2, std::vector<float>(512, 0.0f));
        run(*fx, silent, silent);
        return fx;
    }

    // Switched on with the fade-in over.
    template <class Fx> static std::unique_ptr<Fx> settled()
    {
        auto fx = switchedOn<Fx>();
        Buffers silent(2, std::vector<float>(512, 0.0f));
        // Three more blocks of 512 give 1,536 silent frames for the fade. The LFO has moved on by
        // then, so tests that count frames from 0 use switchedOn() instead.
        for (int i = 0; i < 3; ++i)
            run(*fx, silent, silent);
        return fx;
    }

    // The fill value serves two uses: a steady input that leaves something in the filters, or a
    // marker in an output buffer that shows whether the effect wrote there.
    static Buffers block(int channels, int frames, float value = 0.0f)
    {
        return Buffers(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames), value));
    }
};

TEST_F(Phasers, CorrectionScalesTheStageTuningToTheRate)
{
    // (1 + a) / (1 - a) times 44100 / fs: E = 96000 * 4 / 44100 = 8.7075 for a = -0.6.
    EXPECT_NEAR(96000.0f * (1.6f / 0.4f) / 44100.0f, 8.7075f, 1e-4f);
    // The corrected coefficient is (1 - E) / (1 + E), so E = 8.7075 gives -7.7075 / 9.7075 =
    // -0.7940.
    EXPECT_NEAR(PhaserSweep::corrected(-0.6f, 96000.0f), -0.7940f, 1e-4f);

    // The first frame sweeps from t = 0: a = offset + depth / 2.
    const struct
    {
        float rate;
        bool corrected;
    } cases[] = {{44100.0f, false}, {48000.0f, true}, {96000.0f, true}};
    for (const auto& c : cases)
    {
        LibCommon::sampleRate = c.rate;
        auto mutron = switchedOn<fxMutronPhaserII>();
        auto plain = switchedOn<FxPhaser>();
        // A single frame is enough and its value is irrelevant: the coefficient depends on the LFO
        // counter, the settings and the rate, not on the signal.
        Buffers one = block(1, 1);
        run(*mutron, one, one);
        run(*plain, one, one);
        // The sine is 0 at counter 0, so (0.5 t + 0.5) is 0.5 and half the depth of -0.25 is added
        // to the offset of -0.6, giving -0.725. The plain phaser's depth of -0.35 gives -0.775
        // below.
        const float a = -0.6f - 0.125f;
        EXPECT_FLOAT_EQ(static_cast<float>(mutron->sweep(0).stage(3).coefficient),
                        c.corrected ? PhaserSweep::corrected(a, c.rate) : a)
            << c.rate;
        EXPECT_FLOAT_EQ(static_cast<float>(plain->sweep(0).stage(0).coefficient), -0.6f - 0.175f)
            << "never corrected, at " << c.rate;
    }
}

TEST_F(Phasers, LfoPeriodAndWhatRateChangesAndResetKeep)
{
    auto fx = switchedOn<fxMutronPhaserII>();
    EXPECT_FLOAT_EQ(fx->settings().rate, 1.57f);
    // The counter returns to 0 once (counter + 1) * rate reaches the sample rate. 28,089 * 1.57 =
    // 44,099.7 stays just under 44,100, so this block ends one frame before the wrap.
    Buffers in = both(SignalGenerator::sine(44100.0, 440.0, 28089, 0.5f), 1);
    run(*fx, in, in);
    EXPECT_EQ(fx->sweep(0).lfoCounter(), 28089);
    Buffers one = block(1, 1, 0.25f);
    run(*fx, one, one);
    EXPECT_EQ(fx->sweep(0).lfoCounter(), 0) << "a period of 28,090 samples";

    // A constant non-zero input leaves a non-zero feedback memory, without which the checks that
    // it is kept would prove nothing.
    Buffers piece = block(1, 100, 0.25f);
    run(*fx, piece, piece);
    fx->setParameter(2, 1.0f);
    EXPECT_EQ(fx->sweep(0).lfoCounter(), 100) << "a new rate sweeps on from the same sample";
    const float memory = fx->sweep(0).feedbackMemory();
    ASSERT_NE(memory, 0.0f);
    // A rate change clears the stage memories but keeps the LFO position and the feedback memory.
    LibCommon::sampleRate = 48000.0f;
    fx->fxOnSampleRateChanged();
    EXPECT_EQ(fx->sweep(0).lfoCounter(), 100);
    EXPECT_EQ(fx->sweep(0).feedbackMemory(), memory);
    EXPECT_EQ(fx->sweep(0).stage(2).previousOutput, 0.0);

    // The counter reaches 200 only if the raised LFO rate does not wrap within 200 frames, which
    // at 48 kHz means staying below 240 Hz.
    run(*fx, piece, piece);
    // reset() draws the same line as a rate change: all four stages go to zero, while the sweep
    // position and the feedback memory carry on.
    fx->reset();
    EXPECT_EQ(fx->sweep(0).lfoCounter(), 200);
    EXPECT_NE(fx->sweep(0).feedbackMemory(), 0.0f);
    for (int s = 0; s < 4; ++s)
    {
        EXPECT_EQ(fx->sweep(0).stage(s).previousInput, 0.0);
        EXPECT_EQ(fx->sweep(0).stage(s).previousOutput, 0.0);
    }
}

TEST_F(Phasers, KnobLawsAndDefaults)
{
    // None of these models is switched on or has processed a block: the constructor alone must
    // derive the settings from the default knobs.
    fxMutronPhaserII mutron;
    EXPECT_FLOAT_EQ(mutron.settings().feedback, 0.61f);
    EXPECT_FLOAT_EQ(mutron.settings().depth, -0.25f);
    FxPhaser plain;
    EXPECT_FLOAT_EQ(plain.settings().depth, -0.35f);
    EXPECT_FLOAT_EQ(plain.settings().rate, 1.57f);
    FxOrangePhaser orange;
    EXPECT_NEAR(orange.settings().depth, -0.3247f, 1e-4f);
    EXPECT_FLOAT_EQ(orange.settings().feedback, 0.6f);
    orange.setParameter(0, 1.0f);
    // The depth is -(0.25 * taper) - 0.1. The taper ends at 0.99982 rather than 1, so full travel
    // gives -0.34996 and not -0.35.
    EXPECT_NEAR(orange.settings().depth, -(0.25f * 0.99982f) - 0.1f, 1e-5f);
    FxPhaserPro pro;
    EXPECT_NEAR(pro.settings().rate, 1.3151f, 1e-4f);
    pro.setParameter(0, 1.0f);
    // The rate is 9 * taper + 1, about 9.77 Hz at full travel; the default of 1.3151 Hz
    // corresponds to a taper value near 0.035.
    EXPECT_NEAR(pro.settings().rate, 9.0f * 0.97430f + 1.0f, 1e-4f);
    fxMoogMF103Phaser moog;
    EXPECT_NEAR(moog.settings().rate, 0.989f, 5e-4f);
    EXPECT_NEAR(moog.driveGain(), 0.5623f, 1e-4f);
    EXPECT_FLOAT_EQ(moog.settings().inputGain, 1.0f);
    EXPECT_FLOAT_EQ(moog.settings().offset, -0.52f);
    EXPECT_EQ(moog.settings().stages, 6);
}

TEST_F(Phasers, PhaserSpareParameterIsStoredOnly)
{
    const Signal in = both(SignalGenerator::sine(44100.0, 330.0, 4096, 0.5f), 1);
    Signal outs[2];
    for (int k = 0; k < 2; ++k)
    {
        // Each pass builds a fresh instance, so both start from the same LFO position and filter
        // state and only the spare parameter differs.
        auto fx = started("Phaser", 44100.0f, 1);
        fx->fx().setParameter(3, k == 0 ? 0.0f : 1.0f);
        EXPECT_FLOAT_EQ(fx->fx().getParameter(3), k == 0 ? 0.0f : 1.0f);
        outs[k] = fx->process(in, 256);
    }
    EXPECT_TRUE(sameSamples(outs[0], outs[1]));
}

TEST_F(Phasers, MoogSwitchesReadWhatRuns)
{
    fxMoogMF103Phaser fx;
    EXPECT_EQ(fx.getParameterText(2), L"0.99Hz");
    EXPECT_EQ(fx.getParameterText(1), L"LO");
    fx.setParameter(1, 0.5f);
    EXPECT_EQ(fx.getParameterText(1), L"HI");
    // The rate knob has not been touched, so its default of 0.6 is now read through the HI law.
    // The texts keep three significant digits: 0.99, 98.9, 250.
    EXPECT_NEAR(fx.settings().rate, 249.0f * audioTaper(0.6f) + 1.0f, 1e-4f);
    EXPECT_EQ(fx.getParameterText(2), L"98.9Hz");
    fx.setParameter(2, 1.0f);
    EXPECT_EQ(fx.getParameterText(2), L"250Hz");

    // Here 0.5 still selects the lower choice, whereas the range switch above already reads HI at
    // 0.5.
    const struct
    {
        float x;
        int stages;
        const wchar_t* text;
    } cases[] = {
        {0.0f, 6, L"6-Stage"}, {0.5f, 6, L"6-Stage"}, {0.51f, 12, L"12-Stage"}, {1.0f, 12, L"12-Stage"}};
    for (const auto& c : cases)
    {
        fx.setParameter(6, c.x);
        EXPECT_EQ(fx.settings().stages, c.stages) << c.x;
        EXPECT_EQ(fx.getParameterText(6), c.text) << c.x;
    }
}

// The drive, high-pass and shaper work on a copy: the input stays as it arrived, and in place
// gives what separate buffers give.
TEST_F(Phasers, MoogLeavesTheInputAlone)
{
    // Both instances run the same blocks first, so their LFO positions and memories agree and the
    // outputs can be compared exactly.
    auto apart = settled<fxMoogMF103Phaser>();
    auto inPlace = settled<fxMoogMF103Phaser>();
    for (auto* fx : {apart.get(), inPlace.get()})
        fx->setParameter(3, 1.0f);
    const std::vector<float> sine = SignalGenerator::sine(44100.0, 220.0, 700, 0.8f);
    for (int round = 0; round < 3; ++round)
    {
        // The buffers are rebuilt each round because the in-place run overwrites its input, while
        // the effects keep their state from round to round.
        Buffers in{sine}, out = block(1, 700), shared{sine};
        run(*apart, in, out);
        run(*inPlace, shared, shared);
        EXPECT_EQ(in[0], sine);
        EXPECT_EQ(out[0], shared[0]);
        // Guards against two silent outputs passing as equal.
        EXPECT_GT(peak(Signal{out[0]}), 0.05f);
    }
}

TEST_F(Phasers, ProShapesByTheirBounds)
{
    // The numbers do not follow the knob, which passes through NORM, RISE, FALL and STEP, that is
    // 1, 3, 2, 4.
    static_assert(FxPhaserPro::NORM == 1 && FxPhaserPro::FALL == 2 && FxPhaserPro::RISE == 3 &&
                  FxPhaserPro::STEP == 4);
    const struct
    {
        // The bounds lie at 0.4, 0.5 and 0.6, and each bound belongs to the shape above it.
        float x;
        FxPhaserPro::Shape shape;
        const wchar_t* text;
    } cases[] = {{0.0f, FxPhaserPro::NORM, L"NORM"}, {0.39f, FxPhaserPro::NORM, L"NORM"},
                 {0.4f, FxPhaserPro::RISE, L"RISE"}, {0.45f, FxPhaserPro::RISE, L"RISE"},
                 {0.5f, FxPhaserPro::FALL, L"FALL"}, {0.59f, FxPhaserPro::FALL, L"FALL"},
                 {0.6f, FxPhaserPro::STEP, L"STEP"}, {1.0f, FxPhaserPro::STEP, L"STEP"}};
    FxPhaserPro fx;
    for (const auto& c : cases)
    {
        fx.setParameter(3, c.x);
        EXPECT_EQ(fx.shape(), c.shape) << c.x;
        EXPECT_EQ(fx.getParameterText(3), c.text) << c.x;
        EXPECT_EQ(fx.settings().boostedFeedback, c.shape != FxPhaserPro::NORM) << c.x;
    }
}

TEST_F(Phasers, LfoShapes)
{
    const float fs = 44100.0f, rate = 2.0f;
    // One period: 44,100 / 2 = 22,050 frames. A quarter of it truncates to 5,512, half a frame
    // before the crest, hence the tolerance below.
    const int n = 22050;
    EXPECT_FLOAT_EQ(PhaserLfo::sine(0, rate, fs), 0.0f);
    EXPECT_NEAR(PhaserLfo::sine(n / 4, rate, fs), 1.0f, 1e-6f);

    // RISE climbs over the first tenth, FALL over nine tenths; both from -1 to +1.
    EXPECT_FLOAT_EQ(PhaserLfo::ramp(0, rate, fs, 0.1), -1.0f);
    EXPECT_FLOAT_EQ(PhaserLfo::ramp(2205, rate, fs, 0.1), 1.0f);
    // The fall lasts 22,050 - 2,205 = 19,845 frames. Its middle is at 9,922.5, so frame 9,922
    // still reads about 0.00005.
    EXPECT_NEAR(PhaserLfo::ramp(2205 + 9922, rate, fs, 0.1), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(PhaserLfo::ramp(19845, rate, fs, 0.9), 1.0f);
    // Counter 22,051 lies past the period and must read as frame 1 of the next one, a single step
    // of 2 / 19,845 above -1.
    EXPECT_NEAR(PhaserLfo::ramp(n + 1, rate, fs, 0.9), -1.0f + 2.0f / 19845.0f, 1e-6f) << "the next period";

    // The set keeps one entry per distinct value, so its size counts the levels and its ends are
    // the lowest and highest.
    std::set<float> levels;
    for (int c = 0; c < n; ++c)
        levels.insert(PhaserLfo::step(c, rate, fs));
    EXPECT_EQ(levels.size(), 7u);
    EXPECT_FLOAT_EQ(*levels.begin(), -1.0f);
    EXPECT_FLOAT_EQ(*levels.rbegin(), 1.0f);
    EXPECT_FLOAT_EQ(PhaserLfo::step(0, rate, fs), 1.0f);
    EXPECT_FLOAT_EQ(PhaserLfo::step(n / 2, rate, fs), -1.0f);
}

// Mono blocks run the left set alone; blocks of three or more run channels 0 and 1 as a stereo
// pair and pass the rest through.
TEST_F(Phasers, StereoPhasersChannels)
{
    for (bool pro : {false, true})
    {
        std::unique_ptr<PhaserModel> fx;
        if (pro)
            fx = switchedOn<FxPhaserPro>();
        else
            fx = switchedOn<FxOrangePhaser>();
        const std::vector<float> sine = SignalGenerator::sine(44100.0, 440.0, 300, 0.5f);
        Buffers mono{sine}, monoOut = block(1, 300);
        run(*fx, mono, monoOut);
        EXPECT_EQ(fx->sweep(0).lfoCounter(), 300);
        EXPECT_EQ(fx->sweep(1).lfoCounter(), 0) << "the right set stands still";

        // The output is filled with 7 so that a third channel left unwritten cannot pass for its
        // input.
        Buffers three{sine, sine, sine}, threeOut = block(3, 300, 7.0f);
        run(*fx, three, threeOut);
        // Each set counts only the frames it has run, so the right sweep stays 300 frames behind
        // the left after the mono block.
        EXPECT_EQ(fx->sweep(0).lfoCounter(), 600);
        EXPECT_EQ(fx->sweep(1).lfoCounter(), 300);
        EXPECT_NE(threeOut[1], sine);
        EXPECT_EQ(threeOut[2], sine) << "the third channel carries its input";
    }
}

TEST_F(Phasers, SilenceAfterDecay)
{
    for (const char* id :
         {"KELTO.MutronPhaserII", "Phaser", "KELTO.MoogMF103Phaser", "KELTO.OrangePhaser", "KELTO.PhaserPro"})
    {
        auto fx = started(id, 48000.0f, 2);
        fx->process(both(SignalGenerator::sine(48000.0, 500.0, 4800, 0.8f)), 128);
        const Signal tail = fx->process(silence(2, 48000), 128);
        // Only the last 1,000 of 48,000 silent frames are measured, which gives the feedback about
        // 0.98 s to die away; the clean-audio check covers the whole tail.
        EXPECT_LT(peak(slice(tail, 47000, 1000)), 1e-6f) << id;
        EXPECT_TRUE(isCleanAudio(tail)) << id;
    }
}
} // namespace
