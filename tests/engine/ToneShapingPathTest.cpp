// A linked passive equaliser and the stereo enhancer placed through the engine's signal-path
// facade, run by the engine across a rate change.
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

constexpr int kFrames = 128;

struct Stereo
{
    std::vector<float> left, right;
};

// Frames of both outputs for a unit impulse on both inputs at the first frame.
Stereo impulse(AudioProcessorManagerImpl& engine, TestBlock& block, int frames)
{
    Stereo out;
    // Works in whole blocks, so a count that is no multiple of 128 is rounded up. The counts used
    // here fit exactly: 8192 is 64 blocks and 32000 is 250.
    for (int done = 0; done < frames; done += kFrames)
    {
        // The outputs are filled with the same signal as the inputs, so reading the outputs is
        // meaningful even when the engine leaves them unwritten.
        for (int ch = 0; ch < 2; ++ch)
            for (int k = 0; k < kFrames; ++k)
                block.inputs[ch][k] = block.outputs[ch][k] = done == 0 && k == 0 ? 1.0f : 0.0f;
        engine.Process(block.param());
        for (int k = 0; k < kFrames; ++k)
        {
            out.left.push_back(block.outputs[0][k]);
            out.right.push_back(block.outputs[1][k]);
        }
    }
    return out;
}

int loudest(const std::vector<float>& x)
{
    // The strict comparison returns the first of several equal peaks. Each sample is checked for
    // being finite because a NaN fails every comparison and would otherwise go unnoticed.
    int best = 0;
    for (int i = 0; i < static_cast<int>(x.size()); ++i)
    {
        EXPECT_TRUE(std::isfinite(x[static_cast<size_t>(i)])) << i;
        if (std::fabs(x[static_cast<size_t>(i)]) > std::fabs(x[static_cast<size_t>(best)]))
            best = i;
    }
    return best;
}
} // namespace

TEST(ToneShapingPath, LinkedEqualiserAndEnhancerAcrossARateChange)
{
    LibCommon::sampleRate = 32000.0f;
    writeLayoutMarker();
    FakePresetServices presets{{kAmp}};
    std::unique_ptr<AudioProcessorManagerImpl> engine(
        dynamic_cast<AudioProcessorManagerImpl*>(IAudioProcessorManager::create(32000)));
    engine->setSystemParam(settings(32000, kFrames, 2, 120.0));
    engine->noiseGate()->deactivate();
    TestBlock block{kFrames};
    cv::vexa::IKeltoSigPath& path = *engine->keltoSigPath();
    path.NewFx(0, 0, "KELTO.ManleyEQ", "", "", false);
    path.SetFxParameter(0, 0, 8, 1.0f);
    path.NewFx(0, 1, "KELTO.ClassicEnhancer", "", "", false);

    impulse(*engine, block, 32000); // past the power fades
    Stereo out = impulse(*engine, block, 8192);
    // With parameter 8 at 1 both channels must match sample for sample, which gives the delay
    // measured next a common starting point.
    EXPECT_EQ(out.left, out.right);

    path.SetFxParameter(0, 1, 0, 1.0f); // 20 ms
    impulse(*engine, block, 32000);
    out = impulse(*engine, block, 8192);
    // 20 ms at 32 kHz is 0.02 * 32000 = 640 frames. Taking the difference of the two peaks cancels
    // any delay common to both channels.
    EXPECT_EQ(loudest(out.right) - loudest(out.left), 640);

    engine->setSystemParam(settings(48000, kFrames, 2, 120.0));
    LibCommon::sampleRate = 48000.0f;
    impulse(*engine, block, 48000);
    out = impulse(*engine, block, 8192);
    // The delay is held as time, not as frames: after the rate change the same 20 ms must span
    // 0.02 * 48000 = 960 frames, without the parameter being set again.
    EXPECT_EQ(loudest(out.right) - loudest(out.left), 960);
    // The rate is shared by the whole process, so it is set to 44100 for whatever runs next.
    LibCommon::sampleRate = 44100.0f;
}
} // namespace vexa::test
