/*
 * Defines the shared application globals and matches the config command line exactly.
 */
#include "app/AppGlobals.h"

juce::AudioDeviceManager* g_device_manager = nullptr;
juce::String g_last_device_error;
bool g_config_mode = false;

bool isConfigCommandLine(const juce::String& commandLine)
{
    return commandLine == "config";
}
