#pragma once

#include <atomic>

class CVAudioProcessor;
class IProcessorEditor;

// What a processor's behaviours act on: its own editor (null until the editor is made) and
// the processor itself. Each processor holds one and every behaviour it creates reaches them
// through it, so two processors in one process never drive each other.
struct MidiBehaviorTargets
{
    std::atomic<IProcessorEditor*> cvAudioEditor_{nullptr};
    CVAudioProcessor* cvAudioProcessor_ = nullptr;
};
