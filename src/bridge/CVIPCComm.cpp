/*
 * Numbers a pipe connection and logs its start, its loss and its messages. A derived class
 * overrides messageReceived to act on a message and uses textOf to decode it.
 */
#include "bridge/CVIPCComm.h"

#include "model/CVLogWithSrcLocation.h"
#include "model/Utf8Conversion.h"

int CVIPCComm::totalConnections = 0;

// The magic number heads each frame, so both ends must use the same one. The counter is raised
// before it is read, which makes the first number 1.
CVIPCComm::CVIPCComm() : juce::InterprocessConnection(true, kMagic), number(++totalConnections) {}

CVIPCComm::~CVIPCComm() = default;

void CVIPCComm::connectionMade()
{
    const std::string line = "Connection #" + std::to_string(number) + " - connection started";
    CVLogWithSrcLocation(__FILE__, __LINE__, "%s", line.c_str());
}

void CVIPCComm::connectionLost()
{
    const std::string line = "Connection #" + std::to_string(number) + " - connection lost";
    CVLogWithSrcLocation(__FILE__, __LINE__, "%s", line.c_str());
}

void CVIPCComm::messageReceived(const juce::MemoryBlock& message)
{
    const std::string line =
        "Connection #" + std::to_string(number) + " - message received: " + textOf(message);
    CVLogWithSrcLocation(__FILE__, __LINE__, "%s", line.c_str());
}

std::string CVIPCComm::textOf(const juce::MemoryBlock& message)
{
    // The block has no terminating zero, so its size bounds the text.
    return validUtf8(std::string(static_cast<const char*>(message.getData()), message.getSize()));
}
