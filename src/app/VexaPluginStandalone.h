#pragma once

#include "app/StandaloneFilterWindow.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The desktop application: the properties file and the main window.
class VexaPluginStandalone : public juce::JUCEApplication
{
public:
    VexaPluginStandalone();
    ~VexaPluginStandalone() override;

    const juce::String getApplicationName() override { return "VEXA FX"; }
    const juce::String getApplicationVersion() override { return "1.0.2"; }
    void initialise(const juce::String& commandLine) override;
    void shutdown() override;

    // The properties file's options: "VEXA FX.settings" in the user's configuration folder
    // ($XDG_CONFIG_HOME, else ~/.config).
    static juce::PropertiesFile::Options propertiesOptions();

private:
    std::unique_ptr<StandaloneFilterWindow> mainWindow;
    std::unique_ptr<juce::ApplicationProperties> appProperties;
};
