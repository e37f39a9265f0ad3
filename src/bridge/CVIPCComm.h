#pragma once

#include <juce_events/juce_events.h>

// An interprocess connection over a named pipe whose callbacks arrive on the message thread.
// Every connection of the process, server or client, gets the next number of one counter.
class CVIPCComm : public juce::InterprocessConnection
{
public:
    static constexpr juce::uint32 kMagic = 0xf2b49e2c;

    CVIPCComm();
    ~CVIPCComm() override;

    int connectionNumber() const noexcept { return number; }

    void connectionMade() override;
    void connectionLost() override;
    void messageReceived(const juce::MemoryBlock& message) override;

protected:
    // The payload as UTF-8 text, invalid bytes replaced.
    static std::string textOf(const juce::MemoryBlock& message);

private:
    // Message thread only.
    static int totalConnections;
    int number;
};
