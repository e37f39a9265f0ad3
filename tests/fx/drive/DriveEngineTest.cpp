// The drive effects on the real engine: a path of "KELTO.TS9" then "KELTO.Axis" in the
// sound-flow model (the path the signal-path facade edits and the engine runs), at 48 kHz in
// 128-frame blocks.
#include "support/AllocationCounter.h"

#include "dsp/AutoBuffer.h"
#include "dsp/LibCommon.h"
#include "engine/block/CFxMidiDeco.h"
#include "engine/block/FxDescriptor.h"
#include "engine/path/KeltoSoundFlowModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using cv::audioprocessor::AudioProcessor;

constexpr int kFrames = 128;

TEST(DriveOnTheEngine, TS9ThenAxisRunFiniteAndAllocateNothingAfterTheFirstBlock)
{
    LibCommon::sampleRate = 48000.0f;
    AudioProcessor::SystemParam sp;
    sp.sampleRate = 48000;
    sp.bufferSize = kFrames;
    sp.channels = 2;
    sp.bpm = 120.0;
    KeltoSoundFlowModel model;
    model.systemParam = sp;
    model.onSystemParamChanged(sp);
    static const FxDescriptor ts9(L"KELTO.TS9"), axis(L"KELTO.Axis");
    for (const FxDescriptor* d : {&ts9, &axis})
    {
        auto* block = new CFxMidiDeco(d->createFx(), false);
        block->systemParam = sp;
        block->onSystemParamChanged(sp);
        block->Activate(true);
        model.InsertProcessorAtPath({0, model.getRoot()->count()}, block);
    }

    AutoBuffer in[2], out[2];
    for (int c = 0; c < 2; ++c)
    {
        in[c].resizeTo(kFrames);
        out[c].resizeTo(kFrames);
    }
    AudioProcessor::ProcessParam pp;
    pp.channels = 2;
    pp.inputs = in;
    pp.outputs = out;
    long n = 0;
    bool finite = true;
    float loudest = 0.0f;
    const auto block = [&]
    {
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < kFrames; ++k)
                in[c][k] = 0.5f * std::sin(0.0144f * static_cast<float>(n * kFrames + k) * (1.0f + 0.5f * c));
        const bool wrote = model.Process(&pp);
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < kFrames; ++k)
            {
                const float y = (wrote ? out : in)[c][k];
                finite = finite && std::isfinite(y);
                loudest = std::max(loudest, std::fabs(y));
            }
        ++n;
    };
    block();
    vexa::test::AllocationCounter counter;
    while (n < 400)
        block();
    const size_t allocations = counter.allocations() + counter.deallocations();
    EXPECT_TRUE(finite);
    EXPECT_GT(loudest, 0.01f);
    EXPECT_EQ(allocations, 0u);
}
} // namespace
