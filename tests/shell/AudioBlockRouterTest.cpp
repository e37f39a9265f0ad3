/*
 * Feeds `AudioBlockRouter` host buffers with known contents and records what reaches the engine.
 * Each host channel holds its own number, and the engine overwrites its outputs with -1, so a
 * sample's value tells where it came from. The tests cover the routing of the first two channels,
 * denormal flushing, the splitting of long blocks and the rejection of unusable ones.
 */
#include "shell/AudioBlockRouter.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using cv::vexa::IAudioProcessorManager;

// Records what Process sees; every other operation is inert.
class RecordingEngine : public IAudioProcessorManager
{
public:
    bool IsActive() override { return true; }
    void Activate() override {}
    void Deactivate() override {}
    cv::vexa::IBlock* roomControl() override { return nullptr; }
    cv::vexa::IBlock* noiseGate() override { return nullptr; }
    cv::vexa::IBlock* humReduction() override { return nullptr; }
    cv::vexa::ISigPath* sigPath() override { return nullptr; }
    cv::vexa::IKeltoSigPath* keltoSigPath() override { return nullptr; }
    cv::vexa::ILevelControl* input() override { return nullptr; }
    cv::vexa::ILevelControl* output() override { return nullptr; }
    void setSystemParam(const SystemParam&) override {}
    bool setBpm(double) override { return false; }
    bool setBpmFromDaw(double) override { return false; }
    double getBpm() override { return 120.0; }
    double getDawBpm() override { return 120.0; }
    bool Process(ProcessParam* param) noexcept override
    {
        // One entry per call, so the vector shows how the router split a block.
        pieces.push_back(param->inputs[0].length);
        channels = param->channels;
        // The size is 1 only during the first call, because the entry was added just above. Later
        // pieces therefore leave `firstInputs` alone, and its eight slots match the channel limit
        // checked in the last test.
        for (int c = 0; c < param->channels && pieces.size() == 1; ++c)
            firstInputs[static_cast<std::size_t>(c)] = param->inputs[c][0];
        // Starts after the inputs are recorded, since input and output may share memory. No host
        // channel starts out with -1, so that value proves the engine wrote the sample.
        for (int c = 0; c < param->channels; ++c)
            for (int k = 0; k < param->outputs[c].length; ++k)
                param->outputs[c][k] = -1.0f;
        return true;
    }
    void muteOutput(bool) override {}
    void bypassOutput(bool) override {}
    void tunerOn() override {}
    void tunerOff() override {}
    bool isTunerOn() override { return false; }
    void tunerToggleMuteOutput() override {}
    bool tunerGetMuteStatus() override { return false; }
    float tunerGetA4Freq() override { return 440.0f; }
    void tunerSetA4Freq(float) override {}
    int getChannelNum() override { return channels; }
    int getEnableMonoStereoStatus() override { return status; }
    void setEnableMonoStereoStatus(int s) override { status = s; }
    float tunerGetCent() override { return 0.0f; }
    std::string tunerGetKey() override { return {}; }

    int status = 0;
    int channels = 0;
    std::vector<int> pieces;
    std::array<float, 8> firstInputs{};
};

// A host buffer whose channel c holds c + 1 in every sample.
struct HostBuffer
{
    HostBuffer(int channelCount, int samples) : data(static_cast<std::size_t>(channelCount))
    {
        for (int c = 0; c < channelCount; ++c)
        {
            data[static_cast<std::size_t>(c)].assign(static_cast<std::size_t>(samples),
                                                     static_cast<float>(c + 1));
            // Points into the channel's own storage, so `data` must not be resized afterwards, and
            // a copy of this struct would still point at the original's samples.
            pointers.push_back(data[static_cast<std::size_t>(c)].data());
        }
    }
    std::vector<std::vector<float>> data;
    std::vector<float*> pointers;
};
} // namespace

