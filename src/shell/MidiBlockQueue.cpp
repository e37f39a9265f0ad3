/*
 * Copies MIDI events into a fixed ring and rebuilds them as buffers on the other side. pushBlock
 * stamps its events with a block number and publishes them with one store to written. drain groups
 * neighbours with equal numbers and gives their slots back through read.
 */
#include "shell/MidiBlockQueue.h"

#include <cstring>

MidiBlockQueue::MidiBlockQueue(int capacityEvents)
    : events(static_cast<std::size_t>(std::max(capacityEvents, 1)))
{
    assembled.ensureSize(static_cast<std::size_t>(capacityEvents) * 8);
}

bool MidiBlockQueue::pushBlock(const juce::MidiBuffer& midi) noexcept
{
    if (midi.isEmpty())
        return true;
    const std::uint64_t capacity = events.size();
    std::uint64_t end = written.load(std::memory_order_relaxed);
    // Pairs with the release in drain, so a slot counted as free is no longer being read.
    const std::uint64_t start = read.load(std::memory_order_acquire);
    std::uint32_t lost = 0;
    for (const juce::MidiMessageMetadata metadata : midi)
    {
        // With capacity 4, counts 6 and 2 mean full; at 5 and 2 the event goes to slot 5 % 4 = 1.
        if (end - start >= capacity || metadata.numBytes > maxMessageBytes || metadata.numBytes <= 0)
        {
            ++lost;
            continue;
        }
        Event& event = events[end % capacity];
        event.block = nextBlock;
        event.samplePosition = metadata.samplePosition;
        event.size = static_cast<std::uint8_t>(metadata.numBytes);
        std::memcpy(event.bytes, metadata.data, static_cast<std::size_t>(metadata.numBytes));
        ++end;
    }
    ++nextBlock;
    written.store(end, std::memory_order_release);
    if (lost > 0)
        dropped.fetch_add(lost, std::memory_order_relaxed);
    return lost == 0;
}

int MidiBlockQueue::drain(const std::function<void(const juce::MidiBuffer&)>& handle)
{
    const std::uint64_t capacity = events.size();
    // Taken once: blocks pushed while handlers run wait for the next call.
    const std::uint64_t end = written.load(std::memory_order_acquire);
    std::uint64_t next = read.load(std::memory_order_relaxed);
    int blocks = 0;
    while (next < end)
    {
        const std::uint32_t block = events[next % capacity].block;
        assembled.clear();
        for (; next < end && events[next % capacity].block == block; ++next)
        {
            const Event& event = events[next % capacity];
            assembled.addEvent(event.bytes, event.size, event.samplePosition);
        }
        // Free the slots before the handler runs: the audio thread may fill them meanwhile.
        read.store(next, std::memory_order_release);
        // The handler gets a reused buffer, refilled for the next block, so it must copy what it
        // keeps.
        handle(assembled);
        ++blocks;
    }
    return blocks;
}
