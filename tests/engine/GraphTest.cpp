/*
 * Runs the audio processor groups on small blocks with fake nodes that add a constant to their
 * input or stay silent. The serial, parallel and split-and-mix tests work out the expected sample
 * from those constants and check which buffers are read and written. Further tests cover the child
 * list shared by the groups: the order of observer notices, ownership, and the wait for a running
 * block before an edit. The last one checks that repeated processing allocates no memory once the
 * groups are set up.
 */
#include "EngineTestSupport.h"

#include "engine/graph/ExclusiveAudioProcessorGroup.h"
#include "engine/graph/ParallelAudioProcessorGroup.h"
#include "engine/graph/SerialAudioProcessorGroup.h"
#include "engine/graph/SplitAndMixAudioProcessorGroup.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace vexa::test;
using namespace cv::audioprocessor;

namespace
{
// Keeps the nodes alive beside an already active group. Each node has its own heap allocation, so
// the reference returned by add stays valid when the vector grows.
template <class Group> struct OwnedNodes
{
    Group group;
    std::vector<std::unique_ptr<AddNode>> nodes;

    OwnedNodes() { group.Activate(); }
    AddNode& add(float value, bool produces = true)
    {
        nodes.push_back(std::make_unique<AddNode>(value, produces));
        AudioProcessor* node = nodes.back().get();
        group.Insert(group.count(), node);
        return *nodes.back();
    }
};
} // namespace

TEST(SerialGroup, ChildrenReadThePreviousProducerAndSeeTheGroupInput)
{
    struct Case
    {
        std::vector<bool> produces;
        float expected;
    };
    // Children add 1, 10, 100 (and 1000) to what they read.
    const Case cases[] = {{{true, true, true}, 111.0f + 5.0f},
                          {{true, true}, 11.0f + 5.0f},
                          {{true, false, true}, 101.0f + 5.0f},
                          {{false, true, true, true}, 1110.0f + 5.0f}};
    // In the third case the input 5 becomes 6, the silent second child is passed over, and the
    // third child turns 6 into 106, which is 101 + 5. In the fourth the silent child comes first,
    // so 10, 100 and 1000 are added to the untouched input.
    for (const Case& c : cases)
    {
        OwnedNodes<SerialAudioProcessorGroup> g;
        float add = 1.0f;
        for (bool produces : c.produces)
        {
            g.add(add, produces);
            add *= 10.0f;
        }
        TestBlock block(16);
        block.fillInput(5.0f);
        ASSERT_TRUE(g.group.Process(block.param()));
        EXPECT_FLOAT_EQ(block.out(0, 3), c.expected);
        EXPECT_FLOAT_EQ(block.out(1, 15), c.expected);
        for (auto& node : g.nodes)
            EXPECT_FLOAT_EQ(node->firstGroupInput, 5.0f) << "every child sees the group's input";
        // A skipped child is followed by one that reads the same input.
        if (!c.produces[1])
        {
            // Only the third case has a silent second child, and it has three nodes, so index 2
            // exists here.
            EXPECT_EQ(g.nodes[2]->firstInput, g.nodes[1]->firstInput);
        }
    }
}

TEST(SerialGroup, OddProducersEndInTheCallersBuffersWithoutACopy)
{
    OwnedNodes<SerialAudioProcessorGroup> g;
    g.add(1.0f);
    g.add(1.0f);
    AddNode& last = g.add(1.0f);
    TestBlock block(8);
    block.fillInput(0.0f);
    ASSERT_TRUE(g.group.Process(block.param()));
    // With three producers the last one must write straight into the caller's buffer. Comparing
    // addresses shows this, where equal sample values could also come from a final copy.
    EXPECT_EQ(last.outputData, block.outputs[0].data);
}

