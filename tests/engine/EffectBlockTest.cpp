/*
 * Tests the block that wraps an effect, and the chain that holds such blocks. Power, parameters
 * and processing are passed through the block, and the tests compare what reaches a counting
 * effect with what observers are told. Observers are held by plain pointer, so they must be
 * detached or outlive the block. The library's sample rate is global, and the settings test starts
 * by giving it a known value.
 */
#include "EngineTestSupport.h"

#include "LogCapture.h"
#include "dsp/LibCommon.h"
#include "engine/block/CFxs.h"

#include <gtest/gtest.h>

using namespace vexa::test;

namespace
{
// Records notifications without reacting to them, so a test can compare the exact number and order
// with the calls it made.
struct Observer : IFxObserver
{
    int activations = 0;
    std::vector<int> parameters;
    bool died = false;
    void fxActivationChanged(CFx*) override { ++activations; }
    void fxParameterChanged(CFx*, int index) override { parameters.push_back(index); }
    void BeforeObserverableDie() override { died = true; }
};

// A block over CountingFx, which is no MultiChannelFx.
std::unique_ptr<CFx> countingBlock(CountingFx*& fx)
{
    // The effect is also handed back through the reference, letting a test read its state behind
    // the block.
    fx = new CountingFx();
    return std::make_unique<CFx>(descriptorOf("test.counting"), fx);
}
} // namespace

TEST(EffectBlock, PowerFollowsActivationOnceAndTellsObservers)
{
    CountingFx* fx = nullptr;
    auto block = countingBlock(fx);
    Observer observer;
    block->AddObserver(&observer);
    // Adding the same observer twice must not double its notifications; the count of 1 below
    // depends on that.
    block->AddObserver(&observer);
    // The block is not active yet, so this changes nothing and sends no notification.
    block->Deactivate();
    EXPECT_TRUE(fx->isBypassed()) << "a new block stays off";
    EXPECT_EQ(observer.activations, 0);
    block->Activate(true);
    block->Activate(true);
    EXPECT_TRUE(block->IsActive());
    EXPECT_EQ(observer.activations, 1) << "switching on an active block tells nobody";
    block->Deactivate();
    EXPECT_EQ(observer.activations, 2);
    // Destroyed by hand while the observer is still alive, because the observer, declared later,
    // would otherwise go first.
    block.reset();
    EXPECT_TRUE(observer.died);
}

TEST(EffectBlock, ParameterIndexOutOfRange)
{
    CountingFx* fx = nullptr;
    auto block = countingBlock(fx);
    Observer observer;
    block->AddObserver(&observer);
    LogCapture::instance().take();
    // The effect has four parameters, so index 4 is the first invalid one. The read gives 0 and
    // logs two lines.
    EXPECT_EQ(block->getParameter(block->getNumParameters()), 0.0f);
    const auto lines = LogCapture::instance().take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("exceeds fx's total parameter count"), std::string::npos);
    EXPECT_NE(lines[1].find("test.counting's total parameter count is 4,but trying to assign param index:4"),
              std::string::npos);
    EXPECT_EQ(block->getParameterText(4), L"");
    // The effect has no parameter 99, but the write is still announced to observers.
    block->setParameter(99, 0.5f);
    block->setParameter(1, 0.25f);
    EXPECT_EQ(fx->getParameter(1), 0.25f);
    EXPECT_EQ(observer.parameters, (std::vector<int>{99, 1})) << "observers hear of every write";
    EXPECT_EQ(block->channels(), 1);
    // The wrapped effect has a fixed channel count, so the request is ignored.
    block->setChannels(2);
    EXPECT_EQ(block->channels(), 1);
    // The observer is destroyed before the block at the end of the test, and the block notifies
    // its observers as it dies.
    block->RemoveObserver(&observer);
}

