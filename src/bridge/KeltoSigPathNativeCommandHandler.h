#pragma once

#include "bridge/NativeCommandHandler.h"

#include <functional>

class CVAudioProcessor;
class INativeEditor;
class KeltoSigPathModel;

// The prefix "KeltoSigPath": the page's edits and readings of the dual-path signal path, its
// global-settings slots, the custom amps and pedals on it and the effect catalogue. Message
// thread. Every command reads all its parameters before it changes anything.
class KeltoSigPathNativeCommandHandler : public NativeCommandHandler
{
public:
    // Tells the host an automation slot's new value.
    using HostEcho = std::function<void(int slot, float value)>;

    KeltoSigPathNativeCommandHandler();

    // Set by the editor right after construction; none owned.
    KeltoSigPathModel* model = nullptr;
    INativeEditor* editor = nullptr;
    CVAudioProcessor* processor = nullptr;
    // The processor counts no host parameters, so the plug-in framework's own report cannot
    // reach the host; the editor installs the way it is told. No echo without one.
    HostEcho hostEcho;

private:
    CommandList pathCommands();
    CommandList parameterCommands();
    CommandList dualPathCommands();
    CommandList globalCommands();
    CommandList customCommands();
    CommandList resourceCommands();

    void echoAutomation(int s, int r, int parameter, float value);
};
