/*
 * Runs engines block by block on a 440 Hz sine and compares what they play with the input, with a
 * computed gain or with a second engine. makeEngine sets up the process-wide state an engine
 * starts from, plainEngine then runs the gate out, and Twins feeds two equal engines in step. The
 * tests change a setting such as bypass, mute, tempo or a mixer value between blocks and check the
 * blocks that follow. The effect pool and the sample rate are shared by all tests, so comparisons
 * and allocation counts start from a drained pool.
 */
#include "FacadeTestSupport.h"

#include "dsp/LibCommon.h"
#include "engine/block/FxPool.h"
#include "engine/facade/IKeltoSigPath.h"
#include "engine/main/AudioProcessorManagerImpl.h"
#include "engine/main/ILevelControl.h"
#include "engine/main/TunerModel.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace vexa::test;
using cv::vexa::AudioProcessorManagerImpl;
using cv::vexa::IAudioProcessorManager;

namespace
{
constexpr int kRate = 44100;
// The engine's output trim of -12 dB as a factor: 10^(-12/20) is about 0.2512.
const float kTrim = std::pow(10.0f, -12.0f / 20.0f);

// The host's buffers: the outputs hold the input when the engine is called.
struct HostBlock
{
    explicit HostBlock(int frames) : io(frames) {}
    // A 440 Hz sine of amplitude 0.5 on both channels, continuing from the last block.
    void sine()
    {
        // The phase comes from the running frame count t, not from a sum of small steps, so long
        // runs build up no rounding drift. Both channels get the same sample because t moves on
        // once per frame.
        for (int k = 0; k < io.inputs[0].length; ++k, ++t)
            for (int c = 0; c < 2; ++c)
                io.inputs[c][k] = io.outputs[c][k] =
                    static_cast<float>(0.5 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(t) / kRate));
    }
    cv::audioprocessor::AudioProcessor::ProcessParam* param() { return io.param(); }

    TestBlock io;
    long t = 0;
};

std::unique_ptr<AudioProcessorManagerImpl> makeEngine()
{
    // The rate is a static that keeps whatever the last test left in it, so it is set again for
    // every engine and agrees with the rate given to create.
    LibCommon::sampleRate = static_cast<float>(kRate);
    writeLayoutMarker();
    return std::unique_ptr<AudioProcessorManagerImpl>(
        dynamic_cast<AudioProcessorManagerImpl*>(IAudioProcessorManager::create(static_cast<float>(kRate))));
}

// The pool is one shared instance that outlives a test, so what earlier tests left in it is
// cleaned before a comparison or a count begins.
void drainPool()
{
    for (int i = 0; i < 11; ++i)
        FxPool::sharedInstance().CheckAndClean();
}

// The squares are summed in double. The buffer needs at least one sample, since an empty one
// divides zero by zero and gives NaN. A sine of amplitude 0.5 gives about 0.354.
double rms(const AutoBuffer& b)
{
    double sum = 0.0;
    for (int k = 0; k < b.length; ++k)
        sum += static_cast<double>(b[k]) * b[k];
    return std::sqrt(sum / b.length);
}

// An empty path, the global equaliser off and the fixed gate switched off: the engine plays its
// input times the trim, so fades are checked against the input itself.
std::unique_ptr<AudioProcessorManagerImpl> plainEngine()
{
    auto engine = makeEngine();
    engine->noiseGate()->deactivate();
    HostBlock host(64);
    // Ten blocks of 64 are 640 frames, about 14.5 ms. Without them the gate's fade would still
    // shape the first blocks, and the tests' exact comparisons with the input would fail.
    for (int i = 0; i < 10; ++i) // the gate fades out
    {
        host.sine();
        engine->Process(host.param());
    }
    return engine;
}

