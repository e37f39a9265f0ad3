#pragma once

#include <juce_core/juce_core.h>

#include <string>

// When and how a list file last changed. JUCE reads whole seconds on Linux; these read the
// file system's own resolution, and the signature also holds the file's identity, which every
// rewrite (a rename of a new file) changes, so a change within one clock tick still shows.
class ListFileStamp
{
public:
    // Last modification to the millisecond; the zero time when the file does not exist.
    static juce::Time modificationTime(const std::string& path);
    // Modification time in nanoseconds, inode and size; "-" when the file does not exist.
    static std::string signature(const std::string& path);
};
