/*
 * Starts and ends the desktop application. initialise opens the properties file, builds the window
 * on top of it and then publishes the window's device manager through the globals; shutdown undoes
 * this in reverse.
 */
#include "app/VexaPluginStandalone.h"

#include "app/AppGlobals.h"
#include "app/CVAudioEditor.h"
#include "fx/FxFamilies.h"
#include "shell/CVAudioProcessor.h"

// Both registrations come before initialise, whose window creates the processor and asks it for an
// editor.
VexaPluginStandalone::VexaPluginStandalone()
{
    vexa::installEffectFamilies();
    CVAudioProcessor::setEditorFactory([](CVAudioProcessor& processor)
                                       { return std::make_unique<CVAudioEditor>(processor); });
}

VexaPluginStandalone::~VexaPluginStandalone() = default;

juce::PropertiesFile::Options VexaPluginStandalone::propertiesOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "VEXA FX";
    options.filenameSuffix = "settings";
    options.osxLibrarySubFolder = "Application Support";
    const juce::String configHome = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});
    // An unset or relative XDG_CONFIG_HOME is not an absolute path, so both fall back to
    // ~/.config.
    options.folderName = juce::File::isAbsolutePath(configHome)
                             ? configHome
                             : juce::File("~").getChildFile(".config").getFullPathName();
    return options;
}

void VexaPluginStandalone::initialise(const juce::String& commandLine)
{
    const juce::PropertiesFile::Options options = propertiesOptions();
    options.getDefaultFile().getParentDirectory().createDirectory();
    appProperties = std::make_unique<juce::ApplicationProperties>();
    appProperties->setStorageParameters(options);

    mainWindow = std::make_unique<StandaloneFilterWindow>(getApplicationName(), juce::Colours::black,
                                                          appProperties->getUserSettings());
    mainWindow->setUsingNativeTitleBar(true);
    mainWindow->setTitleBarButtonsRequired(
        juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false);
    mainWindow->setVisible(true);
    mainWindow->setResizable(false, false);

    // The window opened its devices in its constructor, so the manager and its error are ready
    // here.
    g_device_manager = mainWindow->getDeviceManager();
    g_last_device_error = mainWindow->lastDeviceError();
    g_config_mode = isConfigCommandLine(commandLine);
}

void VexaPluginStandalone::shutdown()
{
    // Cleared first because the window owns the manager. The window writes its settings while
    // being destroyed, so the properties must be closed after it.
    g_device_manager = nullptr;
    mainWindow.reset();
    if (appProperties != nullptr)
        appProperties->closeFiles();
    appProperties.reset();
}