// Two identical engines fed the same blocks: one is changed, the other shows what it would have
// played.
struct Twins
{
    Twins()
    {
        drainPool();
        // Walks over the addresses of both members so that each engine gets the same calls in the
        // same order.
        for (auto* e : {&changed, &reference})
        {
            *e = makeEngine();
            cv::vexa::IKeltoSigPath& path = *(*e)->keltoSigPath();
            path.NewFx(0, 0, "KELTO.EQ4", "", "", false);
            path.NewFx(0, 1, "KELTO.Volume", "", "", false);
            // Without an amplifier in the chain this call would do nothing. The volume in row 1
            // counts as one because `presets` lists it.
            path.ToggleDualPath();
            int slot = -1;
            path.SetMixerParams(2, 0.2f, slot); // delays in the mixer's lines
            path.SetMixerParams(5, 0.5f, slot);
        }
        // 40 blocks of 64 are 2560 frames, enough signal in the delay lines for a restarted effect
        // to sound different from its twin.
        for (int i = 0; i < 40; ++i)
            run();
    }
    // Each host counts its own frames, so the two inputs stay equal only while both engines are
    // run together through here.
    void run()
    {
        a.sine();
        b.sine();
        changed->Process(a.param());
        reference->Process(b.param());
    }
    // Declared before the engines: the services are in place when the constructor builds them and
    // are removed only after both have been destroyed.
    FakePresetServices presets{{"KELTO.Volume"}}; // the volume stands for the amplifier
    std::unique_ptr<AudioProcessorManagerImpl> changed, reference;
    HostBlock a{64}, b{64};
};
} // namespace

TEST(TunerModel, ActiveMutedAndInactive)
{
    LibCommon::sampleRate = static_cast<float>(kRate);
    TunerModel tuner;
    tuner.onSystemParamChanged(settings(kRate, 64));
    EXPECT_EQ(tuner.name(), "TunerModel");
    EXPECT_FLOAT_EQ(tuner.getA4Freq(), 440.0f);
    TestBlock io(64);
    // Input and output start with different values, so a sample tells what happened: 0.5 is
    // untouched, 0.25 is passed through and 0 is muted.
    io.fillInput(0.25f);
    io.fillOutput(0.5f);
    EXPECT_FALSE(tuner.Process(io.param()));
    EXPECT_EQ(io.out(1, 10), 0.5f) << "inactive: outputs untouched";
    EXPECT_EQ(std::wstring(tuner.readings().noteName), L"");
    tuner.Activate();
    EXPECT_TRUE(tuner.Process(io.param()));
    EXPECT_EQ(io.out(1, 10), 0.25f);
    EXPECT_EQ(std::wstring(tuner.readings().noteName), L"C") << "the detector's first note";
    tuner.setOutputMuted(true);
    // Muting still counts as writing: the call returns true because the silence is its output.
    EXPECT_TRUE(tuner.Process(io.param()));
    EXPECT_EQ(io.out(0, 3), 0.0f);
    EXPECT_EQ(io.out(1, 63), 0.0f);
}

TEST(Engine, BypassIsExactAndItsFadeCrossesOverSampleBySample)
{
    auto engine = plainEngine();
    engine->bypassOutput(true);
    // With four frames the fade steps are easy to follow: f is 0.25, 0.5, 0.75 and 1. For an input
    // x the first output is x * (0.2512 * 0.75 + 0.25), about 0.438x.
    HostBlock four(4);
    four.sine();
    engine->Process(four.param());
    for (int i = 0; i < 4; ++i)
    {
        const float f = static_cast<float>(i + 1) / 4.0f;
        EXPECT_FLOAT_EQ(four.io.out(0, i), four.io.in(0, i) * kTrim * (1.0f - f) + four.io.in(0, i) * f) << i;
    }
    // The weight of the trimmed signal is 0 at the last frame, so this sample must match exactly
    // and not just closely.
    EXPECT_EQ(four.io.out(0, 3), four.io.in(0, 3));
    HostBlock host(64);
    host.sine();
    engine->Process(host.param());
    for (int k = 0; k < 64; ++k)
        ASSERT_EQ(host.io.out(1, k), host.io.in(1, k)) << "bypassed: the input exactly, no trim";
    // Leaving bypass runs the same crossfade the other way: the trimmed signal starts at weight
    // 1/64 and the plain input at 63/64.
    engine->bypassOutput(false);
    host.sine();
    engine->Process(host.param());
    EXPECT_FLOAT_EQ(host.io.out(0, 0), host.io.in(0, 0) * kTrim / 64.0f + host.io.in(0, 0) * 63.0f / 64.0f);
}