TEST(Groups, EmptyOrSilentGroupsLeaveTheOutputsAlone)
{
    SerialAudioProcessorGroup serial;
    ParallelAudioProcessorGroup parallel;
    SplitAndMixAudioProcessorGroup splitAndMix;
    for (AudioProcessorGroup* group :
         {static_cast<AudioProcessorGroup*>(&serial), static_cast<AudioProcessorGroup*>(&parallel),
          static_cast<AudioProcessorGroup*>(&splitAndMix)})
    {
        group->Activate();
        TestBlock block(8);
        block.fillInput(1.0f);
        // The value -3 is one that no node would produce here, so finding it afterwards shows that
        // the group wrote nothing.
        block.fillOutput(-3.0f);
        EXPECT_FALSE(group->Process(block.param())) << group->name();
        AddNode silent(1.0f, false);
        AudioProcessor* node = &silent;
        group->Insert(0, node);
        EXPECT_FALSE(group->Process(block.param())) << group->name();
        EXPECT_EQ(block.out(0, 0), -3.0f);
        group->Deactivate();
        group->Insert(0, node);
        EXPECT_FALSE(group->Process(block.param())) << "an inactive group does not run";
        // Only the second Process call reached the node: the first ran on an empty group and the
        // third on an inactive one.
        EXPECT_EQ(silent.calls, 1);
    }
}

TEST(ParallelGroup, SumsWhatTheChildrenProduceAlsoInPlace)
{
    for (bool inPlace : {false, true})
    {
        OwnedNodes<ParallelAudioProcessorGroup> g;
        g.add(1.0f);
        g.add(10.0f);
        g.add(100.0f, false);
        TestBlock block(8);
        block.fillInput(2.0f);
        // Sharing the buffers tests the order of reads and writes. If the first child's result of
        // 3 landed in the shared buffer early, the second would read 3 instead of 2 and produce 13
        // instead of 12.
        if (inPlace)
            block.pp.outputs = block.pp.inputs;
        ASSERT_TRUE(g.group.Process(block.param()));
        // (2 + 1) + (2 + 10): every child reads the input even when it shares the outputs.
        EXPECT_FLOAT_EQ(block.pp.outputs[1][7], 15.0f) << (inPlace ? "in place" : "separate");
    }
}

