/*
 * Pushes blocks of MIDI into a queue and drains them again, on one thread and then on two. The
 * blocks are made of controller events with rising values, so a lost, split or reordered event
 * shows as a wrong number in the drained lists. Capacity is counted in events, not in blocks, and
 * what does not fit is dropped and counted until the count is taken.
 */
#include "shell/MidiBlockQueue.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// Event i sits at sample position i and its value wraps at 128, since controller values have seven
// bits: controllers(127, 2) gives 127 and 0.
juce::MidiBuffer controllers(int first, int count)
{
    juce::MidiBuffer midi;
    for (int i = 0; i < count; ++i)
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, (first + i) % 128), i);
    return midi;
}

// The controller values of each drained block.
std::vector<std::vector<int>> drainValues(MidiBlockQueue& queue)
{
    std::vector<std::vector<int>> blocks;
    queue.drain(
        [&](const juce::MidiBuffer& midi)
        {
            blocks.emplace_back();
            for (const auto metadata : midi)
                blocks.back().push_back(metadata.getMessage().getControllerValue());
        });
    return blocks;
}
} // namespace

TEST(MidiBlockQueue, BlocksArriveWholeAndInOrder)
{
    MidiBlockQueue queue(64);
    EXPECT_TRUE(queue.pushBlock(controllers(0, 3)));
    // An empty block is accepted but never handed to the drain callback, so three pushes give two
    // blocks.
    EXPECT_TRUE(queue.pushBlock(juce::MidiBuffer()));
    EXPECT_TRUE(queue.pushBlock(controllers(10, 1)));
    const std::vector<std::vector<int>> expected{{0, 1, 2}, {10}};
    EXPECT_EQ(drainValues(queue), expected);
    EXPECT_TRUE(drainValues(queue).empty());
    EXPECT_EQ(queue.takeDropped(), 0u);
}

TEST(MidiBlockQueue, AFullQueueDropsTheNewestAndCountsThem)
{
    MidiBlockQueue queue(4);
    EXPECT_TRUE(queue.pushBlock(controllers(0, 3)));
    // Three of the four slots are taken, so only 20 still fits. The push returns false although
    // part of the block was kept, and 21 and 22 count as dropped.
    EXPECT_FALSE(queue.pushBlock(controllers(20, 3)));
    const std::vector<std::vector<int>> expected{{0, 1, 2}, {20}};
    EXPECT_EQ(drainValues(queue), expected);
    EXPECT_EQ(queue.takeDropped(), 2u);
    // Taking the count also resets it to zero.
    EXPECT_EQ(queue.takeDropped(), 0u);
    // Freed slots are used again.
    EXPECT_TRUE(queue.pushBlock(controllers(30, 4)));
    EXPECT_EQ(drainValues(queue).front().size(), 4u);
}

TEST(MidiBlockQueue, ABurstOfThousandsIsKept)
{
    MidiBlockQueue queue;
    for (int block = 0; block < 40; ++block)
        ASSERT_TRUE(queue.pushBlock(controllers(block, 100)));
    const auto blocks = drainValues(queue);
    ASSERT_EQ(blocks.size(), 40u);
    EXPECT_EQ(blocks[39].front(), 39);
}

TEST(MidiBlockQueue, PushingAllocatesNothing)
{
    MidiBlockQueue queue;
    // Built before the counter exists, so that the buffer's own allocations are not counted.
    const juce::MidiBuffer midi = controllers(0, 16);
    std::size_t allocations = 0;
    {
        vexa::test::AllocationCounter counter;
        queue.pushBlock(midi);
        allocations = counter.allocations();
    }
    EXPECT_EQ(allocations, 0u);
}

TEST(MidiBlockQueue, ProducerAndConsumerOnTwoThreads)
{
    constexpr int blocks = 2000;
    MidiBlockQueue queue(2 * blocks); // never full: every block arrives
    std::thread producer(
        [&]
        {
            for (int block = 0; block < blocks; ++block)
                queue.pushBlock(controllers(block, 2));
        });
    std::vector<int> firsts;
    std::size_t sizes = 0;
    // The loop ends only when all 2000 blocks have come, which is why the capacity of 4000 events
    // must hold the whole run even if nothing is drained meanwhile.
    while (static_cast<int>(firsts.size()) < blocks)
        queue.drain(
            [&](const juce::MidiBuffer& midi)
            {
                firsts.push_back((*midi.begin()).getMessage().getControllerValue());
                sizes += static_cast<std::size_t>(midi.getNumEvents());
            });
    producer.join();
    EXPECT_EQ(sizes, 2u * blocks);
    for (int block = 0; block < blocks; ++block)
        ASSERT_EQ(firsts[static_cast<std::size_t>(block)], block % 128) << block;
}