TEST(Engine, MuteFadesAndMutingTwice)
{
    auto engine = plainEngine();
    constexpr int n = 64;
    constexpr float steps = n;
    HostBlock host(n);
    auto run = [&]
    {
        host.sine();
        engine->Process(host.param());
    };
    // Compares exactly, so the order of the products matters: float results are rounded at each
    // step, and input, trim and gain must be multiplied in this order. `gain` maps a frame index
    // to the expected fade factor.
    auto faded = [&](auto gain)
    {
        for (int i = 0; i < n; ++i)
            if (host.io.out(0, i) != host.io.in(0, i) * kTrim * gain(i))
                return false;
        return true;
    };
    // The call only sets the fade up. The next block carries it out over its whole length, with
    // gains from 63/64 down to 0 for 64 frames, and the block after that is silent.
    engine->muteOutput(true);
    run();
    EXPECT_TRUE(faded([](int i) { return 1.0f - static_cast<float>(i + 1) / steps; }))
        << "out from 1 - 1/n down to 0";
    run();
    EXPECT_EQ(rms(host.io.outputs[0]), 0.0);
    engine->muteOutput(false);
    run();
    EXPECT_TRUE(faded([](int i) { return static_cast<float>(i + 1) / steps; })) << "in from 1/n up to 1";
    run();
    EXPECT_TRUE(faded([](int) { return 1.0f; }));

    // Twice before a block: the second call cancels the fade, so the next block is silent at once.
    engine->muteOutput(true);
    engine->muteOutput(true);
    run();
    EXPECT_EQ(rms(host.io.outputs[0]), 0.0);
    // Unmuting, muting and unmuting again before a block leaves a fade-in pending.
    engine->muteOutput(false);
    engine->muteOutput(true);
    engine->muteOutput(false);
    run();
    EXPECT_TRUE(faded([](int i) { return static_cast<float>(i + 1) / steps; }));
}

TEST(Engine, TempoIsClampedAndReachesTheEffectsAsATempoOnly)
{
    Twins twins;
    IAudioProcessorManager& engine = *twins.changed;
    EXPECT_FALSE(engine.setBpmFromDaw(120.0)) << "the tempo is already 120";
    EXPECT_EQ(engine.getDawBpm(), 120.0);
    // The stored tempo and the one sent to the chain differ here: getBpm gives back 30, while the
    // blocks receive 40.
    EXPECT_TRUE(engine.setBpm(30.0));
    EXPECT_EQ(engine.getBpm(), 30.0);
    EXPECT_FALSE(engine.setBpm(30.0));
    // The gate serves as a probe, since its systemParam shows what the chain was last told.
    auto* gate = dynamic_cast<cv::vexa::BlockImpl*>(engine.noiseGate());
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->systemParam.bpm, 40.0) << "the chain receives at least 40";
    EXPECT_EQ(gate->systemParam.sampleRate, kRate);
    // NaN is taken as a change of tempo, yet the chain still holds the lower limit of 40, so no
    // NaN reaches the effects.
    EXPECT_TRUE(engine.setBpm(std::nan("")));
    EXPECT_EQ(gate->systemParam.bpm, 40.0);
    // The reference still plays at 120, so equal samples show that none of the tempo changes reset
    // a delay line or a glide.
    for (int i = 0; i < 3; ++i)
    {
        twins.run();
        for (int k = 0; k < 64; ++k)
            ASSERT_EQ(twins.a.io.out(0, k), twins.b.io.out(0, k)) << "no effect restarted by a tempo";
    }
}