TEST(SplitAndMixGroup, PanLevelAndEnable)
{
    struct Case
    {
        float pan0, gain0;
        bool enabled0;
        float left, right; // branch 0 adds 1 to an input of 1; branch 1 is silent
    };
    // Branch 0 produces 2. Pan -0.5 with gain 0.8 leaves the left at 2 * 0.8 = 1.6 and halves the
    // right to 0.8; pan 1 silences the left and keeps the right at 2. Centre passes both sides at
    // full level, so panning only ever lowers the opposite side.
    const Case cases[] = {
        {0.0f, 1.0f, true, 2.0f, 2.0f},
        {-0.5f, 0.8f, true, 1.6f, 0.8f},
        {1.0f, 1.0f, true, 0.0f, 2.0f},
        {0.0f, 1.0f, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        OwnedNodes<SplitAndMixAudioProcessorGroup> g;
        g.add(1.0f);
        g.add(1.0f, false);
        g.group.setPan(0, c.pan0);
        g.group.setGain(0, c.gain0);
        g.group.setEnabled(0, c.enabled0);
        TestBlock block(4);
        block.fillInput(1.0f);
        // A disabled branch makes the group write zeros and return true, unlike a silent group,
        // which returns false and leaves the outputs as they were.
        ASSERT_TRUE(g.group.Process(block.param())) << "a disabled branch still counts as produced";
        EXPECT_FLOAT_EQ(block.out(0, 0), c.left);
        EXPECT_FLOAT_EQ(block.out(1, 0), c.right);
    }
}

TEST(SplitAndMixGroup, SettingsRules)
{
    SplitAndMixAudioProcessorGroup g;
    g.setGain(0, 1.5f);
    EXPECT_EQ(g.getGain(0), 1.0f);
    g.setGain(0, 0.4f);
    // Linking copies the gain of branch 0 to branch 1 at once; from then on a change to either one
    // reaches both.
    g.setLinked(true);
    EXPECT_EQ(g.getGain(1), 0.4f);
    g.setGain(1, 0.3f);
    EXPECT_EQ(g.getGain(0), 0.3f);
    // Shows that an out-of-range gain is ignored and not clamped: the gain stays at 0.3, where
    // clamping would give 1. The first check above cannot tell these apart, as the gain was
    // already 1.
    g.setGain(1, 1.5f);
    g.setPan(0, std::nanf(""));
    g.setPan(1, -1.5f);
    EXPECT_EQ(g.getGain(0), 0.3f);
    EXPECT_EQ(g.getPan(0), 0.0f);
    EXPECT_EQ(g.getPan(1), 0.0f);
    // Index 2 lies past the last branch; reading it gives neutral values instead of failing.
    EXPECT_EQ(g.getPan(2), 0.0f);
    EXPECT_FALSE(g.getEnabled(2));
}

namespace
{
// Writes each notice down as text so that a test can compare the whole sequence at once. The
// channel count is read in the notice before insertion, which shows that the child already had its
// settings by then. The cast in EntryReplaced requires every replacing item to be an AddNode.
struct Recorder : IVectorObserver<AudioProcessor*>
{
    std::vector<std::string> seen;
    int channelsOfInserted = -1;
    void WillInsertEntry(int i, AudioProcessor* item) override
    {
        seen.push_back("will " + std::to_string(i));
        channelsOfInserted = item->systemParam.channels;
    }
    void EntryInserted(int i, AudioProcessor*) override { seen.push_back("inserted " + std::to_string(i)); }
    void EntryRemoved(int i, AudioProcessor*) override { seen.push_back("removed " + std::to_string(i)); }
    void EntryReplaced(int i, AudioProcessor* item) override
    {
        seen.push_back("replaced " + std::to_string(i) + " " +
                       std::to_string(static_cast<AddNode*>(item)->add));
    }
    void EntriesExchanged(int i, int j) override
    {
        seen.push_back("exchanged " + std::to_string(i) + std::to_string(j));
    }
};

// Logs its destruction into the recorder's own list, which puts it in sequence with the notices.
// That list has to outlive the node.
struct DyingNode : AddNode
{
    DyingNode(std::vector<std::string>& deaths) : AddNode(0.0f), log(deaths) {}
    ~DyingNode() override { log.push_back("destroyed"); }
    std::vector<std::string>& log;
};
} // namespace

TEST(ObservableVector, ObserversAndOwnership)
{
    SerialAudioProcessorGroup group;
    group.systemParam = settings(48000, 64);
    Recorder recorder;
    group.addObserver(&recorder);
    AddNode a(1.0f), b(2.0f);
    AudioProcessor* pa = &a;
    AudioProcessor* pb = &b;
    group.Insert(0, pa);
    EXPECT_EQ(recorder.channelsOfInserted, 2) << "settings reach the child before it is inserted";
    EXPECT_EQ(a.settingsSeen.sampleRate, 48000);
    group.Insert(1, pb);
    // Exchanging an entry with itself sends no notice, so the expected list holds only the
    // exchange of 0 and 1.
    group.Exchange(1, 1);
    group.Exchange(0, 1);
    // After the exchange the list is b, a. The notice carries the new item, hence the 1.000000 of
    // node a, and the list then holds a twice.
    group.Replace(0, pa);
    group.Insert(7, pa); // outside the list: ignored
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"will 0", "inserted 0", "will 1", "inserted 1",
                                                       "exchanged 01", "replaced 0 1.000000"}));
    // Empties the list without destroying anything. This must happen before ownership is switched
    // on, because the nodes so far live on the stack.
    group.take(0);
    group.take(0);

    recorder.seen.clear();
    group.ownsItems = true;
    AudioProcessor* dying = new DyingNode(recorder.seen);
    group.Insert(0, dying);
    group.Remove(0);
    // The removal notice comes before the destruction, so an observer still gets a live item.
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"will 0", "inserted 0", "removed 0", "destroyed"}));
    group.removeObserver(&recorder);
}

