/*
 * Asks the file system for a file's status and turns it into a time or a comparable text, with a
 * fixed fallback whenever stat fails or the path is empty.
 */
#include "state/ListFileStamp.h"

#include <sys/stat.h>

namespace
{
bool statOf(const std::string& path, struct stat& info)
{
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}
} // namespace

juce::Time ListFileStamp::modificationTime(const std::string& path)
{
    struct stat info
    {
    };
    if (!statOf(path, info))
        return juce::Time();
    // Widened before multiplying; 12 s and 345678901 ns give 12345 ms.
    const juce::int64 ms =
        static_cast<juce::int64>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    return juce::Time(ms);
}

std::string ListFileStamp::signature(const std::string& path)
{
    struct stat info
    {
    };
    if (!statOf(path, info))
        return "-";
    return std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + ":" +
           std::to_string(info.st_ino) + ":" + std::to_string(info.st_size);
}
