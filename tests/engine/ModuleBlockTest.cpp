/*
 * Creates module blocks by id, feeds them audio and checks their spectrum, parameters, log lines
 * and input choice, then runs two of them in a chain. The spectrum is built from past blocks, so a
 * test must process enough audio before reading it. Two things are shared by the tests: the global
 * LibCommon::sampleRate, which creating a block with settings overwrites, and the LogCapture
 * singleton, which is emptied by take before the step being checked.
 */
#include "EngineTestSupport.h"

#include "LogCapture.h"
#include "dsp/LibCommon.h"
#include "engine/module/BlockImpl.h"
#include "engine/module/SigPathImpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace vexa::test;
using cv::vexa::BlockImpl;
using cv::vexa::IBlock;

namespace
{
std::unique_ptr<BlockImpl> moduleBlock(const std::string& id, int rate = 48000)
{
    // The unique_ptr takes ownership of the raw pointer that createWithId returns. The settings
    // live only until this function returns, so the block must not hold on to their address.
    auto sp = settings(rate, 0);
    return std::unique_ptr<BlockImpl>(static_cast<BlockImpl*>(IBlock::createWithId(id, &sp)));
}

// Processes `count` blocks of a sine of `frames` samples.
void run(BlockImpl& block, int frames, int count)
{
    TestBlock io(frames);
    for (int b = 0; b < count; ++b)
    {
        // The phase runs on across blocks through b * frames + k, so the blocks form one unbroken
        // sine; restarting at zero each time would add jumps that smear the spectrum.
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < frames; ++k)
                io.inputs[c][k] = 0.5f * std::sin(0.05f * static_cast<float>(b * frames + k));
        ASSERT_TRUE(block.Process(io.param()));
    }
}
} // namespace

TEST(ModuleBlock, SpectrumAfterElevenBlocksAndRepeatable)
{
    auto block = moduleBlock("KELTO.Volume");
    block->activate();
    EXPECT_EQ(block->realtimeDataSize(BlockImpl::kSpectrumId), 0);
    AutoBuffer spectrum;
    EXPECT_FALSE(block->getRealtimeData(BlockImpl::kSpectrumId, &spectrum, 0)) << "goes to the module";
    run(*block, 512, 10);
    EXPECT_EQ(block->realtimeDataSize(BlockImpl::kSpectrumId), 0);
    run(*block, 512, 1);
    ASSERT_EQ(block->realtimeDataSize(BlockImpl::kSpectrumId), 256);
    ASSERT_TRUE(block->getRealtimeData(BlockImpl::kSpectrumId, &spectrum, 0));
    ASSERT_EQ(spectrum.length, 256);
    // The values are copied out because the second read goes into the same AutoBuffer.
    std::vector<float> first(spectrum.data, spectrum.data + 256);
    ASSERT_TRUE(block->getRealtimeData(BlockImpl::kSpectrumId, &spectrum, 0));
    EXPECT_EQ(std::vector<float>(spectrum.data, spectrum.data + 256), first) << "a second read is the same";
    // The sine of 0.05 rad per sample peaks near bin 0.05 / 2pi * 512 = 4.
    int peak = 0;
    for (int k = 0; k < 256; ++k)
        if (first[static_cast<size_t>(k)] > first[static_cast<size_t>(peak)])
            peak = k;
    EXPECT_NEAR(peak, 4, 1);
}

TEST(ModuleBlock, LengthsThatAreNotPowersOfTwoStayInsideTheArrays)
{
    for (int frames : {500, 3, 1})
    {
        auto block = moduleBlock("KELTO.Volume");
        run(*block, frames, 11);
        const int bins = block->realtimeDataSize(BlockImpl::kSpectrumId);
        // There are half as many bins as the largest power of two within the length: 500 gives 256
        // and so 128 bins, 3 gives 2 and so one bin, and a single sample gives none.
        EXPECT_EQ(bins, frames >= 2 ? (frames >= 256 ? 128 : 1) : 0) << frames;
        AutoBuffer spectrum;
        const bool made = block->getRealtimeData(BlockImpl::kSpectrumId, &spectrum, 0);
        EXPECT_EQ(made, bins > 0);
        EXPECT_EQ(spectrum.length, bins);
        for (int k = 0; k < spectrum.length; ++k)
            EXPECT_TRUE(std::isfinite(spectrum[k])) << "a silent bin reads as a finite floor";
    }
}

