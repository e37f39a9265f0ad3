#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

// The audio thread's MIDI on its way to the worker: one producer (the audio thread), one
// consumer (the worker), no lock and no allocation after construction. Events are published a
// block at a time, so the worker always sees whole blocks. When the queue is full the newest
// events are dropped and counted; the worker reports them.
class MidiBlockQueue
{
public:
    // Longer messages (system exclusive) are not queued: counted as dropped.
    static constexpr int maxMessageBytes = 16;

    explicit MidiBlockQueue(int capacityEvents = 8192);

    // Audio thread. False when some event of the block was dropped; nothing is queued for an
    // empty buffer.
    bool pushBlock(const juce::MidiBuffer& midi) noexcept;

    // Worker: calls handle once per queued block, in block order; returns the blocks handled.
    int drain(const std::function<void(const juce::MidiBuffer&)>& handle);
    // Events dropped since the last call.
    std::uint32_t takeDropped() noexcept { return dropped.exchange(0, std::memory_order_relaxed); }

private:
    struct Event
    {
        std::uint32_t block = 0;
        int samplePosition = 0;
        std::uint8_t size = 0;
        std::uint8_t bytes[maxMessageBytes] = {};
    };

    std::vector<Event> events;
    // Monotonic counts; the slot is the count modulo the capacity.
    std::atomic<std::uint64_t> written{0};
    std::atomic<std::uint64_t> read{0};
    std::atomic<std::uint32_t> dropped{0};
    std::uint32_t nextBlock = 0; // audio thread only
    juce::MidiBuffer assembled;  // worker only
};
