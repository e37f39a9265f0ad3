#pragma once

#include <juce_core/juce_core.h>

#include <string>

// File times to the millisecond (the framework's own file times on this platform are whole
// seconds, too coarse to tell a folder made a moment after the last look).
class FolderTimes
{
public:
    // When the file or folder was made: its birth time where the file system records one, else
    // its last status change; the epoch when it cannot be read.
    static juce::Time creationTime(const std::string& path);
    static juce::Time modificationTime(const std::string& path);
};
