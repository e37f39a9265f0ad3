#pragma once

#include <juce_core/juce_core.h>

namespace juce
{
class AudioDeviceManager;
}

// What the application publishes for the page's commands, set once on the message thread after
// the main window exists.
extern juce::AudioDeviceManager* g_device_manager;
extern juce::String g_last_device_error;
// True only when the whole command line is "config".
extern bool g_config_mode;

bool isConfigCommandLine(const juce::String& commandLine);
