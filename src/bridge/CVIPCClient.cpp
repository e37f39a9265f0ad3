/*
 * Connects once, in the constructor, to the pipe behind a plain name and logs the outcome. Nothing
 * retries, so sendCommand tests the connection before it writes.
 */
#include "bridge/CVIPCClient.h"

#include "bridge/PipePath.h"
#include "model/CVLogWithSrcLocation.h"

CVIPCClient::CVIPCClient(const std::string& pipeName)
{
    const std::string path = PipePath::forName(pipeName);
    // Checked before opening: JUCE would open, and write into, whatever file has the name.
    const bool connected =
        PipePath::ownFifos(path) && connectToPipe(juce::String::fromUTF8(path.c_str()), kTimeoutMs);
    if (connected)
        CVLogWithSrcLocation(__FILE__, __LINE__, "connect to pipe: %s success.", pipeName.c_str());
    else
        CVLogWithSrcLocation(__FILE__, __LINE__, "connect to pipe: %s failure!", pipeName.c_str());
}

CVIPCClient::~CVIPCClient()
{
    // Must happen while this object is still whole, because the connection's thread can otherwise
    // call virtual methods of a destroyed part.
    disconnect();
}

bool CVIPCClient::sendCommand(const std::string& text)
{
    if (!isConnected())
        return false;
    return sendMessage(juce::MemoryBlock(text.data(), text.size()));
}
