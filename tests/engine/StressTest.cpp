/*
 * Edits a signal path on one thread while another processes audio through it, and checks that the
 * audio stays finite and that the audio thread neither allocates nor frees memory. The editor
 * picks random operations and builds each new block completely, including a few processed blocks,
 * before handing it to the model. The audio thread first runs some blocks uncounted, then counts
 * its own memory calls until told to stop. Its totals are stored in atomics and read after the
 * join.
 */
#include "EngineTestSupport.h"

#include "dsp/FxRegistry.h"
#include "dsp/LibCommon.h"
#include "engine/block/FxPool.h"
#include "engine/block/Splitter.h"
#include "engine/path/KeltoSoundFlowModel.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

using namespace vexa::test;
using cv::audioprocessor::AudioProcessor;
using cv::audioprocessor::AudioProcessorGroup;

namespace
{
constexpr int kFrames = 128;

// The editing side of the stress test: random structural edits through the path, as the
// message thread makes them, with blocks built and prepared before they go in.
class Editor
{
public:
    explicit Editor(KeltoSoundFlowModel& flowModel) : model(flowModel)
    {
        // Keeps just those names the registry offers, so newBlock does not ask for an unknown
        // effect. At least one must remain, because pick needs a positive range.
        const std::vector<std::string> registry = DSPLib::GetFxIds();
        for (const char* id : {"KELTO.Volume", "KELTO.StereoPanner", "KELTO.EQ4", "KELTO.EQ6",
                               "vexa.noisegate", "KELTO.NoiseGate", "vexa.roomControl", "KELTO.HumReduct"})
            if (std::find(registry.begin(), registry.end(), id) != registry.end())
                ids.push_back(id);
    }

    void step()
    {
        switch (pick(6))
        {
        case 0:
            insert();
            break;
        case 1:
            remove();
            break;
        case 2:
            // Both addresses are drawn without a filter, so they may be equal or name a splitter
            // or mixer, and Exchange has to cope with that.
            model.Exchange(anyAddress(), anyAddress());
            break;
        case 3:
            replace();
            break;
        case 4:
            toggleDualPath();
            break;
        // Draw 5 lands here and changes a parameter of a block that the audio thread may be
        // running at that moment.
        default:
            if (CFx* block = blockAt(anyAddress()))
                block->setParameter(pick(4), static_cast<float>(pick(1000)) / 1000.0f);
        }
    }

    // Counts inserts, removals, replacements and dual path switches that were carried out.
    // Exchanges, parameter changes and attempts that found no suitable block are left out.
    int edits = 0;

private:
    // Returns 0 to n - 1, so n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    CFxMidiDeco* newBlock()
    {
        const std::string& id = ids[static_cast<size_t>(pick(static_cast<int>(ids.size())))];
        auto* deco = new CFxMidiDeco(FxPool::sharedInstance().CreateFx(&descriptorOf(id), false));
        deco->setParameter(0, static_cast<float>(pick(1000)) / 1000.0f);
        warmUp(*deco);
        // This comes after the warm-up because the warm-up switches the block on. About one block
        // in four enters the path inactive.
        if (pick(4) == 0)
            deco->Deactivate();
        return deco;
    }

    // Some effects size their scratch buffers on their first processed block; run them once
    // here, off the audio thread, as a block is prepared before it goes in.
    static void warmUp(CFxMidiDeco& deco)
    {
        deco.systemParam = settings(48000, kFrames);
        deco.onSystemParamChanged(deco.systemParam);
        deco.Activate(true);
        TestBlock io(kFrames);
        for (int i = 0; i < 4; ++i) // through the fade-in
        {
            io.fillInput(0.0f);
            deco.Process(io.param());
        }
    }

    // Collected afresh for each draw, since an insert or removal shifts the rows behind it and
    // makes older addresses stale.
    std::vector<SPIndex> addresses()
    {
        std::vector<SPIndex> all;
        model.ForEachProcessor([&](const SPIndex& index, int, AudioProcessorGroup* const&, bool&)
                               { all.push_back(index); });
        return all;
    }

    SPIndex anyAddress()
    {
        const std::vector<SPIndex> all = addresses();
        // An empty path yields {0, 0}, an address that need not hold anything, so remove and
        // replace check it through blockAt first.
        return all.empty() ? SPIndex{0, 0} : all[static_cast<size_t>(pick(static_cast<int>(all.size())))];
    }

    AudioProcessor* itemAt(SPIndex index)
    {
        AudioProcessorGroup* chain = model.GetSigpathOfSection(index.section);
        return chain != nullptr ? chain->itemAt(index.row) : nullptr;
    }

    CFx* blockAt(SPIndex index)
    {
        // Splitters and mixers are filtered out, so remove and replace cannot take away one half
        // of a dual path. Switching it off goes through toggleDualPath.
        AudioProcessor* item = itemAt(index);
        return item != nullptr && !item->isSplitter() && !item->isMixer() ? dynamic_cast<CFx*>(item)
                                                                          : nullptr;
    }

