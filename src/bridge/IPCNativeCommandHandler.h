#pragma once

#include "bridge/NativeCommandHandler.h"

#include <string>

class KeltoSigPathModel;

// The prefix "IPC": commands between running instances. "UnlinkPedal" from the page tells the
// instance on the named pipe and removes the pedal here once told; the same command arriving
// over the pipe only removes the pedal, so two instances never pass it back and forth.
class IPCNativeCommandHandler : public NativeCommandHandler
{
public:
    explicit IPCNativeCommandHandler(KeltoSigPathModel* model = nullptr);
    ~IPCNativeCommandHandler() override;

    // Marks, on this thread, the commands run while it lives as received over the pipe.
    class PipeDelivery
    {
    public:
        PipeDelivery();
        ~PipeDelivery();
        PipeDelivery(const PipeDelivery&) = delete;
        PipeDelivery& operator=(const PipeDelivery&) = delete;

    private:
        bool outer;
    };

    KeltoSigPathModel* keltoSigPathModel; // not owned

private:
    void unlinkPedal(NativeContext& ctx);
    void removePedals(const std::string& pedalId);
};