TEST(AudioBlockRouter, MonoToStereoRouting)
{
    // With two inputs, status 0 passes both channels, 1 sends the first to both sides and 2 sends
    // the second to both. With one input and two outputs, status 0 doubles the first channel,
    // while 2 swaps the pair: left reads 2 and right reads 1. With a single output there is no
    // second channel, so even status 2 reads the first; the 0 for `right` is not checked.
    const struct
    {
        int inputs, outputs, status;
        float left, right; // the host channel (1-based value) each input reads
    } cases[] = {
        {2, 2, 0, 1, 2}, {2, 2, 1, 1, 1}, {2, 2, 2, 2, 2}, {1, 2, 0, 1, 1}, {1, 2, 2, 2, 1}, {1, 1, 2, 1, 0},
    };
    for (const auto& c : cases)
    {
        // A fresh engine per case, because `firstInputs` keeps only the values of the first call.
        RecordingEngine engine;
        engine.status = c.status;
        AudioBlockRouter router;
        router.prepare(64);
        HostBuffer host(c.outputs, 64);
        ASSERT_TRUE(router.process(engine, host.pointers.data(), c.outputs, c.inputs, 64));
        EXPECT_EQ(engine.firstInputs[0], c.left) << c.inputs << " in, status " << c.status;
        if (c.outputs > 1)
        {
            EXPECT_EQ(engine.firstInputs[1], c.right) << c.inputs << " in, status " << c.status;
        }
    }
}

TEST(AudioBlockRouter, ChannelsPastTheSecondReadThemselves)
{
    RecordingEngine engine;
    // Status 1 makes the second input read the first channel, so an effect spreading to later
    // channels would show as a 1 instead of 3 or 4.
    engine.status = 1;
    AudioBlockRouter router;
    router.prepare(16);
    HostBuffer host(4, 16);
    router.process(engine, host.pointers.data(), 4, 4, 16);
    EXPECT_EQ(engine.firstInputs[2], 3.0f);
    EXPECT_EQ(engine.firstInputs[3], 4.0f);
}

TEST(AudioBlockRouter, DenormalsAreFlushedAndTheRestKept)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The smallest normal float is about 1.18e-38, so 1e-40 is denormal and 1e-30 is not. Negative
    // zero, NaN and infinity are not denormal either and must pass unchanged.
    std::vector<float> samples{1e-40f, -1e-40f, -0.0f, 1e-30f, nan, std::numeric_limits<float>::infinity(),
                               0.5f};
    AudioBlockRouter::flushDenormals(samples.data(), static_cast<int>(samples.size()));
    EXPECT_EQ(samples[0], 0.0f);
    EXPECT_EQ(samples[1], 0.0f);
    // Negative zero compares equal to zero, so only the sign bit shows that it was kept.
    EXPECT_TRUE(std::signbit(samples[2]));
    EXPECT_EQ(samples[3], 1e-30f);
    EXPECT_TRUE(std::isnan(samples[4]));
    EXPECT_TRUE(std::isinf(samples[5]));
    EXPECT_EQ(samples[6], 0.5f);
}

TEST(AudioBlockRouter, ALongerBlockRunsInPiecesWithoutAllocating)
{
    RecordingEngine engine;
    // The engine's own `push_back` would otherwise allocate inside the counted section; three
    // pieces fit in the reserve.
    engine.pieces.reserve(8);
    AudioBlockRouter router;
    router.prepare(64);
    HostBuffer host(2, 150);
    std::size_t allocations = 0;
    {
        // Counts around `process` alone, and the result is copied out before the checks, which may
        // allocate themselves.
        vexa::test::AllocationCounter counter;
        router.process(engine, host.pointers.data(), 2, 2, 150);
        allocations = counter.allocations();
    }
    EXPECT_EQ(allocations, 0u);
    // 150 samples at a prepared size of 64 make two full pieces and a rest of 22.
    EXPECT_EQ(engine.pieces, (std::vector<int>{64, 64, 22}));
    // The last sample lies in the third piece, so this also shows that the output position moves
    // on with each piece.
    EXPECT_EQ(host.data[1][149], -1.0f) << "the engine wrote the whole host block";
}

TEST(AudioBlockRouter, EmptyBlocksAndExtraChannels)
{
    RecordingEngine engine;
    AudioBlockRouter router;
    HostBuffer host(10, 32);
    // The output count comes before the input count in this call.
    EXPECT_FALSE(router.process(engine, host.pointers.data(), 2, 2, 32)) << "not prepared";
    router.prepare(32);
    EXPECT_FALSE(router.process(engine, host.pointers.data(), 2, 2, 0));
    // Zero outputs are refused even though there are inputs and samples.
    EXPECT_FALSE(router.process(engine, host.pointers.data(), 0, 2, 32));
    // None of the three refused calls may reach the engine.
    EXPECT_TRUE(engine.pieces.empty());
    EXPECT_TRUE(router.process(engine, host.pointers.data(), 10, 10, 32));
    // Ten host channels are cut to eight for the engine. The two left over held 9 and 10 and must
    // come back silent, not with their old input.
    EXPECT_EQ(engine.channels, 8);
    EXPECT_EQ(host.data[8][5], 0.0f);
    EXPECT_EQ(host.data[9][31], 0.0f);
}