TEST(ModuleBlock, WithoutSettingsTheLibraryRateStays)
{
    // The rate is a global that other tests change, so it gets a known value before the check.
    LibCommon::sampleRate = 44100.0f;
    std::unique_ptr<IBlock> block(IBlock::createWithId("KELTO.Volume", nullptr));
    EXPECT_EQ(LibCommon::sampleRate, 44100.0f);
    auto withRate = moduleBlock("KELTO.Volume", 96000);
    EXPECT_EQ(LibCommon::sampleRate, 96000.0f);
    EXPECT_THROW(IBlock::createWithId("no.such.module", nullptr), std::invalid_argument);
}

TEST(ModuleBlock, ParameterBoundsAndChannelChanges)
{
    auto block = moduleBlock("KELTO.EQ4");
    // Empties the log of anything written while the block was created, so that the three lines
    // counted below come from the three calls with index 99.
    LogCapture::instance().take();
    block->setParam(99, 0.1f);
    EXPECT_EQ(block->paramValue(99), 0.0f);
    EXPECT_EQ(block->paramValueString(99), "!!!");
    auto lines = LogCapture::instance().take();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("try set parameter index 99 out of bound (4)"), std::string::npos);
    block->setParam(1, 0.25f);
    EXPECT_EQ(block->paramValue(1), 0.25f);
    EXPECT_FALSE(block->paramValueString(1).empty());

    block->systemParam = settings(48000, 64, 1);
    block->onSystemParamChanged(block->systemParam);
    lines = LogCapture::instance().take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Change fx KELTO.EQ4 channel to 1"), std::string::npos);
    block->onSystemParamChanged(block->systemParam);
    EXPECT_TRUE(LogCapture::instance().take().empty()) << "an equal count only updates the rate";
    EXPECT_EQ(block->getBinaryDataSize(0, 5), 0) << "no instance for that channel";
}

TEST(ModuleBlock, ToneMatchingChoosesItsInput)
{
    // The rule reads parameter 0 of "vexa.toneMatching"; another module's flag never moves.
    auto other = moduleBlock("KELTO.EQ4");
    other->setParam(0, 0.2f);
    EXPECT_FALSE(other->feedsFromGroupInput());
    try
    {
        auto block = moduleBlock("vexa.toneMatching");
        // 0.2 and 0.3 turn the flag on, 0.1 and 0.4 turn it off, and 0.201 still passes as 0.2, so
        // the match is not exact. From the third step on, each value must change the flag.
        const std::pair<float, bool> steps[] = {
            {0.2f, true}, {0.3f, true}, {0.4f, false}, {0.201f, true}, {0.1f, false}};
        for (auto [value, feeds] : steps)
        {
            block->setParam(0, value);
            EXPECT_EQ(block->feedsFromGroupInput(), feeds) << value;
        }
        // Refused before the rule, which would take a NaN for "any other code".
        block->setParam(0, std::nanf(""));
        EXPECT_FALSE(block->feedsFromGroupInput());
        // The NaN is tried again with the flag on. Starting from off proves little, since treating
        // NaN as any other code would also give false; here that would turn the flag off.
        block->setParam(0, 0.2f);
        block->setParam(0, std::nanf(""));
        EXPECT_TRUE(block->feedsFromGroupInput());
        EXPECT_EQ(block->paramValue(0), 0.2f);
    }
    catch (const std::invalid_argument&)
    {
        GTEST_SKIP() << "vexa.toneMatching is not in the registry yet";
    }
}

TEST(ModuleChain, RunsItsBlocksAndOwnsNone)
{
    cv::vexa::SigPathImpl chain;
    auto a = moduleBlock("KELTO.Volume");
    auto b = moduleBlock("KELTO.StereoPanner");
    chain.addBlock(a.get(), 0);
    chain.addBlock(b.get(), 1);
    chain.addBlock(a.get(), 9);
    EXPECT_EQ(chain.blockCount(), 2);
    EXPECT_EQ(chain.getBlock(1), b.get());
    chain.exchangeBlock(0, 1);
    EXPECT_EQ(chain.getBlock(0), b.get());
    TestBlock io(64);
    io.fillInput(0.1f);
    EXPECT_TRUE(chain.Process(io.param()));
    chain.removeBlock(0);
    EXPECT_EQ(chain.blockCount(), 1);
    chain.addBlock(b.get(), 0); // still alive, may come back
    EXPECT_EQ(chain.getBlock(0)->getId(), "KELTO.StereoPanner");
    // Removing from the end keeps index 0 valid for the next call. Locals are destroyed in reverse
    // order, so the two blocks die before the chain, and emptying it first leaves it no dangling
    // pointers.
    chain.removeBlock(1);
    chain.removeBlock(0);
    cv::vexa::SigPathImpl empty;
    EXPECT_FALSE(empty.Process(io.param()));
}