TEST(ExclusiveGroup, ActivatingOneChildDeactivatesTheOthers)
{
    ExclusiveAudioProcessorGroup group;
    AddNode a(1.0f), b(2.0f), c(3.0f);
    // Activated before it joins, so the group has to pick up the active child on insertion.
    a.Activate();
    for (AudioProcessor* node : {static_cast<AudioProcessor*>(&a), static_cast<AudioProcessor*>(&b),
                                 static_cast<AudioProcessor*>(&c)})
        group.Insert(group.count(), node);
    EXPECT_EQ(group.getActiveItem(), &a);
    // Here the child is activated directly and the group has to notice; SetActiveItem below covers
    // the other direction.
    c.Activate();
    EXPECT_EQ(group.getActiveItem(), &c);
    EXPECT_FALSE(a.IsActive());
    group.SetActiveItem(&b);
    EXPECT_TRUE(b.IsActive());
    EXPECT_FALSE(c.IsActive());
    group.Remove(1);
    EXPECT_EQ(group.getActiveItem(), nullptr) << "a child that left is not kept";
}

TEST(GroupLock, AnEditWaitsForTheBlockInProgress)
{
    SerialAudioProcessorGroup group;
    group.Activate();
    AddNode slow(1.0f);
    slow.sleepMs = 100;
    AudioProcessor* node = &slow;
    group.Insert(0, node);

    // Samples whether the slow node is running at the moment of each notice. The flag only ever
    // goes from false to true, so one bad notice is enough to fail the test.
    struct Watch : IVectorObserver<AudioProcessor*>
    {
        AddNode* slow = nullptr;
        bool sawProcessing = false;
        void WillInsertEntry(int, AudioProcessor*) override { sawProcessing = sawProcessing || slow->inside; }
        void EntryInserted(int, AudioProcessor*) override { sawProcessing = sawProcessing || slow->inside; }
    } watch;
    watch.slow = &slow;
    group.addObserver(&watch);

    TestBlock block(32);
    block.fillInput(0.0f);
    std::thread audio([&] { group.Process(block.param()); });
    // Waits until the audio thread is inside the slow node; otherwise the insertion could finish
    // before the block starts and the test would prove nothing.
    while (!slow.inside)
        std::this_thread::yield();
    const auto start = std::chrono::steady_clock::now();
    AddNode second(10.0f);
    AudioProcessor* extra = &second;
    group.Insert(1, extra);
    const auto waited = std::chrono::steady_clock::now() - start;
    // Joined before the counters are read, and because the thread uses the group and the block by
    // reference.
    audio.join();
    EXPECT_FALSE(watch.sawProcessing) << "the list changed while the audio thread ran the group";
    // The node sleeps for 100 ms, but part of that may pass before the clock starts, so only 20 ms
    // are demanded.
    EXPECT_GE(waited, std::chrono::milliseconds(20));
    EXPECT_EQ(second.calls, 0) << "the block in progress did not see the new child";
    group.removeObserver(&watch);
}

TEST(Groups, SteadyStateProcessingAllocatesNothing)
{
    OwnedNodes<SerialAudioProcessorGroup> serial;
    OwnedNodes<ParallelAudioProcessorGroup> parallel;
    for (AudioProcessorGroup* group : {static_cast<AudioProcessorGroup*>(&serial.group),
                                       static_cast<AudioProcessorGroup*>(&parallel.group)})
    {
        group->systemParam = settings(48000, 128);
        // Announces blocks of 128 up front, so that any preparation for this size happens before
        // counting begins.
        group->onSystemParamChanged(group->systemParam);
    }
    serial.add(1.0f);
    serial.add(2.0f);
    parallel.add(1.0f);
    parallel.add(2.0f);
    TestBlock block(128);
    block.fillInput(0.5f);
    // Created after the nodes, the block and the settings are in place, so that their allocations
    // are not part of the count.
    AllocationCounter counter;
    for (int i = 0; i < 4; ++i)
    {
        serial.group.Process(block.param());
        parallel.group.Process(block.param());
        // The first round uses separate buffers and the remaining three run in place.
        block.pp.outputs = block.pp.inputs; // in place too
    }
    EXPECT_EQ(counter.allocations(), 0u);
}
