#pragma once

namespace juce
{
class AudioProcessor;
class File;
} // namespace juce

// "Save current state..." and "Load a saved state...": the processor's plug-in state as a file.
class StateFile
{
public:
    // Through a temporary file and a rename: a failed save leaves the old file whole.
    static bool save(juce::AudioProcessor& processor, const juce::File& file);
    // False when the file cannot be read; a state the processor refuses changes nothing.
    static bool load(juce::AudioProcessor& processor, const juce::File& file);
};
