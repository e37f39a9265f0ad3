/*
 * Moves the processor's state block to and from a file unchanged, with no header or check of its
 * own.
 */
#include "app/StateFile.h"

#include "model/AtomicFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

bool StateFile::save(juce::AudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    return AtomicFile::replace(file.getFullPathName().toStdString(), state.getData(), state.getSize());
}

bool StateFile::load(juce::AudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock state;
    if (!file.existsAsFile() || !file.loadFileAsData(state))
        return false;
    // setStateInformation returns nothing, so true means only that the file was read.
    processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    return true;
}
