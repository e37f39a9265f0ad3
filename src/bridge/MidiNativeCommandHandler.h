#pragma once

#include "bridge/NativeCommandHandler.h"

#include <memory>

class CVAudioProcessor;
class KeltoSigPathModel;
class MidiControlCommands;
class MidiProcessor;

// The prefix "MIDIControl": the page's MIDI assignments, channels, learn window and block
// bindings. Message thread. None of the three is owned; without the MIDI processor or the model
// the handler has no commands.
class MidiNativeCommandHandler : public NativeCommandHandler
{
public:
    MidiNativeCommandHandler(MidiProcessor* midi, KeltoSigPathModel* model, CVAudioProcessor* processor);
    ~MidiNativeCommandHandler() override;

private:
    std::unique_ptr<MidiControlCommands> logic;
};
