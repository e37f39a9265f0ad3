#pragma once

#include "bridge/CVIPCComm.h"

#include <string>

// A one-shot connection to another instance's pipe, which sends it messages. The pipe is named
// by a plain name inside the user's private temporary folder and must be this user's own FIFOs;
// otherwise the client stays unconnected and every send fails.
class CVIPCClient : public CVIPCComm
{
public:
    static constexpr int kTimeoutMs = 2000;

    explicit CVIPCClient(const std::string& pipeName);
    ~CVIPCClient() override;

    // The UTF-8 bytes of `text` as one message; true only when the whole frame was written.
    bool sendCommand(const std::string& text);
};