    void insert()
    {
        // Sections 1 and 2 are drawn only while the path has a mixer.
        const int section = model.NumOfMixer() > 0 ? pick(3) : 0;
        AudioProcessorGroup* chain = model.GetSigpathOfSection(section);
        // A chain of 8 may still grow to 9, and one of 9 is left alone, which bounds the work per
        // block. The position below can equal the count, so appending is possible.
        if (chain == nullptr || chain->count() > 8)
            return;
        model.InsertProcessorAtPath({section, pick(chain->count() + 1)}, newBlock());
        ++edits;
    }

    void remove()
    {
        const SPIndex index = anyAddress();
        if (blockAt(index) != nullptr)
        {
            model.RemoveProcessorAtPath(index, false);
            ++edits;
        }
    }

    void replace()
    {
        const SPIndex index = anyAddress();
        if (blockAt(index) != nullptr)
        {
            model.ReplaceProcessorAtPath(index, newBlock(), false);
            ++edits;
        }
    }

    void toggleDualPath()
    {
        ++edits;
        bool removed = false;
        model.ForEachSplitter(
            [&](int index, Splitter* const&, bool& stop)
            {
                model.RemoveSplitter(index, false);
                // The removal changes the path being walked, so the walk is stopped at once.
                removed = stop = true;
            });
        if (removed)
            return;
        // The whole dual path is put together before the model sees it: branches filled with
        // warmed-up blocks, then pan, level and enable. The audio thread thus meets it complete.
        Splitter* splitter = makeSplitter(true);
        for (int j = 0; j < 2; ++j)
        {
            auto* branch = dynamic_cast<CFxs*>(splitter->itemAt(j));
            // The draw happens once, in the loop's initialiser, giving each branch 0 to 2 blocks.
            for (int k = pick(3); k > 0; --k)
            {
                AudioProcessor* block = newBlock();
                branch->Insert(branch->count(), block);
            }
            splitter->setPan(j, 0.5f);
            splitter->setGain(j, 0.76f);
            splitter->setEnabled(j, true);
        }
        cv::audioprocessor::ParallelAudioProcessorGroup* group = splitter;
        model.InsertSplitter(pick(model.getRoot()->count() + 1), group);
    }

    KeltoSoundFlowModel& model;
    std::vector<std::string> ids;
    // The fixed seed repeats the same draws on each run, though the point at which an edit meets
    // the audio thread still varies.
    std::mt19937 rng{20261221};
};
} // namespace

// One thread processes 128-frame blocks through a path of registry effects while another edits
// the path and switches the dual path on and off. Run under the sanitizer build in CI.
TEST(EngineStress, EditsWhileProcessingStaySafeAndAllocationFree)
{
    LibCommon::sampleRate = 48000.0f;
    KeltoSoundFlowModel model;
    model.systemParam = settings(48000, kFrames);
    model.onSystemParamChanged(model.systemParam);
    Editor editor(model);
    for (int i = 0; i < 6; ++i)
        editor.step();

    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::atomic<long> badBlocks{0};
    std::atomic<size_t> allocations{0}, deallocations{0};
    std::thread audio(
        [&]
        {
            TestBlock io(kFrames);
            long n = 0;
            auto fill = [&]
            {
                for (int c = 0; c < 2; ++c)
                    for (int k = 0; k < kFrames; ++k)
                        io.inputs[c][k] = 0.3f * std::sin(0.031f * static_cast<float>(n * kFrames + k));
            };
            for (; n < 8; ++n) // every buffer of the path reaches its size
            {
                fill();
                model.Process(io.param());
            }
            // Created on the audio thread after its first 8 blocks. The editor allocates
            // throughout, so the zero expected below is about this thread alone.
            AllocationCounter counter;
            while (!stop)
            {
                fill();
                const bool wrote = model.Process(io.param());
                // When Process returns false it has not written the output, and the input buffers
                // stand as the result.
                const AutoBuffer* result = wrote ? io.outputs : io.inputs;
                if (!allFinite(result[0]) || !allFinite(result[1]))
                    ++badBlocks;
                ++n;
            }
            // The totals are taken while the test block is still alive, so freeing its buffers at
            // the end of the thread is not counted.
            allocations = counter.allocations();
            deallocations = counter.deallocations();
            blocks = n;
        });

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // A separate generator for the pauses keeps them from altering the editor's sequence of draws.
    // Pauses of 0 to 300 microseconds spread the edits over different moments of a block.
    std::mt19937 pause(7);
    while (std::chrono::steady_clock::now() < end)
    {
        editor.step();
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 300)(pause)));
    }
    stop = true;
    // The join must come before the totals are read and before the model goes out of scope, since
    // the thread uses both.
    audio.join();

    EXPECT_GT(blocks.load(), 100);
    EXPECT_GT(editor.edits, 100);
    EXPECT_EQ(badBlocks.load(), 0);
    EXPECT_EQ(allocations.load(), 0u) << "the audio thread allocated";
    EXPECT_EQ(deallocations.load(), 0u) << "the audio thread freed memory";
}