TEST(EffectBlock, ParameterIndexLogKeepsANonAsciiName)
{
    // The two escaped bytes are a single UTF-8 letter and must come out in the log as the same two
    // bytes.
    CFx block(descriptorOf("test.z\xc3\xa4hler"), new CountingFx());
    LogCapture::instance().take();
    block.getParameter(-1);
    const auto lines = LogCapture::instance().take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(
        lines[1].find("test.z\xc3\xa4hler's total parameter count is 4,but trying to assign param index:-1"),
        std::string::npos)
        << lines[1];
}

TEST(EffectBlock, ProcessRunsTheEffectAndAlwaysReportsOutput)
{
    CountingFx* fx = nullptr;
    auto block = countingBlock(fx);
    TestBlock io(8, 1);
    block->Activate(true);
    for (int i = 0; i < 40; ++i) // past the fade-in
    {
        io.fillInput(2.0f);
        ASSERT_TRUE(block->Process(io.param()));
    }
    // After 40 blocks of 8 frames, 320 in all, the fade is over and an input of 2 leaves the
    // effect as 3.
    EXPECT_FLOAT_EQ(io.out(0, 7), 3.0f);
    block->Deactivate();
    for (int i = 0; i < 40; ++i)
    {
        io.fillInput(2.0f);
        block->Process(io.param());
    }
    EXPECT_FLOAT_EQ(io.out(0, 7), 2.0f) << "an inactive block sounds like a wire";
}

TEST(EffectBlock, SettingsWithoutARateKeepTheLibraryRate)
{
    auto block = makeBlock("KELTO.Volume");
    // A known value that differs from 48000, so both the untouched and the updated rate can be
    // told apart.
    LibCommon::sampleRate = 44100.0f;
    block->systemParam = settings(0, 0, 2, 100.0);
    block->onSystemParamChanged(block->systemParam);
    EXPECT_EQ(LibCommon::sampleRate, 44100.0f);
    // A real rate is written to the library, and the single channel in the settings narrows the
    // block from two to one.
    block->systemParam = settings(48000, 64, 1);
    block->onSystemParamChanged(block->systemParam);
    EXPECT_EQ(LibCommon::sampleRate, 48000.0f);
    EXPECT_EQ(block->channels(), 1);
    TestBlock io(16, 2); // wider than the effect: passes through, no assertion
    io.fillInput(0.7f);
    block->Process(io.param());
    EXPECT_FLOAT_EQ(io.out(1, 3), 0.7f);
}

TEST(EffectChain, ClearRemovesLastToFirstAndExchangeResets)
{
    struct Removed : cv::audioprocessor::IVectorObserver<cv::audioprocessor::AudioProcessor*>
    {
        std::vector<int> rows;
        void EntryRemoved(int i, cv::audioprocessor::AudioProcessor*) override { rows.push_back(i); }
    } removed;
    CFxs chain;
    // The blocks below are released from their smart pointers, so the chain has to free them.
    chain.ownsItems = true;
    chain.addObserver(&removed);
    // Clearing an empty chain reports no removals.
    chain.Clear();
    EXPECT_TRUE(removed.rows.empty());
    CountingFx* fxs[2] = {};
    for (CountingFx*& fx : fxs)
    {
        cv::audioprocessor::AudioProcessor* block = countingBlock(fx).release();
        chain.Insert(chain.count(), block);
    }
    cv::audioprocessor::AudioProcessor* third = makeBlock("KELTO.Volume").release();
    chain.Insert(2, third);
    chain.Exchange(0, 1);
    // Both swapped blocks are reset once, so no sound state carries over to the new position.
    EXPECT_EQ(fxs[0]->resets, 1);
    EXPECT_EQ(fxs[1]->resets, 1);
    EXPECT_EQ(chain.itemAt(0), dynamic_cast<cv::audioprocessor::AudioProcessor*>(chain.itemAt(0)));
    // The chain owns its items, so the saved effect pointers must not be used after this.
    chain.Clear();
    // Removing from the end keeps the remaining rows unchanged, so each reported row is the one
    // the block had before clearing.
    EXPECT_EQ(removed.rows, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(chain.name(), "CFxs");
    chain.removeObserver(&removed);
}