TEST(Engine, ABlockTakesANewTempoWithoutRestartingItsEffect)
{
    class RateCounting : public CountingFx
    {
    public:
        void setSampleRate(float rate) override
        {
            ++rateChanges;
            CountingFx::setSampleRate(rate);
        }
        int rateChanges = 0;
    };
    auto* fx = new RateCounting();
    CFx block(descriptorOf("KELTO.Volume"), fx);
    block.systemParam = settings(kRate, 64, 1, 120.0);
    block.onSystemParamChanged(block.systemParam);
    // The count after the start is kept as a baseline, so the test does not depend on how often
    // setting up a block passes on the rate.
    const int afterStart = fx->rateChanges;
    // The block's own settings are edited and then handed back to it, so comparing the argument
    // with systemParam would show no difference. The block has to recognise a changed rate in
    // another way.
    block.systemParam.bpm = 90.0;
    block.onSystemParamChanged(block.systemParam);
    EXPECT_EQ(fx->rateChanges, afterStart);
    EXPECT_EQ(fx->bpm(), 90.0f);
    block.systemParam.sampleRate = 48000;
    block.onSystemParamChanged(block.systemParam);
    EXPECT_EQ(fx->rateChanges, afterStart + 1);
    // Puts the shared rate back to 44100 for the tests that follow.
    LibCommon::sampleRate = static_cast<float>(kRate);
}

TEST(Engine, TunerMutesAndLevelsScale)
{
    auto engine = makeEngine();
    EXPECT_EQ(engine->tunerGetKey(), "");
    EXPECT_EQ(engine->tunerGetCent(), 0.0f);
    engine->tunerSetA4Freq(442.0f);
    EXPECT_EQ(engine->tunerGetA4Freq(), 442.0f);
    HostBlock host(128);
    // Switching the tuner on also mutes the output, without a separate call.
    engine->tunerOn();
    EXPECT_TRUE(engine->isTunerOn());
    EXPECT_TRUE(engine->tunerGetMuteStatus());
    host.sine();
    engine->Process(host.param());
    EXPECT_EQ(rms(host.io.outputs[0]), 0.0);
    EXPECT_EQ(engine->output()->maxVolumeValue(0), 0.0f) << "the main chain did not run";
    EXPECT_FALSE(engine->tunerGetKey().empty());
    // The tuner stays on but no longer mutes, and the main chain runs again, as its output meter
    // shows.
    engine->tunerToggleMuteOutput();
    host.sine();
    engine->Process(host.param());
    EXPECT_GT(rms(host.io.outputs[0]), 0.0);
    EXPECT_GT(engine->output()->maxVolumeValue(0), 0.0f);
    engine->tunerOff();
    EXPECT_FALSE(engine->tunerGetMuteStatus());

    engine->input()->setLevel(-6.0f);
    EXPECT_EQ(engine->input()->level(), -6.0f);
    host.sine();
    float peak = 0.0f;
    for (int k = 0; k < 128; ++k)
        peak = std::max(peak, std::fabs(host.io.in(0, k)));
    engine->Process(host.param());
    // The meter reads the signal after the input level: -6 dB is a factor of 10^(-0.3), about
    // 0.501, so a peak near 0.5 reads near 0.25.
    EXPECT_FLOAT_EQ(engine->input()->maxVolumeValue(0), peak * std::pow(10.0f, -0.3f));
    // A channel the engine does not have reads as 0.
    EXPECT_EQ(engine->input()->maxVolumeValue(8), 0.0f);
    engine->Deactivate();
    host.sine();
    engine->Process(host.param());
    EXPECT_EQ(host.io.out(0, 9), host.io.in(0, 9)) << "inactive: untouched";
}

