#pragma once

#include "bridge/CVIPCComm.h"

#include <string>

class NativeCommandDispatcher;

// The editor's listener on its named pipe: other running instances send it interprocess
// commands, which run through the dispatcher on the message thread. Only the prefix "IPC" is
// run; anything else that arrives is dropped.
class CVIPCServer : public CVIPCComm
{
public:
    static constexpr const char* kPipeName = "VEXA FX";
    static constexpr int kTimeoutMs = 2000;

    // Creates the pipe in the user's private temporary folder; a name there held by anything but
    // this user's own FIFOs is left alone and the server stays unconnected.
    explicit CVIPCServer(NativeCommandDispatcher& dispatcher, const std::string& pipeName = kPipeName);
    ~CVIPCServer() override;

    void messageReceived(const juce::MemoryBlock& message) override;

private:
    NativeCommandDispatcher& commands;

    bool open(const std::string& pipeName);
};
