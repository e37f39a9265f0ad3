#pragma once

#include "app/ActivationTracker.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

// The application's main window: runs the processor on the computer's audio and MIDI devices,
// restores the device setup, the plug-in state and the position of the previous run, shows the
// processor's editor and stores all three again when it goes.
class StandaloneFilterWindow : public juce::DocumentWindow, private juce::Button::Listener
{
public:
    static constexpr int kWidth = 860;
    static constexpr int kHeight = 650;
    static constexpr int kUnsetPosition = -100;

    StandaloneFilterWindow(const juce::String& title, juce::Colour backgroundColour,
                           juce::PropertySet* settings);
    ~StandaloneFilterWindow() override;

    void resized() override;
    void closeButtonPressed() override;
    void activeWindowStatusChanged() override;

    void createFilter();
    void deleteFilter();
    void resetFilter();
    void saveState();
    void loadState();
    void showAudioSettingsDialog();

    juce::AudioProcessor* getProcessor() const noexcept { return processor.get(); }
    juce::AudioDeviceManager* getDeviceManager() const noexcept { return deviceManager.get(); }
    const juce::String& lastDeviceError() const noexcept { return lastError; }

private:
    void buttonClicked(juce::Button* button) override;
    void openDevices();
    void restoreFilterState();
    void showEditor();
    void placeWindow();
    void storeSettings();

    juce::PropertySet* settings;
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<juce::AudioDeviceManager> deviceManager;
    juce::AudioProcessorPlayer player;
    juce::TextButton optionsButton{"options"};
    juce::String lastError;
    ActivationTracker activation;
    std::unique_ptr<juce::FileChooser> chooser;
};