TEST(Engine, EndToEndGainAndTheDualPathMix)
{
    drainPool();
    FakePresetServices presets({"KELTO.Volume"}); // the volume stands for the amplifier here
    auto engine = makeEngine();
    cv::vexa::IKeltoSigPath& path = *engine->keltoSigPath();
    for (const char* id : {"KELTO.NoiseGate", "KELTO.EQ4", "KELTO.Volume"})
        path.NewFx(0, static_cast<int>(path.serializeToToggleFxJson().size()), id, "", "", false);
    const Json::Value fxs = path.serializeKeltoSigPathToJson()["TambrelPreset"]["Fxs"];
    ASSERT_EQ(fxs.size(), 3u);
    const float volume = 0.99881105f; // the volume's taper at its default 1
    // Gives output level over input level on the left channel. Only the last 20 of 400 blocks
    // count, after about 1.1 s of settling, so glides and the jump of the sine back to phase 0
    // leave no trace.
    auto measure = [&]
    {
        HostBlock host(128);
        double in = 0.0, out = 0.0;
        for (int i = 0; i < 400; ++i) // the volume glides to its gain over the first blocks
        {
            host.sine();
            const double inRms = rms(host.io.inputs[0]);
            engine->Process(host.param());
            if (i >= 380)
            {
                in += inRms;
                out += rms(host.io.outputs[0]);
            }
        }
        return out / in;
    };
    EXPECT_NEAR(measure(), volume * kTrim, 0.002);

    path.ToggleDualPath();
    // Three root entries become four: the amplifier moves into path A, and a splitter and a mixer
    // take its place.
    ASSERT_EQ(path.serializeKeltoSigPathToJson()["TambrelPreset"]["Fxs"].size(), 4u);
    // Each path at the new branches' level 0.76 (about -6 dB) and centred: the two halves add.
    const double both = measure();
    // The expected factor is 2 * 10^(-6.03/20), about 0.999, so going dual hardly changes the
    // loudness.
    EXPECT_NEAR(both / (volume * kTrim), 2.0 * std::pow(10.0, -6.03 / 20.0), 0.01);
    int slot = -1;
    path.SetMixerParams(3, 0.0f, slot); // path B silent
    EXPECT_NEAR(measure() / both, 0.5, 0.002);
    path.SetMixerParams(1, 0.0f, slot); // path A panned hard left
    // The result is dropped. The call only gives the new pan time to settle before the block below
    // is judged.
    measure();
    HostBlock host(128);
    host.sine();
    engine->Process(host.param());
    EXPECT_LT(rms(host.io.outputs[1]), 1e-4);
    // Centred, path A gave half of `both` on the left. Panned hard left it gives twice that, so
    // the level is `both` again, about 0.25.
    EXPECT_NEAR(rms(host.io.outputs[0]) / rms(host.io.inputs[0]), both, 0.01) << "all of path A on the left";
}

TEST(Engine, ProcessingAllocatesNothing)
{
    drainPool();
    FakePresetServices presets({"KELTO.Volume"});
    auto engine = makeEngine();
    cv::vexa::IKeltoSigPath& path = *engine->keltoSigPath();
    for (const char* id : {"KELTO.NoiseGate", "KELTO.Volume", "KELTO.EQ4", "KELTO.StereoPanner"})
        path.NewFx(0, static_cast<int>(path.serializeToToggleFxJson().size()), id, "", "", false);
    path.ToggleDualPath();
    // Ten blocks run first, so whatever is allocated once at the start is not counted.
    HostBlock host(128);
    for (int i = 0; i < 10; ++i)
    {
        host.sine();
        engine->Process(host.param());
    }
    AllocationCounter counter;
    for (int i = 0; i < 50; ++i)
    {
        // The switches lie at least two blocks apart, so each fade ends and the new state plays
        // for a while. The switching calls themselves are counted too.
        if (i == 10)
            engine->muteOutput(true);
        if (i == 12)
            engine->muteOutput(false);
        if (i == 20)
            engine->bypassOutput(true);
        if (i == 22)
            engine->bypassOutput(false);
        if (i == 30)
            engine->tunerOn();
        if (i == 34)
            engine->tunerOff();
        if (i == 40)
            engine->setBpmFromDaw(97.0); // the host's tempo, pushed from the audio thread
        host.sine();
        engine->Process(host.param());
    }
    // Read before the check, so that nothing the test framework allocates is counted.
    const size_t allocations = counter.allocations();
    EXPECT_EQ(allocations, 0u);
}
