// A synced ping-pong delay placed through the engine's signal-path facade, run by the engine:
// its repeats move to the new note lengths when the engine's tempo changes.
#include "FacadeTestSupport.h"

#include "dsp/LibCommon.h"
#include "engine/facade/IKeltoSigPath.h"
#include "engine/main/AudioProcessorManagerImpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace vexa::test
{
namespace
{
using cv::vexa::AudioProcessorManagerImpl;
using cv::vexa::IAudioProcessorManager;

constexpr int kRate = 48000;
constexpr int kFrames = 128;

class EngineRun
{
public:
    EngineRun()
    {
        LibCommon::sampleRate = static_cast<float>(kRate);
        writeLayoutMarker();
        engine.reset(dynamic_cast<AudioProcessorManagerImpl*>(IAudioProcessorManager::create(kRate)));
        engine->setSystemParam(settings(kRate, kFrames, 2, 120.0));
        engine->noiseGate()->deactivate();
    }
    ~EngineRun() { LibCommon::sampleRate = 44100.0f; }

    // Frames of output channel `c` for a unit impulse on both inputs at the first frame.
    std::vector<float> impulse(int frames, int c) { return play(frames, c, 1.0f); }
    void silence(int frames) { play(frames, 0, 0.0f); }

private:
    std::vector<float> play(int frames, int c, float first)
    {
        std::vector<float> out;
        for (int done = 0; done < frames; done += kFrames)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int k = 0; k < kFrames; ++k)
                    block.inputs[ch][k] = block.outputs[ch][k] = done == 0 && k == 0 ? first : 0.0f;
            engine->Process(block.param());
            for (int k = 0; k < kFrames; ++k)
                out.push_back(block.outputs[c][k]);
        }
        return out;
    }

public:
    FakePresetServices presets{{kAmp}};
    std::unique_ptr<AudioProcessorManagerImpl> engine;
    TestBlock block{kFrames};
};

int loudestFrom(const std::vector<float>& x, int from)
{
    int best = from;
    for (int i = from; i < static_cast<int>(x.size()); ++i)
        if (std::fabs(x[static_cast<size_t>(i)]) > std::fabs(x[static_cast<size_t>(best)]))
            best = i;
    return best;
}
} // namespace

TEST(DelayPath, SyncedPingPongFollowsTheEnginesTempo)
{
    EngineRun run;
    cv::vexa::IKeltoSigPath& path = *run.engine->keltoSigPath();
    path.NewFx(0, 0, "KELTO.PingPongDelay", "", "", false);
    // Synced, no feedback, full level: left an eighth, right a quarter.
    for (auto [index, value] : {std::pair{4, 0.0f}, {2, 0.0f}, {3, 1.0f}, {0, 0.35f}, {1, 0.55f}})
        path.SetFxParameter(0, 0, index, value);
    run.silence(kRate);
    std::vector<float> left = run.impulse(kRate, 0);
    EXPECT_NEAR(loudestFrom(left, 1000), 12000 - 1, 1) << "1/8 at 120 bpm: 0.25 s";
    run.silence(kRate);
    std::vector<float> right = run.impulse(kRate, 1);
    EXPECT_NEAR(loudestFrom(right, 1000), 24000 - 1, 1) << "1/4 at 120 bpm: 0.5 s";

    EXPECT_TRUE(run.engine->setBpm(90.0));
    run.silence(kRate);
    left = run.impulse(kRate, 0);
    EXPECT_NEAR(loudestFrom(left, 1000), 16000 - 1, 1) << "1/8 at 90 bpm: 1/3 s";
    run.silence(kRate);
    right = run.impulse(kRate, 1);
    EXPECT_NEAR(loudestFrom(right, 1000), 32000 - 1, 1) << "1/4 at 90 bpm: 2/3 s";
}

// The three-head tape echo, synced, head 1 alone: its echo (inverted by the tape saturation)
// comes one sample short of the note plus the wow of 8.82 to 22.05 samples, and moves with the
// engine's tempo.
TEST(DelayPath, SyncedTapeEchoFollowsTheEnginesTempo)
{
    EngineRun run;
    cv::vexa::IKeltoSigPath& path = *run.engine->keltoSigPath();
    path.NewFx(0, 0, "KELTO.DelayEchoTape", "", "", false);
    for (auto [index, value] : {std::pair{7, 0.0f}, {3, 0.0f}, {11, 0.0f}, {12, 1.0f}, {13, 0.75f}})
        path.SetFxParameter(0, 0, index, value);
    run.silence(kRate);
    for (auto [bpm, note] : {std::pair{120.0, 8000}, {60.0, 16000}}) // "1/8t": 1/6 s, then 1/3 s
    {
        SCOPED_TRACE(bpm);
        if (bpm != 120.0)
        {
            EXPECT_TRUE(run.engine->setBpm(bpm));
            run.silence(kRate);
        }
        for (int c = 0; c < 2; ++c)
        {
            run.silence(kRate);
            const std::vector<float> out = run.impulse(kRate, c);
            const int at = loudestFrom(out, 1000);
            EXPECT_GE(at, note + 8 - 1);
            EXPECT_LE(at, note + 22);
            EXPECT_LT(out[static_cast<size_t>(at)], 0.0f);
        }
    }
}
} // namespace vexa::test
