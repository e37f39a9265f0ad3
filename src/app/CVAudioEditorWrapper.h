#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class CVAudioEditor;

// What a plug-in window receives: shows the processor's one kept editor and gives it back when
// the window closes, so the page survives closing and reopening the window.
class CVAudioEditorWrapper : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit CVAudioEditorWrapper(juce::AudioProcessor& audioProcessor);
    ~CVAudioEditorWrapper() override;

    void setInnerEditor(CVAudioEditor* editor);
    CVAudioEditor* innerEditor() const noexcept { return inner; }

    void resized() override {}
    void paint(juce::Graphics&) override {}

private:
    void timerCallback() override { stopTimer(); }

    CVAudioEditor* inner = nullptr;
};
