/*
 * Reloads and edits a chain on the test thread while a second thread processes audio through it,
 * and checks that the output stays finite and that processing allocates nothing. Processing holds
 * the audio side. Its atomics `stop` and `blocks` may be used while it runs; `finite` and
 * `allocations` are plain members and are read only after the join.
 */
#include "ChainTestSupport.h"

#include "custom/BlockModel.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace vexa::test;

namespace
{
// Audio-thread side: 128-frame blocks through the engine chain until told to stop.
struct Processing
{
    // `param` points at this object's own buffers, so it must not be copied, and the chain must
    // outlive it.
    explicit Processing(cv::vexa::SigPathImpl& engineChain) : chain(engineChain)
    {
        for (int c = 0; c < 2; ++c)
        {
            in[c].resizeTo(128);
            out[c].resizeTo(128);
        }
        param.channels = 2;
        param.inputs = in;
        param.outputs = out;
    }

    void run()
    {
        // Built before the counter, so its own allocation is not counted. Its 8192 samples are
        // exactly 64 blocks, so `at` wraps from 8064 to 0 and a block never reads past the end.
        const std::vector<float> input = pluck(300, 128 * 64);
        AllocationCounter counter;
        size_t at = 0;
        while (!stop.load())
        {
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < 128; ++k)
                    in[c][k] = input[at + static_cast<size_t>(k)];
            at = (at + 128) % input.size();
            chain.Process(&param);
            for (int k = 0; k < 128; ++k)
                finite = finite && std::isfinite(out[0][k]) && std::isfinite(out[1][k]);
            blocks.fetch_add(1);
        }
        allocations = counter.allocations();
    }

    cv::vexa::SigPathImpl& chain;
    AutoBuffer in[2], out[2];
    cv::vexa::IBlock::ProcessParam param;
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    bool finite = true;
    size_t allocations = 0;
};
} // namespace

TEST(ChainThreads, ReadingChainsWhileTheChainRuns)
{
    ChainRig rig;
    Json::Value amp = ampChain();
    amp["blocks"]["items"][0]["params"] = parseJson(R"([{"id": 0, "value": 0.9}, {"id": 1, "value": 0.7}])");
    const Json::Value small = chainOf({"vexa.cab", "vexa.preamp", "vexa.toneMatching"});
    rig.model.deserializeJson(amp);

    Processing processing(rig.chain);
    std::thread audio([&] { processing.run(); });
    int reads = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Runs for at least two seconds, and longer on a slow machine until 100 blocks are through.
    while (std::chrono::steady_clock::now() < end || processing.blocks.load() < 100)
    {
        // Alternates between three and five blocks, so cores come and go under the running chain.
        rig.model.deserializeJson(reads % 2 == 0 ? small : amp);
        rig.model.nthBlock(0)->setParamValueTo(0.5f, 1);
        ++reads;
    }
    processing.stop = true;
    // The join makes the audio thread's last writes visible to the checks below.
    audio.join();

    EXPECT_GT(reads, 10);
    EXPECT_GT(processing.blocks.load(), 100);
    EXPECT_TRUE(processing.finite);
    EXPECT_EQ(processing.allocations, 0u);
    EXPECT_EQ(rig.chain.blockCount(), rig.model.blockCount());
}
