/*
 * Runs a chain of effects through the engine's sound-flow model and measures what comes out.
 * runOnEngine wraps each effect in a CFxMidiDeco, appends it to the model's root path, then feeds
 * sine blocks and gathers finiteness, peak and heap activity in an EngineRun. The system
 * parameters reach the model first, and each wrapper gets them before it is activated and
 * inserted.
 */
#pragma once

#include "support/AllocationCounter.h"

#include "dsp/AutoBuffer.h"
#include "dsp/LibCommon.h"
#include "engine/block/CFxMidiDeco.h"
#include "engine/block/FxDescriptor.h"
#include "engine/path/KeltoSoundFlowModel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace vexa::test
{
struct EngineRun
{
    bool finite = true;
    float loudest = 0.0f;
    std::size_t allocations = 0; // and deallocations, after the first block
};

// Runs `blocks` stereo blocks of two sines through a path of `effects` (in order) in the
// sound-flow model, the path the signal-path facade edits and the engine runs.
inline EngineRun runOnEngine(const std::vector<CFx*>& effects, int rate, int frames, long blocks)
{
    using cv::audioprocessor::AudioProcessor;
    LibCommon::sampleRate = static_cast<float>(rate);
    AudioProcessor::SystemParam sp;
    sp.sampleRate = rate;
    sp.bufferSize = frames;
    sp.channels = 2;
    sp.bpm = 120.0;
    KeltoSoundFlowModel model;
    model.systemParam = sp;
    model.onSystemParamChanged(sp);
    for (CFx* fx : effects)
    {
        auto* block = new CFxMidiDeco(fx, false);
        block->systemParam = sp;
        block->onSystemParamChanged(sp);
        block->Activate(true);
        // The current count is the insert position, so effects land at 0, 1, 2 in the order given.
        model.InsertProcessorAtPath({0, model.getRoot()->count()}, block);
    }

    AutoBuffer in[2], out[2];
    for (int c = 0; c < 2; ++c)
    {
        in[c].resizeTo(frames);
        out[c].resizeTo(frames);
    }
    AudioProcessor::ProcessParam pp;
    pp.channels = 2;
    pp.inputs = in;
    pp.outputs = out;
    long n = 0;
    EngineRun result;
    const auto block = [&]
    {
        // n * frames + k keeps the sines continuous across blocks; the second channel runs at 1.5
        // times the frequency.
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < frames; ++k)
                in[c][k] = 0.5f * std::sin(0.0144f * static_cast<float>(n * frames + k) * (1.0f + 0.5f * c));
        const bool wrote = model.Process(&pp);
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < frames; ++k)
            {
                const float y = (wrote ? out : in)[c][k];
                result.finite = result.finite && std::isfinite(y);
                result.loudest = std::max(result.loudest, std::fabs(y));
            }
        ++n;
    };
    // One block runs before counting, even when blocks is 0; with 100 blocks, 99 are counted.
    block();
    AllocationCounter counter;
    while (n < blocks)
        block();
    result.allocations = counter.allocations() + counter.deallocations();
    return result;
}
} // namespace vexa::test
